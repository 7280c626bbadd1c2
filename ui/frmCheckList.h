#pragma once

#include <QDialog>

class QAction;
class QDialogButtonBox;
class QListWidget;
class QMenu;
class QTabWidget;
class QTreeWidget;

// A small modal list dialog with two pages: a check list of several rows (tsCheckList, the
// page shown at first) and a plain list of one selectable row in three columns (tsList).
class TfrmCheckList : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmCheckList(QWidget *parent = nullptr);

    // True when the dialog was closed with OK.
    bool Execute();

    // A row of the plain list: "Message", "DateTime" and "Version" separated by tabs.
    void addListRow(const QString &row);
    // The index of the first selected row of the plain list, -1 when none is selected.
    int firstSelectedListRow() const;
    void setAllChecked(bool checked);

    QDialogButtonBox *DlgButtons = nullptr;
    QTabWidget *pcList = nullptr;
    QWidget *tsCheckList = nullptr;
    QWidget *tsList = nullptr;
    QListWidget *ItemList = nullptr;
    QTreeWidget *ItemList2 = nullptr;
    QMenu *CheckListPopupMenu = nullptr;
    QAction *miSelectAll = nullptr;
    QAction *miUnselectAll = nullptr;

private:
    void FormCreate();
    void buildCheckListPage();
    void buildListPage();
    void ItemListContextPopup(const QPoint &position);
};
