#pragma once

#include "model/KTVTables.h"

#include <QDialog>
#include <QList>
#include <QString>

#include <exception>
#include <memory>

class QMenu;
class QTreeWidget;
class QTreeWidgetItem;
class TMainForm;

namespace Ui {
class frmGenerate;
}

namespace Generation {

// A check cell of the Generate tree: no check box, off, on, or the grey third state that an
// object node shows while its pages differ.
enum class TCheckCell { None, Unchecked, Checked, Grey };

// What a parent's cell shows for its children's cells. No child with a check box, or every one
// off: off. Every one on: on. A mix: grey in the Output column, off in the other.
TCheckCell parentState(const QList<TCheckCell> &children, bool outputColumn);
// A click: on becomes off, anything else on.
TCheckCell toggled(TCheckCell cell);
// "True" for on, "False" for off, empty for no check box and for grey.
QString cellText(TCheckCell cell);
// The code a page or file keeps in the selections: 1 output plus 2 without header and footer.
int selectionCode(bool output, bool noHeaderFooter);

// The icon group of a page or file name ("php", "image", "package", ...); empty when the
// desktop's own icon for the extension is to be shown.
QString fileIconGroup(const QString &fileName);

} // namespace Generation

// The Generate dialog: which output pages of each generated object and which other files the
// next generation writes, and which of them go without header and footer. The choices are read
// from the model when the dialog opens and written back whichever button closes it.
class TfrmGenerate : public QDialog
{
    Q_OBJECT

public:
    enum TColumn { colFile = 0, colOutput = 1, colNoHeaderFooter = 2, colRemark = 3, colId = 4 };

    explicit TfrmGenerate(TMainForm &mainForm, QWidget *parent = nullptr);
    ~TfrmGenerate() override;

    // Shows the dialog modally; true when it was closed with "&Generate". A model error while
    // the dialog opened or closed is raised here, after the dialog has gone.
    bool Execute();

    QTreeWidget *tree() const;
    Generation::TCheckCell cell(const QTreeWidgetItem *row, int column) const;

    // The handlers, as the toolbar, the header menu and the tree call them.
    void FormShow();
    // The write-back and, after "&Generate", the checks; false keeps the dialog open.
    bool FormClose(bool withOk);
    void tlGenerateClick(QTreeWidgetItem *row, int column);
    void setColumn(int column, bool on);
    void dxBarBtnSelectAllClick() { setColumn(colOutput, true); }
    void dxBarBtnUnselectAllClick() { setColumn(colOutput, false); }
    void dxBarBtnExpandAllClick();
    void dxBarBtnCollapseAllClick();
    void edSearchChange(const QString &text);
    void dxBarBtnResetClick();
    // The header menu's column: the Output or the No header/footer column right-clicked last.
    void setHeaderColumn(int column) { m_headerColumn = column; }

    static QString PlacementKey() { return QStringLiteral("GenerateForm"); }

public slots:
    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildToolbar();
    void buildHeaderMenu();
    void buildTree();
    QTreeWidgetItem *addObjectNode(const KTVTablePtr &table);
    QTreeWidgetItem *addOtherFilesNode();
    void addFileRows(QTreeWidgetItem *parent, const KTVOtherFilesPtr &files,
                     bool chartPages = false);
    // One row per chart of the object that has a chart page, after the object's own pages.
    void addChartRows(QTreeWidgetItem *node, const KTVTable &table);
    // The chart whose page a chart row shows (null for other rows), and the page of any row.
    KTVChartPtr chartOf(const QTreeWidgetItem *row) const;
    KTVOtherFilePtr pageOf(const QTreeWidgetItem *row, const KTVOtherFilesPtr &files) const;
    void FillCheckBoxes();
    // Every column as wide as its widest text in any row, collapsed ones included.
    void fitColumns();
    void fillRow(QTreeWidgetItem *row, const KTVOtherFilesPtr &files);
    void updateParentState(QTreeWidgetItem *node);
    void setCell(QTreeWidgetItem *row, int column, Generation::TCheckCell value);
    KTVOtherFilesPtr filesOf(const QTreeWidgetItem *node) const;
    QList<KTVTablePtr> listedObjects() const;
    void writeBack();
    QString writeRows(const QTreeWidgetItem *node, const KTVOtherFilesPtr &files);
    bool anyOutput() const;
    bool hasTableGen() const;
    bool confirmNoTables();
    void storePlacement();

    TMainForm &m_mainForm;
    KTVPtr m_root;
    std::unique_ptr<Ui::frmGenerate> ui;
    QMenu *m_headerMenu = nullptr;
    int m_headerColumn = colOutput;
    bool m_shown = false;
    bool m_openFailed = false;
    std::exception_ptr m_failure;
};
