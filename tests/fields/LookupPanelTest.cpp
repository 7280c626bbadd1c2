/*
 * Drives the lookup panel of the main window, and the dialogs opened from it, the way a user
 * would, against a small shop project. The fixture fills a builder, hands the built project to the
 * form, makes one object and field current, and then a test shows the panel or calls a handler of
 * the form. Results are read from the model fields, which the tests share with the window by
 * pointer, and from the texts the message service records. Modal dialogs are answered by a
 * callback that has to be set up before the command that opens them.
 */
#include "app/MainForm.h"

#include "ui/MessageService.h"
#include "ui/ShowAgainMessages.h"
#include "fields/frmAutoFill.h"
#include "fields/frmChildField.h"
#include "model/ProjectBuilder.h"
#include "model/Root.h"
#include "platform/BandedTreeGrid.h"
#include "platform/PropertyGrid.h"
#include "settings/frmSetting.h"
#include "tests/fields/FieldsTestSupport.h"
#include "tests/main/MainWindowFixture.h"
#include "tests/main/ModalAnswer.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTimer>
#include <QTreeWidgetItemIterator>

#include <gtest/gtest.h>

namespace {

// The usual order is: adjust the fields, open(), select(), then ShowLookupTable() or a handler.
// The handlers work on the current object and field, so a test that skips select() would check
// whatever row the grid happened to focus.
class LookupPanelTest : public TMainWindowTest
{
protected:
    void SetUp() override
    {
        TMainWindowTest::SetUp();
        // In test mode messages are answered from a queue and their texts kept in shownTexts(), so
        // a warning can be counted and does not wait for a user.
        MessageService::setTestMode(true);
        // LinkFieldTypeWarning switches message 9 off; without the reset that choice could carry
        // over and silence the message in another test.
        ShowAgain::resetFlags();
        // Country exists in both tables, so it can serve as filter field and as auto-fill source.
        // Name and Code differ in type from the numeric ID, which the link-field check needs.
        customers = builder.addTable(QStringLiteral("customers"));
        builder.addField(*customers, QStringLiteral("ID"), 3);
        builder.addField(*customers, QStringLiteral("Name"), 202, 40);
        builder.addField(*customers, QStringLiteral("Country"), 202, 20);
        builder.addField(*customers, QStringLiteral("Code"), 202, 20);
        orders = builder.addTable(QStringLiteral("orders"));
        builder.addField(*orders, QStringLiteral("OrderID"), 3);
        customerId = builder.addField(*orders, QStringLiteral("CustomerID"), 3);
        country = builder.addField(*orders, QStringLiteral("Country"), 202, 20);
        city = builder.addField(*orders, QStringLiteral("City"), 202, 20);
        price = builder.addField(*orders, QStringLiteral("Price"), 6);
        // Two summary reports are needed: the one whose field is edited must be offered as lookup
        // table, the other must not.
        auto summary = builder.addTable(QStringLiteral("sales"), QStringLiteral("REPORT"));
        summary->SetReportKind(QStringLiteral("summary"));
        builder.addField(*summary, QStringLiteral("region"), 202, 20);
        auto other = builder.addTable(QStringLiteral("stock"), QStringLiteral("REPORT"));
        other->SetReportKind(QStringLiteral("summary"));
        builder.addField(*other, QStringLiteral("item"), 202, 20);
        // CustomerID is a complete table lookup: table, link field and display field #1 are all
        // set. Clearing the display field alone is then enough to show its effect on the child
        // lookup button.
        customerId->SetLookupKind(QStringLiteral("Table"));
        customerId->SetEditTag(QStringLiteral("SELECT"));
        customerId->SetLinkTable(QStringLiteral("customers"));
        customerId->SetLinkField(QStringLiteral("ID"));
        customerId->SetDisplayField1(QStringLiteral("Name"));
        // City is made a child of Country within orders. The child-field tests start from this one
        // link and check whether it survives or goes.
        city->SetParentField1(QStringLiteral("Country"));
        city->SetFilterField1(QStringLiteral("Country"));
        city->SetEditTag(QStringLiteral("SELECT"));
    }

    // Called by the tests and not by SetUp, so that a test can change fields before the window
    // loads them, as FilterGreysSortSearch does, or look at the window with no project, as
    // PanelBuiltInItsDock does.
    void open() { FieldsTestSupport::openShop(*form, builder); }

    // Both names must exist in the project, since the table found by name is used without a null
    // check.
    void select(const QString &object, const QString &field)
    {
        form->PROJECT()->Database()->Tables()->SetCurrent(object);
        form->LoadFieldGrid(object, true);
        // Loading the grid focuses its first row; the field under test is made current after.
        form->PROJECT()->Database()->TableByName(object)->Fields()->SetCurrent(field);
    }

    QString currentObject() const { return form->PROJECT()->Database()->Tables()->CurrentName(); }
    // Looks the field up through the current object, so it also changes when a command moves to
    // another table. Tests use it to show that a command came back to where it began.
    QString currentField() const
    {
        return form->PROJECT()->Database()->TableByName(currentObject())->Fields()->CurrentName();
    }

    // Null until the panel is first shown, so it is read from the form at each call and not kept
    // from before ShowLookupTable().
    TPropertyGrid *grid() const { return form->vgLookupTable; }
    // A row's editor is either the combo box itself or a wrapper around one, and both cases are
    // handled. The result is null when the wrapper holds no combo box; the row itself must exist,
    // because the editor is searched without a null check.
    QComboBox *combo(const char *row) const
    {
        QWidget *editor = grid()->editor(QString::fromLatin1(row));
        auto *box = qobject_cast<QComboBox *>(editor);
        return box ? box : editor->findChild<QComboBox *>();
    }

    Model::ProjectBuilder builder;
    // These point to the very objects the form edits, so a value written by the panel shows here
    // at once, and a change made here reaches the panel when it is next shown.
    std::shared_ptr<Model::Table> customers, orders;
    std::shared_ptr<Model::Field> customerId, country, city, price;
};

// The panel is built inside its dock, with the designed rows, when it is first shown; the
// start leaves it, with its hidden dock, unbuilt.
TEST_F(LookupPanelTest, PanelBuiltInItsDock)
{
    EXPECT_EQ(grid(), nullptr);
    form->ShowLookupTable();
    ASSERT_NE(grid(), nullptr);
    // The grid sits in the dock's content widget, so the dock is two parents up.
    EXPECT_EQ(grid()->parentWidget()->parentWidget()->objectName(),
              QStringLiteral("dpLookupTable"));
    for (const char *row : {"vgrLinkTableName", "vgrLinkFld", "vgrLinkDispFld4", "vgrParentTbl4",
                            "vgrFilterFld1", "vgrLinkFilter", "vgrAutoFill", "vgrAllowSearch"})
        EXPECT_TRUE(grid()->hasRow(QString::fromLatin1(row))) << row;
    // No project is open here, so there is no field with a display field to enable the button;
    // ParentRows shows the enabled case.
    EXPECT_FALSE(form->dxBarBtnLookupAdvanced->isEnabled());
}

// Parent table rows: hidden without a relationship, hidden for a detail that is neither added
// nor edited as one, shown otherwise; a detail's parent tables list its masters.
TEST_F(LookupPanelTest, ParentRows)
{
    open();
    select(QStringLiteral("orders"), QStringLiteral("CustomerID"));
    form->ShowLookupTable();
    EXPECT_FALSE(grid()->isRowVisible(QStringLiteral("vgrParentTbl1")));
    EXPECT_TRUE(form->dxBarBtnLookupAdvanced->isEnabled());

    // The master comes first and the detail second, which makes orders the detail of customers.
    ASSERT_TRUE(
        form->PROJECT()->AddRelationship(QStringLiteral("customers"), QStringLiteral("orders")));
    orders->SetTblDetailAdd(false);
    orders->SetTblDetailEdit(false);
    // Showing the panel again loads it anew, which makes it take up the flags changed on the
    // model.
    form->ShowLookupTable();
    EXPECT_FALSE(grid()->isRowVisible(QStringLiteral("vgrParentTbl1")));

    // One of the two flags is enough: add stays false here and the rows still appear.
    orders->SetTblDetailEdit(true);
    form->ShowLookupTable();
    EXPECT_TRUE(grid()->isRowVisible(QStringLiteral("vgrParentTbl1")));
    QComboBox *parents = combo("vgrParentTbl2");
    ASSERT_NE(parents, nullptr);
    QStringList items;
    for (int i = 0; i < parents->count(); ++i)
        items << parents->itemText(i);
    // The order matters: a blank entry to clear the row, the object itself, then its masters.
    EXPECT_EQ(items,
              QStringList({QString(), QStringLiteral("orders"), QStringLiteral("customers")}));
}

// A summary report's field offers the report itself as lookup table, and no other report.
TEST_F(LookupPanelTest, TableListOfAReportField)
{
    open();
    select(QStringLiteral("sales"), QStringLiteral("region"));
    form->ShowLookupTable();
    QComboBox *tables = combo("vgrLinkTableName");
    ASSERT_NE(tables, nullptr);
    // findText gives -1 for a missing entry, so "at least 0" means offered and "below 0" means not
    // offered.
    EXPECT_GE(tables->findText(QStringLiteral("sales")), 0);
    EXPECT_LT(tables->findText(QStringLiteral("stock")), 0);
    EXPECT_GE(tables->findText(QStringLiteral("customers")), 0);
    EXPECT_EQ(tables->itemText(0), QString());
}

// Catches drop-downs that keep the lists of when the panel loaded: a field added to the lookup
// table and a relationship made since then show up when their rows get the focus, the row's
// value stays and nothing is written.
TEST_F(LookupPanelTest, DropDownsFilledOnRowFocus)
{
    open();
    select(QStringLiteral("orders"), QStringLiteral("CustomerID"));
    ASSERT_TRUE(
        form->PROJECT()->AddRelationship(QStringLiteral("customers"), QStringLiteral("orders")));
    orders->SetTblDetailEdit(true);
    form->ShowLookupTable();
    // Taken before Email exists, so that finding it later can only come from a refill.
    EXPECT_LT(combo("vgrLinkDispFld1")->findText(QStringLiteral("Email")), 0);
    builder.addField(*customers, QStringLiteral("Email"), 202, 60);
    builder.addTable(QStringLiteral("suppliers"));
    ASSERT_TRUE(
        form->PROJECT()->AddRelationship(QStringLiteral("suppliers"), QStringLiteral("orders")));
    // Finds the tree item whose value cell holds the row's editor and makes it current. That
    // change of current item is what sets off the refill, so the window needs no real keyboard
    // focus.
    const auto focus = [this](const char *row) {
        QWidget *editor = grid()->editor(QString::fromLatin1(row));
        for (QTreeWidgetItemIterator it(grid()); *it; ++it)
            if (QWidget *cell = grid()->itemWidget(*it, 1); cell && cell->isAncestorOf(editor)) {
                grid()->setCurrentItem(*it);
                return;
            }
        // Reached only when no cell holds the editor. It records a failure without leaving the
        // test, so the expectations after it still run.
        ADD_FAILURE() << "no item of " << row;
    };
    focus("vgrLinkDispFld1");
    EXPECT_GE(combo("vgrLinkDispFld1")->findText(QStringLiteral("Email")), 0);
    // Refilling a combo box can move its selection; the row must still show Name, and the field
    // must not be written on the way.
    EXPECT_EQ(grid()->value(QStringLiteral("vgrLinkDispFld1")), QStringLiteral("Name"));
    EXPECT_EQ(customerId->DisplayField1(), QStringLiteral("Name"));
    EXPECT_LT(combo("vgrLinkDispFld2")->findText(QStringLiteral("Email")), 0)
        << "only the focused row is filled again";
    // This row starts without a value, the case where a refill could select its first entry and
    // store it by accident.
    focus("vgrLinkOrderFld");
    EXPECT_GE(combo("vgrLinkOrderFld")->findText(QStringLiteral("Email")), 0);
    EXPECT_EQ(customerId->LookupOrderBy(), QString());
    EXPECT_TRUE(grid()->isRowVisible(QStringLiteral("vgrParentTbl1")));
    QComboBox *parents = combo("vgrParentTbl1");
    // The list was loaded when customers was the only master: blank, orders and customers make 3.
    // The refill adds suppliers, which gives 4. The same combo box pointer is used before and
    // after, so the refill has to change the box in place.
    const int before = parents->count();
    focus("vgrParentTbl1");
    EXPECT_EQ(parents->count(), before + 1) << "the new relationship's master";
    EXPECT_GE(parents->findText(QStringLiteral("suppliers")), 0);
}

// Typing a filter greys both sort/search boxes; when the edit ends both options are false.
// Clearing display field #1 disables "Child lookup fields...".
TEST_F(LookupPanelTest, FilterGreysSortSearch)
{
    // Both options start as true, otherwise finding them false at the end would prove nothing.
    customerId->SetLookupAllowSortSearch(true);
    customerId->SetLookupTextSearch(true);
    open();
    select(QStringLiteral("orders"), QStringLiteral("CustomerID"));
    form->ShowLookupTable();
    EXPECT_FALSE(form->LookupSortSearchGreyed());
    auto *filter = grid()->editor(QStringLiteral("vgrLinkFilter"))->findChild<QLineEdit *>();
    ASSERT_NE(filter, nullptr);
    filter->setText(QStringLiteral("Country = 'DE'"));
    // Qt does not emit textEdited for setText, only for typing, so the signal is sent by hand. The
    // filter is stored and the boxes go grey on this signal, before the edit has ended.
    emit filter->textEdited(filter->text());
    EXPECT_EQ(customerId->LookupFilter(), QStringLiteral("Country = 'DE'"));
    EXPECT_TRUE(form->LookupSortSearchGreyed());
    // Only the end of the edit is checked for clearing the options. The boxes stay grey afterwards
    // because the filter is still not empty.
    emit filter->editingFinished();
    EXPECT_FALSE(customerId->LookupAllowSortSearch());
    EXPECT_FALSE(customerId->LookupTextSearch());
    EXPECT_TRUE(form->LookupSortSearchGreyed());

    QComboBox *display = combo("vgrLinkDispFld1");
    ASSERT_NE(display, nullptr);
    // Index 0 is the blank entry, so choosing it clears the display field as a user would.
    display->setCurrentIndex(0);
    EXPECT_EQ(customerId->DisplayField1(), QString());
    EXPECT_FALSE(form->dxBarBtnLookupAdvanced->isEnabled());
}

// The link-field check: a text link for a number field warns with message 9 (its own
// don't-show box silences it); a number link for a number field says nothing.
TEST_F(LookupPanelTest, LinkFieldTypeWarning)
{
    open();
    select(QStringLiteral("orders"), QStringLiteral("CustomerID"));
    form->ShowLookupTable();
    QComboBox *link = combo("vgrLinkFld");
    ASSERT_NE(link, nullptr);
    // The answer has to be queued before the index changes, because the change raises the message
    // at once. The second argument ticks the message's don't-show box.
    MessageService::testQueue().push(TQueuedAnswer(mrOk, true));
    link->setCurrentIndex(link->findText(QStringLiteral("Code")));
    ASSERT_EQ(MessageService::shownTexts().size(), 1);
    EXPECT_TRUE(
        MessageService::shownTexts().first().startsWith(QStringLiteral("Data types not matching")));
    EXPECT_EQ(customerId->LinkField(), QStringLiteral("Code")) << "the value is accepted";
    EXPECT_FALSE(ShowAgain::isOn(9));
    // Name is a text field like Code and would warn again; the count staying at 1 shows that the
    // ticked box took effect.
    link->setCurrentIndex(link->findText(QStringLiteral("Name")));
    EXPECT_EQ(MessageService::shownTexts().size(), 1) << "silenced";
    link->setCurrentIndex(link->findText(QStringLiteral("ID")));
    EXPECT_EQ(MessageService::shownTexts().size(), 1);
}

// "Allow add" on marks the lookup table's display fields; off leaves the marks; the filter
// notice comes once the fields are marked.
TEST_F(LookupPanelTest, AllowAddMarksAndKeeps)
{
    // A filter is set so that switching "Allow add" on has a reason to show its notice, the one
    // message counted below.
    customerId->SetLookupFilter(QStringLiteral("ID > 0"));
    open();
    select(QStringLiteral("orders"), QStringLiteral("CustomerID"));
    // The form's setter is called directly, with the option as text, so the panel need not be
    // shown.
    form->SetLookupAllowAdd(QStringLiteral("True"));
    EXPECT_TRUE(customerId->AllowAdd());
    EXPECT_TRUE(customers->AddOptionTarget());
    EXPECT_TRUE(customers->Fields()->ItemByName(QStringLiteral("Name"))->InAddOptionDialog());
    EXPECT_EQ(MessageService::shownTexts().size(), 1);
    form->SetLookupAllowAdd(QStringLiteral("False"));
    EXPECT_FALSE(customerId->AllowAdd());
    // Switching the option off changes only the field's own AllowAdd; the marks on the customers
    // table and its Name field stay as they were.
    EXPECT_TRUE(customers->AddOptionTarget());
    EXPECT_TRUE(customers->Fields()->ItemByName(QStringLiteral("Name"))->InAddOptionDialog());
    EXPECT_EQ(currentField(), QStringLiteral("CustomerID"));
}

// The veto of a property grid row: a refused value is not kept, not posted, and the row's
// editor keeps it for the user to correct (the file-name check uses it).
TEST_F(LookupPanelTest, RefusedValueKeepsTheEditor)
{
    auto *doc = builder.addField(*orders, QStringLiteral("doc"), 202, 200).get();
    doc->SetEditTag(QStringLiteral("FILE"));
    open();
    select(QStringLiteral("orders"), QStringLiteral("doc"));
    // A separate grid is used, not the panel, so the veto is tested on its own with only the
    // form's check plugged in.
    TPropertyGrid sheet;
    TPropertyRow row;
    row.name = QStringLiteral("vgrFileNameFld");
    row.kind = TPropertyRowKind::Text;
    sheet.addRow(row);
    sheet.setValue(row.name, QStringLiteral("doc"));
    QStringList posted;
    // Connected after the starting value is set, so the list holds only what an edit posts.
    QObject::connect(&sheet, &TPropertyGrid::rowValueChanged,
                     [&posted](const QString &, const QString &value) { posted << value; });
    // The check returns false to refuse a value. It is given only the value and relies on doc
    // being the form's current field, which select() arranged.
    sheet.setValueCheck([this](const QString &, const QString &value) {
        return form->vgrFileNameFldEditPropertiesValidate(value);
    });
    auto *edit = qobject_cast<QLineEdit *>(sheet.editor(row.name));
    ASSERT_NE(edit, nullptr);
    edit->setText(QStringLiteral("City"));
    emit edit->textEdited(edit->text());
    // Grid and editor now differ on purpose: the grid still holds doc while the editor shows City,
    // so the user can correct the text.
    EXPECT_EQ(sheet.value(row.name), QStringLiteral("doc"));
    EXPECT_TRUE(posted.isEmpty());
    EXPECT_EQ(edit->text(), QStringLiteral("City"));
    ASSERT_EQ(MessageService::shownTexts().size(), 1);
    EXPECT_TRUE(MessageService::shownTexts().first().startsWith(QStringLiteral("File name field")));
}

// Cancel of the child-field dialog stores nothing and still refreshes the Edit Tag column.
TEST_F(LookupPanelTest, ChildFieldsCancelRefreshes)
{
    open();
    select(QStringLiteral("orders"), QStringLiteral("Country"));
    QStandardItemModel *model = form->FieldGridModel();
    // Columns are found by name, so the test does not depend on their order in the grid.
    const int tagColumn = form->FieldGridIndex(QStringLiteral("colEditTag"));
    const int nameColumn = form->FieldGridIndex(QStringLiteral("colFieldName"));
    int cityRow = -1;
    for (int r = 0; r < model->rowCount(); ++r)
        if (model->item(r, nameColumn)->text() == QLatin1String("City"))
            cityRow = r;
    ASSERT_GE(cityRow, 0);
    // Spoils only the grid cell; the field's own tag is still SELECT. If the cell reads SELECT at
    // the end, the column was really refreshed.
    model->item(cityRow, tagColumn)->setText(QStringLiteral("stale"));
    // The answer must exist before the click, because the modal dialog holds up the click handler
    // until it closes. seen() then tells whether the callback ran at all; without it, expectations
    // inside a callback that never ran would pass unnoticed.
    TModalAnswer<TfrmChildField> answer([](TfrmChildField &dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Child Fields (Parent Field - Country)"));
        EXPECT_EQ(dialog.vgChildField->record(0).field, QStringLiteral("City"));
        EXPECT_GE(dialog.vgChildField->columnCount(), 4) << "a column per candidate";
        // A change is made before the reject, so that the link found intact afterwards shows the
        // cancel discarded it.
        dialog.RemoveCurrentField();
        dialog.reject();
    });
    form->dxBarBtnLookupAdvancedClick();
    EXPECT_TRUE(answer.seen());
    EXPECT_EQ(city->ParentField1(), QStringLiteral("Country"));
    EXPECT_EQ(model->item(cityRow, tagColumn)->text(), QStringLiteral("SELECT"));
    EXPECT_TRUE(form->ChildFieldForm.isNull());
}

// OK with a record naming a field that was dropped meanwhile writes nothing, names the
// field, and keeps the current object and field.
TEST_F(LookupPanelTest, ChildFieldsDroppedFieldWritesNothing)
{
    open();
    select(QStringLiteral("orders"), QStringLiteral("Country"));
    // Remembered instead of assumed, since SetUp gives Price no tag of its own.
    const QString priceTag = price->EditTag();
    TModalAnswer<TfrmChildField> answer([](TfrmChildField &dialog) {
        Fields::TChildRecord price;
        price.field = QStringLiteral("Price");
        price.editTag = QStringLiteral("RADIO");
        // Record 0 still holds City. Record 1 is valid and record 2 is not, so Price keeping its
        // old tag shows that all records are checked before the first is written.
        dialog.vgChildField->setRecord(1, price);
        Fields::TChildRecord gone;
        gone.field = QStringLiteral("Gone");
        dialog.vgChildField->setRecord(2, gone);
        dialog.accept();
    });
    form->dxBarBtnLookupAdvancedClick();
    EXPECT_TRUE(answer.seen());
    EXPECT_EQ(price->EditTag(), priceTag);
    EXPECT_EQ(city->ParentField1(), QStringLiteral("Country")) << "the former child stays linked";
    EXPECT_EQ(price->ParentField1(), QString());
    ASSERT_EQ(MessageService::shownTexts().size(), 1);
    EXPECT_TRUE(MessageService::shownTexts().first().contains(QStringLiteral("\"Gone\"")));
    EXPECT_EQ(currentObject(), QStringLiteral("orders"));
    EXPECT_EQ(currentField(), QStringLiteral("Country"));
}

// "Remove all fields" and OK: the former child loses its link; a new child gets the first
// empty slot and the settings of its record.
TEST_F(LookupPanelTest, ChildFieldsRemoveAllAndAdd)
{
    open();
    select(QStringLiteral("orders"), QStringLiteral("Country"));
    TModalAnswer<TfrmChildField> answer([this](TfrmChildField &dialog) {
        // The command belongs to the main form but acts on the open dialog, so it has to be called
        // from inside the callback.
        form->dxBarBtnRemoveAllChildFieldClick();
        Fields::TChildRecord child;
        child.field = QStringLiteral("Price");
        child.editTag = QStringLiteral("SELECT");
        child.lookupTable = QStringLiteral("customers");
        child.linkField = QStringLiteral("ID");
        child.filterField = QStringLiteral("Country");
        // The child goes into record 1 while record 0 stays empty after the removal, so OK must
        // pass over an empty record.
        dialog.vgChildField->setRecord(1, child);
        dialog.accept();
    });
    form->dxBarBtnLookupAdvancedClick();
    EXPECT_TRUE(answer.seen());
    EXPECT_EQ(city->ParentField1(), QString());
    // Price had no parent, so its first slot is free. The filter field goes into the slot of the
    // same number, which keeps parent and filter paired.
    EXPECT_EQ(price->ParentField1(), QStringLiteral("Country"));
    EXPECT_EQ(price->FilterField1(), QStringLiteral("Country"));
    EXPECT_EQ(price->LinkTable(), QStringLiteral("customers"));
    EXPECT_TRUE(price->ChildLookup());
    EXPECT_TRUE(MessageService::shownTexts().isEmpty());
}

// The auto-fill command refuses a field that cannot fill others; otherwise the dialog lists
// the other fields as targets (never the current one) and OK writes the pairs.
TEST_F(LookupPanelTest, AutoFillCommand)
{
    open();
    // City has an edit tag but no lookup table, so there is no source to fill other fields from.
    select(QStringLiteral("orders"), QStringLiteral("City"));
    form->vgrAutoFillEditPropertiesButtonClick();
    ASSERT_EQ(MessageService::shownTexts().size(), 1);
    EXPECT_TRUE(MessageService::shownTexts().first().startsWith(
        QStringLiteral("The current field has not been properly setup as parent field")));

    select(QStringLiteral("orders"), QStringLiteral("CustomerID"));
    // The two lists pair up by position: Country is filled from Country, and Price from Vanished.
    // Customers has no field Vanished, so OK drops the second pair from both lists and leaves
    // Country against Country.
    customerId->SetAutoFillTargetFields(QStringLiteral("Country||Price"));
    customerId->SetAutoFillSourceFields(QStringLiteral("Country||Vanished"));
    TModalAnswer<TfrmAutoFill> answer([](TfrmAutoFill &dialog) {
        QStringList targets;
        for (const Fields::TAutoFillRow &row : dialog.rows())
            targets << row.target;
        EXPECT_FALSE(targets.contains(QStringLiteral("CustomerID")));
        EXPECT_TRUE(targets.contains(QStringLiteral("Price")));
        dialog.accept();
    });
    form->vgrAutoFillEditPropertiesButtonClick();
    EXPECT_TRUE(answer.seen());
    EXPECT_EQ(customerId->AutoFillTargetFields(), QStringLiteral("Country"));
    EXPECT_EQ(customerId->AutoFillSourceFields(), QStringLiteral("Country"));
    EXPECT_EQ(currentField(), QStringLiteral("CustomerID"));
}

// Set Field Properties: Cancel applies nothing; OK applies the ticked rows to the selection.
TEST_F(LookupPanelTest, SetFieldPropertiesSheet)
{
    open();
    select(QStringLiteral("orders"), QStringLiteral("Country"));
    ASSERT_NE(form->dxBarBtnSetFieldProp, nullptr);
    const int nameColumn = form->FieldGridIndex(QStringLiteral("colFieldName"));
    QStandardItemModel *model = form->FieldGridModel();
    // Loading the grid may leave a row selected, and the sheet applies to every selected field, so
    // the selection is built from nothing.
    form->tlFields->selectionModel()->clearSelection();
    for (int r = 0; r < model->rowCount(); ++r) {
        const QString name = model->item(r, nameColumn)->text();
        if (name == QLatin1String("Country") || name == QLatin1String("City"))
            form->tlFields->selectionModel()->select(model->index(r, nameColumn),
                                                     QItemSelectionModel::Select |
                                                         QItemSelectionModel::Rows);
    }
    {
        // The block ends the first answer's life before the second is made, so each opening of the
        // sheet meets just one callback.
        TModalAnswer<TfrmSetting> answer([](TfrmSetting &sheet) {
            EXPECT_EQ(sheet.windowTitle(),
                      QStringLiteral("Set Field Properties for Selected Fields"));
            sheet.reject();
        });
        form->dxBarBtnSetFieldPropClick();
        EXPECT_TRUE(answer.seen());
    }
    // Shows that the cancel changed nothing, and also gives the starting value without which the
    // later false would mean little.
    EXPECT_TRUE(country->ShowOnList());
    TModalAnswer<TfrmSetting> answer([](TfrmSetting &sheet) {
        sheet.vgSetting->setValue(QStringLiteral("ShowOnList"), QStringLiteral("False"));
        // OK applies only ticked rows, and the row's image carries the tick, so it is set along
        // with the value.
        sheet.vgSetting->setRowImage(QStringLiteral("ShowOnList"), 1, QIcon());
        // Clicks the real button instead of calling accept(), so whatever the sheet does on OK
        // runs as well.
        sheet.DlgButtons->button(QDialogButtonBox::Ok)->click();
    });
    form->dxBarBtnSetFieldPropClick();
    EXPECT_TRUE(answer.seen());
    EXPECT_FALSE(country->ShowOnList());
    EXPECT_FALSE(city->ShowOnList());
    // Price was not selected, so it shows that the setting reaches the selected fields only and
    // not the whole table.
    EXPECT_TRUE(price->ShowOnList());
}

} // namespace
