/*
 * Runs the master/detail panel, a grid over tblRelationship filled from the project for the
 * current object. A posted row is written back singly through OnPost, while "Modify..." hands
 * copies of the rows to a dialog and rewrites the object's set from its result. The model's tag
 * carries the next sequence number from loading to rewriting. buildRelationshipsPanel has to run
 * before the panel is used, as it creates the view, the model and the actions that the other
 * methods share.
 */
#include "tables/MainFormRelationships.h"

#include "ui/Icons.h"
#include "app/MainForm.h"
#include "objects/ObjectKindList.h"
#include "reports/ReportKinds.h"
#include "tables/RelationshipPreviewView.h"
#include "tables/RelationshipRows.h"
#include "tables/frmRelationships.h"

#include <QAction>
#include <QDockWidget>
#include <QHeaderView>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// A null table counts as no report, so with no current object LoadRelationships shows an empty but
// enabled grid.
bool isReportObject(const KTVTablePtr &table)
{
    return table && table->TblType().compare(QLatin1String("REPORT"), Qt::CaseInsensitive) == 0;
}

} // namespace

void TMainFormRelationships::buildRelationshipsPanel()
{
    TMainForm &form = mainForm();
    auto *dock = form.findChild<QDockWidget *>(QStringLiteral("dpRelationships"));
    dock->setWindowTitle(QObject::tr("Master/Detail"));
    auto *panel = new QWidget(dock);
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(2, 2, 2, 2);
    auto *toolbar = new QToolBar(QObject::tr("Relationships"), panel);
    toolbar->setObjectName(QStringLiteral("tbRelationships"));
    toolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    const auto add = [&](const char *name, const QString &caption) {
        QAction *created = form.addAction(QString::fromLatin1(name), caption);
        toolbar->addAction(created);
        return created;
    };
    QAction *up = add("dxBarBtnRelUp", QObject::tr("Move up"));
    QAction *down = add("dxBarBtnRelDown", QObject::tr("Move down"));
    QAction *modify = add("dxBarBtnEditRelationships", QObject::tr("Modify..."));
    modify->setIconText(modify->text()); // the toolbar keeps the "..." of a command that asks
    // There is no focused row yet; tvRelationshipFocusedRecordChanged turns these on once there is
    // one that can move.
    up->setEnabled(false);
    down->setEnabled(false);
    m_relUp = up;
    m_relDown = down;
    m_editRelationships = modify;

    tblRelationship = new TRelationshipModel(panel);
    tblRelationship->setObjectName(QStringLiteral("tblRelationship"));
    auto *view = new TRelationshipPreviewView(panel);
    view->setObjectName(QStringLiteral("tvRelationship"));
    view->setModel(tblRelationship);
    tvRelationship = view;
    layout->addWidget(toolbar);
    layout->addWidget(view);
    dock->setWidget(panel);

    tblRelationship->OnPost = [this](const TRelationshipRow &row) {
        tblRelationshipAfterPost(row);
    };
    tblRelationship->Quote = [this](const QString &name) { return mainForm().QuotedName(name); };
    QObject::connect(up, &QAction::triggered, &form,
                     [this] { mainForm().guard([this] { dxBarBtnRelUpClick(); }); });
    QObject::connect(down, &QAction::triggered, &form,
                     [this] { mainForm().guard([this] { dxBarBtnRelDownClick(); }); });
    QObject::connect(modify, &QAction::triggered, &form,
                     [this] { mainForm().guard([this] { dxBarBtnEditRelationshipsClick(); }); });
    // Has to follow setModel, which gives the view a new selection model; a connection made
    // earlier would listen to the old one.
    QObject::connect(view->selectionModel(), &QItemSelectionModel::currentChanged, &form, [this] {
        mainForm().guard([this] { tvRelationshipFocusedRecordChanged(); });
    });
    // A reset drops the current index without emitting currentChanged, so the move buttons need
    // this second trigger after setRows.
    QObject::connect(tblRelationship, &QAbstractItemModel::modelReset, &form, [this] {
        mainForm().guard([this] { tvRelationshipFocusedRecordChanged(); });
    });

    // The two check buttons start down and disabled; the page switch enables them.
    const auto bindDock = [&](const char *name, const char *dockName,
                              void (TMainFormRelationships::*click)(bool)) {
        QAction *command = form.action(QString::fromLatin1(name));
        auto *target = form.findChild<QDockWidget *>(QString::fromLatin1(dockName));
        if (!command || !target)
            return;
        // Set before the connection below, and setChecked does not emit triggered in any case, so
        // the click handler does not run during set-up.
        command->setChecked(true);
        command->setEnabled(false);
        QObject::connect(command, &QAction::triggered, &form, [this, click](bool checked) {
            mainForm().guard([=, this] { (this->*click)(checked); });
        });
        // Closing the panel releases its button (dpRelationshipsClose, dpTableOptionsClose).
        // The button itself is the receiver: the window's lookups are gone while the docks
        // hide as the window is destroyed.
        QObject::connect(target->toggleViewAction(), &QAction::toggled, command,
                         [command](bool visible) {
                             // Handles hiding alone: a panel that becomes visible by another route
                             // does not press its button. Since setChecked emits toggled but not
                             // triggered, releasing the button does not call the click handler
                             // again.
                             if (!visible)
                                 command->setChecked(false);
                         });
    };
    bindDock("dxBarBtnRelationships", "dpRelationships",
             &TMainFormRelationships::dxBarBtnRelationshipsClick);
    bindDock("dxBarBtnTableOptions", "dpTableSpecificOptions",
             &TMainFormRelationships::dxBarBtnTableOptionsClick);
}

void TMainFormRelationships::dxBarBtnRelationshipsClick(bool checked)
{
    auto *dock = mainForm().findChild<QDockWidget *>(QStringLiteral("dpRelationships"));
    dock->setVisible(checked);
    // A dock that shares a tab group can be visible yet covered by another, so showing it is not
    // enough to bring it to the front.
    if (checked)
        dock->raise();
}

void TMainFormRelationships::dpRelationshipsClose()
{
    // Releases the button without touching the dock, because setChecked does not emit the
    // triggered signal that the click handler is connected to.
    if (QAction *command = mainForm().action(QStringLiteral("dxBarBtnRelationships")))
        command->setChecked(false);
}

void TMainFormRelationships::dxBarBtnTableOptionsClick(bool checked)
{
    auto *dock = mainForm().findChild<QDockWidget *>(QStringLiteral("dpTableSpecificOptions"));
    dock->setVisible(checked);
    if (checked)
        dock->raise();
}

void TMainFormRelationships::dpTableOptionsClose()
{
    if (QAction *command = mainForm().action(QStringLiteral("dxBarBtnTableOptions")))
        command->setChecked(false);
}

void TMainFormRelationships::setRelationshipControlsEnabled(bool enabled)
{
    // Must come before the button update at the end, which reads the view's enabled state.
    tvRelationship->setEnabled(enabled);
    tblRelationship->setReadOnly(!enabled);
    if (m_editRelationships)
        m_editRelationships->setEnabled(enabled);
    // Disabling switches both move buttons off outright. Enabling leaves them to the focus rule,
    // since a button may have to stay off at the first or last row.
    if (!enabled) {
        if (m_relUp)
            m_relUp->setEnabled(false);
        if (m_relDown)
            m_relDown->setEnabled(false);
    } else {
        tvRelationshipFocusedRecordChanged();
    }
}

void TMainFormRelationships::LoadRelationships()
{
    // Lets callers ask for a refresh before the panel has been built.
    if (!tblRelationship)
        return;
    const KTVProjectPtr project = mainForm().PROJECT();
    const KTVTablePtr current = mainForm().GetCurrentTable();
    int nextSeq = 1;
    std::vector<TRelationshipRow> rows;
    // Without a project or a current object the rows stay empty and the sequence starts at 1,
    // which clears the grid of the previous object.
    if (project && current)
        rows = Tables::relationshipRowsOf(*project, current->TblName(), &nextSeq);
    const bool hasDatabase = mainForm().ROOT() && mainForm().ROOT()->DatabaseCount() > 0;
    // Decided anew at each load, replacing the callback set when the panel was built: without a
    // database there is no quoting function at all. It is set ahead of the rows so that they first
    // appear with the right one.
    tblRelationship->Quote =
        hasDatabase ? std::function<QString(const QString &)>(
                          [this](const QString &name) { return mainForm().QuotedName(name); })
                    : std::function<QString(const QString &)>();
    tblRelationship->setRows(std::move(rows));
    // Kept for dxBarBtnEditRelationshipsClick, which passes it on as the number from which new
    // relationships are counted.
    tblRelationship->setTag(nextSeq);
    tvRelationship->header()->resizeSections(QHeaderView::ResizeToContents);
    // Comes after setRows because enabling works out the move buttons from the new row count.
    setRelationshipControlsEnabled(!isReportObject(current));
    tvRelationship->viewport()->update();
}

void TMainFormRelationships::tvRelationshipFocusedRecordChanged()
{
    if (!m_relUp || !m_relDown)
        return;
    const QModelIndex focused = tvRelationship->currentIndex();
    const bool enabled = tvRelationship->isEnabled() && focused.isValid();
    // With three rows, row 0 can move down, row 1 both ways and row 2 up. A single row is first
    // and last at once, so both buttons stay off.
    m_relUp->setEnabled(enabled && focused.row() > 0);
    m_relDown->setEnabled(enabled && focused.row() < tblRelationship->rowCount() - 1);
}

void TMainFormRelationships::moveFocusedRelationship(bool up)
{
    const QModelIndex focused = tvRelationship->currentIndex();
    if (!focused.isValid())
        return;
    // The model returns the row's position after the move. Focusing it keeps the same relationship
    // selected, so that repeated clicks carry it further.
    const int moved =
        up ? tblRelationship->moveUp(focused.row()) : tblRelationship->moveDown(focused.row());
    tvRelationship->setCurrentIndex(tblRelationship->index(moved, 0));
    // Called directly as well, because setting an index that is already current emits no
    // currentChanged.
    tvRelationshipFocusedRecordChanged();
}

void TMainFormRelationships::dxBarBtnRelUpClick()
{
    moveFocusedRelationship(true);
}

void TMainFormRelationships::dxBarBtnRelDownClick()
{
    moveFocusedRelationship(false);
}

void TMainFormRelationships::tblRelationshipAfterPost(const TRelationshipRow &row)
{
    // Writes just the posted row; with no project open the post stays in the grid model.
    if (const KTVProjectPtr project = mainForm().PROJECT())
        Tables::writeRelationshipRow(*project, row);
}

void TMainFormRelationships::dxBarBtnEditRelationshipsClick()
{
    TMainForm &form = mainForm();
    const KTVTablePtr current = form.GetCurrentTable();
    const KTVProjectPtr project = form.PROJECT();
    if (!current || !project)
        return;
    const QString name = current->TblName();

    std::vector<Tables::ListedObject> listed;
    {
        form.ObjectKindList().sort();
        // Building the list may move the form's position, so it is bookmarked; the guard puts it
        // back at the end of this block, before the dialog opens.
        form.SetBookmark();
        const auto restore = qScopeGuard([&form] { form.GotoBookmark(); });
        const KTVDatabasePtr database = project->Database();
        listed = Tables::relationshipListObjects(
            form.ObjectKindList(), [&form](const QString &object) { return form.IsLoaded(object); },
            [&database](const QString &object) -> std::optional<int> {
                // An object that is not found, or is a custom report, yields no image index; other
                // reports yield the one for their kind.
                const KTVTablePtr report = database ? database->TableByName(object) : nullptr;
                if (!report || Reports::IsCustomReport(*report))
                    return std::nullopt;
                return Reports::GetReportImageIndex(*report);
            });
    }
    QSet<QString> shown;
    std::vector<TRelationshipListEntry> entries;
    for (const Tables::ListedObject &object : listed) {
        shown.insert(object.name);
        entries.push_back({object.name, Icons::image(object.image)});
    }
    Tables::DiagramObjects objects;
    // Captures a copy of the set, so the callback does not depend on the local variable. The same
    // test goes to rewriteRelationships below, which keeps the dialog and the rewrite agreed on
    // which objects count.
    objects.isObject = [shown](const QString &object) { return shown.contains(object); };
    objects.fields = [&form](const QString &object) {
        QList<std::pair<QString, QVariant>> list;
        form.GetFld(object, list, [](const KTVFieldPtr &, const KTVFieldPtr &) { return true; });
        QStringList names;
        for (const auto &entry : list)
            names << entry.first;
        return names;
    };

    // Freed on every path, with the records its links point at.
    auto dialog = std::make_unique<TfrmRelationships>(entries, objects, &form);
    dialog->OpenHelp = [&form](const QString &topic) { form.OpenHelpFile(topic); };
    dialog->SetCaption(name);
    // The dialog owns records made from the rows, not the rows themselves, so editing there leaves
    // the grid alone until the result is taken over.
    for (const TRelationshipRow &row : tblRelationship->rows())
        dialog->AddLink(std::make_unique<TRelationship>(Tables::relationshipOfRow(row)));
    // With no links to draw, the current object is placed by itself, so that the diagram has
    // something to start from.
    if (tblRelationship->rows().empty())
        dialog->AddTable(name, itOriginal);
    // Cancel ends here, before the project or the grid has been changed.
    if (!dialog->Execute())
        return;
    const auto records = dialog->GetRelationships();
    try {
        // The project is rewritten first and the grid takes over the returned rows afterwards, so
        // an exception in the rewrite does not leave the grid showing rows that were not stored.
        auto rows = Tables::rewriteRelationships(*project, name, records, objects.isObject,
                                                 tblRelationship->Tag());
        // Raises the tag past the highest number in use and never lowers it: with tag 5 and rows
        // numbered 3 and 7 it goes from 5 to 8.
        int tag = tblRelationship->Tag();
        for (const TRelationshipRow &row : rows)
            tag = std::max(tag, row.Seq + 1);
        tblRelationship->setRows(std::move(rows));
        tblRelationship->setTag(tag);
    } catch (...) {
        // The model is as it was: the grid shows it again before the error is shown.
        LoadRelationships();
        // Passed on to the guard around the menu command, so the failure is still reported once
        // the grid has been reloaded.
        throw;
    }
    tvRelationship->viewport()->update();
}
