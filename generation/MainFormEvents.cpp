// The Code tab: the events tree, the event editor and its commands.
#include "generation/MainFormEvents.h"

#include "app/MainForm.h"
#include "ui/qvMessageBoxDlg.h"
#include "generation/frmCodeRepository.h"
#include "ui/FirstShow.h"
#include "objects/ObjectKindList.h"
#include "platform/CodeEditor.h"
#include "platform/FindReplaceDialog.h"
#include "platform/SettingsStore.h"
#include "platform/DrawingHold.h"

#include <QAction>
#include <QApplication>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QShortcut>
#include <QSplitter>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace Generation;

namespace {

const QString kGeneral = QStringLiteral("Settings/General");
// The number passed to showUserList and compared when an entry is picked, so that picks from a
// list with another number are ignored.
constexpr int kCompletionList = 1;

// smEvent's focus-out, as the designed editor's exit event.
class TEditorExitFilter : public QObject
{
public:
    TEditorExitFilter(QObject *parent, std::function<void()> onExit)
        : QObject(parent), m_onExit(std::move(onExit))
    {}

protected:
    // The base class's result is passed on, so the editor still handles losing the focus itself.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::FocusOut)
            m_onExit();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_onExit;
};

// The commands that setEditorEnabled switches together with the editor's read-only state.
// smEventStatusChanged then narrows Undo and Redo to what the editor can really undo or redo.
const char *const kEditorCommands[] = {
    "dxBarBtnUndo",     "dxBarBtnRedo",     "dxBarBtnFind",  "dxBarBtnReplace",
    "dxBarBtnFindNext", "dxBarBtnWordWrap", "dxBarBtnClear", "dxBarBtnCodeRepository"};

} // namespace

TMainFormEvents::TMainFormEvents() = default;
TMainFormEvents::~TMainFormEvents() = default;

// This accessor and the two below build the page on first use. Code that must not cause that, such
// as FilterEventsTree or RefreshEventMarks, tests the member m_tvEvents or m_smEvent directly. The
// result is still null while placeEditorBar has not made the pane.
QTreeWidget *TMainFormEvents::tvEvents()
{
    ensureEventsPage();
    return m_tvEvents;
}

TCodeEditor *TMainFormEvents::smEvent()
{
    ensureEventsPage();
    return m_smEvent;
}

QMenu *TMainFormEvents::CodePopupMenu()
{
    ensureEventsPage();
    return m_codePopupMenu;
}

// The Code tab's frame: the editor's pane with the "Editor" bar, which belongs above the editor,
// not among the window's toolbars (whose stored layout is restored at start-up).
void TMainFormEvents::placeEditorBar()
{
    // The pane doubles as the mark that this has run, so repeated calls from LoadEventsTree do not
    // bind the commands twice.
    if (m_editorPane || !mainForm().TabEvents)
        return;
    QWidget *page = mainForm().TabEvents;
    m_editorPane = new QWidget(page);
    // The pane has no place in the page's layout yet; buildEventsPage shows it once it sits in the
    // splitter.
    m_editorPane->hide();
    auto *editorLayout = new QVBoxLayout(m_editorPane);
    editorLayout->setContentsMargins(0, 0, 0, 0);
    if (QToolBar *bar = mainForm().EditorBar) {
        // removeToolBar also hides the bar, hence the show() after it has its place in the pane.
        mainForm().removeToolBar(bar);
        bar->setParent(m_editorPane);
        bar->setMovable(false);
        bar->setFloatable(false);
        editorLayout->addWidget(bar);
        bar->show();
    }
    // The commands are bound before the editor exists. Their handlers reach it through smEvent(),
    // which builds the page when needed.
    connectEventCommands();
    Ui::onFirstShow(*page, [this] { mainForm().guard([this] { ensureEventsPage(); }); });
}

void TMainFormEvents::ensureEventsPage()
{
    // buildEventsPage sets m_tvEvents early, so the accessors called while the tree is being
    // filled return here instead of building a second page.
    if (m_tvEvents || !m_editorPane)
        return;
    buildEventsPage();
    fillEventsTree();
    // Selections of objects made before the tree was there left to now what they do to it.
    if (mainForm().GetCurrentTable()) {
        // The filter comes first because the descent follows the branches it leaves, and because
        // it does not load the editor itself.
        FilterEventsTree();
        DescendEventsTree();
    }
}

void TMainFormEvents::buildEventsPage()
{
    QWidget *page = mainForm().TabEvents;
    auto *splitter = new QSplitter(Qt::Horizontal, page);
    splitter->setObjectName(QStringLiteral("splEvents"));
    m_tvEvents = new QTreeWidget(splitter);
    m_tvEvents->setObjectName(QStringLiteral("tvEvents"));
    m_tvEvents->setHeaderHidden(true);
    m_tvEvents->setIndentation(19);
    m_tvEvents->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // addWidget moves the pane out of the page and makes it the splitter's second widget, index 1,
    // after the tree at index 0. The stretch factor below refers to that index.
    splitter->addWidget(m_editorPane);
    m_editorPane->show();
    m_smEvent = new TCodeEditor(m_editorPane);
    m_smEvent->setObjectName(QStringLiteral("smEvent"));
    m_smEvent->setContextMenuPolicy(Qt::CustomContextMenu);
    // Nothing can be typed until an event is selected; tvEventsChange lifts this through
    // setEditorEnabled.
    m_smEvent->setReadOnly(true);
    m_editorPane->layout()->addWidget(m_smEvent);
    splitter->setStretchFactor(1, 3);
    splitter->setSizes({260, 700});
    (new QHBoxLayout(page))->addWidget(splitter);

    m_codePopupMenu = new QMenu(m_smEvent);
    m_codePopupMenu->setObjectName(QStringLiteral("CodePopupMenu"));
    // Adds one menu entry whose click runs a member function inside the form's guard. The object
    // names matter: smEventMouseUp looks the entries up by them to enable or disable them.
    const auto item = [this](const char *name, const QString &caption, auto handler) {
        QAction *entry = m_codePopupMenu->addAction(caption);
        entry->setObjectName(QString::fromLatin1(name));
        TMainForm::connect(entry, &QAction::triggered, &mainForm(), [this, handler] {
            mainForm().guard([=, this] { (this->*handler)(); });
        });
    };
    item("miUndo", TMainForm::tr("Undo"), &TMainFormEvents::dxBarBtnUndoClick);
    item("miRedo", TMainForm::tr("Redo"), &TMainFormEvents::dxBarBtnRedoClick);
    item("miCopy", TMainForm::tr("Copy"), &TMainFormEvents::dxBarBtnCopyClick);
    item("miCut", TMainForm::tr("Cut"), &TMainFormEvents::dxBarBtnCutClick);
    item("miPaste", TMainForm::tr("Paste"), &TMainFormEvents::dxBarBtnPasteClick);
    QAction *all = m_codePopupMenu->addAction(TMainForm::tr("Select all"));
    all->setObjectName(QStringLiteral("miSelectAll"));
    TMainForm::connect(all, &QAction::triggered, m_smEvent, [this] { m_smEvent->selectAll(); });
    item("miRepeat", TMainForm::tr("Repeat for All Fields"), &TMainFormEvents::dxBarBtnRepeatClick);
    // This connects both the tree and the editor, so it has to follow the creation of both.
    connectEditorAndTree();
}

void TMainFormEvents::connectEventCommands()
{
    TMainForm &form = mainForm();
    // A name without an action on the form is skipped, so the remaining commands are still bound.
    const auto bind = [this, &form](const char *name, void (TMainFormEvents::*handler)()) {
        if (QAction *command = form.action(QString::fromLatin1(name)))
            TMainForm::connect(command, &QAction::triggered, &form, [this, handler] {
                mainForm().guard([=, this] { (this->*handler)(); });
            });
    };
    bind("dxBarBtnUndo", &TMainFormEvents::dxBarBtnUndoClick);
    bind("dxBarBtnRedo", &TMainFormEvents::dxBarBtnRedoClick);
    bind("dxBarBtnFind", &TMainFormEvents::dxBarBtnFindClick);
    bind("dxBarBtnReplace", &TMainFormEvents::dxBarBtnReplaceClick);
    bind("dxBarBtnFindNext", &TMainFormEvents::dxBarBtnFindNextClick);
    bind("dxBarBtnWordWrap", &TMainFormEvents::dxBarBtnWordWrapClick);
    bind("dxBarBtnClear", &TMainFormEvents::dxBarBtnClearClick);
    bind("dxBarBtnCodeRepository", &TMainFormEvents::dxBarBtnCodeRepositoryClick);
}

void TMainFormEvents::connectEditorAndTree()
{
    TMainForm &form = mainForm();
    // The editor wraps while the button is down, also when start-up sets it from "WordWrap".
    if (QAction *wrap = form.action(QStringLiteral("dxBarBtnWordWrap"))) {
        // toggled reports only later changes, so a button already down when the page is built has
        // to be read here.
        m_smEvent->setWrapMode(wrap->isChecked() ? QsciScintilla::WrapWord
                                                 : QsciScintilla::WrapNone);
        TMainForm::connect(wrap, &QAction::toggled, m_smEvent, [this](bool on) {
            m_smEvent->setWrapMode(on ? QsciScintilla::WrapWord : QsciScintilla::WrapNone);
        });
    }

    TMainForm::connect(m_tvEvents, &QTreeWidget::currentItemChanged, &form,
                       [this](QTreeWidgetItem *current, QTreeWidgetItem *previous) {
                           mainForm().guard([=, this] {
                               // A refused change puts the old node back without a second round.
                               if (!tvEventsChanging() && previous) {
                                   const QSignalBlocker block(m_tvEvents);
                                   m_tvEvents->setCurrentItem(previous);
                                   return;
                               }
                               // Without a previous node there is nothing to go back to, so the
                               // change goes through here even when tvEventsChanging() returned
                               // false.
                               tvEventsChange(current);
                           });
                       });
    TMainForm::connect(m_smEvent, &QsciScintilla::textChanged, &form,
                       [this] { mainForm().guard([this] { docEventDocChanged(); }); });
    // The editor is the filter's parent and deletes it along with itself.
    m_smEvent->installEventFilter(
        new TEditorExitFilter(m_smEvent, [this] { mainForm().guard([this] { smEventExit(); }); }));
    TMainForm::connect(
        m_smEvent, &QWidget::customContextMenuRequested, &form,
        [this](const QPoint &at) { mainForm().guard([=, this] { smEventMouseUp(at); }); });
    auto *complete = new QShortcut(QKeySequence(QStringLiteral("Ctrl+Space")), m_smEvent);
    // Limits Ctrl+Space to the moments when the editor itself has the focus, leaving the keys free
    // elsewhere in the window.
    complete->setContext(Qt::WidgetShortcut);
    TMainForm::connect(complete, &QShortcut::activated, &form,
                       [this] { mainForm().guard([this] { smEventFillCompletionList(); }); });
    // The list inserts only what the user picks: the word left of the caret gives way to it.
    TMainForm::connect(m_smEvent, &QsciScintilla::userListActivated, &form,
                       [this](int id, const QString &entry) {
                           if (id != kCompletionList)
                               return;
                           // The word is read again at the pick rather than kept from when the
                           // list was opened, so it matches the text as it stands now.
                           const QString word = wordLeftOfCaret();
                           int line = 0;
                           int index = 0;
                           m_smEvent->getCursorPosition(&line, &index);
                           // With "Cur" left of a caret at index 12, the selection runs from 9 to
                           // 12 and the picked entry replaces those three characters. An empty
                           // word gives an empty selection, so the entry is just inserted.
                           m_smEvent->setSelection(line, index - int(word.size()), line, index);
                           m_smEvent->replaceSelectedText(entry);
                       });
}

// ---- the tree

void TMainFormEvents::LoadEventsTree()
{
    // The pane must exist before anything is loaded; when the Code tab is not there yet, the call
    // ends without touching the catalogue.
    placeEditorBar();
    if (!m_editorPane)
        return;
    mainForm().m_eventsCatalogueFile =
        mainForm().m_baseFolder + QStringLiteral("src/phpcodebase.xml");
    // The tree's nodes and m_eventScripts must be emptied together. The map is keyed by node
    // address, and RefreshEventMarks uses each key as a live node.
    if (m_tvEvents)
        m_tvEvents->clear();
    m_eventScripts.clear();
    m_eventsCatalogue = {};
    // FilterEventsTree computes -1 or a positive code, so 0 matches neither and the next filter
    // rebuilds the branches.
    m_eventsTreeTag = 0;
    // Locking comes before the load, so the editor stays locked if reading the catalogue throws.
    setEditorEnabled(false);
    // A missing or broken catalogue leaves the tree empty; the error goes to the caller.
    m_eventsCatalogue = Loadcodebase(mainForm().m_eventsCatalogueFile);
    // If the tree is not made yet, the catalogue just waits in m_eventsCatalogue and
    // ensureEventsPage fills the tree from it later.
    if (m_tvEvents)
        fillEventsTree();
}

// Builds four levels: side, group, the text a set of scripts is for, and the scripts themselves.
// Sides and groups are added in catalogue order, one node each, empty ones included, because
// FilterEventsTree finds a node by its catalogue index.
void TMainFormEvents::fillEventsTree()
{
    // Keeps the selection of the first node below from running tvEventsChange while the tree is
    // still being set up.
    const QSignalBlocker block(m_tvEvents);
    {
        const TUpdatesOff drawnOnce(m_tvEvents);
        for (const CatalogueSide &side : m_eventsCatalogue.sides) {
            auto *top = new QTreeWidgetItem(m_tvEvents, {side.desc});
            for (const CatalogueGroup &group : side.groups) {
                auto *groupNode = new QTreeWidgetItem(top, {group.desc});
                for (const CatalogueScripts &scripts : group.scripts)
                    addScripts(groupNode, side, group, scripts);
            }
        }
        m_tvEvents->expandAll();
    }
    if (m_tvEvents->topLevelItemCount() > 0) {
        m_tvEvents->setCurrentItem(m_tvEvents->topLevelItem(0));
        m_tvEvents->scrollToItem(m_tvEvents->topLevelItem(0));
    }
    RefreshEventMarks();
}

// Adds a script node and files its TCustomScript under the node's address. The map owns the
// script, so a pointer from EventOf is good only until removeChildren or LoadEventsTree drops the
// entry.
QTreeWidgetItem *TMainFormEvents::addLeaf(QTreeWidgetItem *parent, const CatalogueSide &side,
                                          const CatalogueGroup &group,
                                          const CatalogueScripts &scripts, const QString &name)
{
    auto *leaf = new QTreeWidgetItem(parent, {name});
    auto event = std::make_unique<TCustomScript>();
    event->ScriptType = side.type;
    event->ScriptCodeType = group.type;
    event->ScriptID = scripts.id;
    event->ScriptName = name;
    m_eventScripts[leaf] = std::move(event);
    return leaf;
}

void TMainFormEvents::addScripts(QTreeWidgetItem *groupNode, const CatalogueSide &side,
                                 const CatalogueGroup &group, const CatalogueScripts &scripts)
{
    // This node gets no entry in m_eventScripts, so EventOf gives null for it and selecting it
    // empties and locks the editor.
    auto *node = new QTreeWidgetItem(groupNode, {scripts.forText});
    for (const QString &name : scripts.scripts)
        addLeaf(node, side, group, scripts, name);
}

// Deletes everything below a node, deepest nodes first, but not the node itself. Each map entry
// goes before its node, as an entry left behind would hold the address of a deleted node. Deleting
// a child also takes it out of its parent, which is what ends the loop.
void TMainFormEvents::removeChildren(QTreeWidgetItem *node)
{
    while (node->childCount() > 0) {
        QTreeWidgetItem *child = node->child(node->childCount() - 1);
        removeChildren(child);
        m_eventScripts.erase(child);
        delete child;
    }
}

// Fits the tree to the current object by rebuilding the groups of type "Table"; other groups are
// left alone. It does not load the editor, so a caller that wants the new code shown has to call
// DescendEventsTree afterwards, as ensureEventsPage does.
void TMainFormEvents::FilterEventsTree()
{
    // A tree not made yet is filtered for the object current when it is made: a selection
    // does not make it.
    if (!m_tvEvents)
        return;
    const KTVTablePtr table = mainForm().GetCurrentTable();
    if (!table)
        return;
    const QString kind = table->TblType();
    const bool isReport = kind == QLatin1String("REPORT");
    const QString reportKind = isReport ? table->ReportKind() : QString();
    // The report kinds can match only for reports, since reportKind is empty otherwise. A REPORT
    // of kind "crosstab" gives 8, while a report of an unlisted kind gives -1.
    const int wanted = kind == QLatin1String("TABLE")             ? 1
                       : kind == QLatin1String("VIEW")            ? 2
                       : kind == QLatin1String("CUSTOMVIEW")      ? 3
                       : kind == QLatin1String("LINKTABLE")       ? 6
                       : reportKind == QLatin1String("summary")   ? 7
                       : reportKind == QLatin1String("crosstab")  ? 8
                       : reportKind == QLatin1String("dashboard") ? 9
                       : reportKind == QLatin1String("custom")    ? 5
                                                                  : -1;
    // The test for a positive code makes -1 rebuild each time: two objects without a code of their
    // own need not have the same branches.
    if (wanted == m_eventsTreeTag && wanted > 0) {
        // The branches stay, but another object has other code of its own.
        RefreshEventMarks();
        return;
    }
    // Deleting the selected node moves the selection elsewhere by itself; the rule wants the
    // first node then, so the selection is remembered and looked for among the deleted.
    const QTreeWidgetItem *selected = tvEvents()->currentItem();
    bool selectionDeleted = false;
    {
        const QSignalBlocker block(tvEvents());
        const TUpdatesOff drawnOnce(tvEvents());
        const auto &sides = m_eventsCatalogue.sides;
        // Both loops stop at the shorter of catalogue and tree, so a tree with fewer nodes than
        // the catalogue has entries is not read past its end.
        for (int s = 0; s < int(sides.size()) && s < tvEvents()->topLevelItemCount(); ++s) {
            QTreeWidgetItem *top = tvEvents()->topLevelItem(s);
            for (int g = 0; g < int(sides[s].groups.size()) && g < top->childCount(); ++g) {
                const CatalogueGroup &group = sides[s].groups[g];
                if (group.type != QLatin1String("Table"))
                    continue;
                QTreeWidgetItem *groupNode = top->child(g);
                // Climbs from the selected node to see whether it lies below this group. For a
                // selected script, its parent is the "for" node, whose own parent is the group, so
                // the second step sets the flag. The group node itself survives and does not
                // count. This must run before removeChildren, and once the flag is set the
                // condition stops later rounds from following the deleted node's parents.
                for (const QTreeWidgetItem *up = selected; up && !selectionDeleted;
                     up = up->parent())
                    selectionDeleted = up->parent() == groupNode;
                removeChildren(groupNode);
                for (const CatalogueScripts &scripts : group.scripts) {
                    if (scriptsApply(scripts.id, isReport, reportKind))
                        addScripts(groupNode, sides[s], group, scripts);
                }
                // New nodes start collapsed, so they are opened after the branches have been
                // added.
                groupNode->setExpanded(true);
                for (int i = 0; i < groupNode->childCount(); ++i)
                    groupNode->child(i)->setExpanded(true);
            }
        }
    }
    m_eventsTreeTag = mainForm().ObjectKindList().codeOf(table->TblName(), wanted);
    // The signals are blocked, so moving to the first node leaves the editor as it was until
    // DescendEventsTree runs.
    if ((selectionDeleted || !tvEvents()->currentItem()) && tvEvents()->topLevelItemCount() > 0) {
        const QSignalBlocker block(tvEvents());
        tvEvents()->setCurrentItem(tvEvents()->topLevelItem(0));
    }
    if (tvEvents()->currentItem())
        tvEvents()->scrollToItem(tvEvents()->currentItem());
    // The leaves just added start with a plain font and need their marks computed afresh.
    RefreshEventMarks();
}

// Moves the selection down while there is exactly one child, then makes sure the editor is loaded.
// From a side with one group, holding one "for" node with three scripts, it stops at the "for"
// node, because there the choice is the user's.
void TMainFormEvents::DescendEventsTree()
{
    if (!m_tvEvents)
        return;
    QTreeWidgetItem *node = tvEvents()->currentItem();
    if (!node)
        return;
    QTreeWidgetItem *target = node;
    while (target->childCount() == 1)
        target = target->child(0);
    // Selecting the node that is already current sends no signal, so the other branch loads the
    // editor directly. Without it, a change of object with the same event selected would leave the
    // old object's code on show.
    if (target != node)
        tvEvents()->setCurrentItem(target); // runs tvEventsChange
    else
        tvEventsChange(target);
}

// Switches the editor's read-only state and its commands together. Undo and Redo come on as well,
// whatever the editor's history holds, so a caller that enables should follow with
// smEventStatusChanged.
void TMainFormEvents::setEditorEnabled(bool enabled)
{
    if (!m_editorPane)
        return;
    // An editor not made yet starts read-only.
    if (m_smEvent)
        m_smEvent->setReadOnly(!enabled);
    for (const char *name : kEditorCommands) {
        if (QAction *command = mainForm().action(QString::fromLatin1(name)))
            command->setEnabled(enabled);
    }
}

// Loads the editor for the selected node. The editor is unlocked first because
// smEventStatusChanged, called after the text is in, does nothing while it is read-only.
void TMainFormEvents::tvEventsChange(QTreeWidgetItem *node)
{
    TCustomScript *event = EventOf(node);
    if (!event) {
        // Emptying the editor is no edit by the user; with signals blocked it does not restart
        // Timer3 through docEventDocChanged.
        const QSignalBlocker block(smEvent());
        smEvent()->loadText(QString());
        setEditorEnabled(false);
        tvEvents()->viewport()->update();
        return;
    }
    setEditorEnabled(true);
    // An open code repository window follows the event's language: 1 for JavaScript, 2 for
    // Template, 0 for the rest.
    if (m_codeRepository) {
        const QString language = eventLanguage(event->ScriptType);
        m_codeRepository->setCodeType(language == QLatin1String("JavaScript") ? 1
                                      : language == QLatin1String("Template") ? 2
                                                                              : 0);
    }
    ShowEventCode(*event);
    smEventStatusChanged();
    tvEvents()->viewport()->update();
}

void TMainFormEvents::ShowEventCode(TCustomScript &event)
{
    const QString language = eventLanguage(event.ScriptType);
    smEvent()->setScheme(language == QLatin1String("JavaScript") ? TCodeScheme::JavaScript
                         : language == QLatin1String("PHP")      ? TCodeScheme::PHP
                                                                 : TCodeScheme::HTML);
    QString code;
    // Without a project there is no stored code to read, so the catalogue's default text is shown.
    if (mainForm().PROJECT())
        code = readEventCode(*mainForm().PROJECT(), m_eventsCatalogue, event, currentObjectName());
    else
        code = GetDefaultEventCode(m_eventsCatalogue, event);
    smEvent()->loadText(code);
}

// ---- storing

void TMainFormEvents::StoreEventCode(QObject *sender)
{
    // An editor not made yet holds nothing typed.
    if (EventBusy() || !m_smEvent || !m_smEvent->isModified() || !mainForm().PROJECT())
        return;
    // While the flag is up, a second store or a Clear returns at once. The scope guard lowers it
    // on each way out, the early return and exceptions included.
    setEventBusy(true);
    const auto reset = qScopeGuard([this] { setEventBusy(false); });
    const QString text = smEvent()->text();
    TCustomScript *event = SelectedEvent();
    if (!event)
        return;
    const StoreResult result =
        storeEventCode(*mainForm().PROJECT(), m_eventsCatalogue, *event, text);
    // A store by the timer keeps the mark, so leaving the editor stores the same text again.
    if (result == StoreResult::Stored && sender == smEvent())
        smEvent()->setModified(false);
    // The text just stored may have given the event code of its own or taken it away, so the bold
    // marks are recomputed.
    RefreshEventMarks();
}

void TMainFormEvents::smEventStatusChanged()
{
    // In a locked editor Undo and Redo stay off, as setEditorEnabled left them.
    if (!m_smEvent || m_smEvent->isReadOnly())
        return;
    if (QAction *undo = mainForm().action(QStringLiteral("dxBarBtnUndo")))
        undo->setEnabled(smEvent()->isUndoAvailable());
    if (QAction *redo = mainForm().action(QStringLiteral("dxBarBtnRedo")))
        redo->setEnabled(smEvent()->isRedoAvailable());
}

void TMainFormEvents::docEventDocChanged()
{
    smEventStatusChanged();
    QTimer *timer = mainForm().timer(QStringLiteral("Timer3"));
    if (!timer)
        return;
    // Each change starts the wait over, so Timer3 fires once after the typing pauses and not for
    // every key.
    timer->stop();
    timer->start();
}

void TMainFormEvents::Timer3Timer()
{
    // Stopping first keeps a repeating timer from storing again without a new change;
    // docEventDocChanged starts it anew.
    mainForm().timer(QStringLiteral("Timer3"))->stop();
    StoreEventCode(mainForm().timer(QStringLiteral("Timer3")));
}

void TMainFormEvents::smEventExit()
{
    // The text is stored right below, so a store still waiting on the timer is no longer needed.
    if (QTimer *timer = mainForm().timer(QStringLiteral("Timer3")))
        timer->stop();
    // Naming the editor as sender lets a successful store clear the modified mark.
    StoreEventCode(smEvent());
}

void TMainFormEvents::dxBarBtnClearClick()
{
    if (EventBusy())
        return;
    TqvMessageBoxDlg box;
    if (box.MessageDlg(TMainForm::tr("Are you sure you want to clear? This action cannot be "
                                     "undone."),
                       mtConfirmation, mbYes | mbNo, 0) == mrNo)
        return;
    // Raised after the question is answered and held until the marks are refreshed, so that
    // StoreEventCode cannot write the text back while the custom code is being removed.
    setEventBusy(true);
    const auto reset = qScopeGuard([this] { setEventBusy(false); });
    TCustomScript *event = SelectedEvent();
    if (!event)
        return;
    // Without a project there is nothing to remove, but the editor still goes back to the default
    // text.
    if (const KTVProjectPtr project = mainForm().PROJECT()) {
        if (project->HasCustomCode(codeKey(*event)))
            project->RemoveCustomCode(codeKey(*event));
    }
    {
        // Loading the default is not an edit, so it must not start Timer3.
        const QSignalBlocker block(smEvent());
        smEvent()->loadText(GetDefaultEventCode(m_eventsCatalogue, *event));
    }
    if (smEvent()->isVisible())
        smEvent()->setFocus();
    RefreshEventMarks();
}

// Sets in bold the events that have code of their own. With no project, or no database in the
// root, each event turns plain.
void TMainFormEvents::RefreshEventMarks()
{
    // A tree made later takes its marks then.
    if (!m_tvEvents)
        return;
    const KTVPtr root = mainForm().ROOT();
    const KTVProjectPtr project = mainForm().PROJECT();
    const bool connected = root && project && root->DatabaseCount() > 0;
    const QString current = connected ? currentObjectName() : QString();
    for (const auto &[node, event] : m_eventScripts) {
        bool bold = false;
        if (connected) {
            // Events of "Table" groups are looked up for the current object; the others do not
            // depend on it and are asked for with an empty name.
            const QString table =
                event->ScriptCodeType == QLatin1String("Table") ? current : QString();
            bold = hasOwnCode(*project, m_eventsCatalogue, *event, table);
        }
        // The keys are const so that EventOf can search with a const node; the items themselves
        // were created non-const in addLeaf.
        auto *item = const_cast<QTreeWidgetItem *>(node);
        QFont font = item->font(0);
        // Setting a font notifies the view even when nothing changes, so nodes whose mark is
        // already right are left alone.
        if (font.bold() != bold) {
            font.setBold(bold);
            item->setFont(0, font);
        }
    }
}

// ---- queries

TCustomScript *TMainFormEvents::EventOf(const QTreeWidgetItem *node) const
{
    // Nodes other than scripts have no entry, and neither has a null node, so both give null.
    const auto found = m_eventScripts.find(node);
    return found == m_eventScripts.end() ? nullptr : found->second.get();
}

TCustomScript *TMainFormEvents::SelectedEvent() const
{
    // A tree not made yet has its first top node current, which is no event.
    return m_tvEvents ? EventOf(m_tvEvents->currentItem()) : nullptr;
}

QString TMainFormEvents::GetEventLang() const
{
    const TCustomScript *event = SelectedEvent();
    return eventLanguage(event ? event->ScriptType : QString());
}

QString TMainFormEvents::GetEventType() const
{
    const TCustomScript *event = SelectedEvent();
    return event ? event->ScriptCodeType : QString();
}

void TMainFormEvents::AddGlobalCode(const QString &code)
{
    const TCustomScript *event = SelectedEvent();
    if (!event || !mainForm().PROJECT())
        return;
    // The selected event only supplies the script type the code is filed under; its own code is
    // not changed.
    Generation::AddGlobalCode(*mainForm().PROJECT(), event->ScriptType, code);
    RefreshEventMarks();
}

bool TMainFormEvents::EventsEditorBusy() const
{
    const TMainForm &form = mainForm();
    // This asks whether the Code tab is shown in the tab bar, not whether it is the current page.
    // A page that is not in the control has index -1, which counts as not visible.
    const bool visible =
        form.PageControl1 && form.TabEvents &&
        form.PageControl1->isTabVisible(form.PageControl1->indexOf(form.TabEvents));
    return visible && EventBusy();
}

bool TMainFormEvents::EventBusy() const
{
    // The flag lives in the editor's dynamic property "tag"; one never set reads as 0, meaning not
    // busy. Using the member keeps a mere question from building the page.
    return m_smEvent && m_smEvent->property("tag").toInt() != 0;
}

void TMainFormEvents::setEventBusy(bool busy)
{
    if (smEvent())
        smEvent()->setProperty("tag", busy ? 1 : 0);
}

QString TMainFormEvents::currentObjectName() const
{
    const KTVTablePtr table = mainForm().GetCurrentTable();
    return table ? table->TblName() : QString();
}

// ---- editor commands

void TMainFormEvents::dxBarBtnUndoClick()
{
    smEvent()->undo();
}

void TMainFormEvents::dxBarBtnRedoClick()
{
    smEvent()->redo();
}

void TMainFormEvents::dxBarBtnCopyClick()
{
    smEvent()->copy();
}

void TMainFormEvents::dxBarBtnCutClick()
{
    smEvent()->cut();
}

void TMainFormEvents::dxBarBtnPasteClick()
{
    smEvent()->paste();
}

void TMainFormEvents::dxBarBtnFindClick()
{
    // One dialog serves both Find and Replace, made by whichever is used first; the argument of
    // open() tells them apart.
    if (!m_findDialog)
        m_findDialog = new TFindReplaceDialog(smEvent(), &mainForm());
    m_findDialog->open(false);
}

void TMainFormEvents::dxBarBtnReplaceClick()
{
    if (!m_findDialog)
        m_findDialog = new TFindReplaceDialog(smEvent(), &mainForm());
    m_findDialog->open(true);
}

void TMainFormEvents::dxBarBtnFindNextClick()
{
    // Before Find or Replace has been used there is no search to repeat.
    if (m_findDialog)
        m_findDialog->repeat();
}

// Only remembers the choice. The wrapping itself follows the button's toggled signal, connected in
// connectEditorAndTree.
void TMainFormEvents::dxBarBtnWordWrapClick()
{
    QAction *wrap = mainForm().action(QStringLiteral("dxBarBtnWordWrap"));
    const bool on = wrap && wrap->isChecked();
    TSettingsStore::program().writeBool(kGeneral, QStringLiteral("WordWrap"), on);
}

void TMainFormEvents::dxBarBtnRepeatClick()
{
    if (!smEvent()->hasSelectedText())
        return;
    int lineFrom = 0, indexFrom = 0, lineTo = 0, indexTo = 0;
    smEvent()->getSelection(&lineFrom, &indexFrom, &lineTo, &indexTo);
    const QString selected = smEvent()->selectedText();
    smEvent()->beginUndoAction();
    smEvent()->replaceSelectedText(selected);
    smEvent()->endUndoAction();
}

void TMainFormEvents::dxBarBtnCodeRepositoryClick()
{
    if (m_codeRepository) {
        m_codeRepository->show();
        // Clears just the minimized bit, so a window that was maximized before it was minimized
        // comes back maximized.
        m_codeRepository->setWindowState(m_codeRepository->windowState() & ~Qt::WindowMinimized);
        m_codeRepository->raise();
        m_codeRepository->activateWindow();
        return;
    }
    const QString language = GetEventLang();
    m_codeRepository = new TfrmCodeRepository(&mainForm());
    // Sets the type for the event selected now; while the window exists, tvEventsChange keeps it
    // in step with later selections.
    m_codeRepository->setCodeType(language == QLatin1String("JavaScript") ? 1
                                  : language == QLatin1String("Template") ? 2
                                                                          : 0);
    m_codeRepository->show();
}

void TMainFormEvents::InsertIntoEventEditor(const QString &text)
{
    // Both tab levels are brought forward before the text goes in, so the user sees where it
    // lands. With a locked editor the tabs still change, but nothing is inserted.
    if (mainForm().pcMain && mainForm().tsGrids)
        mainForm().pcMain->setCurrentWidget(mainForm().tsGrids);
    if (mainForm().PageControl1 && mainForm().TabEvents)
        mainForm().PageControl1->setCurrentWidget(mainForm().TabEvents);
    if (smEvent()->isReadOnly())
        return;
    smEvent()->insertAtCaret(text);
}

// ---- completion and the context menu

QString TMainFormEvents::wordLeftOfCaret() const
{
    int line = 0;
    int index = 0;
    m_smEvent->getCursorPosition(&line, &index);
    const QString before = m_smEvent->text(line).left(index);
    // For "$this->Cur" with the caret at index 10 this finds "Cur", since ">" ends the run of word
    // characters. The pattern also matches nothing at all, so after a space the result is an empty
    // string.
    static const QRegularExpression word(QStringLiteral("[A-Za-z0-9_]*$"));
    return word.match(before).captured(0);
}

void TMainFormEvents::smEventFillCompletionList()
{
    const KTVTablePtr table = mainForm().GetCurrentTable();
    if (!table || smEvent()->isReadOnly())
        return;
    QStringList variables;
    {
        // The fields are read between setting the bookmark and going back to it. The guard goes
        // back when the block ends, also on an exception, and thus before the list is shown.
        mainForm().SetBookmark();
        const auto restore = qScopeGuard([this] { mainForm().GotoBookmark(); });
        const KTVFieldsPtr fields = table->Fields();
        // Fields are counted from 1. An object without a field collection adds no variables, and
        // the other completion entries can still be offered.
        for (int i = 1; fields && i <= fields->Count(); ++i)
            variables << fields->Item(i)->FldVar();
    }
    // The word already typed is handed over with the variables; when no entry results, no list is
    // opened.
    m_completionWords = completionEntries(variables, wordLeftOfCaret());
    if (!m_completionWords.isEmpty())
        smEvent()->showUserList(kCompletionList, m_completionWords);
}

// Sets the entries afresh at each opening from the editor's present state. Copy needs just a
// selection, as it changes nothing, while Cut also needs a writable editor. "Select all" is not
// touched and stays available in a locked editor.
void TMainFormEvents::smEventMouseUp(const QPoint &position)
{
    const bool writable = !smEvent()->isReadOnly();
    const auto enable = [this](const char *name, bool on) {
        if (QAction *entry = CodePopupMenu()->findChild<QAction *>(QString::fromLatin1(name)))
            entry->setEnabled(on);
    };
    enable("miCopy", smEvent()->hasSelectedText());
    enable("miCut", writable && smEvent()->hasSelectedText());
    enable("miPaste", writable);
    enable("miUndo", writable && smEvent()->isUndoAvailable());
    enable("miRedo", writable && smEvent()->isRedoAvailable());
    enable("miRepeat", writable && smEvent()->hasSelectedText());
    CodePopupMenu()->popup(smEvent()->mapToGlobal(position));
}
