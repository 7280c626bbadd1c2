#include "app/MainForm.h"

#include "model/FieldFilters.h"
#include "ui/Icons.h"
#include "app/MainFormDocks.h"
#include "ui/TreeSearches.h"
#include "ui/WaitCursor.h"
#include "platform/BandedTreeGrid.h"
#include "platform/DrawingHold.h"
#include "objects/ObjectKinds.h"
#include "objects/ObjectTreeRoles.h"
#include "objects/ObjectTreeNodes.h"
#include "objects/ObjectTreeState.h"
#include "reports/ReportKinds.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QEvent>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStandardItemModel>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QTabWidget>
#include <QScopeGuard>
#include <QTimer>
#include <QTreeWidget>

#include <optional>

using namespace ObjectTree;

namespace {

const QString kShowLoadedTablesOnly = QStringLiteral("ShowLoadedTablesOnly");

// A tab widget lays its bar and page out again on every layout request it gets, and then asks to
// draw itself whole, every widget of its page included, also when nothing it lays out changed. A
// change deep in a page (a grid's header, a panel's bar) reaches it that way on every selection.
// A request is let through when what the tab widget's layout is worked out from has changed since
// the last one it took, or when its bar or page was moved or resized meanwhile.
class TTabLayoutFilter : public QObject
{
public:
    explicit TTabLayoutFilter(QTabWidget &pages)
        : QObject(&pages)
        , m_pages(pages)
        , m_stack(pages.findChild<QStackedWidget *>(QString(), Qt::FindDirectChildrenOnly))
    {
        pages.installEventFilter(this);
        pages.tabBar()->installEventFilter(this);
        if (m_stack)
            m_stack->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != &m_pages) {
            if (event->type() == QEvent::Resize || event->type() == QEvent::Move)
                m_last.reset();
            return QObject::eventFilter(watched, event);
        }
        if (event->type() != QEvent::LayoutRequest)
            return QObject::eventFilter(watched, event);
        if (!m_pages.isVisible() || !m_stack) {
            m_last.reset();
            return false;
        }
        const TInputs now = inputs();
        if (m_last && *m_last == now)
            return true;
        m_last = now;
        return false;
    }

private:
    struct TInputs
    {
        QSize size, barHint, barMinimum, pageHint, pageMinimum, leftCorner, rightCorner;
        bool barShown = false;
        int count = 0, current = 0, position = 0, shape = 0, direction = 0;
        bool documentMode = false;
        const QStyle *style = nullptr;
        bool operator==(const TInputs &) const = default;
    };

    static QSize cornerHint(const QWidget *corner)
    {
        return corner && !corner->isHidden() ? corner->sizeHint() : QSize();
    }

    TInputs inputs() const
    {
        const QTabBar *bar = m_pages.tabBar();
        return {m_pages.size(),
                bar->sizeHint(),
                bar->minimumSizeHint(),
                m_stack->sizeHint(),
                m_stack->minimumSizeHint(),
                cornerHint(m_pages.cornerWidget(Qt::TopLeftCorner)),
                cornerHint(m_pages.cornerWidget(Qt::TopRightCorner)),
                bar->isVisibleTo(&m_pages),
                m_pages.count(),
                m_pages.currentIndex(),
                int(m_pages.tabPosition()),
                int(m_pages.tabShape()),
                int(m_pages.layoutDirection()),
                m_pages.documentMode(),
                m_pages.style()};
    }

    QTabWidget &m_pages;
    QStackedWidget *m_stack;
    std::optional<TInputs> m_last;
};

class TOptionDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::initStyleOption;
};

// A tab widget lays itself out and redraws every page it holds on each setTabVisible, also
// when the tab keeps its state: a tab that stays as it is is left alone.
void showTab(QTabWidget *pages, QWidget *tab, bool visible)
{
    if (!pages || !tab)
        return;
    const int index = pages->indexOf(tab);
    if (index >= 0 && pages->isTabVisible(index) != visible)
        pages->setTabVisible(index, visible);
}

} // namespace

std::shared_ptr<TObjectTreeState> TMainFormObjects::objectTree() const
{
    if (!m_objectTree) {
        m_objectTree = std::make_shared<TObjectTreeState>([this] { return mainForm().ROOT(); });
        wireObjectTree();
    }
    return m_objectTree;
}

void TMainFormObjects::wireObjectTree() const
{
    auto *self = const_cast<TMainForm *>(&mainForm());
    auto *events = new TObjectTreeEvents;
    events->setParent(self);
    events->restorePage = [self](int page) { self->guard([=] { self->WMRestorePage(page); }); };
    events->mouseUp = [self](Qt::MouseButton button, const QPoint &pos) {
        self->guard([=] { self->TreeView1MouseUp(button, pos); });
    };
    events->mouseMove = [self](const QPoint &pos) {
        self->guard([=] { self->TreeView1MouseMove(pos); });
    };
    m_objectTree->events = events;
    QTreeWidget *tree = TreeView1();
    if (!tree)
        return;
    tree->viewport()->installEventFilter(events);
    tree->setMouseTracking(true);
    tree->setItemDelegate(new TObjectTreeDelegate(tree));
    tree->setContextMenuPolicy(Qt::CustomContextMenu);
    TMainForm::connect(tree, &QWidget::customContextMenuRequested, self,
                       [self, tree](const QPoint &pos) {
                           self->guard([=] { self->TreeView1NodeContextMenu(tree->itemAt(pos)); });
                       });
    self->TreeViewPopupMenu = new QMenu(self);
    self->TreeViewPopupMenu->setObjectName(QStringLiteral("TreeViewPopupMenu"));
    QAction *unload =
        self->addAction(QStringLiteral("dxBarBtnUnloadTable"), TMainForm::tr("&Unload Table"));
    self->TreeViewPopupMenu->addAction(unload);
    TMainForm::connect(unload, &QAction::triggered, self,
                       [self] { self->guard([=] { self->dxBarBtnUnloadTableClick(); }); });
    TMainForm::connect(tree, &QTreeWidget::currentItemChanged, self,
                       [self](QTreeWidgetItem *current, QTreeWidgetItem *) {
                           // A selection refills the grids, the panels, the tabs and the
                           // status bar, and the events let run on the way would draw the
                           // window half filled, several times: it is drawn once, filled.
                           const TDrawingHeld held(*self);
                           self->guard([=] {
                               const auto state = self->objectTree();
                               if (state->restoringSelection)
                                   return;
                               if (!self->TreeView1Changing(current)) {
                                   self->restoreTreeSelection();
                                   // A click selects its row after the current item changed, so
                                   // the refused row is taken back once more when the click is
                                   // done.
                                   QTimer::singleShot(0, self, [self] {
                                       self->guard([=] {
                                           if (self->TreeView1()->currentItem() ==
                                               self->objectTree()->selected)
                                               self->restoreTreeSelection();
                                       });
                                   });
                                   return;
                               }
                               state->previous = state->selected;
                               state->selected = current;
                               self->TreeView1Change(current);
                           });
                       });
    TMainForm::connect(tree, &QTreeWidget::itemClicked, self, [self](QTreeWidgetItem *, int) {
        self->guard([=] { self->TreeView1Click(); });
    });
    TMainForm::connect(tree, &QTreeWidget::itemDoubleClicked, self, [self](QTreeWidgetItem *, int) {
        self->guard([=] { self->dxBarBtnEditReportClick(); });
    });
    if (QAction *toggle = mainForm().action(QStringLiteral("dxBarBtnShowLoadedTablesOnly")))
        TMainForm::connect(toggle, &QAction::triggered, self, [self](bool checked) {
            self->guard([=] { self->dxBarBtnShowLoadedTablesOnlyClick(checked); });
        });
    const auto pageChanged = [self](int) { self->guard([=] { self->PageControl1Change(); }); };
    if (mainForm().pcMain)
        TMainForm::connect(mainForm().pcMain, &QTabWidget::currentChanged, self, pageChanged);
    if (mainForm().PageControl1)
        TMainForm::connect(mainForm().PageControl1, &QTabWidget::currentChanged, self, pageChanged);
}

void TMainFormObjects::buildObjectPages()
{
    QTabWidget *pages = mainForm().PageControl1;
    if (TabTable || !pages)
        return;
    TabTable = new QWidget(pages);
    TabTable->setObjectName(QStringLiteral("TabTable"));
    const int events = mainForm().TabEvents ? pages->indexOf(mainForm().TabEvents) : -1;
    pages->insertTab(events < 0 ? pages->count() : events, TabTable, TMainForm::tr("Table"));
    pages->setTabVisible(pages->indexOf(TabTable), false);
    new TTabLayoutFilter(*pages);
    if (mainForm().pcMain)
        new TTabLayoutFilter(*mainForm().pcMain);
    objectTree();
    // Every key typed into the search box starts the search's wait anew.
    if (QLineEdit *search = mainForm().edSearchTreeView) {
        TMainForm::connect(search, &QLineEdit::textEdited, &mainForm(), [this] {
            if (QTimer *wait = mainForm().timer(QStringLiteral("SearchTreeViewTimer")))
                wait->start();
        });
    }
    connectReportCommands();
}

QTreeWidgetItem *TMainFormObjects::treeRoot() const
{
    const auto state = objectTree();
    return state->building ? state->building : TreeView1()->topLevelItem(0);
}

// ---- current object, bookmarks and field lists

KTVTablePtr TMainFormObjects::GetCurrentTable() const
{
    return objectTree()->current.GetCurrentTable();
}
KTVFieldPtr TMainFormObjects::GetCurrentField() const
{
    return objectTree()->current.GetCurrentField();
}
KTVChartPtr TMainFormObjects::GetCurrentChart() const
{
    return objectTree()->current.GetCurrentChart();
}
void TMainFormObjects::SetBookmark()
{
    objectTree()->current.SetBookmark();
}
void TMainFormObjects::GotoBookmark()
{
    objectTree()->current.GotoBookmark();
}
TObjectKindList &TMainFormObjects::ObjectKindList() const
{
    return objectTree()->kinds;
}

void TMainFormObjects::GetFld(const QString &tableName, QList<std::pair<QString, QVariant>> &list,
                              const FieldFilter &filter)
{
    objectTree()->lists.GetFld(tableName, list, filter);
}
void TMainFormObjects::GetLnkFld(const QString &tableName,
                                 QList<std::pair<QString, QVariant>> &list)
{
    objectTree()->lists.GetLnkFld(tableName, list);
}
void TMainFormObjects::GetFld2(const QString &tableName, QList<std::pair<QString, QVariant>> &list)
{
    objectTree()->lists.GetFld2(tableName, list);
}
void TMainFormObjects::GetFld5(const QString &tableName, QList<std::pair<QString, QVariant>> &list)
{
    objectTree()->lists.GetFld5(tableName, list);
}
void TMainFormObjects::GetFld3(const QString &tableName, QList<std::pair<QString, QVariant>> &list,
                               bool needUpdatable)
{
    objectTree()->lists.GetFld3(tableName, list, needUpdatable);
}
void TMainFormObjects::GetFld4(const QString &tableName, QList<std::pair<QString, QVariant>> &list)
{
    objectTree()->lists.GetFld4(tableName, list);
}
void TMainFormObjects::GetFld6(const QString &tableName, QList<std::pair<QString, QVariant>> &list)
{
    objectTree()->lists.GetFld6(tableName, list);
}
void TMainFormObjects::GetFld7(const QString &tableName, QList<std::pair<QString, QVariant>> &list)
{
    objectTree()->lists.GetFld7(tableName, list);
}

// ---- loaded objects

bool TMainFormObjects::IsShowLoadedTablesOnly() const
{
    const KTVProjectPtr project = mainForm().PROJECT();
    if (!mainForm().ROOT() || !project || !project->DynamicLoad())
        return false;
    return Objects::settingIsTrue(mainForm().ROOT()->Setting(kShowLoadedTablesOnly));
}

bool TMainFormObjects::IsLoaded(const QString &tableName) const
{
    if (!IsShowLoadedTablesOnly())
        return true;
    const KTVDatabasePtr db = objectTree()->current.database();
    return db && db->IsTableLoaded(tableName);
}

QString TMainFormObjects::LoadedTables(bool includeCustomFiles) const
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

void TMainFormObjects::dxBarBtnShowLoadedTablesOnlyClick(bool checked)
{
    if (!mainForm().ROOT() || !mainForm().ROOT()->ProjectOpen())
        return;
    mainForm().ROOT()->SetSetting(kShowLoadedTablesOnly,
                                  checked ? QStringLiteral("True") : QStringLiteral("False"));
    const KTVTablePtr remembered = GetCurrentTable();
    BrowseData();
    if (!remembered)
        return;
    // An unloaded object has no node when only loaded ones are listed: the first table is
    // selected in its place.
    const KTVProjectPtr project = mainForm().PROJECT();
    QTreeWidgetItem *root = treeRoot();
    if (project && project->DynamicLoad() && !remembered->Loaded()) {
        QTreeWidgetItem *tables =
            root ? FindTreeNodeByText(TreeView1(), root, QStringLiteral("Tables"), false) : nullptr;
        if (tables && tables->childCount() > 0)
            TreeView1()->setCurrentItem(tables->child(0));
        return;
    }
    FindObjectNode(remembered, true);
}

// ---- the tree

void TMainFormObjects::ClearTree()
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

void TMainFormObjects::BrowseData()
{
    TWaitCursor wait;
    QTreeWidget *tree = TreeView1();
    ClearTree();
    const KTVDatabasePtr db = objectTree()->current.database();
    if (!db)
        return;
    const QString type = db->DbType();
    // A database file is named as the file system spells it ("library.db", which the
    // connection may have stored upper-cased): here a file name keeps its case.
    const QString fileName = QFileInfo(db->DbPhyPath()).fileName();
    if (type == QLatin1String("ACCESS"))
        mainForm().SetDatabaseName(fileName);
    else if (!fileName.isEmpty() && db->DbName().compare(fileName, Qt::CaseInsensitive) == 0)
        mainForm().SetDatabaseName(fileName);
    else if (type == QLatin1String("CONNECTIONSTRING"))
        mainForm().SetDatabaseName(db->DbConnStr());
    else
        mainForm().SetDatabaseName(db->DbName());

    // The tree is built apart from the view and put in place at the end, which is what keeps
    // a database of thousands of objects quick.
    auto *root = makeNode(nrRoot, mainForm().DatabaseName(), Objects::databaseImage);
    for (const Objects::TCategory &category : Objects::categories())
        root->addChild(makeNode(nrCategory, category.text, category.image, category.text));
    objectTree()->building = root;

    // Declared before the restore below, so it runs once the tree is in place.
    const auto fitDocks = qScopeGuard([this] { App::fitDocksToContent(mainForm()); });
    // The Connect button of the Database tab (when that tab is built) waits for the tree.
    QPushButton *connect = mainForm().BtnConnect;
    const bool connectWasEnabled = connect && connect->isEnabled();
    if (connect)
        connect->setEnabled(false);
    // Declared before the restore below, so the tree is put in place before it is drawn again.
    const TUpdatesOff drawnOnce(tree);
    struct Restore
    {
        QPushButton *connect;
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
        }
    } restore{connect, connectWasEnabled, tree, *objectTree()};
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

void TMainFormObjects::AddObjectNode(const KTVTablePtr &table)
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
    auto *node =
        makeNode(nrObject, table->TblName(), Objects::objectImage(*table), table->TblName());
    node->setData(0, RoleKindCode, code);
    parent->addChild(node);
    setStateIcon(node, stateOf(*table));
    RefreshObjectNode(table, node);
    objectTree()->kinds.append(table->TblName(), code);
}

void TMainFormObjects::RefreshObjectNode(const KTVTablePtr &table, QTreeWidgetItem *node)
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
    // A linked table in error is drawn grey but stays selectable, so it can still be looked at.
    if (category == QLatin1String("Linked Tables"))
        node->setForeground(
            0, error.isEmpty() ? QBrush()
                               : QApplication::palette().brush(QPalette::Disabled, QPalette::Text));
    const KTVFieldsPtr fields = table->Fields();
    const int count = fields ? fields->Count() : 0;
    QList<QTreeWidgetItem *> children;
    for (int i = 1; i <= count; ++i) {
        const KTVFieldPtr field = fields->Item(i);
        if (!field || !field->Supported())
            continue;
        const int image =
            IsPrimaryKeyField(field, nullptr) ? Objects::keyFieldImage : Objects::fieldImage;
        QTreeWidgetItem *child = makeNode(nrField, field->Name(), image, table->TblName());
        child->setData(0, RoleField, field->Name());
        children << child;
    }
    node->addChildren(children);
    node->setExpanded(false);
}

QTreeWidgetItem *TMainFormObjects::FindObjectNode(const KTVTablePtr &table, bool select)
{
    if (!table)
        return nullptr;
    // Custom files are found under their own category like every other kind.
    const QString categoryText =
        Objects::categoryOfKind(Objects::objectKindCode(*table), table->TblType());
    QTreeWidgetItem *category = categoryNode(treeRoot(), categoryText);
    QTreeWidgetItem *node = childByName(category, RoleObject, table->TblName());
    if (node && select)
        TreeView1()->setCurrentItem(node);
    return node;
}

void TMainFormObjects::RefreshGenerateStateIcons(const QString &tableName)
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

bool TMainFormObjects::IsRootOrObjectSelected() const
{
    const int role = nodeRole(TreeView1()->currentItem());
    return role == nrRoot || role == nrObject;
}

QRect TMainFormObjects::stateIconRect(QTreeWidgetItem *node) const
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

void TMainFormObjects::TreeView1MouseUp(Qt::MouseButton button, const QPoint &pos)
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

bool TMainFormObjects::GridsBusy() const
{
    return objectTree()->gridsBusy;
}
void TMainFormObjects::SetGridsBusy(bool busy)
{
    objectTree()->gridsBusy = busy;
}

// The field becomes current, and the fields grid focuses its row (the exact name first, then
// ignoring case) so that the grid's own focus handling agrees with the tree.
void TMainFormObjects::focusFieldRow(const KTVTablePtr &table, const QString &field)
{
    const KTVFieldPtr currentField = GetCurrentField();
    if (currentField && currentField->Name() == field)
        return;
    table->Fields()->SetCurrent(field);
    QStandardItemModel *rows = mainForm().FieldGridModel();
    const int nameColumn = mainForm().FieldGridIndex(QStringLiteral("colFieldName"));
    if (!mainForm().tlFields || !rows || nameColumn < 0)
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
    mainForm().tlFields->clearSelection();
    if (found < 0)
        return;
    processPendingEvents();
    const QModelIndex index = rows->index(found, 0);
    // The grid's own handling of its focus change loads the panels; they are loaded here only
    // when it did not (the row was focused already).
    const int followed = mainForm().FocusedNodeChanges();
    mainForm().tlFields->setCurrentIndex(index);
    if (mainForm().FocusedNodeChanges() == followed)
        mainForm().tlFieldsFocusedNodeChanged(index);
}

void TMainFormObjects::restoreTreeSelection()
{
    const auto state = objectTree();
    QTreeWidget *tree = TreeView1();
    if (!tree || !state->selected)
        return;
    state->restoringSelection = true;
    tree->setCurrentItem(state->selected);
    tree->clearSelection();
    state->selected->setSelected(true);
    state->restoringSelection = false;
}

bool TMainFormObjects::TreeView1Changing(QTreeWidgetItem *node)
{
    const auto state = objectTree();
    const int previousTag = state->treeTag;
    state->treeTag = 1;
    const int role = nodeRole(node);
    const bool allowed = role == nrRoot || role == nrCategory ||
                         (!state->gridsBusy && !mainForm().EventsEditorBusy());
    if (allowed)
        processPendingEvents();
    state->treeTag = previousTag == 1 ? 0 : previousTag;
    return allowed;
}

void TMainFormObjects::TreeView1Change(QTreeWidgetItem *node)
{
    const auto state = objectTree();
    if (state->gridsBusy || !node)
        return;
    const int page = mainForm().PageControl1 ? mainForm().PageControl1->currentIndex() : -1;
    const auto postRestore = [this, state, page] {
        QCoreApplication::postEvent(state->events, new TRestorePageEvent(page));
    };
    const int role = nodeRole(node);
    if (role == nrRoot) {
        mainForm().pcMain->setCurrentWidget(mainForm().tsSettings);
        return;
    }
    if (role == nrCategory) {
        mainForm().ShowTableGrid();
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
    // The option panels read the current object: it changes before they load, so what they
    // show and what an edit in them reaches is the object now selected.
    db->Tables()->SetCurrent(table->TblName());
    state->gridsBusy = true;
    // A field of the object whose fields the grid shows only moves the grid's focus.
    const bool reloadFields = role != nrField || !(before && before->TblName() == table->TblName());
    struct Busy
    {
        TObjectTreeState &state;
        ~Busy() { state.gridsBusy = false; }
    } busy{*state};
    // The fields grid is drawn once it is filled: the pending events let run on the way (when a
    // field's row is focused) do not draw it half loaded. A grid that is not filled again keeps
    // drawing, so that only the rows whose focus changes are drawn again. Under the window's
    // hold (a selection in the tree) nothing is drawn on the way anyway.
    const TUpdatesOff fieldsDrawnFilled(reloadFields ? mainForm().tlFields : nullptr);
    if (role == nrObject) {
        const QString type = table->TblType();
        const bool loadable = type == QLatin1String("TABLE") || type == QLatin1String("VIEW") ||
                              type == QLatin1String("LINKTABLE");
        if ((loadable && !table->Loaded()) || state->treeTag == 2) {
            if (state->treeTag == 2) {
                state->treeTag = 0;
            } else {
                LoadTable(name);
                const QString error =
                    mainForm().PROJECT() ? mainForm().PROJECT()->LastError() : QString();
                if (!error.isEmpty()) {
                    state->gridsBusy = false;
                    mainForm().showError(error);
                    // Back to the node selected before, without handling that selection again,
                    // so the grids still match the selection.
                    db->Tables()->SetCurrent(before ? before->TblName() : QString());
                    state->restoringSelection = true;
                    state->selected = state->previous;
                    TreeView1()->setCurrentItem(state->previous);
                    state->restoringSelection = false;
                    return;
                }
            }
            RefreshObjectNode(table, node);
            mainForm().RefreshTableGridRow(table);
        }
        LoadTableSettings();
    } else {
        LoadTableSettings();
    }
    if (reloadFields)
        mainForm().LoadFieldGrid(table->TblName(), true);
    // Selecting an object fits the fields grid to its names, types and captions.
    if (role == nrObject && mainForm().tlFields)
        mainForm().tlFields->bestFitColumns();
    if (role == nrField)
        focusFieldRow(table, node->data(0, RoleField).toString());
    showTab(mainForm().PageControl1, mainForm().TabTables, false);
    const bool unsupportedFields =
        mainForm().UnSupFieldGrid && mainForm().UnSupFieldGrid->topLevelItemCount() > 0;
    if (unsupportedFields)
        for (int column = 0; column < mainForm().UnSupFieldGrid->columnCount(); ++column)
            mainForm().UnSupFieldGrid->resizeColumnToContents(column);
    showTab(mainForm().PageControl1, mainForm().TabUnsupFields, unsupportedFields);
    showTab(mainForm().PageControl1, mainForm().TabFields,
            !Reports::IsCustomReport(*table) && !Reports::IsDashboardReport(*table));
    // The Table tab has nothing of its own to show yet; an empty page is not offered.
    showTab(mainForm().PageControl1, TabTable,
            !TabTable->findChildren<QWidget *>(Qt::FindDirectChildrenOnly).isEmpty());
    showTab(mainForm().PageControl1, mainForm().TabEvents, true);
    showTab(mainForm().PageControl1, mainForm().TabCharts,
            Reports::IsSummaryReport(*table) || Reports::IsCrosstabReport(*table));
    mainForm().pcMain->setCurrentWidget(mainForm().tsGrids);
    mainForm().FilterEventsTree();
    mainForm().DescendEventsTree();
    UpdateStatusBar(false);
    postRestore();
}

void TMainFormObjects::TreeView1Click()
{
    const auto state = objectTree();
    QTreeWidgetItem *node = TreeView1()->currentItem();
    if (!mainForm().ROOT() || mainForm().ROOT()->DatabaseCount() < 1 || !node ||
        state->treeTag == 1)
        return;
    const bool onGrids = mainForm().pcMain->currentWidget() == mainForm().tsGrids;
    QWidget *tab = mainForm().PageControl1 ? mainForm().PageControl1->currentWidget() : nullptr;
    if (onGrids && (tab == mainForm().TabFields || tab == mainForm().TabEvents))
        return;
    TreeView1Change(node);
}

void TMainFormObjects::WMRestorePage(int pageIndex)
{
    if (!mainForm().PageControl1)
        return;
    if (pageIndex >= 0 && pageIndex < mainForm().PageControl1->count() &&
        mainForm().PageControl1->isTabVisible(pageIndex)) {
        mainForm().PageControl1->setCurrentIndex(pageIndex);
        return;
    }
    for (int i = 0; i < mainForm().PageControl1->count(); ++i) {
        if (mainForm().PageControl1->isTabVisible(i)) {
            mainForm().PageControl1->setCurrentIndex(i);
            return;
        }
    }
}

int TMainFormObjects::StatusPanelImage(int index) const
{
    const auto &images = objectTree()->statusImages;
    return index >= 0 && index < int(images.size()) ? images.at(index) : -1;
}

void TMainFormObjects::UpdateStatusBar(bool clear)
{
    auto &images = objectTree()->statusImages;
    const auto set = [this, &images](int panel, const QString &text, int image) {
        images[panel] = image;
        mainForm().SetStatusPanel(panel, text, image < 0 ? QIcon() : Icons::image(image));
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
    set(1, mainForm().DatabaseName(), Objects::databaseImage);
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
        set(3, field->Name(),
            IsPrimaryKeyField(field, nullptr) ? Objects::keyFieldImage : Objects::fieldImage);
    else
        set(3, QString(), -1);
}

void TMainFormObjects::PageControl1Change()
{
    const bool onGrids =
        mainForm().pcMain && mainForm().pcMain->currentWidget() == mainForm().tsGrids;
    QWidget *tab = mainForm().PageControl1 ? mainForm().PageControl1->currentWidget() : nullptr;
    for (const char *name : {"dxBarBtnTableOptions", "dxBarBtnRptTblSettings",
                             "dxBarBtnMasterDetail", "dxBarBtnRelationships"}) {
        if (QAction *command = mainForm().action(QString::fromLatin1(name)))
            command->setEnabled(onGrids && tab == mainForm().TabTables);
    }
    for (const char *name : {"dxBarBtnViewTag", "dxBarBtnEditTag"}) {
        if (QAction *command = mainForm().action(QString::fromLatin1(name)))
            command->setEnabled(onGrids && tab == mainForm().TabFields);
    }
    if (tab == mainForm().TabCharts && GetCurrentTable())
        LoadCharts();
}

// ---- least forms of later services

void TMainFormObjects::LoadTableSettings()
{
    // The Table Options grid, then the master/detail table.
    mainForm().LoadTableOptions();
    mainForm().LoadMultiPageLabels();
    mainForm().LoadTableSpecificOptions();
    mainForm().LoadRelationships();
}

void TMainFormObjects::LoadCharts()
{
    // The Charts tab is its own share (reports/MainFormCharts.cpp).
    mainForm().LoadChartList(GetCurrentTable());
}
