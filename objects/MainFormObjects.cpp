#include "app/MainForm.h"

#include "app/FieldFilters.h"
#include "app/Icons.h"
#include "app/WaitCursor.h"
#include "platform/BandedTreeGrid.h"
#include "objects/ObjectKinds.h"
#include "objects/ObjectTreeRoles.h"
#include "objects/ObjectTreeNodes.h"
#include "objects/ObjectTreeState.h"
#include "reports/ReportKinds.h"

#include <QAction>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QMenu>
#include <QSignalBlocker>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTreeWidget>

using namespace ObjectTree;

namespace {

const QString kShowLoadedTablesOnly = QStringLiteral("ShowLoadedTablesOnly");

class TOptionDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::initStyleOption;
};

void showTab(QTabWidget *pages, QWidget *tab, bool visible)
{
    if (pages && tab)
        pages->setTabVisible(pages->indexOf(tab), visible);
}

} // namespace

std::shared_ptr<TObjectTreeState> TMainForm::objectTree() const
{
    if (!m_objectTree) {
        m_objectTree = std::make_shared<TObjectTreeState>([this] { return ROOT(); });
        wireObjectTree();
    }
    return m_objectTree;
}

void TMainForm::wireObjectTree() const
{
    auto *self = const_cast<TMainForm *>(this);
    auto *events = new TObjectTreeEvents;
    events->setParent(self);
    events->restorePage = [self](int page) { self->guard([=] { self->WMRestorePage(page); }); };
    events->mouseUp = [self](Qt::MouseButton button, const QPoint &pos) {
        self->guard([=] { self->TreeView1MouseUp(button, pos); });
    };
    events->mouseMove = [self](const QPoint &pos) { self->guard([=] { self->TreeView1MouseMove(pos); }); };
    m_objectTree->events = events;
    QTreeWidget *tree = TreeView1();
    if (!tree)
        return;
    tree->viewport()->installEventFilter(events);
    tree->setMouseTracking(true);
    tree->setItemDelegate(new TObjectTreeDelegate(tree));
    tree->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(tree, &QWidget::customContextMenuRequested, self, [self, tree](const QPoint &pos) {
        self->guard([=] { self->TreeView1NodeContextMenu(tree->itemAt(pos)); });
    });
    self->TreeViewPopupMenu = new QMenu(self);
    self->TreeViewPopupMenu->setObjectName(QStringLiteral("TreeViewPopupMenu"));
    QAction *unload = self->addAction(QStringLiteral("dxBarBtnUnloadTable"), tr("&Unload Table"));
    self->TreeViewPopupMenu->addAction(unload);
    connect(unload, &QAction::triggered, self, [self] { self->guard([=] { self->dxBarBtnUnloadTableClick(); }); });
    connect(tree, &QTreeWidget::currentItemChanged, self,
            [self](QTreeWidgetItem *current, QTreeWidgetItem *) {
                self->guard([=] {
                    const auto state = self->objectTree();
                    if (state->restoringSelection)
                        return;
                    if (!self->TreeView1Changing(current)) {
                        state->restoringSelection = true;
                        self->TreeView1()->setCurrentItem(state->selected);
                        state->restoringSelection = false;
                        return;
                    }
                    state->previous = state->selected;
                    state->selected = current;
                    self->TreeView1Change(current);
                });
            });
    connect(tree, &QTreeWidget::itemClicked, self,
            [self](QTreeWidgetItem *, int) { self->guard([=] { self->TreeView1Click(); }); });
    connect(tree, &QTreeWidget::itemDoubleClicked, self,
            [self](QTreeWidgetItem *, int) { self->guard([=] { self->dxBarBtnEditReportClick(); }); });
    if (QAction *toggle = action(QStringLiteral("dxBarBtnShowLoadedTablesOnly")))
        connect(toggle, &QAction::triggered, self,
                [self](bool checked) { self->guard([=] { self->dxBarBtnShowLoadedTablesOnlyClick(checked); }); });
    const auto pageChanged = [self](int) { self->guard([=] { self->PageControl1Change(); }); };
    if (pcMain)
        connect(pcMain, &QTabWidget::currentChanged, self, pageChanged);
    if (PageControl1)
        connect(PageControl1, &QTabWidget::currentChanged, self, pageChanged);
}

QTreeWidgetItem *TMainForm::treeRoot() const
{
    const auto state = objectTree();
    return state->building ? state->building : TreeView1()->topLevelItem(0);
}

// ---- current object, bookmarks and field lists

KTVTablePtr TMainForm::GetCurrentTable() const { return objectTree()->current.GetCurrentTable(); }
KTVFieldPtr TMainForm::GetCurrentField() const { return objectTree()->current.GetCurrentField(); }
KTVChartPtr TMainForm::GetCurrentChart() const { return objectTree()->current.GetCurrentChart(); }
void TMainForm::SetBookmark() { objectTree()->current.SetBookmark(); }
void TMainForm::GotoBookmark() { objectTree()->current.GotoBookmark(); }
TObjectKindList &TMainForm::ObjectKindList() const { return objectTree()->kinds; }

void TMainForm::GetFld(const QString &tableName, QList<std::pair<QString, QVariant>> &list,
                       const FieldFilter &filter)
{
    objectTree()->lists.GetFld(tableName, list, filter);
}
void TMainForm::GetLnkFld(const QString &tableName, QList<std::pair<QString, QVariant>> &list)
{
    objectTree()->lists.GetLnkFld(tableName, list);
}
void TMainForm::GetFld3(const QString &tableName, QList<std::pair<QString, QVariant>> &list, bool needUpdatable)
{
    objectTree()->lists.GetFld3(tableName, list, needUpdatable);
}
void TMainForm::GetFld4(const QString &tableName, QList<std::pair<QString, QVariant>> &list)
{
    objectTree()->lists.GetFld4(tableName, list);
}
void TMainForm::GetFld6(const QString &tableName, QList<std::pair<QString, QVariant>> &list)
{
    objectTree()->lists.GetFld6(tableName, list);
}
void TMainForm::GetFld7(const QString &tableName, QList<std::pair<QString, QVariant>> &list)
{
    objectTree()->lists.GetFld7(tableName, list);
}

// ---- loaded objects

bool TMainForm::IsShowLoadedTablesOnly() const
{
    const KTVProjectPtr project = PROJECT();
    if (!ROOT() || !project || !project->DynamicLoad())
        return false;
    return Objects::settingIsTrue(ROOT()->Setting(kShowLoadedTablesOnly));
}

bool TMainForm::IsLoaded(const QString &tableName) const
{
    if (!IsShowLoadedTablesOnly())
        return true;
    const KTVDatabasePtr db = objectTree()->current.database();
    return db && db->IsTableLoaded(tableName);
}

QString TMainForm::LoadedTables(bool includeCustomFiles) const
{
    const TObjectKindList &kinds = objectTree()->kinds;
    QString lines;
    for (int i = 0; i < kinds.count(); ++i) {
        if (kinds.code(i) == Objects::okCustomFile && !includeCustomFiles)
            continue;
        if (IsLoaded(kinds.name(i)))
            lines += kinds.name(i) + QLatin1Char('\n');
    }
    return lines;
}

void TMainForm::dxBarBtnShowLoadedTablesOnlyClick(bool checked)
{
    if (!ROOT() || !ROOT()->ProjectOpen())
        return;
    ROOT()->SetSetting(kShowLoadedTablesOnly, checked ? QStringLiteral("True") : QStringLiteral("False"));
    BrowseData();
}

// ---- the tree

void TMainForm::ClearTree()
{
    const auto state = objectTree();
    state->selected = nullptr;
    state->previous = nullptr;
    state->hot = QPersistentModelIndex();
    state->restoringSelection = true;
    TreeView1()->clear();
    state->restoringSelection = false;
    state->kinds.clear();
}

void TMainForm::BrowseData()
{
    TWaitCursor wait;
    QTreeWidget *tree = TreeView1();
    ClearTree();
    const KTVDatabasePtr db = objectTree()->current.database();
    if (!db)
        return;
    const QString type = db->DbType();
    if (type == QLatin1String("ACCESS"))
        SetDatabaseName(QFileInfo(db->DbPhyPath()).fileName());
    else if (type == QLatin1String("CONNECTIONSTRING"))
        SetDatabaseName(db->DbConnStr());
    else
        SetDatabaseName(db->DbName());

    // The tree is built apart from the view and put in place at the end, which is what keeps
    // a database of thousands of objects quick.
    auto *root = makeNode(nrRoot, DatabaseName(), Objects::databaseImage);
    for (const Objects::TCategory &category : Objects::categories())
        root->addChild(makeNode(nrCategory, category.text, category.image, category.text));
    objectTree()->building = root;

    QAction *connect = action(QStringLiteral("BtnConnect"));
    const bool connectWasEnabled = connect && connect->isEnabled();
    if (connect)
        connect->setEnabled(false);
    struct Restore
    {
        QAction *connect;
        bool enabled;
        QTreeWidget *tree;
        TObjectTreeState &state;
        ~Restore()
        {
            if (state.building) {
                tree->addTopLevelItem(state.building);
                state.building = nullptr;
            }
            if (connect)
                connect->setEnabled(enabled);
            tree->setUpdatesEnabled(true);
        }
    } restore{connect, connectWasEnabled, tree, *objectTree()};
    tree->setUpdatesEnabled(false);
    const KTVTablesPtr tables = db->Tables();
    const bool loadedOnly = IsShowLoadedTablesOnly();
    const int count = tables ? tables->Count() : 0;
    for (int i = 1; i <= count; ++i) {
        const KTVTablePtr table = tables->Item(i);
        if (table && (!loadedOnly || table->Loaded()))
            AddObjectNode(table);
        if (i % 64 == 0)
            processPendingEvents();
    }
    objectTree()->building = nullptr;
    tree->addTopLevelItem(root);
    UpdateReportSourceImages();
    root->setExpanded(true);
    for (int i = 0; i < root->childCount(); ++i)
        root->child(i)->setExpanded(true);
}

void TMainForm::AddObjectNode(const KTVTablePtr &table)
{
    if (!table)
        return;
    const int code = Objects::objectKindCode(*table);
    const QString category = Objects::categoryOfKind(code, table->TblType());
    QTreeWidgetItem *parent = categoryNode(treeRoot(), category);
    if (!parent) {
        objectTree()->kinds.append(table->TblName(), Objects::okUnknown);
        return;
    }
    auto *node = makeNode(nrObject, table->TblName(), Objects::objectImage(*table), table->TblName());
    node->setData(0, RoleKindCode, code);
    parent->addChild(node);
    setStateIcon(node, stateOf(*table));
    RefreshObjectNode(table, node);
    objectTree()->kinds.append(table->TblName(), code);
}

void TMainForm::RefreshObjectNode(const KTVTablePtr &table, QTreeWidgetItem *node)
{
    if (!table || !node)
        return;
    const auto state = objectTree();
    for (QTreeWidgetItem **kept : {&state->selected, &state->previous}) {
        if (*kept && (*kept)->parent() == node)
            *kept = node;
    }
    qDeleteAll(node->takeChildren());
    setStateIcon(node, stateOf(*table));
    // Hints and error states are kept in the node so that painting never asks the model.
    const QString error = table->ErrorText();
    node->setData(0, RoleError, error);
    const QString category = objectNameOf(node->parent());
    const bool hinted = category != QLatin1String("Tables") && category != QLatin1String("Views");
    node->setToolTip(0, hinted && !error.isEmpty() ? QStringLiteral("Error: ") + error : QString());
    if (category == QLatin1String("Linked Tables"))
        node->setDisabled(!error.isEmpty());
    const KTVFieldsPtr fields = table->Fields();
    const int count = fields ? fields->Count() : 0;
    QList<QTreeWidgetItem *> children;
    for (int i = 1; i <= count; ++i) {
        const KTVFieldPtr field = fields->Item(i);
        if (!field || !field->Supported())
            continue;
        const int image = IsPrimaryKeyField(field, nullptr) ? Objects::keyFieldImage : Objects::fieldImage;
        QTreeWidgetItem *child = makeNode(nrField, field->Name(), image, table->TblName());
        child->setData(0, RoleField, field->Name());
        children << child;
    }
    node->addChildren(children);
    node->setExpanded(false);
}

QTreeWidgetItem *TMainForm::FindObjectNode(const KTVTablePtr &table, bool select)
{
    if (!table)
        return nullptr;
    // Custom files are found under their own category like every other kind.
    const QString categoryText = Objects::categoryOfKind(Objects::objectKindCode(*table), table->TblType());
    QTreeWidgetItem *category = categoryNode(treeRoot(), categoryText);
    QTreeWidgetItem *node = childByName(category, RoleObject, table->TblName());
    if (node && select)
        TreeView1()->setCurrentItem(node);
    return node;
}

void TMainForm::RefreshGenerateStateIcons(const QString &tableName)
{
    const KTVDatabasePtr db = objectTree()->current.database();
    QTreeWidgetItem *root = TreeView1()->topLevelItem(0);
    if (!root)
        return;
    TBookmarkScope bookmark(objectTree()->current);
    for (int c = 0; c < root->childCount(); ++c) {
        QTreeWidgetItem *category = root->child(c);
        for (int i = 0; i < category->childCount(); ++i) {
            QTreeWidgetItem *node = category->child(i);
            const QString name = objectNameOf(node);
            if (!tableName.isEmpty() && name != tableName)
                continue;
            const int state = node->data(0, RoleState).toInt();
            if (state == Objects::stateGenerated || state == Objects::stateNotGenerated) {
                const KTVTablePtr table = db ? db->TableByName(name) : nullptr;
                setStateIcon(node, table ? stateOf(*table) : -1);
            }
            if (!tableName.isEmpty())
                return;
        }
    }
}

bool TMainForm::IsRootOrObjectSelected() const
{
    const int role = nodeRole(TreeView1()->currentItem());
    return role == nrRoot || role == nrObject;
}

QRect TMainForm::stateIconRect(QTreeWidgetItem *node) const
{
    QTreeWidget *tree = TreeView1();
    if (!node || node->data(0, RoleState).toInt() < 0)
        return {};
    QStyleOptionViewItem option;
    option.initFrom(tree);
    option.rect = tree->visualItemRect(node);
    option.decorationSize = tree->iconSize().isValid() ? tree->iconSize() : QSize(16, 16);
    TOptionDelegate delegate;
    delegate.initStyleOption(&option, indexOfNode(tree, node));
    return tree->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, tree);
}

void TMainForm::TreeView1MouseUp(Qt::MouseButton button, const QPoint &pos)
{
    // Only the left button flips "generate": a right click opens the popup menu and must
    // not change data on its way.
    if (button != Qt::LeftButton)
        return;
    QTreeWidgetItem *node = TreeView1()->itemAt(pos);
    if (!node || !stateIconRect(node).contains(pos))
        return;
    const KTVDatabasePtr db = objectTree()->current.database();
    const KTVTablePtr table = db ? db->TableByName(objectNameOf(node)) : nullptr;
    if (!table)
        return;
    {
        TBookmarkScope bookmark(objectTree()->current);
        table->SetTblGen(!table->TblGen());
    }
    setStateIcon(node, stateOf(*table));
    LoadTableSettings();
}

// ---- selection, status bar and pages

bool TMainForm::GridsBusy() const { return objectTree()->gridsBusy; }
void TMainForm::SetGridsBusy(bool busy) { objectTree()->gridsBusy = busy; }

// The field becomes current, and the fields grid focuses its row (the exact name first, then
// ignoring case) so that the grid's own focus handling agrees with the tree.
void TMainForm::focusFieldRow(const KTVTablePtr &table, const QString &field)
{
    const KTVFieldPtr currentField = GetCurrentField();
    if (currentField && currentField->Name() == field)
        return;
    table->Fields()->SetCurrent(field);
    QStandardItemModel *rows = FieldGridModel();
    const int nameColumn = FieldGridIndex(QStringLiteral("colFieldName"));
    if (!tlFields || !rows || nameColumn < 0)
        return;
    int found = -1;
    for (int row = 0; row < rows->rowCount(); ++row) {
        const QStandardItem *cell = rows->item(row, nameColumn);
        const QString name = cell ? cell->text() : QString();
        if (name == field) {
            found = row;
            break;
        }
        if (found < 0 && name.compare(field, Qt::CaseInsensitive) == 0)
            found = row;
    }
    tlFields->clearSelection();
    if (found < 0)
        return;
    processPendingEvents();
    const QModelIndex index = rows->index(found, 0);
    tlFields->setCurrentIndex(index);
    tlFieldsFocusedNodeChanged(index);
}

bool TMainForm::TreeView1Changing(QTreeWidgetItem *node)
{
    const auto state = objectTree();
    const int previousTag = state->treeTag;
    state->treeTag = 1;
    const int role = nodeRole(node);
    const bool allowed = role == nrRoot || role == nrCategory || !state->gridsBusy;
    if (allowed)
        processPendingEvents();
    state->treeTag = previousTag == 1 ? 0 : previousTag;
    return allowed;
}

void TMainForm::TreeView1Change(QTreeWidgetItem *node)
{
    const auto state = objectTree();
    if (state->gridsBusy || !node)
        return;
    const int page = PageControl1 ? PageControl1->currentIndex() : -1;
    const auto postRestore = [this, state, page] {
        QCoreApplication::postEvent(state->events, new TRestorePageEvent(page));
    };
    const int role = nodeRole(node);
    if (role == nrRoot) {
        pcMain->setCurrentWidget(tsSettings);
        return;
    }
    if (role == nrCategory) {
        ShowTableGrid();
        UpdateStatusBar(false);
        return;
    }
    const QString name = objectNameOf(node);
    if (state->kinds.find(name) < 0)
        return;
    const KTVTablePtr before = GetCurrentTable();
    const KTVDatabasePtr db = state->current.database();
    const KTVTablePtr table = db ? db->TableByName(name) : nullptr;
    if (!table)
        return;
    state->gridsBusy = true;
    struct Busy
    {
        TObjectTreeState &state;
        ~Busy() { state.gridsBusy = false; }
    } busy{*state};
    bool reloadFields = true;
    if (role == nrObject) {
        const QString type = table->TblType();
        const bool loadable = type == QLatin1String("TABLE") || type == QLatin1String("VIEW")
                              || type == QLatin1String("LINKTABLE");
        if ((loadable && !table->Loaded()) || state->treeTag == 2) {
            if (state->treeTag == 2) {
                state->treeTag = 0;
            } else {
                LoadTable(name);
                const QString error = PROJECT() ? PROJECT()->LastError() : QString();
                if (!error.isEmpty()) {
                    state->gridsBusy = false;
                    showError(error);
                    // Back to the node selected before, without handling that selection again,
                    // so the grids still match the selection.
                    state->restoringSelection = true;
                    state->selected = state->previous;
                    TreeView1()->setCurrentItem(state->previous);
                    state->restoringSelection = false;
                    return;
                }
            }
            RefreshObjectNode(table, node);
            RefreshTableGridRow(table);
        }
        LoadTableSettings();
    } else {
        LoadTableSettings();
        reloadFields = !(before && before->TblName() == table->TblName());
    }
    if (reloadFields)
        LoadFieldGrid(table->TblName(), true);
    if (role == nrField)
        focusFieldRow(table, node->data(0, RoleField).toString());
    showTab(PageControl1, TabTables, false);
    const bool unsupportedFields = UnSupFieldGrid && UnSupFieldGrid->topLevelItemCount() > 0;
    if (unsupportedFields)
        for (int column = 0; column < UnSupFieldGrid->columnCount(); ++column)
            UnSupFieldGrid->resizeColumnToContents(column);
    showTab(PageControl1, TabUnsupFields, unsupportedFields);
    showTab(PageControl1, TabFields, !Reports::IsCustomReport(*table) && !Reports::IsDashboardReport(*table));
    showTab(PageControl1, TabEvents, true);
    showTab(PageControl1, TabCharts, Reports::IsSummaryReport(*table) || Reports::IsCrosstabReport(*table));
    pcMain->setCurrentWidget(tsGrids);
    FilterEventsTree();
    UpdateStatusBar(false);
    postRestore();
}

void TMainForm::TreeView1Click()
{
    const auto state = objectTree();
    QTreeWidgetItem *node = TreeView1()->currentItem();
    if (!ROOT() || ROOT()->DatabaseCount() < 1 || !node || state->treeTag == 1)
        return;
    const bool onGrids = pcMain->currentWidget() == tsGrids;
    QWidget *tab = PageControl1 ? PageControl1->currentWidget() : nullptr;
    if (onGrids && (tab == TabFields || tab == TabEvents))
        return;
    TreeView1Change(node);
}

void TMainForm::WMRestorePage(int pageIndex)
{
    if (!PageControl1)
        return;
    if (pageIndex >= 0 && pageIndex < PageControl1->count() && PageControl1->isTabVisible(pageIndex)) {
        PageControl1->setCurrentIndex(pageIndex);
        return;
    }
    for (int i = 0; i < PageControl1->count(); ++i) {
        if (PageControl1->isTabVisible(i)) {
            PageControl1->setCurrentIndex(i);
            return;
        }
    }
}

int TMainForm::StatusPanelImage(int index) const
{
    const auto &images = objectTree()->statusImages;
    return index >= 0 && index < int(images.size()) ? images.at(index) : -1;
}

void TMainForm::UpdateStatusBar(bool clear)
{
    auto &images = objectTree()->statusImages;
    const auto set = [this, &images](int panel, const QString &text, int image) {
        images[panel] = image;
        SetStatusPanel(panel, text, image < 0 ? QIcon() : Icons::image(image));
    };
    if (clear) {
        for (int panel = 1; panel <= 4; ++panel)
            set(panel, QString(), images[panel]);
        return;
    }
    const KTVDatabasePtr db = objectTree()->current.database();
    if (!db) {
        set(1, QString(), Objects::databaseImage);
        set(2, QString(), -1);
        set(3, QString(), -1);
        return;
    }
    set(1, DatabaseName(), Objects::databaseImage);
    if (db->ObjectCount() == 0) {
        set(2, QString(), -1);
        set(3, QString(), -1);
        return;
    }
    const KTVTablePtr table = GetCurrentTable();
    if (!table) {
        set(2, QString(), 20);
    } else {
        const int code = objectTree()->kinds.codeOf(table->TblName(), -2);
        set(2, table->TblName(), code == -2 ? images[2] : Objects::statusImage(code, *table));
    }
    const KTVFieldPtr field = table ? GetCurrentField() : nullptr;
    if (field)
        set(3, field->Name(), IsPrimaryKeyField(field, nullptr) ? Objects::keyFieldImage : Objects::fieldImage);
    else
        set(3, QString(), -1);
}

void TMainForm::PageControl1Change()
{
    const bool onGrids = pcMain && pcMain->currentWidget() == tsGrids;
    QWidget *tab = PageControl1 ? PageControl1->currentWidget() : nullptr;
    for (const char *name : {"dxBarBtnTableOptions", "dxBarBtnRptTblSettings", "dxBarBtnMasterDetail",
                             "dxBarBtnRelationships"}) {
        if (QAction *command = action(QString::fromLatin1(name)))
            command->setEnabled(onGrids && tab == TabTables);
    }
    for (const char *name : {"dxBarBtnViewTag", "dxBarBtnEditTag"}) {
        if (QAction *command = action(QString::fromLatin1(name)))
            command->setEnabled(onGrids && tab == TabFields);
    }
    if (tab == TabCharts && GetCurrentTable())
        LoadCharts();
}

// ---- least forms of later services

void TMainForm::LoadTableSettings() {}

void TMainForm::FilterEventsTree() {}
void TMainForm::LoadCharts() {}
void TMainForm::UpdateReportSourceImages() {}
void TMainForm::dxBarBtnEditReportClick() {}
