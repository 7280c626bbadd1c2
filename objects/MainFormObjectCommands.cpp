/*
 * Carries out commands on the object tree and keeps its nodes in line with the model, which is
 * changed or asked first. The tree state is shared by these methods: restoringSelection is raised
 * while the code itself moves the selection, so that this is not handled as a choice of the user,
 * and the nodes remembered there must be corrected before or after nodes are deleted or moved. The
 * popup menu takes two steps: the right click selects the node and starts Timer2, whose handler
 * opens the menu.
 */
#include "app/MainForm.h"

#include "ui/WaitCursor.h"
#include "objects/ObjectKinds.h"
#include "objects/ObjectTreeNodes.h"
#include "objects/ObjectTreeRoles.h"
#include "objects/ObjectTreeState.h"
#include "reports/ReportKinds.h"
#include "platform/DrawingHold.h"

#include <QAction>
#include <QCursor>
#include <QMenu>
#include <QScopedValueRollback>
#include <QTimer>
#include <QTreeWidget>

using namespace ObjectTree;

// ---- loading and unloading

void TMainFormObjects::LoadTable(const QString &name)
{
    TWaitCursor wait;
    if (mainForm().ROOT())
        mainForm().ROOT()->LoadTable(name);
}

void TMainFormObjects::dxBarBtnUnloadTableClick()
{
    QTreeWidgetItem *node = TreeView1()->currentItem();
    // A field's node stands for the object above it.
    if (nodeRole(node) == nrField)
        node = node->parent();
    if (nodeRole(node) != nrObject)
        return;
    const QString name = objectNameOf(node);
    const KTVDatabasePtr db = objectTree()->current.database();
    const KTVTablePtr table = db ? db->TableByName(name) : nullptr;
    if (!table || !table->Loaded())
        return;
    mainForm().ROOT()->UnloadTable(name);
    // A failed unload shows in the project's last error; the tree then keeps its field nodes.
    const QString error = mainForm().PROJECT() ? mainForm().PROJECT()->LastError() : QString();
    if (!error.isEmpty()) {
        mainForm().showError(error);
        return;
    }
    const auto state = objectTree();
    {
        // The view lets go of the node without handling a new selection.
        const QScopedValueRollback restoring(state->restoringSelection, true);
        TreeView1()->setCurrentItem(nullptr);
        node->setSelected(false);
    }
    // The remembered node may be one of the field nodes deleted below, so it is dropped first.
    state->selected = nullptr;
    // A previous node among the children would be left dangling; the object's own node stays and
    // takes its place.
    if (state->previous && state->previous->parent() == node)
        state->previous = node;
    {
        const TUpdatesOff drawnOnce(TreeView1());
        // takeChild hands the node over to the caller, which must delete it. Going from the last
        // child down spares the others a move.
        while (node->childCount() > 0)
            delete node->takeChild(node->childCount() - 1);
    }
    RefreshGenerateStateIcons(name);
}

// ---- the popup, opened after the right click has selected its node

void TMainFormObjects::TreeView1NodeContextMenu(QTreeWidgetItem *node)
{
    if (node)
        TreeView1()->setCurrentItem(node);
    if (nodeRole(node) == nrObject) {
        // Normally the selection has made this object current. If another one is current, the
        // popup still opens as long as the database knows the node's object; otherwise no menu is
        // shown.
        const KTVTablePtr current = GetCurrentTable();
        if (!current || current->TblName() != objectNameOf(node)) {
            const KTVDatabasePtr db = objectTree()->current.database();
            if (!db || !db->TableByName(objectNameOf(node)))
                return;
        }
    }
    // The menu is opened by Timer2Timer, after this handler has returned to the event loop.
    mainForm().timer(QStringLiteral("Timer2"))->start();
}

void TMainFormObjects::Timer2Timer()
{
    // Stopped before any return below, because a QTimer that is not single-shot would keep firing.
    mainForm().timer(QStringLiteral("Timer2"))->stop();
    if (!TreeViewPopupMenu)
        return;
    // Read anew, as the current node may have changed since the click.
    QTreeWidgetItem *node = TreeView1()->currentItem();
    if (nodeRole(node) == nrField)
        node = node->parent();
    const KTVDatabasePtr db = objectTree()->current.database();
    const KTVTablePtr table =
        db && nodeRole(node) == nrObject ? db->TableByName(objectNameOf(node)) : nullptr;
    // Unloading is offered only for a loaded object in a project with dynamic loading; on a
    // category node the table is null and the action is disabled.
    if (QAction *unload = mainForm().action(QStringLiteral("dxBarBtnUnloadTable")))
        unload->setEnabled(table && table->Loaded() && mainForm().PROJECT() &&
                           mainForm().PROJECT()->DynamicLoad());
    TreeViewPopupMenu->popup(QCursor::pos());
}

// ---- hot state boxes

void TMainFormObjects::TreeView1MouseMove(const QPoint &pos)
{
    // First puts the box lit by the last move back to its plain icon, then lights the one under
    // the pointer. The code relies on each hot icon's number being its plain one plus 3.
    const auto state = objectTree();
    QTreeWidget *tree = TreeView1();
    // The node is remembered by a persistent index, which turns invalid when the node is removed,
    // where a plain pointer would dangle. Its icon is checked again because it may have been
    // changed since.
    if (QTreeWidgetItem *hot = state->hot.isValid() ? tree->itemFromIndex(state->hot) : nullptr) {
        const int icon = hot->data(0, RoleState).toInt();
        if (icon == Objects::stateGeneratedHot || icon == Objects::stateNotGeneratedHot)
            setStateIcon(hot, icon - 3);
    }
    state->hot = QPersistentModelIndex();
    QTreeWidgetItem *node = tree->itemAt(pos);
    if (!node)
        return;
    // Read only after the first step: while the pointer moves inside one box, the icon is made
    // plain and lit again on each move.
    const int icon = node->data(0, RoleState).toInt();
    const bool overBox = stateIconRect(node).contains(pos);
    if (overBox && (icon == Objects::stateGenerated || icon == Objects::stateNotGenerated)) {
        setStateIcon(node, icon + 3);
        state->hot = QPersistentModelIndex(tree->indexFromItem(node));
    } else if (icon == Objects::stateGeneratedHot || icon == Objects::stateNotGeneratedHot) {
        // Catches a node that still shows a hot icon although the first step did not reach it.
        setStateIcon(node, icon - 3);
    }
}

// ---- refreshing and reordering nodes

void TMainFormObjects::RefreshReportNode(const QString &name)
{
    if (!mainForm().ROOT())
        return;
    // Done before the lookups, so a name without a node under "Reports" is still synchronised in
    // the model; only the drawing below is skipped.
    mainForm().ROOT()->SynchronizeReport(name);
    const KTVDatabasePtr db = objectTree()->current.database();
    const KTVTablePtr report = db ? db->TableByName(name) : nullptr;
    QTreeWidgetItem *node =
        childByName(categoryNode(treeRoot(), QStringLiteral("Reports")), RoleObject, name);
    if (!report || !node)
        return;
    const int image = Reports::GetReportImageIndex(*report);
    node->setData(0, RoleImage, image);
    node->setIcon(0, imageIcon(image));
    // The error and its hint follow the synchronisation, as they do on every refresh.
    const QString error = report->ErrorText();
    node->setData(0, RoleError, error);
    node->setToolTip(0, error.isEmpty() ? QString() : QStringLiteral("Error: ") + error);
    mainForm().RefreshTableGridRow(report);
}

namespace {

// Moves the children of parent named exactly as given to the end, in the order given,
// keeping each one's expanded state. The names come from the model, so "Orders" and "orders"
// each move their own node.
void followOrder(QTreeWidgetItem *parent, const QStringList &names, int nameRole)
{
    if (!parent)
        return;
    // Each match goes to the end, so children not named gather at the front. With children C, A,
    // X, B and names A, B, C the steps give C X B A, then C X A B, then X A B C.
    for (const QString &name : names) {
        for (int i = 0; i < parent->childCount(); ++i) {
            QTreeWidgetItem *child = parent->child(i);
            if (child->data(0, nameRole).toString() != name)
                continue;
            // An item loses its expanded state when it is taken out of the tree, so it is read
            // before and set again once the item is back.
            const bool expanded = child->isExpanded();
            parent->addChild(parent->takeChild(i));
            child->setExpanded(expanded);
            break;
        }
    }
}

} // namespace

void TMainFormObjects::UpdateTreeViewOrder(const QString &type)
{
    const KTVDatabasePtr db = objectTree()->current.database();
    QTreeWidget *tree = TreeView1();
    if (!db || !treeRoot())
        return;
    // The type is either "FIELD", for the fields of the selected object, or the name of a category
    // whose objects are to be reordered.
    const bool fieldOrder = type == QLatin1String("FIELD");
    QTreeWidgetItem *selected = tree->currentItem();
    QTreeWidgetItem *objectNode = nodeRole(selected) == nrField ? selected->parent() : selected;
    {
        // Taking nodes out can make the view choose another current item. The bookmark and the
        // flag keep that, and the walk through the model, from changing what is current.
        TBookmarkScope bookmark(objectTree()->current);
        const QScopedValueRollback restoring(objectTree()->restoringSelection, true);
        {
            const TUpdatesOff drawnOnce(tree);
            if (!fieldOrder) {
                QTreeWidgetItem *category = categoryNode(treeRoot(), type);
                QStringList names;
                const KTVTablesPtr tables = db->Tables();
                for (int i = 1; tables && i <= tables->Count(); ++i) {
                    const KTVTablePtr table = tables->Item(i);
                    if (table && Objects::categoryOfKind(Objects::objectKindCode(*table),
                                                         table->TblType()) == type)
                        names << table->TblName();
                }
                followOrder(category, names, RoleObject);
            } else if (nodeRole(objectNode) == nrObject) {
                const KTVTablePtr current = GetCurrentTable();
                // The field names come from the model's current object, so they are applied only
                // when the tree's node is that same object.
                if (current && current->TblName() == objectNameOf(objectNode)) {
                    QStringList names;
                    const KTVFieldsPtr fields = current->Fields();
                    for (int i = 1; fields && i <= fields->Count(); ++i)
                        names << fields->Item(i)->Name();
                    followOrder(objectNode, names, RoleField);
                }
            }
        }
        // Puts the selection back on the same node while restoringSelection is still raised.
        if (selected && !fieldOrder)
            tree->setCurrentItem(selected);
    }
    if (!fieldOrder)
        return;
    // The moved field node is selected again without handling the selection anew.
    const KTVFieldPtr currentField = GetCurrentField();
    // The bookmark has been restored by now, so this is the field that was current before the
    // reordering.
    if (currentField && nodeRole(objectNode) == nrObject) {
        const QScopedValueRollback restoring(objectTree()->restoringSelection, true);
        QTreeWidgetItem *fieldNode = childByName(objectNode, RoleField, currentField->Name());
        if (fieldNode) {
            tree->setCurrentItem(fieldNode);
            // Set by hand, because with restoringSelection raised the change of selection is not
            // handled.
            objectTree()->selected = fieldNode;
        }
    }
}

// ---- option controls kept beside the tree

void TMainFormObjects::CbBxFontSizePropertiesChange(const QString &text)
{
    if (!mainForm().ROOT() || !mainForm().ROOT()->ProjectOpen())
        return;
    // Stored first, so the size is kept even when restarting the preview timer throws.
    mainForm().PROJECT()->SetFontSize(text);
    try {
        mainForm().RestartPreviewTimer();
    } catch (...) {
        // The preview is rebuilt at the next change; the font size itself is stored.
    }
}

void TMainFormObjects::cbMultiPageTypeChange(const QString &text)
{
    if (!mainForm().ROOT() || !mainForm().ROOT()->ProjectOpen())
        return;
    // Only stored; unlike the font size, it does not restart the preview timer.
    mainForm().PROJECT()->SetMultiPageType(text);
}
