// The User Values panel: the field's fixed list of value/label pairs in tlUserValues, its
// "Value" toolbar, and the list's store in the model after every change.
#include "app/MainForm.h"

#include "fields/TagPanels.h"
#include "fields/UserValuesText.h"

#include <QAbstractItemDelegate>
#include <QAction>
#include <QDockWidget>
#include <QHeaderView>
#include <QLineEdit>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The cell editor of the list while one is open.
QLineEdit *openEditor(QTreeWidget *list)
{
    // Callers pass tlUserValues as it is, so a panel that has not been built simply has no editor.
    if (!list)
        return nullptr;
    // Item views parent their cell editors to the viewport, not to the list itself.
    for (QLineEdit *editor : list->viewport()->findChildren<QLineEdit *>()) {
        // A closed editor is hidden first and deleted later, so it can still be among the
        // children. isHidden also keeps an open editor counted while the dock itself is off
        // screen, which isVisible would not.
        if (!editor->isHidden())
            return editor;
    }
    return nullptr;
}

// Moves the list's row to `target`, still the current one, without the list's signals.
void moveRow(QTreeWidget *list, int row, int target)
{
    // The callers store the list once after the move, so no handler needs to react to the steps in
    // between.
    const QSignalBlocker locked(list);
    // Taking the item passes its ownership out, and inserting gives it back. `target` counts rows
    // with the item already gone: moving row 1 of A B C D to 2 leaves A C D, then gives A C B D.
    QTreeWidgetItem *item = list->takeTopLevelItem(row);
    list->insertTopLevelItem(target, item);
    // Taking the current item makes another row current, so the moved one is selected again.
    list->setCurrentItem(item);
}

void focusIfShown(QWidget *widget)
{
    // Qt remembers setFocus on a hidden widget and applies it when the widget appears, which would
    // pull the focus later.
    if (widget->isVisible())
        widget->setFocus();
}

} // namespace

// Builds the panel once; a second call returns at once because tlUserValues is set. The dock must
// already have its content widget, since that is used without a check.
void TMainFormFields::buildUserValuesPanel(QDockWidget *dock)
{
    if (tlUserValues || !dock)
        return;
    QWidget *content = dock->widget();
    auto *layout = qobject_cast<QVBoxLayout *>(content->layout());
    // A vertical layout already on the content is reused with its own margins. The cast gives null
    // when there is none.
    if (!layout) {
        layout = new QVBoxLayout(content);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
    }
    ValueBar = new QToolBar(TMainForm::tr("Value"), content);
    ValueBar->setObjectName(QStringLiteral("Value"));
    ValueBar->setMovable(false);
    ValueBar->setFloatable(false);
    // Makes one toolbar command. The handler pointer is captured by value because it is called
    // long after this function has returned, and the main form as context ends the connection when
    // it is destroyed.
    const auto add = [this](const char *name, const QString &caption,
                            void (TMainFormFields::*handler)()) {
        QAction *command = ValueBar->addAction(caption);
        command->setObjectName(QString::fromLatin1(name));
        TMainForm::connect(command, &QAction::triggered, &mainForm(), [this, handler] {
            mainForm().guard([this, handler] { (this->*handler)(); });
        });
    };
    add("dxBarBtnAdd", TMainForm::tr("Add"), &TMainFormFields::dxBarBtnAddClick);
    add("dxBarBtnRemove", TMainForm::tr("Remove"), &TMainFormFields::dxBarBtnRemoveClick);
    add("dxBarBtnUp", TMainForm::tr("Up"), &TMainFormFields::dxBarBtnUpClick);
    add("dxBarDown", TMainForm::tr("Down"), &TMainFormFields::dxBarDownClick);
    ValueBar->addSeparator();
    add("dxBarBtnTranslate", TMainForm::tr("Translate"), &TMainFormFields::dxBarBtnTranslateClick);

    tlUserValues = new QTreeWidget(content);
    tlUserValues->setObjectName(QStringLiteral("tlUserValues"));
    tlUserValues->setColumnCount(2);
    tlUserValues->setHeaderLabels({TMainForm::tr("Value"), TMainForm::tr("Label")});
    // The header keeps a fixed column name beside the translated caption, so a column can be
    // identified in every language.
    tlUserValues->headerItem()->setData(0, Qt::UserRole, QStringLiteral("colUserValuesValue"));
    tlUserValues->headerItem()->setData(1, Qt::UserRole, QStringLiteral("colUserValuesLabel"));
    tlUserValues->setRootIsDecorated(false);
    tlUserValues->setItemsExpandable(false);
    tlUserValues->setAllColumnsShowFocus(false);
    // These triggers include a change of the current cell, so merely moving through the list can
    // open an editor. That is why the toolbar handlers close it first.
    tlUserValues->setEditTriggers(QAbstractItemView::AllEditTriggers);
    tlUserValues->header()->setSectionResizeMode(QHeaderView::Stretch);
    TMainForm::connect(tlUserValues, &QTreeWidget::itemChanged, &mainForm(),
                       [this](QTreeWidgetItem *item, int column) {
                           mainForm().guard([&] { tlUserValuesEditValueChanged(item, column); });
                       });
    layout->addWidget(ValueBar);
    layout->addWidget(tlUserValues, 1);
}

// Fills any list from the current field. Without a field the list keeps its old rows.
void TMainFormFields::LoadUserValues(QTreeWidget *list)
{
    const KTVFieldPtr field = mainForm().GetCurrentField();
    if (!list || !field)
        return;
    m_loadingUserValues = true;
    // Clears the flag on every way out, an exception included. A flag left set would stop
    // tlUserValuesEditValueChanged from storing edits.
    const auto loaded = qScopeGuard([this] { m_loadingUserValues = false; });
    list->clear();
    const Fields::TUserValueList values = Fields::readUserValues(field->UserValues());
    QList<QTreeWidgetItem *> items;
    for (const Fields::TUserValue &row : values.rows) {
        auto *item = new QTreeWidgetItem({row.value, row.label});
        // The flags are set before the item joins the list, so this raises no itemChanged.
        item->setFlags(item->flags() | Qt::ItemIsEditable);
        items << item;
    }
    list->addTopLevelItems(items);
    // UpdateUserValues writes from tlUserValues alone, so loading another list must not replace
    // the parts kept for it.
    if (list == tlUserValues)
        m_keptUserValueParts = values.keptParts;
}

// Rewrites the field's whole value list from the rows, whichever cell changed. Nothing is stored
// without a current field or a database in the model.
void TMainFormFields::UpdateUserValues()
{
    const KTVFieldPtr field = mainForm().GetCurrentField();
    if (!tlUserValues || !field || !mainForm().ROOT() || mainForm().ROOT()->DatabaseCount() == 0)
        return;
    const QLineEdit *editor = openEditor(tlUserValues);
    // The open editor is taken to belong to the current cell. With the editor on row 2, column 1,
    // its text replaces that row's label and the other rows use their items' text.
    const QModelIndex editing = tlUserValues->currentIndex();
    QList<Fields::TUserValue> rows;
    for (int i = 0; i < tlUserValues->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = tlUserValues->topLevelItem(i);
        Fields::TUserValue row{item->text(0), item->text(1)};
        // The text being typed counts, not only what the cell last took.
        if (editor && editing.row() == i)
            (editing.column() == 0 ? row.value : row.label) = editor->text();
        rows << row;
    }
    // The parts kept by LoadUserValues go back in with the rows, so both must come from the same
    // field.
    field->SetUserValues(Fields::writeUserValues(rows, m_keptUserValueParts));
}

void TMainFormFields::tlUserValuesEditValueChanged(QTreeWidgetItem *, int)
{
    if (!m_loadingUserValues)
        UpdateUserValues();
}

// Ends an open edit with its text kept. Both calls run at once in the same thread, so the cell is
// up to date on return.
void TMainFormFields::closeUserValueEditor()
{
    if (QLineEdit *editor = openEditor(tlUserValues)) {
        // commitData and closeEditor are protected slots, hence the calls by name. The commit
        // comes first, since closing alone would drop the typed text.
        QMetaObject::invokeMethod(tlUserValues, "commitData", Q_ARG(QWidget *, editor));
        QMetaObject::invokeMethod(
            tlUserValues, "closeEditor", Q_ARG(QWidget *, editor),
            Q_ARG(QAbstractItemDelegate::EndEditHint, QAbstractItemDelegate::NoHint));
    }
}

void TMainFormFields::dxBarBtnAddClick()
{
    if (!tlUserValues)
        return;
    closeUserValueEditor();
    {
        // The item is in the list as soon as it is constructed, so setting its flags raises
        // itemChanged. The flag holds that store back until the block ends.
        m_loadingUserValues = true;
        const auto added = qScopeGuard([this] { m_loadingUserValues = false; });
        auto *item = new QTreeWidgetItem(tlUserValues, {QString(), QString()});
        item->setFlags(item->flags() | Qt::ItemIsEditable);
        tlUserValues->setCurrentItem(item, 0);
    }
    // The empty pair is stored right away as the last row.
    UpdateUserValues();
    focusIfShown(tlUserValues);
}

void TMainFormFields::dxBarBtnRemoveClick()
{
    if (!tlUserValues)
        return;
    closeUserValueEditor();
    if (QTreeWidgetItem *item = tlUserValues->currentItem()) {
        // Deleting an item also takes it out of its list and makes another row current; the block
        // keeps that silent.
        const QSignalBlocker locked(tlUserValues);
        delete item;
    }
    UpdateUserValues();
    focusIfShown(tlUserValues);
}

void TMainFormFields::dxBarBtnUpClick()
{
    if (!tlUserValues)
        return;
    closeUserValueEditor();
    QTreeWidgetItem *item = tlUserValues->currentItem();
    // Without a current item the row is -1, and rowAfterUp decides whether there is a target.
    const int row = item ? tlUserValues->indexOfTopLevelItem(item) : -1;
    if (const auto target = Fields::rowAfterUp(row, tlUserValues->topLevelItemCount())) {
        moveRow(tlUserValues, row, *target);
        // moveRow blocks the list's signals, so the new order has to be stored here.
        UpdateUserValues();
    }
    focusIfShown(tlUserValues);
}

void TMainFormFields::dxBarDownClick()
{
    if (!tlUserValues)
        return;
    closeUserValueEditor();
    QTreeWidgetItem *item = tlUserValues->currentItem();
    // Without a current item this returns before the focus call, whereas the Up command focuses
    // the list in any case.
    if (!item)
        return;
    const int row = tlUserValues->indexOfTopLevelItem(item);
    const auto target = Fields::rowAfterDown(row, tlUserValues->topLevelItemCount());
    if (!target)
        return; // the last row stays, and the list is not focused
    moveRow(tlUserValues, row, *target);
    UpdateUserValues();
    focusIfShown(tlUserValues);
}

void TMainFormFields::dxBarBtnTranslateClick()
{
    // No check for a missing list is needed here, since both calls make it themselves.
    closeUserValueEditor();
    // The field must match the rows on screen before the property editor is called.
    UpdateUserValues();
    ShowPropertyEditor(6);
}
