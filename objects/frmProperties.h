#pragma once

#include "model/KTVTables.h"

#include <QDialog>

class QDialogButtonBox;
class QPlainTextEdit;
class QTabWidget;
class TCodeEditor;
class TPropertyGrid;

// The read-only window about one object: the variable names the generated application uses
// for it and its fields, the SQL behind a view or custom view, and an invalid object's error.
// The caller sets SQL and Error, gives the object, and calls Execute.
class TfrmProperties : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmProperties(QWidget *parent = nullptr);

    QString SQL;   // the SQL page shows only when not empty
    QString Error; // the Error page shows only when not empty
    // The object shown and its image; without one the image is 20 (a table).
    void setObject(KTVTablePtr table, int image);
    bool Execute(); // never true: the window has no OK button

    void FormShow();
    void AddVariableRow(const QString &caption, const QString &value, int imageIndex);

    QTabWidget *PageControl = nullptr;
    QWidget *tsVariables = nullptr;
    QWidget *tsSQL = nullptr;
    QWidget *tsError = nullptr;
    TPropertyGrid *vgVariables = nullptr;
    TCodeEditor *mmSQL = nullptr;
    QPlainTextEdit *mmError = nullptr;
    QDialogButtonBox *DlgButtons = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    KTVTablePtr m_table;
    int m_image = 20;
    int m_rows = 0;
};

// The image of the object in the window, from the kind code the object tree keeps for it
// (-1 when the tree holds no such name): 1 table 20, 2 view 27, 3 custom view 71, reports by
// their kind's image, 5 custom file 120, 6 linked table 122, any other code 0.
int propertiesImage(int kindCode, const KTVTable &table);
