#pragma once

#include "model/KTVForward.h"
#include "settings/CaptionRows.h"

#include <QByteArray>
#include <QDialog>
#include <QHash>
#include <QIcon>

#include <functional>

class QLineEdit;
class QPushButton;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

// The multi-language property editor: the 20 property kinds on the left, the chosen kind's rows
// with one column per language on the right. A kind's grid is compared with its snapshot when
// the kind is left, exported or the dialog closes, and stored only when the user agrees.
class TfrmCaptions : public QDialog
{
public:
    // files: the language files as GetLanguageFiles lists them; folder: where they lie.
    TfrmCaptions(QWidget *parent, KTVPtr root, const QList<TLangProp> &files,
                 const QString &folder);
    ~TfrmCaptions() override;

    // The lookup table's fields offered for the display-field kinds (16 to 19).
    std::function<QStringList(const QString &lookupTable)> lookupFields;

    // Selects the kind (its list entry, which loads it) before Execute.
    void selectKind(int kind);
    // Modal; true when closed with OK (there is no OK button: callers ignore it).
    bool Execute();

    void LoadProperty(int kind);
    void SaveProperty(int kind);
    int currentKind() const;

    void miFullExpandClick();
    void miFullCollapseClick();
    void miFindCurChange(const QString &text);
    void miFindExit();
    void miNextClick();
    void miPrevClick();
    void miResetClick();
    void miExportClick();
    void miImportClick();
    void GridFocusedNodeChanged(QTreeWidgetItem *item);

    // The texts of the grid's rows, depth first: the first column and each language column.
    QByteArray gridContent() const;
    QTreeWidget *grid() const { return Grid; }
    QTreeWidget *kindsList() const { return tvProperty; }
    // The rows as the grid holds them now, for storing.
    std::vector<Settings::TCaptionRow> gridRows() const;
    // The find text of the whole run.
    static QString &findText();

protected:
    // "Close" and the window's close box: the selected kind is compared and perhaps stored,
    // and the window's position kept.
    void done(int result) override;

private:
    void FormCreate();
    void fillKindsList();
    void markKinds();
    void addRows(const std::vector<Settings::TCaptionRow> &rows);
    QTreeWidgetItem *itemOf(const Settings::TCaptionRow &row);
    Settings::TCaptionRow rowOf(QTreeWidgetItem *item) const;
    QList<QTreeWidgetItem *> allRows() const;
    void focusRow(QTreeWidgetItem *item);
    void releaseCells();

    KTVPtr m_root;
    QList<TLangProp> SL1;
    QList<TLangProp> SL2;
    QByteArray FOld;
    QByteArray FNew;
    int m_loadedKind = 0;
    bool m_closing = false;
    QHash<const QTreeWidgetItem *, QList<Settings::TCellProp>> m_cells;
    QHash<int, QIcon> m_icons;

    QTreeWidget *tvProperty = nullptr;
    QTreeWidget *Grid = nullptr;
    QLineEdit *miFindCur = nullptr;
    QToolButton *miPrev = nullptr;
    QToolButton *miNext = nullptr;
    QToolButton *miReset = nullptr;
};
