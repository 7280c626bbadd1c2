#pragma once

#include "app/KTV.h"

#include <QDialog>
#include <QStringList>

class QDialogButtonBox;
class TPropertyGrid;

// The generic settings sheet: a property grid whose rows are built from a settings
// definition (root element "qv-setting", "section" and "setting" elements). The creator sets
// the caption, size and help topic, shows it with Execute and reads the rows afterwards.
class TfrmSetting : public QDialog
{
    Q_OBJECT

public:
    // root gives the start values of "project" and "locale" rows; it may be null.
    explicit TfrmSetting(QWidget *parent = nullptr, KTVPtr root = {});

    // fileNameOrXml is a file path, or the definition itself when it begins with "<?xml".
    // Throws std::runtime_error naming the file or the XML error when it cannot be read.
    void LoadFromFile(const QString &fileNameOrXml, bool useCheckbox);
    // True when the sheet was closed with OK.
    bool Execute();

    // The editor rows (not the category rows), in the grid's order.
    QStringList editorRowNames() const;
    QString rowValue(const QString &name) const;

    QString Help;
    bool AllowAdd = false;
    int Tag = 0;
    TPropertyGrid *vgSetting = nullptr;
    QDialogButtonBox *DlgButtons = nullptr;

signals:
    // The Help button; the creator opens the topic in Help.
    void helpRequested(const QString &topic);

private:
    QString startValue(const QString &section, const QString &id, const QString &ownValue) const;

    KTVPtr m_root;
};
