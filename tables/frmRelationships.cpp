/*
 * Runs a modal dialog that joins a list of objects, a diagram view and a
 * Tables::RelationshipDiagram working on that view's model. The constructor builds the widgets,
 * fills the list and hooks the view's and model's callbacks to the handlers below. Those handlers
 * pass drops and deletions on to m_diagram or the model, then let updateButtons work out the
 * button state again. Deleting the selection takes a detour through Timer1, while clearing happens
 * at once. The diagram's content outlives exec, so a caller reads it with GetRelationships after
 * Execute has returned.
 */
#include "tables/frmRelationships.h"

#include "platform/DbDiagram.h"
#include "ui_frmRelationships.h"
#include "platform/DrawingHold.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QToolBar>

TfrmRelationships::TfrmRelationships(const std::vector<TRelationshipListEntry> &entries,
                                     Tables::DiagramObjects objects, QWidget *parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::frmRelationships>())
{
    // Must come first: tvTables, pnlDiagram, the layout, the splitter and the button box used
    // below are created here.
    m_ui->setupUi(this);
    tvTables = m_ui->tvTables;
    diagRelationships = new TDbDiagram(m_ui->pnlDiagram);
    diagRelationships->setObjectName(QStringLiteral("diagRelationships"));
    m_ui->lyDiagram->addWidget(diagRelationships);
    // The list starts with 218 pixels and the diagram with 784 - 218 = 566; the stretch factor
    // favours the diagram when the dialog is widened.
    m_ui->splRelationships->setSizes({218, 784 - 218});
    m_ui->splRelationships->setStretchFactor(1, 1);
    m_diagram = std::make_unique<Tables::RelationshipDiagram>(diagRelationships->model(),
                                                              std::move(objects));

    miDelete = new QAction(tr("&Delete"), this);
    miDelete->setObjectName(QStringLiteral("miDelete"));
    miDelete->setToolTip(tr("Delete selected link or table"));
    miDelete->setShortcut(QKeySequence(Qt::Key_Delete));
    miDelete->setShortcutContext(Qt::WindowShortcut);
    miDelete->setEnabled(false);
    miClear = new QAction(tr("&Clear"), this);
    miClear->setObjectName(QStringLiteral("miClear"));
    miClear->setToolTip(tr("Clear"));
    miClear->setEnabled(false);
    m_ui->tbRelationships->addAction(miDelete);
    m_ui->tbRelationships->addAction(miClear);
    // Also registered on the dialog itself, so the Delete key does not depend on the toolbar being
    // visible.
    addAction(miDelete);
    pmDiagram = new QMenu(this);
    pmDiagram->setObjectName(QStringLiteral("pmDiagram"));
    pmDiagram->addAction(miDelete);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(200);
    // Requests within 200 ms merge into one deletion: clicks at 0 and 150 ms fire once, at 350 ms.
    Timer1->setSingleShot(true);

    // OK is not the default button: Enter in the diagram must not close the dialog.
    m_ui->DialogBtns->button(QDialogButtonBox::Ok)->setAutoDefault(false);
    m_ui->DialogBtns->button(QDialogButtonBox::Ok)->setDefault(false);
    connect(m_ui->DialogBtns, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_ui->DialogBtns, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_ui->DialogBtns, &QDialogButtonBox::helpRequested, this,
            [this] { DialogBtnsClickHelp(); });
    connect(miDelete, &QAction::triggered, this, [this] { miDeleteClick(); });
    connect(miClear, &QAction::triggered, this, [this] { miClearClick(); });
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });

    TDbDiagramModel &model = diagRelationships->model();
    // update() only schedules a repaint, so several model changes within one event are painted
    // together.
    model.OnChange = [this] {
        diagRelationships->viewport()->update();
        diagRelationshipsChange();
    };
    model.OnChangeSelection = [this] { diagRelationshipsChangeSelection(); };
    model.OnDeleteItem = [this](const QString &name) { diagRelationshipsDeleteItem(name); };
    diagRelationships->OnDragOver = [this](QObject *source, const QPointF &point) {
        return diagRelationshipsDragOver(source, point);
    };
    diagRelationships->OnDragDrop = [this](QObject *source, const QPointF &point) {
        diagRelationshipsDragDrop(source, point);
    };
    diagRelationships->OnContextPopup = [this](const QPoint &at) {
        diagRelationshipsContextPopup(at);
    };
    FormCreate(entries);
}

// Defined here because the unique_ptr needs the complete Ui::frmRelationships, which the header
// only declares. m_diagram is destroyed before the QDialog base deletes the view whose model it
// was given.
TfrmRelationships::~TfrmRelationships() = default;

void TfrmRelationships::FormCreate(const std::vector<TRelationshipListEntry> &entries)
{
    const TUpdatesOff drawnOnce(tvTables);
    for (const TRelationshipListEntry &entry : entries) {
        // Passing the tree as parent appends the item and makes the tree its owner; entries keep
        // their order, and duplicates are not merged.
        auto *node = new QTreeWidgetItem(tvTables, {entry.name});
        node->setIcon(0, entry.icon);
    }
}

void TfrmRelationships::SetCaption(const QString &name)
{
    // "orders" gives the title "Master/Detail - orders"; an empty name gives plain
    // "Master/Detail".
    FTableName = name;
    m_diagram->setTableName(name);
    setWindowTitle(name.isEmpty() ? tr("Master/Detail") : tr("Master/Detail - ") + name);
}

int TfrmRelationships::AddLink(std::unique_ptr<TRelationship> relationship)
{
    return m_diagram->AddLink(std::move(relationship));
}

int TfrmRelationships::AddTable(const QString &name, TItemType type)
{
    return m_diagram->AddTable(name, type);
}

int TfrmRelationships::FindTable(const QString &name, TItemType type) const
{
    return m_diagram->FindTable(name, type);
}

bool TfrmRelationships::Execute()
{
    // False covers Cancel, Escape and closing the window. Nothing is rolled back then, so the
    // caller must check this result before using GetRelationships.
    return exec() == QDialog::Accepted;
}

std::vector<std::unique_ptr<TRelationship>> TfrmRelationships::GetRelationships() const
{
    return m_diagram->GetRelationships();
}

void TfrmRelationships::updateButtons()
{
    miClear->setEnabled(m_diagram->clearEnabled());
    miDelete->setEnabled(m_diagram->deleteEnabled());
}

void TfrmRelationships::diagRelationshipsChange()
{
    updateButtons();
}

void TfrmRelationships::diagRelationshipsChangeSelection()
{
    updateButtons();
}

void TfrmRelationships::diagRelationshipsDeleteItem(const QString &itemName)
{
    // Runs when the model reports a deleted item, so that its links do not stay behind without it.
    m_diagram->deleteLinksOf(itemName);
    updateButtons();
}

void TfrmRelationships::diagRelationshipsContextPopup(const QPoint &globalPos)
{
    pmDiagram->popup(globalPos);
}

// The name comes from the list's current item, not from the drag's data; an empty result means
// there is nothing to drop.
QString TfrmRelationships::draggedName() const
{
    const QTreeWidgetItem *node = tvTables->currentItem();
    return node ? node->text(0) : QString();
}

bool TfrmRelationships::diagRelationshipsDragOver(QObject *source, const QPointF &point)
{
    // A scroll area and its viewport are separate objects, so either is accepted as the source. A
    // drag from the list is judged by name alone, one from within the diagram by the point under
    // the cursor, and one from elsewhere is refused.
    if (source == tvTables || source == tvTables->viewport()) {
        const QString name = draggedName();
        return !name.isEmpty() && m_diagram->canDropObject(name);
    }
    if (source == diagRelationships || source == diagRelationships->viewport())
        return m_diagram->canDropLink(point);
    return false;
}

void TfrmRelationships::diagRelationshipsDragDrop(QObject *source, const QPointF &point)
{
    if (source == tvTables || source == tvTables->viewport()) {
        const QString name = draggedName();
        if (!name.isEmpty())
            m_diagram->dropObject(name);
    } else if (source == diagRelationships || source == diagRelationships->viewport()) {
        m_diagram->dropLink(point);
    }
    updateButtons();
}

// Only (re)starts the timer: the box or link is not freed inside the handler of the click or
// key that asked for it.
void TfrmRelationships::miDeleteClick()
{
    Timer1->start();
}

void TfrmRelationships::Timer1Timer()
{
    // A single-shot timer has already stopped when it fires; this matters when the method is
    // called directly while a request is pending, which would otherwise delete a second time.
    Timer1->stop();
    m_diagram->deleteSelection();
    updateButtons();
}

void TfrmRelationships::miClearClick()
{
    diagRelationships->model().clear();
    updateButtons();
}

void TfrmRelationships::DialogBtnsClickHelp()
{
    // Calling an empty std::function throws, so without a handler the Help button does nothing.
    if (OpenHelp)
        OpenHelp(QStringLiteral("tablesetup.htm"));
}
