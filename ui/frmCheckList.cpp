/*
 * Builds a modal dialog of two list pages above OK and Cancel, with the tab bar hidden so that
 * pcList is switched from code. The constructor makes both pages before FormCreate, which needs
 * them to pick the first one. No method here adds rows to ItemList, so it is filled directly,
 * while addListRow feeds ItemList2.
 */
#include "ui/frmCheckList.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

TfrmCheckList::TfrmCheckList(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmCheckList"));
    auto *layout = new QVBoxLayout(this);
    pcList = new QTabWidget(this);
    pcList->setObjectName(QStringLiteral("pcList"));
    layout->addWidget(pcList);
    buildCheckListPage();
    buildListPage();
    DlgButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    DlgButtons->setObjectName(QStringLiteral("DlgButtons"));
    // Enter in the list must not close the dialog by accident.
    for (QAbstractButton *button : DlgButtons->buttons())
        if (auto *push = qobject_cast<QPushButton *>(button)) {
            push->setAutoDefault(false);
            push->setDefault(false);
        }
    layout->addWidget(DlgButtons);
    connect(DlgButtons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(DlgButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    FormCreate();
}

void TfrmCheckList::buildCheckListPage()
{
    tsCheckList = new QWidget(pcList);
    tsCheckList->setObjectName(QStringLiteral("tsCheckList"));
    auto *layout = new QVBoxLayout(tsCheckList);
    ItemList = new QListWidget(tsCheckList);
    ItemList->setObjectName(QStringLiteral("ItemList"));
    ItemList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ItemList->setContextMenuPolicy(Qt::CustomContextMenu);
    layout->addWidget(ItemList);
    pcList->addTab(tsCheckList, QString());

    CheckListPopupMenu = new QMenu(this);
    CheckListPopupMenu->setObjectName(QStringLiteral("CheckListPopupMenu"));
    miSelectAll = CheckListPopupMenu->addAction(tr("&Select All"));
    miSelectAll->setObjectName(QStringLiteral("miSelectAll"));
    miUnselectAll = CheckListPopupMenu->addAction(tr("&Unselect All"));
    miUnselectAll->setObjectName(QStringLiteral("miUnselectAll"));
    connect(miSelectAll, &QAction::triggered, this, [this] { setAllChecked(true); });
    connect(miUnselectAll, &QAction::triggered, this, [this] { setAllChecked(false); });
    // Depends on the CustomContextMenu policy set above; under the default policy the list does
    // not emit this signal.
    connect(ItemList, &QWidget::customContextMenuRequested, this,
            &TfrmCheckList::ItemListContextPopup);
}

void TfrmCheckList::buildListPage()
{
    tsList = new QWidget(pcList);
    tsList->setObjectName(QStringLiteral("tsList"));
    auto *layout = new QVBoxLayout(tsList);
    ItemList2 = new QTreeWidget(tsList);
    ItemList2->setObjectName(QStringLiteral("ItemList2"));
    ItemList2->setRootIsDecorated(false);
    ItemList2->setSelectionMode(QAbstractItemView::SingleSelection);
    ItemList2->setHeaderLabels(
        {QStringLiteral("Message"), QStringLiteral("DateTime"), QStringLiteral("Version")});
    ItemList2->header()->setSectionsClickable(false);
    ItemList2->setColumnWidth(0, 360);
    ItemList2->setColumnWidth(1, 120);
    ItemList2->setColumnWidth(2, 70);
    layout->addWidget(ItemList2);
    pcList->addTab(tsList, QString());
}

void TfrmCheckList::FormCreate()
{
    pcList->tabBar()->hide();
    pcList->setCurrentWidget(tsCheckList);
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);
    resize(600, 360);
}

bool TfrmCheckList::Execute()
{
    // The size must be settled by now, because half of it is taken off the centre of the parent's
    // top-level window. At 600 by 360, rect().center() is (299, 179), so a parent centred at
    // (1000, 500) puts the dialog at (701, 321).
    if (parentWidget())
        move(parentWidget()->window()->geometry().center() - rect().center());
    return exec() == QDialog::Accepted;
}

void TfrmCheckList::addListRow(const QString &row)
{
    // The item adds itself to ItemList2, which then owns it. A row with fewer than two tabs leaves
    // its last columns blank.
    new QTreeWidgetItem(ItemList2, row.split(QLatin1Char('\t')));
}

int TfrmCheckList::firstSelectedListRow() const
{
    int first = -1;
    // The order of selectedItems() is not relied on: the smallest index wins, and -1 survives only
    // when the list is empty.
    for (QTreeWidgetItem *item : ItemList2->selectedItems()) {
        const int index = ItemList2->indexOfTopLevelItem(item);
        if (first < 0 || index < first)
            first = index;
    }
    return first;
}

// Works on the check marks of all rows in ItemList, highlighted or not, and leaves the
// highlighting alone.
void TfrmCheckList::setAllChecked(bool checked)
{
    for (int row = 0; row < ItemList->count(); ++row)
        ItemList->item(row)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

void TfrmCheckList::ItemListContextPopup(const QPoint &position)
{
    // The list reports the position in viewport coordinates, while popup wants screen ones. popup
    // returns at once; the choice arrives through the triggered connections.
    CheckListPopupMenu->popup(ItemList->viewport()->mapToGlobal(position));
}
