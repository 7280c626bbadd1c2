// The order of the fields grid's rows: dragging rows, writing the order back as the fields'
// positions, the Page No. comparison, and the row menu for the selected rows.
#include "app/MainForm.h"

#include "ui/WaitCursor.h"
#include "fields/FieldOrder.h"
#include "fields/FieldsTreeGrid.h"
#include "objects/CurrentObject.h"
#include "objects/ObjectTreeState.h"

#include <QAction>
#include <QMenu>
#include <QScopeGuard>
#include <QStandardItemModel>
#include <QTreeWidget>

void TMainFormFields::buildFieldRowMenu()
{
    FieldGridMultiSelectPopupMenu = new QMenu(tlFields);
    FieldGridMultiSelectPopupMenu->setObjectName(QStringLiteral("FieldGridMultiSelectPopupMenu"));
    // This action belongs to the main form and may be absent. Adding it to the menu does not make
    // it the menu's child, which is why FieldGridMultiSelectPopupMenuPopup needs a second way to
    // reach it.
    if (mainForm().dxBarBtnSetFieldProp)
        FieldGridMultiSelectPopupMenu->addAction(mainForm().dxBarBtnSetFieldProp);
    // Deleting and editing custom fields belong to the custom fields' own commands; the menu
    // only says when they apply.
    QAction *remove =
        FieldGridMultiSelectPopupMenu->addAction(TMainForm::tr("Delete Custom Field(s)"));
    // The object name is the key by which the menu's enable step finds this action, so both places
    // must change together.
    remove->setObjectName(QStringLiteral("dxBarBtnDeleteCustomFields"));
    QAction *edit = FieldGridMultiSelectPopupMenu->addAction(TMainForm::tr("Edit Custom Field"));
    edit->setObjectName(QStringLiteral("dxBarBtnEditACustomField"));
    TMainForm::connect(remove, &QAction::triggered, &mainForm(), [this] {
        mainForm().guard([this] { mainForm().dxBarBtnDeleteCustomFieldsClick(); });
    });
    TMainForm::connect(edit, &QAction::triggered, &mainForm(), [this] {
        mainForm().guard([this] { mainForm().dxBarBtnEditACustomFieldClick(); });
    });

    tlFields->setContextMenuPolicy(Qt::CustomContextMenu);
    TMainForm::connect(
        tlFields, &QWidget::customContextMenuRequested, &mainForm(), [this](const QPoint &at) {
            mainForm().guard([&] {
                // The commands are enabled or disabled first, because popup returns at once with
                // the menu already on screen.
                FieldGridMultiSelectPopupMenuPopup();
                FieldGridMultiSelectPopupMenu->popup(tlFields->viewport()->mapToGlobal(at));
            });
        });
    // The cast holds because ensureFieldGrid creates tlFields as a TFieldsTreeGrid before it calls
    // this method.
    auto *grid = static_cast<TFieldsTreeGrid *>(tlFields);
    grid->setDragStartCheck([this] { return tlFieldsBeginDragNode(); });
    // The rows the signal carries are ignored: the move follows the order in which the user
    // selected them, which the grid itself keeps.
    TMainForm::connect(grid, &TBandedTreeGrid::rowsMoveRequested, &mainForm(),
                       [this, grid](const QModelIndex &, const QList<int> &, int toRow) {
                           mainForm().guard([&] {
                               tlFieldsDragDrop(grid->dragSelectionOrder(), grid->dropOnEmptyArea(),
                                                toRow);
                           });
                       });
    TMainForm::connect(grid, &TFieldsTreeGrid::dragEnded, &mainForm(),
                       [this] { mainForm().guard([this] { tlFieldsEndDrag(); }); });
}

bool TMainFormFields::tlFieldsBeginDragNode()
{
    // A drag starts only from the name column, and only while no earlier drop is waiting to be
    // saved (tag 0). From here the grids count as busy until tlFieldsEndDrag.
    const bool allowed = m_fieldGridTag == 0 && tlFields->currentIndex().column() ==
                                                    FieldGridIndex(QStringLiteral("colFieldName"));
    if (allowed) {
        m_fieldDragStarted = true;
        mainForm().SetGridsBusy(true);
    }
    return allowed;
}

void TMainFormFields::tlFieldsDragDrop(const QStringList &movedInSelection, bool onEmptyArea,
                                       int toRow)
{
    // Set before the orders are compared, so tlFieldsEndDrag saves after a drop even when the rows
    // stay where they were.
    m_fieldGridTag = 1;
    QStringList grid;
    for (int row = 0; row < m_fieldGridModel->rowCount(); ++row)
        grid << fieldRowName(row);
    const QStringList order =
        Fields::fieldOrderAfterDrop(grid, movedInSelection, onEmptyArea, toRow);
    if (order == grid)
        return;
    // The focus is remembered by name, since row numbers change as rows are moved.
    const QString focused = tlFields->currentIndex().isValid()
                                ? fieldRowName(tlFields->currentIndex().row())
                                : QString();
    const int focusedColumn = tlFields->currentIndex().column();
    // Without the blocker, taking rows out would move the current index and run the focus handler
    // in mid-move. tlFieldsEndDrag calls that handler once afterwards.
    const QSignalBlocker quiet(tlFields->selectionModel());
    // Rows above target are already final. For A B C D becoming C A B D, target 0 takes C from row
    // 2 and inserts it at 0; the later targets then find their row in place.
    for (int target = 0; target < order.size(); ++target) {
        const int from = fieldRowByName(order.at(target));
        if (from == target || from < 0)
            continue;
        // takeRow hands the items to the caller and insertRow gives them back to the model, so
        // nothing may leave the loop between the two.
        const QList<QStandardItem *> items = m_fieldGridModel->takeRow(from);
        m_fieldGridModel->insertRow(target, items);
    }
    const int row = fieldRowByName(focused);
    if (row >= 0)
        tlFields->setCurrentIndex(m_fieldGridModel->index(row, std::max(0, focusedColumn)));
}

void TMainFormFields::tlFieldsEndDrag()
{
    // The flag and the tag are cleared on every path, also when saving the order throws.
    const auto cleared = qScopeGuard([this] {
        m_fieldGridTag = 0;
        if (m_fieldDragStarted)
            mainForm().SetGridsBusy(false);
        m_fieldDragStarted = false;
    });
    // Tag 0 means the drag ended without a drop. Nothing is saved, but the scope guard still ends
    // the busy state.
    if (m_fieldGridTag == 0)
        return;
    TWaitCursor wait;
    // Clearing the selection leaves the current index alone, so the focused row can still be read
    // below.
    tlFields->clearSelection();
    SaveFieldOrder();
    // The busy state must end before the focus handler runs, because selectFieldNode does nothing
    // while the grids are busy. Resetting m_fieldDragStarted keeps the scope guard from ending it
    // a second time.
    mainForm().SetGridsBusy(false);
    m_fieldDragStarted = false;
    const QModelIndex focused = tlFields->currentIndex();
    if (focused.isValid()) {
        tlFieldsFocusedNodeChanged(focused);
        mainForm().UpdateTreeViewOrder(QStringLiteral("FIELD"));
    }
}

void TMainFormFields::SaveFieldOrder()
{
    const KTVTablePtr table = mainForm().GetCurrentTable();
    if (!table)
        return;
    TBookmarkScope bookmark(mainForm().objectTree()->current);
    const KTVFieldsPtr fields = table->Fields();
    const int count = m_fieldGridModel->rowCount();
    // Positions start at 1 and follow the row number, so a row whose name the table does not know
    // leaves a gap.
    for (int row = 0; row < count; ++row) {
        if (const KTVFieldPtr field = fields->ItemByName(fieldRowName(row)))
            field->SetPosition(row + 1);
    }
    // Unsupported fields are numbered after the grid's rows: with 5 rows in the grid, the first
    // unsupported field gets 5 + 0 + 1 = 6.
    for (int row = 0; row < UnSupFieldGrid->topLevelItemCount(); ++row) {
        if (const KTVFieldPtr field =
                fields->ItemByName(UnSupFieldGrid->topLevelItem(row)->text(0)))
            field->SetPosition(count + row + 1);
    }
}

bool TMainFormFields::tlFieldsCompare(int rowA, int rowB)
{
    const int pageColumn = FieldGridIndex(QStringLiteral("colPageNo"));
    const int pageA = fieldCell(rowA, pageColumn).toInt();
    const int pageB = fieldCell(rowB, pageColumn).toInt();
    const KTVTablePtr table = mainForm().GetCurrentTable();
    int positionA = 0;
    int positionB = 0;
    // Positions matter only between rows of the same page, so they are looked up only then and
    // otherwise stay 0.
    if (table && pageA == pageB) {
        TBookmarkScope bookmark(mainForm().objectTree()->current);
        if (const KTVFieldPtr a = table->Fields()->ItemByName(fieldRowName(rowA)))
            positionA = a->Position();
        if (const KTVFieldPtr b = table->Fields()->ItemByName(fieldRowName(rowB)))
            positionB = b->Position();
    }
    return Fields::fieldRowLess(pageA, positionA, pageB, positionB, table != nullptr);
}

// The grid offers no sort; a sort by Page No. would end here.
void TMainFormFields::tlFieldsSorted()
{
    SaveFieldOrder();
    mainForm().UpdateTreeViewOrder(QStringLiteral("FIELD"));
}

void TMainFormFields::FieldGridMultiSelectPopupMenuPopup()
{
    QList<bool> custom;
    const KTVTablePtr table = mainForm().GetCurrentTable();
    const QModelIndexList selected =
        tlFields->selectionModel()->selectedRows(FieldGridIndex(QStringLiteral("colFieldName")));
    {
        std::optional<TBookmarkScope> bookmark;
        if (table)
            bookmark.emplace(mainForm().objectTree()->current);
        // The loop may stop early and the list is then padded. Custom, ordinary, custom gives
        // true, false, and the padding adds a third false, so the rule sees the right count.
        for (const QModelIndex &row : selected) {
            const KTVFieldPtr field =
                table ? table->Fields()->ItemByName(fieldRowName(row.row())) : nullptr;
            const bool isCustom = field && !field->CustomFieldSql().trimmed().isEmpty();
            custom << isCustom;
            if (!isCustom)
                break; // one ordinary field settles it
        }
        // The count is the selection's, whatever the look-up stopped at.
        while (custom.size() < selected.size())
            custom << false;
    }
    const Fields::TFieldRowMenu menu = Fields::fieldRowMenu(custom);
    const auto enable = [this](const char *name, bool on) {
        // The two commands made for this menu are its children. The shared action is not, so it is
        // reached through the main form, and its name is checked so that no other name can switch
        // it.
        if (QAction *command =
                FieldGridMultiSelectPopupMenu->findChild<QAction *>(QString::fromLatin1(name)))
            command->setEnabled(on);
        else if (QAction *shared = mainForm().dxBarBtnSetFieldProp;
                 shared && shared->objectName() == QLatin1String(name))
            shared->setEnabled(on);
    };
    enable("dxBarBtnSetFieldProp", menu.setFieldProperties);
    enable("dxBarBtnDeleteCustomFields", menu.deleteCustomFields);
    enable("dxBarBtnEditACustomField", menu.editCustomField);
}
