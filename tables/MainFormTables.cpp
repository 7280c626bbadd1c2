// The tables grid tlTables on the "Tables" tab: its columns, rows that mirror the object tree,
// refreshing from the model, the category rows, the display order (drag and drop, alphabetical
// sort), the focus that keeps the tree in step, and the check-box click rules.
#include "app/MainForm.h"

#include "ui/Icons.h"
#include "ui/ShowAgainMessages.h"
#include "ui/TreeSearches.h"
#include "ui/WaitCursor.h"
#include "ui/qvMessageBoxDlg.h"
#include "objects/ObjectKindList.h"
#include "objects/ObjectKinds.h"
#include "objects/ObjectTreeNodes.h"
#include "objects/ObjectTreeRoles.h"
#include "platform/BandedTreeGrid.h"
#include "tables/TableGridCells.h"
#include "tables/TableGridColumns.h"
#include "tables/TableGridModel.h"
#include "tables/TableGridOrder.h"
#include "tables/TableGridPlanExecutor.h"
#include "tables/TableGridRules.h"
#include "tables/TableSortText.h"
#include "platform/DrawingHold.h"

#include <QAction>
#include <QEventLoop>
#include <QHash>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace Tables;

namespace {

const QString kSortQuestion = QStringLiteral(
    "Are you sure you want to sort the tables alphabetically? Existing display order of tables "
    "will be lost.\r\nFields and menu items will NOT be affected. This action cannot be undone.");

// Maps the column table's editor kinds to those of the grid widget. The return after the switch
// covers a value outside the enum.
TBandedEditor bandedEditor(TEditorKind kind)
{
    switch (kind) {
    case TEditorKind::None:
        return TBandedEditor::None;
    case TEditorKind::Check:
        return TBandedEditor::Check;
    case TEditorKind::TextButton:
        return TBandedEditor::TextButton;
    case TEditorKind::Text:
        return TBandedEditor::Text;
    case TEditorKind::Combo:
        return TBandedEditor::Combo;
    case TEditorKind::Spin:
        return TBandedEditor::Spin;
    }
    return TBandedEditor::None;
}

// Turns the shared column definitions into the grid's own columns, in the same order. A few
// columns get extras here: a fixed list, a range, or emptyInactive for the default column.
QList<TBandedColumn> bandedColumns()
{
    QList<TBandedColumn> list;
    for (const TColumnDefinition &column : columns()) {
        TBandedColumn view(QLatin1String(column.name), QLatin1String(column.band), column.place,
                           QLatin1String(column.caption), bandedEditor(column.editor),
                           column.hidden);
        if (column.column == colTableSearchType)
            view.items = {QStringLiteral("NONE"), QStringLiteral("BASIC"),
                          QStringLiteral("ADVANCED"), QStringLiteral("BOTH")};
        if (column.column == colTableSearchFieldsPerRow) {
            // Keeps the spin editor at 1 to 100, so a row of zero fields cannot be entered.
            view.minimum = 1;
            view.maximum = 100;
        }
        view.emptyInactive = column.column == colDefault;
        list.append(view);
    }
    return list;
}

// Icons are shared by the rows of a large database.
QVariant rowIcon(int image)
{
    // Static, so it lasts as long as the program. The first request for an image number loads its
    // icon; later rows with the same number reuse it.
    static QHash<int, QIcon> cache;
    auto found = cache.find(image);
    if (found == cache.end())
        found = cache.insert(image, Icons::image(image));
    return found.value();
}

void showPlainInformation(const QString &text)
{
    TqvMessageBoxDlg box;
    box.MessageDlg(text, mtInformation, mbOK, 0);
}

// A missing node gives -1, so callers can compare the role without testing for null first.
int nodeRole(const QTreeWidgetItem *node)
{
    return node ? node->data(0, ObjectTree::RoleNode).toInt() : -1;
}

// The tree's categories with their objects, as the grid is to mirror them.
QList<TTableGridModel::TCategory> treeShape(QTreeWidgetItem *root)
{
    // Carries just what is needed to compare tree and grid: one cell with the name, and the image
    // number. SyncTableGridWithTree fills in the other cells if the shapes differ.
    QList<TTableGridModel::TCategory> shape;
    if (!root)
        return shape;
    for (int c = 0; c < root->childCount(); ++c) {
        QTreeWidgetItem *categoryNode = root->child(c);
        // Nodes of other roles are passed over here and among the children below, so the grid
        // holds categories and objects alone.
        if (nodeRole(categoryNode) != ObjectTree::nrCategory)
            continue;
        TTableGridModel::TCategory category;
        category.row.cells = QStringList{categoryNode->data(0, ObjectTree::RoleObject).toString()};
        category.row.image = categoryNode->data(0, ObjectTree::RoleImage).toInt();
        for (int i = 0; i < categoryNode->childCount(); ++i) {
            QTreeWidgetItem *node = categoryNode->child(i);
            if (nodeRole(node) != ObjectTree::nrObject)
                continue;
            TTableGridModel::TRow row;
            row.cells = QStringList{node->data(0, ObjectTree::RoleObject).toString()};
            row.image = node->data(0, ObjectTree::RoleImage).toInt();
            category.objects.append(row);
        }
        shape.append(category);
    }
    return shape;
}

// Compares names and their order, not images or the other cells. A tree with a, b against a grid
// with b, a differs at the first object, which is how a changed display order reaches the grid.
bool sameShape(const QList<TTableGridModel::TCategory> &tree,
               const QList<TTableGridModel::TCategory> &grid)
{
    // The counts are compared before the loops, here and per category, since at() needs an index
    // that both lists have.
    if (tree.size() != grid.size())
        return false;
    for (int c = 0; c < tree.size(); ++c) {
        const auto &a = tree.at(c);
        const auto &b = grid.at(c);
        if (a.row.cells.value(0) != b.row.cells.value(0) || a.objects.size() != b.objects.size())
            return false;
        for (int i = 0; i < a.objects.size(); ++i) {
            if (a.objects.at(i).cells.value(0) != b.objects.at(i).cells.value(0))
                return false;
        }
    }
    return true;
}

} // namespace

// ---- building the grid

void TMainFormTables::UpdateTableGridIndexes()
{
    // Columns are known by fixed identifiers (TColumn), so the column map needs no lookup;
    // the grid itself is built here, once, after the window's frame, and with it the object
    // pages that share its page control.
    buildTablesGrid();
    mainForm().buildObjectPages();
}

void TMainFormTables::buildTablesGrid()
{
    // The grid is built once; the call does nothing if it exists or if the tab is missing.
    if (tlTables || !mainForm().TabTables)
        return;
    m_tableGridModel = new TTableGridModel(columnCount, &mainForm());
    m_tableGridModel->setDecoration(rowIcon);
    tlTables = new TBandedTreeGrid(mainForm().TabTables);
    tlTables->setObjectName(QStringLiteral("tlTables"));
    tlTables->setColumns(bands(), bandedColumns());
    // The view gets its selection model with this call, so it has to come before
    // connectTablesGrid, which connects to that selection model.
    tlTables->setModel(m_tableGridModel);
    auto *layout = qobject_cast<QVBoxLayout *>(mainForm().TabTables->layout());
    if (!layout)
        layout = new QVBoxLayout(mainForm().TabTables);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(tlTables);
    connectTablesGrid();
    // Needs the grid and the model made above: it sets the model's edit check and connects the
    // grid's signals.
    buildTableEditors();
    buildTableOptions();
}

void TMainFormTables::connectTablesGrid()
{
    // The check-box rules run when the button is released; the signal reports the cell under the
    // mouse.
    TMainForm::connect(tlTables, &TBandedTreeGrid::cellMouseUp, &mainForm(),
                       [this](const QModelIndex &cell) {
                           mainForm().guard([&] { tlTablesMouseUp(Qt::LeftButton, cell); });
                       });
    QItemSelectionModel *selection = tlTables->selectionModel();
    TMainForm::connect(selection, &QItemSelectionModel::currentRowChanged, &mainForm(),
                       [this](const QModelIndex &current) {
                           // Code that moves the focus itself sets this flag, so the move does not
                           // run the whole focus handler with its loading and tree selection. The
                           // column signal below has no such switch.
                           if (!m_tableGridFocusMuted)
                               mainForm().guard([&] { tlTablesFocusedNodeChanged(current); });
                       });
    TMainForm::connect(selection, &QItemSelectionModel::currentColumnChanged, &mainForm(),
                       [this](const QModelIndex &current) {
                           mainForm().guard(
                               [&] { tlTablesFocusedColumnChanged(current.column()); });
                       });
    // Asked before a drag begins; tlTablesBeginDragNode refuses one outside the name column or
    // while a drop is being handled.
    tlTables->setDragStartCheck([this] { return tlTablesBeginDragNode(); });
    TMainForm::connect(tlTables, &TBandedTreeGrid::rowsMoveRequested, &mainForm(),
                       [this](const QModelIndex &parent, const QList<int> &fromRows, int toRow) {
                           // The end step follows the move at once, in a guard of its own. It
                           // saves the new order and clears the tag that tlTablesDragDrop sets.
                           mainForm().guard([&] { tlTablesDragDrop(parent, fromRows, toRow); });
                           mainForm().guard([this] { tlTablesEndDrag(); });
                       });
    if (QAction *tables = mainForm().action(QStringLiteral("dxBarBtnTables")))
        TMainForm::connect(tables, &QAction::triggered, &mainForm(),
                           [this] { mainForm().guard([this] { dxBarBtnTablesClick(); }); });
    if (QAction *sort = mainForm().action(QStringLiteral("dxBarBtnSortTables")))
        TMainForm::connect(sort, &QAction::triggered, &mainForm(),
                           [this] { mainForm().guard([this] { dxBarBtnSortTablesClick(); }); });
    // The rows mirror the object tree: whenever its nodes change, the grid is checked again.
    if (QTreeWidget *tree = mainForm().TreeView1()) {
        // Watching the tree's model catches changes to its nodes from whatever code makes them, so
        // that code need not know about the grid.
        QAbstractItemModel *nodes = tree->model();
        TMainForm::connect(nodes, &QAbstractItemModel::rowsInserted, &mainForm(),
                           [this] { queueTableGridSync(); });
        TMainForm::connect(nodes, &QAbstractItemModel::rowsRemoved, &mainForm(),
                           [this] { queueTableGridSync(); });
        TMainForm::connect(nodes, &QAbstractItemModel::rowsMoved, &mainForm(),
                           [this] { queueTableGridSync(); });
        TMainForm::connect(nodes, &QAbstractItemModel::modelReset, &mainForm(),
                           [this] { queueTableGridSync(); });
    }
}

void TMainFormTables::queueTableGridSync()
{
    // Many changes lead to one check: if 200 nodes are inserted before control returns to the
    // event loop, the first queues the timer and the other 199 return here.
    if (m_tableGridSyncQueued)
        return;
    m_tableGridSyncQueued = true;
    // A zero timer fires once the running code is back in the event loop, so the check sees the
    // tree after a burst of changes. With the main form as context, Qt drops the call if the form
    // is gone.
    QTimer::singleShot(0, &mainForm(), [this] {
        // Cleared first; otherwise the renewed call below would take the check as already queued,
        // and it would be lost.
        m_tableGridSyncQueued = false;
        // Not while a refresh or a drop is under way: the tree follows the grid's rows only at
        // the end of a drag.
        if (m_tableGridRefreshing || mainForm().GridsBusy() || m_tablesGridTag != 0) {
            // Tries again on the next turn of the event loop until the refresh, the busy state or
            // the drop is over, so the change is postponed but not forgotten.
            queueTableGridSync();
            return;
        }
        mainForm().guard([this] { SyncTableGridWithTree(); });
    });
}

// ---- rows

void TMainFormTables::SyncTableGridWithTree()
{
    if (!m_tableGridModel || !mainForm().TreeView1())
        return;
    // The first top-level item is the root with the categories. Without a root the shape is empty,
    // and the grid is emptied to match.
    QList<TTableGridModel::TCategory> shape = treeShape(mainForm().TreeView1()->topLevelItem(0));
    // Equal shapes end here, so a call without a real change costs one comparison and the focus
    // and cells stay untouched. Image changes alone do not get past this line; RefreshTableGridRow
    // brings them in.
    if (sameShape(shape, m_tableGridModel->rows()))
        return;
    const KTVDatabasePtr db = mainForm().PROJECT() ? mainForm().PROJECT()->Database() : nullptr;
    // Fetched once for the whole rebuild, since the sort texts of the rows below need the same
    // quotes.
    const auto quotes = Database::sqlQuote(mainForm().GetDbType());
    for (TTableGridModel::TCategory &category : shape) {
        category.row.cells = categoryRowCells(category.row.cells.value(0));
        for (TTableGridModel::TRow &row : category.objects) {
            const QString name = row.cells.value(0);
            // A full row of empty cells comes first, so the writes by column number below have a
            // place to go.
            row.cells = QStringList(columnCount);
            row.cells[colTableName] = name;
            const KTVTablePtr table = db ? db->TableByName(name) : nullptr;
            // An object the database does not find still gets its row, with name and image but no
            // other cells.
            if (!table)
                continue;
            writeNewRow(row.cells, *table, sortText(table.get(), quotes));
            // A new row holds nothing yet that the row builder would keep.
            row.cells[colDetailRecordCount] = objectCellText(*table, colDetailRecordCount, {});
            row.cells[colTableSearch] = flagText(false);
        }
    }
    // The focus is remembered by name, because setRows replaces the rows and an index taken before
    // it no longer holds.
    const QString focused = tlTables->currentIndex().isValid()
                                ? m_tableGridModel->text(tlTables->currentIndex(), colTableName)
                                : QString();
    {
        // Replacing the rows and setting the focus back would otherwise count as the user moving
        // to another object. The old flag value returns at the end of the block.
        const QScopedValueRollback muted(m_tableGridFocusMuted, true);
        m_tableGridModel->setRows(shape);
        tlTables->expandAll();
        // Runs once the new rows are in the model, as the category cells are updated from there.
        UpdateTableGridCategoryRows();
        // The object may have left the tree, in which case no row is found and the focus is not
        // set here.
        const QModelIndex row = m_tableGridModel->findObjectRow(focused);
        if (row.isValid())
            tlTables->setCurrentIndex(row);
    }
}

void TMainFormTables::RefreshTableGridRow(const KTVTablePtr &table)
{
    if (!table || !m_tableGridModel)
        return;
    // The category comes from the object's kind, so the search by name stays within one category.
    const QString category =
        Objects::categoryOfKind(Objects::objectKindCode(*table), table->TblType());
    for (int c = 0; c < m_tableGridModel->categoryCount(); ++c) {
        if (m_tableGridModel->text(m_tableGridModel->categoryIndex(c), colTableName) != category)
            continue;
        const QModelIndex row = m_tableGridModel->findObjectRow(c, table->TblName());
        if (!row.isValid())
            return;
        // Starts from the cells now in the grid, because the row builder keeps some of them; an
        // empty list would lose those values.
        QStringList cells = m_tableGridModel->rows().at(c).objects.at(row.row()).cells;
        writeNewRow(cells, *table, GetTableSortText(table));
        // Wraps the cell writes and the image, so the view can treat the row as one change.
        m_tableGridModel->beginUpdate();
        for (int column = 0; column < columnCount; ++column)
            m_tableGridModel->setText(row, column, cells.at(column));
        m_tableGridModel->setRowImage(row, Objects::objectImage(*table));
        m_tableGridModel->endUpdate();
        // One category bears the name, so the search ends with it.
        return;
    }
}

// Rewrites the refreshed columns of the object rows from the model, without adding, removing or
// moving rows. ShowTableGrid syncs the rows before calling it.
void TMainFormTables::refreshTableGridCells()
{
    const KTVDatabasePtr db = mainForm().PROJECT() ? mainForm().PROJECT()->Database() : nullptr;
    if (!db)
        return;
    const auto quotes = Database::sqlQuote(mainForm().GetDbType());
    for (int c = 0; c < m_tableGridModel->categoryCount(); ++c) {
        for (int r = 0; r < m_tableGridModel->objectCount(c); ++r) {
            const QModelIndex row = m_tableGridModel->objectIndex(c, r);
            const KTVTablePtr table = db->TableByName(m_tableGridModel->text(row, colTableName));
            if (!table)
                continue; // an object the model does not know keeps its row as it is
            // The sort text is built for its own column alone; other columns pass an empty string
            // and do not pay for it.
            for (int column : refreshedColumnsInOrder())
                m_tableGridModel->setText(row, column,
                                          shownCellText(*table, column,
                                                        column == colTableSort
                                                            ? sortText(table.get(), quotes)
                                                            : QString()));
        }
        // Keeps the window responsive between categories. A queued sync may fire in here;
        // m_tableGridRefreshing, which ShowTableGrid sets, makes it wait, so the rows do not
        // change under this loop.
        ObjectTree::processPendingEvents();
    }
}

// ---- the services other parts call

void TMainFormTables::ShowTableGrid()
{
    // Rows are matched with the tree first, so the refresh below fills the rows that will be
    // shown. With no categories there is nothing to show, and the current tab stays.
    SyncTableGridWithTree();
    if (!m_tableGridModel || m_tableGridModel->categoryCount() == 0)
        return;
    mainForm().pcMain->setCurrentWidget(mainForm().tsGrids);
    {
        TWaitCursor wait;
        mainForm().SetBookmark();
        m_tableGridModel->beginUpdate();
        // Declared before the guard below, so it is released after it: the flag is still set while
        // the update ends, the bookmark is returned to and the columns are fitted.
        const QScopedValueRollback refreshing(m_tableGridRefreshing, true);
        const auto finish = qScopeGuard([this] {
            // The update ends before the columns are fitted, so the widths are measured on the
            // finished texts.
            m_tableGridModel->endUpdate();
            mainForm().GotoBookmark();
            tlTables->bestFitColumns();
        });
        refreshTableGridCells();
        UpdateTableGridCategoryRows();
    }
    // The pages of a single object are hidden while the tables grid is shown; a page that does not
    // exist is passed over.
    for (QWidget *tab : {mainForm().TabUnsupFields, mainForm().TabFields, mainForm().TabTable,
                         mainForm().TabEvents, mainForm().TabCharts}) {
        if (tab)
            mainForm().PageControl1->setTabVisible(mainForm().PageControl1->indexOf(tab), false);
    }
    mainForm().PageControl1->setTabVisible(mainForm().PageControl1->indexOf(mainForm().TabTables),
                                           true);
    mainForm().PageControl1->setCurrentWidget(mainForm().TabTables);
    // Comes last among the grid steps: the rows are final, and the row of the current object can
    // be found.
    focusCurrentObjectRow();
    mainForm().pcMain->setCurrentWidget(mainForm().tsGrids);
}

// Moves the grid's focus to the model's current object, the opposite direction of
// tlTablesFocusedNodeChanged.
void TMainFormTables::focusCurrentObjectRow()
{
    const KTVTablePtr current = mainForm().GetCurrentTable();
    if (!current)
        return;
    const QModelIndex focused = tlTables->currentIndex();
    // The row is focused already, so the settings are not loaded again.
    if (focused.isValid() && m_tableGridModel->text(focused, colTableName) == current->TblName())
        return;
    const QModelIndex row = m_tableGridModel->findObjectRow(current->TblName());
    if (!row.isValid())
        return;
    {
        // The object is already current, so the focus handler would repeat work and select in the
        // tree again. The one part still needed, loading the settings, is called below.
        const QScopedValueRollback muted(m_tableGridFocusMuted, true);
        tlTables->selectionModel()->setCurrentIndex(row, QItemSelectionModel::ClearAndSelect |
                                                             QItemSelectionModel::Rows);
    }
    mainForm().LoadTableSettings();
}

void TMainFormTables::dxBarBtnTablesClick()
{
    ShowTableGrid();
}

void TMainFormTables::UpdateCategoryColumn(int index)
{
    if (m_tableGridModel)
        m_tableGridModel->updateCategoryColumn(index);
}

void TMainFormTables::UpdateTableGridCategoryRows()
{
    if (!m_tableGridModel)
        return;
    m_tableGridModel->beginUpdate();
    // Closes the update on each way out, also if a column's update throws.
    const auto finish = qScopeGuard([this] { m_tableGridModel->endUpdate(); });
    for (int column : categoryColumnsInUpdateOrder())
        m_tableGridModel->updateCategoryColumn(column);
}

QString TMainFormTables::GetTableSortText(const KTVTablePtr &table)
{
    return sortText(table.get(), Database::sqlQuote(mainForm().GetDbType()));
}

// Tells whether at least one object is marked for generation. The loop stops at the first one
// found, and without a database the answer is false.
bool TMainFormTables::HasTableGen()
{
    const KTVDatabasePtr db = mainForm().PROJECT() ? mainForm().PROJECT()->Database() : nullptr;
    if (!db)
        return false;
    mainForm().SetBookmark();
    // Going through the objects may move the current one, so the bookmark is returned to whichever
    // return is taken.
    const auto restore = qScopeGuard([this] { mainForm().GotoBookmark(); });
    // The object collection counts from 1 up to and including ObjectCount.
    for (int i = 1; i <= db->ObjectCount(); ++i) {
        const KTVTablePtr table = db->ObjectByIndex(i);
        if (table && table->TblGen())
            return true;
    }
    return false;
}

bool TMainFormTables::HasMultiUpdateField(const KTVTablePtr &table)
{
    if (!table)
        return false;
    mainForm().SetBookmark();
    const auto restore = qScopeGuard([this] { mainForm().GotoBookmark(); });
    const KTVFieldsPtr fields = table->Fields();
    // A table without a field collection counts as having no fields, which gives false.
    const int count = fields ? fields->Count() : 0;
    for (int i = 1; i <= count; ++i) {
        const KTVFieldPtr field = fields->Item(i);
        if (field && field->MultiUpdate())
            return true;
    }
    return false;
}

// ---- display order

void TMainFormTables::SaveTableGridOrder()
{
    const KTVDatabasePtr db = mainForm().PROJECT() ? mainForm().PROJECT()->Database() : nullptr;
    // Without a current table the order is not saved.
    if (!db || !m_tableGridModel || !mainForm().GetCurrentTable())
        return;
    mainForm().SetBookmark();
    const auto restore = qScopeGuard([this] { mainForm().GotoBookmark(); });
    for (int c = 0; c < m_tableGridModel->categoryCount(); ++c) {
        QList<KTVTablePtr> objects;
        QList<int> numbers;
        for (int r = 0; r < m_tableGridModel->objectCount(c); ++r) {
            const QString name =
                m_tableGridModel->text(m_tableGridModel->objectIndex(c, r), colTableName);
            // Objects the database does not find are left out of both lists together, so position
            // i means the same object in each.
            if (const KTVTablePtr table = db->TableByName(name)) {
                objects << table;
                numbers << table->TblOrder();
            }
        }
        // The numbers go in as the rows now stand and come back by the same positions. If rows b,
        // a, c have the order numbers 2, 1, 3, the list passed in is 2, 1, 3, and the first number
        // returned goes to b. Each category is numbered on its own.
        const QList<int> ordered = orderAfterMove(numbers);
        for (int i = 0; i < objects.size(); ++i)
            objects.at(i)->SetTblOrder(ordered.at(i));
    }
}

void TMainFormTables::dxBarBtnSortTablesClick()
{
    TqvMessageBoxDlg box;
    // Any answer other than Yes, closing the box included, leaves the order as it was.
    if (box.MessageDlg(kSortQuestion, mtConfirmation, mbYes | mbNo, 0) != mrYes)
        return;
    const KTVDatabasePtr db = mainForm().PROJECT() ? mainForm().PROJECT()->Database() : nullptr;
    if (!db)
        return;
    {
        mainForm().SetBookmark();
        // The inner block ends before BrowseData, so the bookmark is returned to before the data
        // is shown anew.
        const auto restore = qScopeGuard([this] { mainForm().GotoBookmark(); });
        QList<KTVTablePtr> objects;
        QStringList names;
        for (int i = 1; i <= db->ObjectCount(); ++i) {
            if (const KTVTablePtr table = db->ObjectByIndex(i)) {
                objects << table;
                names << table->TblName();
            }
        }
        // Names and objects are gathered side by side, so the number at position i belongs to
        // object i. The list covers the whole database at once, not one category at a time.
        const QList<int> numbers = alphabeticalNumbers(names);
        for (int i = 0; i < objects.size(); ++i)
            objects.at(i)->SetTblOrder(numbers.at(i));
    }
    mainForm().BrowseData();
    // The grid takes its order from the tree, so this follows BrowseData; sameShape sees the
    // changed order and the rows are replaced.
    SyncTableGridWithTree();
    if (QTreeWidgetItem *root = mainForm().TreeView1()->topLevelItem(0))
        mainForm().TreeView1()->setCurrentItem(root);
}

bool TMainFormTables::tlTablesBeginDragNode()
{
    // The tag is 0 except while a drop is handled, so a second drag cannot start during one.
    return m_tablesGridTag == 0 && tlTables->currentIndex().column() == colTableName;
}

void TMainFormTables::tlTablesDragDrop(const QModelIndex &category, const QList<int> &fromRows,
                                       int toRow)
{
    // Set before the category check, so tlTablesEndDrag does its work and clears the tag after a
    // refused target as well. While the tag is set, a queued sync waits and cannot put the old
    // order back from the tree.
    m_tablesGridTag = 1;
    if (!TTableGridModel::isCategoryRow(category))
        return; // only objects move, and only within their category
    m_tableGridModel->moveObjects(category.row(), fromRows, toRow);
}

void TMainFormTables::tlTablesEndDrag()
{
    // Clears the tag on each way out, early returns and exceptions included. Left set, it would
    // block further drags and keep the queued sync waiting.
    const auto cleared = qScopeGuard([this] { m_tablesGridTag = 0; });
    if (m_tablesGridTag == 0)
        return;
    TWaitCursor wait;
    // The order is saved before pending events run, so whatever they trigger reads the new
    // numbers.
    SaveTableGridOrder();
    ObjectTree::processPendingEvents();
    const QModelIndex row = tlTables->currentIndex().siblingAtColumn(0);
    if (!row.isValid())
        return;
    // The move may leave the same object focused in a new place, so the focus work is run by hand
    // to bring settings and tree in line.
    tlTablesFocusedNodeChanged(row);
    if (TTableGridModel::isCategoryRow(row))
        return;
    const int category = TTableGridModel::categoryOf(row);
    // The tree follows last, for the focused row's category alone, since a drop stays within one
    // category. Its node changes queue a sync that waits for the tag to clear and then compares
    // the shapes.
    mainForm().UpdateTreeViewOrder(
        m_tableGridModel->text(m_tableGridModel->categoryIndex(category), colTableName));
    mainForm().RefreshGenerateStateIcons(QString());
}

// ---- focus

void TMainFormTables::tlTablesFocusedNodeChanged(const QModelIndex &row)
{
    if (!row.isValid())
        return;
    // The reminder for an edited default value belongs to the row being left, so it is shown
    // before the current object changes.
    flushDefaultValueHint();
    // A category row is no object, so the current object stays as it was and only the steps after
    // this block run.
    if (!TTableGridModel::isCategoryRow(row)) {
        const KTVDatabasePtr db = mainForm().PROJECT() ? mainForm().PROJECT()->Database() : nullptr;
        if (db && db->Tables())
            db->Tables()->SetCurrent(m_tableGridModel->text(row, colTableName));
        mainForm().UpdateStatusBar(false);
    }
    tlTablesChangeCell();
    // Reads the current table, so it must follow SetCurrent above; the other way round, the
    // settings of the previous object would be loaded.
    mainForm().LoadTableSettings();
    selectTreeNodeOfRow(row);
}

void TMainFormTables::selectTreeNodeOfRow(const QModelIndex &row)
{
    QTreeWidget *tree = mainForm().TreeView1();
    QTreeWidgetItem *root = tree ? tree->topLevelItem(0) : nullptr;
    if (!root)
        return;
    // The tree follows without handling its own selection change.
    const QSignalBlocker blocker(tree);
    const int category = TTableGridModel::categoryOf(row);
    const QString name = m_tableGridModel->text(row, colTableName);
    // A category is looked up by its name from the root down.
    if (TTableGridModel::isCategoryRow(row)) {
        FindTreeNodeByText(tree, root, name, true);
        return;
    }
    const KTVDatabasePtr db = mainForm().PROJECT() ? mainForm().PROJECT()->Database() : nullptr;
    const KTVTablePtr table = db ? db->TableByName(name) : nullptr;
    if (table && mainForm().FindObjectNode(table, true))
        return;
    // Custom files live under their own category, which FindObjectNode does not search.
    if (category >= 0 && category < root->childCount())
        FindTreeNodeByText(tree, root->child(category), name, true);
}

void TMainFormTables::tlTablesFocusedColumnChanged(int column)
{
    // Qt reports column -1 when there is no current cell any more, for instance after the rows are
    // replaced.
    if (column < 0)
        return;
    flushDefaultValueHint();
    // Several rows can be selected in the name column, where a drag may start and can move more
    // than one row. In the other columns one cell at a time is enough.
    tlTables->setSelectionMode(column == colTableName ? QAbstractItemView::ExtendedSelection
                                                      : QAbstractItemView::SingleSelection);
    tlTablesChangeCell();
}

// ---- check-box rules

namespace {

void fillProjectFacts(TClickInput &input, const KTVProjectPtr &project)
{
    // Without a project the facts keep the values TClickInput starts with.
    if (!project)
        return;
    // Both addresses are needed, and one made of spaces counts as not set: a sender with a blank
    // recipient gives false.
    input.emailAddressesSet = !project->SenderEmail().trimmed().isEmpty() &&
                              !project->RecipientEmail().trimmed().isEmpty();
    input.auditTrailFolderSet = !project->AuditTrailFolder().trimmed().isEmpty();
    const KTVExtensionsPtr extensions = project->Extensions();
    const KTVExtensionPtr captcha =
        extensions ? extensions->Item(QStringLiteral("CAPTCHA")) : nullptr;
    // An extension that is missing counts as switched off, the same as one that is present but
    // disabled.
    input.captchaEnabled = captcha && captcha->Enabled();
}

// Builds an executor with two callbacks, one to show a plan's messages and one to refresh state
// icons. They hold the form by reference, so the executor must not outlive it; the callers use it
// as a local.
TTableGridPlanExecutor planExecutor(TMainForm &form, TTableGridModel &grid,
                                    const KTVDatabasePtr &db)
{
    return TTableGridPlanExecutor(
        grid, db,
        {[&form](const TPlanMessage &message) {
             // Messages without a positive number are shown with their own text. The others take
             // their text from the ShowAgain list by number, and their kind as well, or
             // mtInformation if the number has no entry.
             if (message.showAgainId <= 0) {
                 showPlainInformation(message.text);
                 return;
             }
             const auto row = ShowAgain::messageRow(message.showAgainId);
             form.ShowAgainMessage(message.showAgainId, row ? row->kind : mtInformation,
                                   ShowAgain::messageTexts(message.showAgainId).value(0));
         },
         [&form](const QString &name) { form.RefreshGenerateStateIcons(name); }});
}

// Loads a table or view that dynamic loading left unloaded, and rebuilds its tree node and
// grid row; false (after the error box) when the load failed.
bool loadClickedObject(TMainForm &form, const KTVTablePtr &table)
{
    const QString kind = table->TblType();
    const bool loadable = kind == QLatin1String("TABLE") || kind == QLatin1String("VIEW");
    // Other kinds, and objects already loaded, need nothing and count as success.
    if (!loadable || table->Loaded())
        return true;
    form.LoadTable(table->TblName());
    // LoadTable's outcome is read from the project's last error; an empty text means the load
    // worked.
    const QString error = form.PROJECT() ? form.PROJECT()->LastError() : QString();
    if (!error.isEmpty()) {
        form.showError(error);
        return false;
    }
    QTreeWidget *tree = form.TreeView1();
    QTreeWidgetItem *node = nullptr;
    {
        // Busy while the tree is searched, so a queued sync waits. The guard ends it on each way
        // out of this block.
        form.SetGridsBusy(true);
        const auto idle = qScopeGuard([&form] { form.SetGridsBusy(false); });
        QTreeWidgetItem *category = FindTreeNodeByText(
            tree, tree->topLevelItem(0),
            kind == QLatin1String("TABLE") ? QStringLiteral("Tables") : QStringLiteral("Views"),
            false);
        node = category ? FindTreeNodeByText(tree, category, table->TblName(), true) : nullptr;
    }
    // A missing node skips the refresh but still returns true, because the object itself was
    // loaded.
    if (node) {
        // Holds back the tree's drawing until the block ends, so the rebuilt node is painted once.
        const TUpdatesOff drawnOnce(tree);
        form.RefreshObjectNode(table, node);
        form.RefreshTableGridRow(table);
    }
    return true;
}

} // namespace

void TMainFormTables::tlTablesMouseUp(Qt::MouseButton button, const QModelIndex &cell)
{
    if (button != Qt::LeftButton || !cell.isValid() || !m_tableGridModel)
        return;
    // The click has focused the row; the column is the one under the mouse.
    QModelIndex row = tlTables->currentIndex().siblingAtColumn(0);
    // With no current row, the clicked cell's own row is used.
    if (!row.isValid())
        row = cell.siblingAtColumn(0);
    runTableClick(row, cell.column());
}

// Runs the rules for a click: the facts go into a TClickInput, planClick decides, and the executor
// carries out the plan. Object rows take a path of their own because they may have to be loaded
// first.
void TMainFormTables::runTableClick(const QModelIndex &row, int column)
{
    if (!TTableGridModel::isCategoryRow(row)) {
        runObjectRowClick(row, column);
        return;
    }
    TClickInput input;
    input.row = TRowKind::Category;
    input.category = m_tableGridModel->text(row, colTableName);
    input.column = column;
    input.cellText = m_tableGridModel->text(row, column);
    fillProjectFacts(input, mainForm().PROJECT());
    const TClickPlan plan = planClick(input);
    const KTVDatabasePtr db = mainForm().PROJECT() ? mainForm().PROJECT()->Database() : nullptr;
    TTableGridPlanExecutor executor = planExecutor(mainForm(), *m_tableGridModel, db);
    // A refused click shows its messages and changes no cell and no object.
    if (plan.action == TPlanAction::Refuse) {
        executor.showMessages(plan);
        return;
    }
    // On a category row the only action that goes further is switching its objects together; other
    // plans end here.
    if (plan.action != TPlanAction::SwitchCategory || !db || !db->Tables())
        return;
    const KTVTablesPtr tables = db->Tables();
    const QString remembered = tables->CurrentName();
    // Applying the plan to the category's objects may move the current one. The guard sets the
    // remembered name back, and only then updates the status bar, so it shows the right object.
    const auto restore = qScopeGuard([&] {
        tables->SetCurrent(remembered);
        mainForm().UpdateStatusBar(false);
    });
    executor.applyToCategory(plan, TTableGridModel::categoryOf(row));
}

void TMainFormTables::runObjectRowClick(const QModelIndex &row, int column)
{
    const int category = TTableGridModel::categoryOf(row);
    const QString name = m_tableGridModel->text(row, colTableName);
    TClickInput input;
    input.row = TRowKind::Object;
    input.category =
        m_tableGridModel->text(m_tableGridModel->categoryIndex(category), colTableName);
    input.column = column;
    input.cellText = m_tableGridModel->text(row, column);
    const KTVDatabasePtr db = mainForm().PROJECT() ? mainForm().PROJECT()->Database() : nullptr;
    TTableGridPlanExecutor executor = planExecutor(mainForm(), *m_tableGridModel, db);
    // The first plan is made without the object's kind or the project's facts. It catches clicks
    // that can be refused from category, column and text alone, before a table is loaded or the
    // current object changes.
    const TClickPlan guardPlan = planClick(input);
    if (guardPlan.action == TPlanAction::Refuse) {
        executor.showMessages(guardPlan);
        return;
    }
    const KTVTablesPtr tables = db ? db->Tables() : nullptr;
    // A name that is not in the object list cannot be made current, so the click ends after the
    // status bar is updated.
    if (!tables || mainForm().ObjectKindList().find(name) < 0) {
        mainForm().UpdateStatusBar(false);
        return;
    }
    const QString remembered = tables->CurrentName();
    // Lets the guard act when something throws between here and the end. It is switched off after
    // a failed load, and after the restore by hand, so the name is not set twice.
    bool restoreCurrent = true;
    const auto restore = qScopeGuard([&] {
        if (restoreCurrent)
            tables->SetCurrent(remembered);
    });
    // Makes the clicked object current, so that GetCurrentTable on the next line returns it.
    tables->SetCurrent(name);
    const KTVTablePtr table = mainForm().GetCurrentTable();
    if (table) {
        input.kind = table->TblType();
        if (!loadClickedObject(mainForm(), table)) {
            restoreCurrent = false; // the clicked object stays current after a failed load
            return;
        }
        // Read again, because loading the object may have rebuilt its grid row, and the text taken
        // earlier would then be out of date.
        input.cellText = m_tableGridModel->text(row, column);
        fillProjectFacts(input, mainForm().PROJECT());
        // The search through the fields is done for the one column that needs its answer.
        if (column == colTableMultiUpdate)
            input.hasMultiUpdateField = HasMultiUpdateField(table);
        // The second plan has the full input and is the one carried out.
        executor.applyToObject(planClick(input), row, *table);
    }
    // Restored by hand instead of leaving it to the guard, which would run after UpdateStatusBar,
    // when the bar had already shown the clicked object.
    tables->SetCurrent(remembered);
    restoreCurrent = false;
    mainForm().UpdateStatusBar(false);
}
