/*
 * Drives the main form's fields grid with clicks, typing and combo choices, and checks that its
 * cells, the project model and the shown messages agree. Data comes from a model built in memory
 * or from a real SQLite file that the form connects to; a test then loads a table and addresses
 * cells by field and column name. Helpers focus a cell first and work on the editor the grid then
 * puts there. Messages pile up in a shared service, so tests clear them before expecting silence.
 * One test goes further and generates a PHP site from the edited project to inspect its list page.
 */
#include "app/MainForm.h"

#include "ui/MessageService.h"
#include "ui/ShowAgainMessages.h"
#include "model/ProjectBuilder.h"
#include "model/Root.h"
#include "platform/BandHeader.h"
#include "platform/BandedTreeGrid.h"
#include "platform/SettingsStore.h"
#include "tests/fields/FieldsTestSupport.h"
#include "tests/main/MainWindowFixture.h"
#include "tests/main/TestEnvironment.h"

#include <QAction>
#include <QStyleOptionViewItem>
#include <QApplication>
#include <QPainter>
#include <QImage>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QMenu>
#include <QSpinBox>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace {

// The form and the settings folder come from the base fixture. Several helpers contain ASSERT
// macros, and a failed one ends the helper only: the test body goes on, with the failure recorded.
class FieldGridTest : public TMainWindowTest
{
protected:
    // Puts a model built in memory behind the form, for tests that need particular field types or
    // flags but no database file.
    void open(Model::ProjectBuilder &builder) { FieldsTestSupport::openShop(*form, builder); }

    // A real SQLite database, read by the model's connection as the Database tab does it.
    void connectSqlite(const QStringList &statements)
    {
        const QString file = settings.filePath(QStringLiteral("shop.db"));
        {
            // The connection has its own name so that the default connection stays untouched. The
            // inner block destroys the database and query objects before removeDatabase, because
            // Qt warns about a connection still in use when handles to it are alive.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"),
                                                        QStringLiteral("grid-fixture"));
            db.setDatabaseName(file);
            ASSERT_TRUE(db.open());
            QSqlQuery query(db);
            for (const QString &statement : statements)
                ASSERT_TRUE(query.exec(statement)) << statement.toStdString();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("grid-fixture"));
        // The order matters: Connect works on the project NewProject has just made, and the form
        // is given that project only after the connection is known to have worked.
        form->ROOT()->NewProject(QStringLiteral("shop"));
        KTVConnectValues values;
        values.dbType = QStringLiteral("SQLITE");
        // SQLite is reached by its file path, so no host, port or user is set.
        values.dbPhyPath = file;
        values.dbConnectMethod = QStringLiteral("DIRECT");
        form->ROOT()->Connect(values);
        ASSERT_EQ(form->ROOT()->Project()->LastError(), QString());
        form->SetPROJECT(form->ROOT()->Project());
        form->SetDatabaseName(QStringLiteral("shop"));
        form->TabDatabaseShow();
        form->BrowseData();
    }

    QStandardItemModel *model() const { return form->FieldGridModel(); }
    int column(const char *name) const { return form->FieldGridIndex(QString::fromLatin1(name)); }
    // Finds the row by field name and returns -1 when there is none. Tests use this both to check
    // the order of the rows and to see whether a field has a row at all.
    int row(const QString &field) const
    {
        for (int r = 0; r < model()->rowCount(); ++r) {
            if (model()->item(r, column("colFieldName"))->text() == field)
                return r;
        }
        return -1;
    }
    QString cell(const QString &field, const char *name) const
    {
        const int r = row(field);
        // The test for -1 has to come first, as the model returns a null item for a row that does
        // not exist.
        return r < 0 ? QStringLiteral("<no row>") : model()->item(r, column(name))->text();
    }
    // Makes the cell current and returns its index. The editor helpers depend on this step, since
    // they ask the grid for the widget at the index right afterwards. For an unknown field the
    // index is invalid and no cell becomes current.
    QModelIndex focus(const QString &field, const char *name) const
    {
        const QModelIndex index = model()->index(row(field), column(name));
        form->tlFields->setCurrentIndex(index);
        return index;
    }
    // A left click on a check-box cell, as the grid reports it.
    void click(const QString &field, const char *name)
    {
        const QModelIndex index = focus(field, name);
        // Emitting the signal directly skips hit testing, so the grid need not be visible or
        // scrolled to the cell. Whether the click is accepted is left to the form's handler.
        emit form->tlFields->cellMouseUp(index, QString::fromLatin1(name));
    }
    // Typing into the cell's own editor.
    void type(const QString &field, const char *name, const QString &text)
    {
        const QModelIndex index = focus(field, name);
        QWidget *editor = form->tlFields->indexWidget(index);
        ASSERT_NE(editor, nullptr) << name;
        // Some cells use a plain line edit and others a widget that contains one, so the child is
        // searched for only when the cast fails.
        auto *edit = qobject_cast<QLineEdit *>(editor);
        if (!edit)
            edit = editor->findChild<QLineEdit *>();
        ASSERT_NE(edit, nullptr);
        // The old text is removed before typing, so the result is exactly the given text. Return
        // then finishes the edit, which the reminders about default values depend on.
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Return);
    }
    // Focuses the cell as a side effect and returns null when its editor is not a combo box, so
    // callers check the result before using it.
    QComboBox *combo(const QString &field, const char *name)
    {
        return qobject_cast<QComboBox *>(form->tlFields->indexWidget(focus(field, name)));
    }
    void choose(const QString &field, const char *name, const QString &text)
    {
        QComboBox *box = combo(field, name);
        ASSERT_NE(box, nullptr) << name;
        // findText gives -1 for a text that is not in the list. Stopping there keeps a missing
        // choice from being taken for a cleared one, because index -1 means no selection.
        const int i = box->findText(text);
        ASSERT_GE(i, 0) << text.toStdString();
        box->setCurrentIndex(i);
        // setCurrentIndex does not emit activated, which Qt keeps for choices made by the user, so
        // the signal is sent by hand to make this count as one.
        emit box->activated(i);
    }
    // Looks the table up in the form's current project on every call. After a project has been
    // reopened it therefore returns the new objects, while pointers fetched earlier still refer to
    // the old ones.
    KTVTablePtr table(const QString &name) const
    {
        return form->PROJECT()->Database()->TableByName(name);
    }
    KTVFieldPtr field(const QString &tableName, const QString &name) const
    {
        return table(tableName)->Fields()->ItemByName(name);
    }
    QStringList shownTexts() const { return MessageService::shownTexts(); }
    // A band counts as shown when at least one of its columns is visible. Columns are matched to
    // the band by its caption, and captions change with report mode: band 2 is "List Page" for a
    // table and "Report Page" for a report. The number stays the same, so tests pass numbers.
    bool bandShown(int band) const
    {
        for (int c = 0; c < form->tlFields->columns().size(); ++c) {
            if (form->tlFields->columns().at(c).band == form->tlFields->bands().at(band) &&
                !form->tlFields->isColumnHidden(c))
                return true;
        }
        return false;
    }
};

// One column for each kind of type the grid treats differently. The order matters, since the
// loading test expects row r to hold column r. The second table gives the header menu test another
// object to switch to.
const QStringList sqliteFixture{
    QStringLiteral("CREATE TABLE items (id INTEGER PRIMARY KEY, name VARCHAR(40) NOT NULL, price "
                   "NUMERIC(10,2), "
                   "added DATE, photo BLOB, note TEXT, flag BOOLEAN)"),
    QStringLiteral("CREATE TABLE empty_one (x INTEGER)"),
};

// Catches wrong data type texts or sizes per column type, a key without its image and tick,
// search cells offered for a binary field, or the rows out of the field order.
TEST_F(FieldGridTest, LoadsTheColumnsOfASqliteTable)
{
    connectSqlite(sqliteFixture);
    form->LoadFieldGrid(QStringLiteral("items"), true);
    ASSERT_EQ(model()->rowCount(), 7);
    // The tick cells have three states: "True", "False" and empty, where empty means that the
    // setting does not apply. A date cannot be a key, so its key cell is empty, while the text
    // field name could be one and shows "False".
    const struct
    {
        const char *field;
        const char *dataType;
        const char *size;
        const char *key;
        const char *quickSearch;
    } expected[] = {
        {"id", "4-Byte integer (adInteger)", "", "True", "False"},
        {"name", "String (Unicode) (adVarWChar)", "40", "False", "True"},
        {"price", "Numeric (adNumeric)", "", "False", "False"},
        {"added", "Date (adDBDate)", "", "", "False"},
        {"photo", "Binary value (adLongVarBinary)", "", "", ""},
        {"note", "Memo (Unicode) (adLongVarWChar)", "", "", "True"},
        {"flag", "Boolean (adBoolean)", "", "", ""},
    };
    for (int r = 0; r < 7; ++r) {
        SCOPED_TRACE(expected[r].field);
        const QString name = QString::fromLatin1(expected[r].field);
        EXPECT_EQ(row(name), r);
        EXPECT_EQ(cell(name, "colDataType"), QString::fromLatin1(expected[r].dataType));
        EXPECT_EQ(cell(name, "colSize"), QString::fromLatin1(expected[r].size));
        EXPECT_EQ(cell(name, "colPrimaryKey"), QString::fromLatin1(expected[r].key));
        EXPECT_EQ(cell(name, "colQuickSearch"), QString::fromLatin1(expected[r].quickSearch));
    }
    // The first cell of a row carries its image number next to its text: 38 for the key field and
    // 8 for an ordinary one. The check-box test expects the number to become 38 when a field is
    // made a key.
    EXPECT_EQ(model()->item(row(QStringLiteral("id")), 0)->data(Qt::UserRole + 1).toInt(), 38);
    EXPECT_EQ(model()->item(row(QStringLiteral("name")), 0)->data(Qt::UserRole + 1).toInt(), 8);
    // For the binary field all the search cells must be blank, and the operator cell must also
    // refuse editing; a blank cell alone could still open an editor.
    for (const char *search :
         {"colSearch", "colExtendedSearch", "colSearchOperator", "colSearchOperator2",
          "colSearchDefaultValue", "colSearchDefaultValue2"})
        EXPECT_EQ(cell(QStringLiteral("photo"), search), QString()) << search;
    EXPECT_FALSE(
        model()->item(row(QStringLiteral("photo")), column("colSearchOperator"))->isEditable());
    EXPECT_TRUE(
        model()->item(row(QStringLiteral("name")), column("colSearchOperator"))->isEditable());
    EXPECT_EQ(cell(QStringLiteral("name"), "colViewTag"), QStringLiteral("FORMATTED TEXT"));
    // The first row is focused and is the model's current field.
    ASSERT_NE(form->GetCurrentField(), nullptr);
    EXPECT_EQ(form->GetCurrentField()->Name(), QStringLiteral("id"));
}

// Catches the bands and columns of a table's fields shown for a report (or the other way
// round), or the captions of report mode left behind when a table is loaded after a report.
TEST_F(FieldGridTest, SummaryReportShowsReportMode)
{
    Model::ProjectBuilder builder;
    // The builder names the fields after their table: this gives table1 with table1_f1, table1_f2
    // and table1_f3, names that other tests rely on.
    builder.addTables(1, 3);
    auto report = builder.addTable(QStringLiteral("sales"), QStringLiteral("REPORT"));
    report->SetReportKind(QStringLiteral("summary"));
    builder.addField(*report, QStringLiteral("region"), 202, 20);
    open(builder);
    TBandedTreeGrid *grid = form->tlFields;

    form->LoadFieldGrid(QStringLiteral("sales"), true);
    EXPECT_TRUE(form->FieldGridReportMode());
    EXPECT_EQ(grid->bands().at(2), QStringLiteral("Report Page"));
    EXPECT_EQ(grid->bands().at(7), QStringLiteral("Report (Extended Search)"));
    EXPECT_EQ(grid->columns().at(column("colList")).caption, QStringLiteral("Show"));
    // Bands 3 to 6 belong to table mode only and band 8 to report mode only, so each load has to
    // hide one group and show the other.
    for (int band : {3, 4, 5, 6})
        EXPECT_FALSE(bandShown(band)) << band;
    EXPECT_TRUE(bandShown(8));
    for (const char *hidden : {"colPageNo", "colAutoUpdateValue", "colExport", "colAggregate",
                               "colQuickSearch", "colSearch"})
        EXPECT_TRUE(grid->isColumnHidden(column(hidden))) << hidden;

    // The same grid is reused without being rebuilt, so every caption and hidden column changed
    // for the report must be set back by this load.
    form->LoadFieldGrid(QStringLiteral("table1"), true);
    EXPECT_FALSE(form->FieldGridReportMode());
    EXPECT_EQ(grid->bands().at(2), QStringLiteral("List Page"));
    EXPECT_EQ(grid->bands().at(7), QStringLiteral("Advanced Search Page"));
    EXPECT_EQ(grid->columns().at(column("colList")).caption, QStringLiteral("List"));
    for (int band : {3, 4, 5, 6})
        EXPECT_TRUE(bandShown(band)) << band;
    EXPECT_FALSE(bandShown(8));
    EXPECT_FALSE(grid->isColumnHidden(column("colPageNo")));
    EXPECT_TRUE(grid->isColumnHidden(column("colCaption")));
    // The band header is asked separately, because it has its own list of captions that could stay
    // behind when the grid's list changes.
    EXPECT_EQ(grid->bandHeader()->bandCaptions().at(2), QStringLiteral("List Page"));
}

// Catches typed values that never reach the model, a page number stored as text, or values
// that do not survive saving and reopening the project.
TEST_F(FieldGridTest, EditedCellsWriteTheModelAndSurviveSaveAndReopen)
{
    Model::ProjectBuilder builder;
    builder.addTables(1, 3);
    open(builder);
    form->LoadFieldGrid(QStringLiteral("table1"), true);
    const QString f = QStringLiteral("table1_f2");
    type(f, "colCaption", QStringLiteral("Customer name"));
    type(f, "colTitle", QStringLiteral("Name of the customer"));
    type(f, "colDefaultValue", QStringLiteral("'unknown'"));
    type(f, "colWidth", QStringLiteral("120px"));
    type(f, "colSearchDefaultValue", QStringLiteral("'A'"));
    // The page number is edited in a spin box, not in a bare line edit, so the helper for typing
    // is not used. Setting the value must reach the model by itself, as no Return key follows.
    auto *spin = qobject_cast<QSpinBox *>(form->tlFields->indexWidget(focus(f, "colPageNo")));
    ASSERT_NE(spin, nullptr);
    spin->setValue(3);
    choose(f, "colSearchOperator", QStringLiteral("STARTS WITH"));
    choose(f, "colSearchOperator2", QStringLiteral("<>"));

    // Finished edits of default values remind that they are PHP expressions.
    EXPECT_TRUE(shownTexts().join('\n').contains(
        QLatin1String("'Default value' is a valid PHP expression")));
    EXPECT_TRUE(shownTexts().join('\n').contains(
        QLatin1String("'Search default value' is a valid PHP expression")));

    const QString file = settings.filePath(QStringLiteral("shop.qrx"));
    ASSERT_TRUE(form->ROOT()->SaveProject(file)) << form->PROJECT()->LastError().toStdString();
    // Clearing the project between saving and opening makes sure that the values checked below
    // come from the file and not from objects still in memory.
    form->ROOT()->ClearProject();
    ASSERT_TRUE(form->ROOT()->OpenProject(file, false));
    // The form holds its own reference to the project, so it has to be given the reopened one
    // before field() looks anything up.
    form->SetPROJECT(form->ROOT()->Project());
    const KTVFieldPtr reopened = field(QStringLiteral("table1"), f);
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(reopened->Caption(), QStringLiteral("Customer name"));
    EXPECT_EQ(reopened->Title(), QStringLiteral("Name of the customer"));
    EXPECT_EQ(reopened->DefaultValue(), QStringLiteral("'unknown'"));
    EXPECT_EQ(reopened->ColumnWidth(), QStringLiteral("120px"));
    EXPECT_EQ(reopened->SearchDefault(), QStringLiteral("'A'"));
    EXPECT_EQ(reopened->PageNo(), 3);
    EXPECT_EQ(reopened->SearchOperator(), QStringLiteral("STARTS WITH"));
    EXPECT_EQ(reopened->SearchOperator2(), QStringLiteral("<>"));
}

// Catches operator lists built for the wrong field (the editor opens before the row's focus
// handler runs) or an Operator 2 list that keeps BETWEEN.
TEST_F(FieldGridTest, OperatorListsFollowTheFocusedField)
{
    Model::ProjectBuilder builder;
    auto t = builder.addTable(QStringLiteral("t"));
    builder.addField(*t, QStringLiteral("flag"), 11);
    // The two fields differ in type and in whether they may be null, so the wrong field's list
    // would differ visibly from the expected one.
    builder.addField(*t, QStringLiteral("name"), 202, 20)->SetNotNull(true);
    open(builder);
    form->LoadFieldGrid(QStringLiteral("t"), true);
    QComboBox *box = combo(QStringLiteral("name"), "colSearchOperator");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->count(), 12);
    EXPECT_EQ(box->itemText(11), QStringLiteral("ENDS WITH"));
    // Focus moves from the row of name to the row of flag, so a list built from the previously
    // focused field would show the text operators here.
    box = combo(QStringLiteral("flag"), "colSearchOperator2");
    ASSERT_NE(box, nullptr);
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items << box->itemText(i);
    // The empty first entry stands for no second operator. The form's own list must equal what the
    // combo box offers.
    EXPECT_EQ(items, (QStringList{QString(), "USER SELECT", "=", "<>", "IS NULL", "IS NOT NULL"}));
    EXPECT_EQ(form->SearchOperator2Items(), items);
}

// Catches a refused Edit Tag stored anyway or left in the cell, a cleared tag on an Edit-page
// field accepted, or FILE on a text field without its own file-name field and the reminder.
TEST_F(FieldGridTest, EditTagChoicesGoThroughTheAcceptanceRule)
{
    Model::ProjectBuilder builder;
    auto t = builder.addTable(QStringLiteral("t"));
    builder.addField(*t, QStringLiteral("qty"), 3);
    builder.addField(*t, QStringLiteral("doc"), 202, 200);
    open(builder);
    form->LoadFieldGrid(QStringLiteral("t"), true);
    const KTVFieldPtr qty = field(QStringLiteral("t"), QStringLiteral("qty"));
    // The starting tag is remembered instead of being written out, so the test does not depend on
    // which tag a new integer field gets.
    const QString before = qty->EditTag();

    choose(QStringLiteral("qty"), "colEditTag", QStringLiteral("FILE"));
    EXPECT_EQ(qty->EditTag(), before);
    // The model's "NO" is shown as an empty cell, so the expected text is translated before the
    // comparison.
    EXPECT_EQ(cell(QStringLiteral("qty"), "colEditTag"), before == "NO" ? QString() : before);
    EXPECT_TRUE(shownTexts().contains(
        QStringLiteral("The Edit Tag value \"FILE\" is not applicable to the field \"qty\".")));

    MessageService::clearTest();
    choose(QStringLiteral("qty"), "colEditTag", QStringLiteral("TEXTAREA"));
    EXPECT_EQ(qty->EditTag(), QStringLiteral("TEXTAREA"));
    EXPECT_TRUE(MessageService::shown().isEmpty());

    // The refusal of an empty tag depends on the field being on the Edit page, so this is made
    // certain first. Otherwise the missing message could have another cause.
    ASSERT_TRUE(qty->ShowOnEdit());
    choose(QStringLiteral("qty"), "colEditTag", QString());
    EXPECT_TRUE(shownTexts().contains(
        QStringLiteral("The Edit Tag value \"\" is not applicable to the field \"qty\".")));
    // A refusal has to restore the last accepted value, TEXTAREA, and not the tag the field had at
    // the start.
    EXPECT_EQ(qty->EditTag(), QStringLiteral("TEXTAREA"));
    EXPECT_EQ(cell(QStringLiteral("qty"), "colEditTag"), QStringLiteral("TEXTAREA"));

    choose(QStringLiteral("doc"), "colEditTag", QStringLiteral("FILE"));
    const KTVFieldPtr doc = field(QStringLiteral("t"), QStringLiteral("doc"));
    EXPECT_EQ(doc->EditTag(), QStringLiteral("FILE"));
    // With no file-name field set beforehand, accepting FILE on a text field makes the field its
    // own file-name field.
    EXPECT_EQ(doc->FileNameField(), QStringLiteral("doc"));
    EXPECT_TRUE(shownTexts().join('\n').contains(QLatin1String("\"Upload folder\" setting")));
}

// Catches an aggregate not stored when it does not apply, or no error then.
TEST_F(FieldGridTest, AggregateOnATextFieldIsStoredThenReported)
{
    Model::ProjectBuilder builder;
    builder.addTables(1, 2);
    open(builder);
    form->LoadFieldGrid(QStringLiteral("table1"), true);
    // Unlike an Edit Tag, an aggregate that does not apply is kept: the model holds TOTAL and the
    // message comes on top. The same choice on table1_f1 below must pass silently.
    choose(QStringLiteral("table1_f2"), "colAggregate", QStringLiteral("TOTAL"));
    EXPECT_EQ(field(QStringLiteral("table1"), QStringLiteral("table1_f2"))->Aggregate(),
              QStringLiteral("TOTAL"));
    EXPECT_TRUE(shownTexts().contains(QStringLiteral(
        "The aggregate value \"TOTAL\" is not applicable to the field \"table1_f2\".")));
    MessageService::clearTest();
    choose(QStringLiteral("table1_f1"), "colAggregate", QStringLiteral("TOTAL"));
    EXPECT_TRUE(MessageService::shown().isEmpty());
}

// Catches check-box clicks that change the cell but not the model (or the reverse), a
// refused click that changes something, the view notice on the wrong clicks, or a key list
// that gets a name twice or loses the last key without the warning.
TEST_F(FieldGridTest, CheckBoxCellsWriteTheModel)
{
    Model::ProjectBuilder builder;
    // The object type matters here: ticking Add on a field of a view brings up the notice checked
    // further down.
    auto v = builder.addTable(QStringLiteral("v"), QStringLiteral("VIEW"));
    builder.addField(*v, QStringLiteral("id"), 3)->SetIsPrimaryKey(true);
    // The key list spells the name "ID" while the field is called "id", so later steps also show
    // that names are matched without regard to case.
    v->SetPrimaryKey(QStringLiteral("ID"));
    builder.addField(*v, QStringLiteral("name"), 202, 20);
    // Attributes of 0 make the field not updatable, so its Add cell is empty and refuses clicks.
    builder.addField(*v, QStringLiteral("calc"), 202, 20)->SetAttributes(0);
    builder.addField(*v, QStringLiteral("day"), 133);
    open(builder);
    form->LoadFieldGrid(QStringLiteral("v"), true);
    const KTVFieldPtr name = field(QStringLiteral("v"), QStringLiteral("name"));
    const KTVFieldPtr calc = field(QStringLiteral("v"), QStringLiteral("calc"));

    click(QStringLiteral("name"), "colList");
    EXPECT_EQ(cell(QStringLiteral("name"), "colList"), QStringLiteral("False"));
    EXPECT_FALSE(name->ShowOnList());
    click(QStringLiteral("name"), "colList");
    EXPECT_TRUE(name->ShowOnList());
    EXPECT_TRUE(MessageService::shown().isEmpty());

    EXPECT_EQ(cell(QStringLiteral("calc"), "colAdd"), QString());
    click(QStringLiteral("calc"), "colAdd");
    EXPECT_EQ(cell(QStringLiteral("calc"), "colAdd"), QString());
    EXPECT_TRUE(shownTexts().contains(QStringLiteral("This field is not updatable.")));

    MessageService::clearTest();
    // The model is changed behind the grid's back, so the cell has to be refreshed before the
    // click. Passing false refreshes the existing rows in place.
    name->SetShowOnAdd(false);
    form->LoadFieldGrid(QStringLiteral("v"), false);
    click(QStringLiteral("name"), "colAdd");
    EXPECT_TRUE(name->ShowOnAdd());
    // Exactly one message is expected for ticking the box. Unticking it below must stay silent,
    // since the notice concerns turning Add on.
    ASSERT_EQ(MessageService::shown().size(), 1);
    EXPECT_TRUE(MessageService::shown().at(0).text.startsWith(
        QLatin1String("Databases usually do not allow")));
    MessageService::clearTest();
    click(QStringLiteral("name"), "colAdd");
    EXPECT_FALSE(name->ShowOnAdd());
    EXPECT_TRUE(MessageService::shown().isEmpty());

    // A date field is refused as a key, and the stored list must come through the refused click
    // unchanged.
    click(QStringLiteral("day"), "colPrimaryKey");
    EXPECT_TRUE(
        shownTexts().contains(QStringLiteral("This field should not be used as primary key.")));
    EXPECT_EQ(table(QStringLiteral("v"))->PrimaryKey(), QStringLiteral("ID"));

    MessageService::clearTest();
    click(QStringLiteral("name"), "colPrimaryKey");
    EXPECT_TRUE(name->IsPrimaryKey());
    // The new key is appended, so "ID" becomes "ID,name" with the old spelling kept.
    EXPECT_EQ(table(QStringLiteral("v"))->PrimaryKey(), QStringLiteral("ID,name"));
    EXPECT_EQ(model()->item(row(QStringLiteral("name")), 0)->data(Qt::UserRole + 1).toInt(), 38);
    // Unticking id must remove the entry "ID" despite the different case, leaving "name". One key
    // remains, so the warning must not appear yet; it comes with the next click, which empties the
    // list.
    click(QStringLiteral("id"), "colPrimaryKey");
    EXPECT_FALSE(shownTexts().join('\n').contains(QLatin1String("If no primary key is defined")));
    EXPECT_EQ(table(QStringLiteral("v"))->PrimaryKey(), QStringLiteral("name"));
    click(QStringLiteral("name"), "colPrimaryKey");
    EXPECT_TRUE(shownTexts().contains(QStringLiteral(
        "If no primary key is defined, only add/list/search page will be generated.")));
    EXPECT_EQ(table(QStringLiteral("v"))->PrimaryKey(), QString());
    EXPECT_FALSE(name->IsPrimaryKey());
}

// Catches "Select all" ticking fields the setting cannot apply to, or leaving their cells.
TEST_F(FieldGridTest, SelectAllOnAddTicksOnlyUpdatableFields)
{
    Model::ProjectBuilder builder;
    auto t = builder.addTable(QStringLiteral("t"));
    builder.addField(*t, QStringLiteral("a"), 202, 20)->SetShowOnAdd(false);
    auto b = builder.addField(*t, QStringLiteral("b"), 202, 20);
    // Both fields start with Add off. Only this one is not updatable, so a command that ticks rows
    // without checking would show up on b.
    b->SetAttributes(0);
    b->SetShowOnAdd(false);
    open(builder);
    form->LoadFieldGrid(QStringLiteral("t"), true);
    focus(QStringLiteral("a"), "colAdd");
    // Prepares the menu for the column it would open on, which decides whether its commands are
    // enabled. It has to run before the action is triggered, as a disabled QAction ignores
    // trigger().
    form->FieldGridPopupMenuPopup(column("colAdd"));
    QAction *selectAll =
        form->FieldGridPopupMenu->findChild<QAction *>(QStringLiteral("FieldGridSelectall"));
    ASSERT_NE(selectAll, nullptr);
    EXPECT_TRUE(selectAll->isEnabled());
    selectAll->trigger();
    EXPECT_EQ(cell(QStringLiteral("a"), "colAdd"), QStringLiteral("True"));
    EXPECT_TRUE(field(QStringLiteral("t"), QStringLiteral("a"))->ShowOnAdd());
    // An empty cell, not "False", shows that b was left out because the setting does not apply to
    // it.
    EXPECT_EQ(cell(QStringLiteral("b"), "colAdd"), QString());
    EXPECT_FALSE(field(QStringLiteral("t"), QStringLiteral("b"))->ShowOnAdd());

    // The same action object is used again: preparing the menu for a column without check boxes
    // must disable it.
    form->FieldGridPopupMenuPopup(column("colDataType"));
    EXPECT_FALSE(selectAll->isEnabled());
}

// Catches unsupported fields put into the fields grid, a missing row or tab for them, or the
// tab left visible for an object without any.
TEST_F(FieldGridTest, UnsupportedFieldsGoToTheirOwnTab)
{
    Model::ProjectBuilder builder;
    auto t = builder.addTable(QStringLiteral("t"));
    builder.addField(*t, QStringLiteral("id"), 3)->SetIsPrimaryKey(true);
    auto odd = builder.addField(*t, QStringLiteral("odd"), 132, 16);
    // The type code alone does not decide this; the flag marks the field as one for the separate
    // tab.
    odd->SetSupported(false);
    builder.addTable(QStringLiteral("plain"));
    builder.addField(*builder.project()->database()->tables()->table(QStringLiteral("plain")),
                     QStringLiteral("x"), 3);
    open(builder);
    // The first child under the root holds the tables, in the order they were added, so child 0 is
    // t and child 1 is plain.
    QTreeWidgetItem *tables = form->TreeView1()->topLevelItem(0)->child(0);
    form->TreeView1()->setCurrentItem(tables->child(0));
    // Delivers events posted by the selection at once, as no event loop is running between the
    // selection and the checks.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(model()->rowCount(), 1);
    ASSERT_EQ(form->UnSupFieldGrid->topLevelItemCount(), 1);
    QTreeWidgetItem *item = form->UnSupFieldGrid->topLevelItem(0);
    EXPECT_EQ(item->text(0), QStringLiteral("odd"));
    EXPECT_EQ(item->text(1), QStringLiteral("User-defined variable (adUserDefined)"));
    EXPECT_EQ(item->text(2), QStringLiteral("16"));
    const int tab = form->PageControl1->indexOf(form->TabUnsupFields);
    EXPECT_TRUE(form->PageControl1->isTabVisible(tab));

    // Going to an object without unsupported fields must empty the list as well as hide the tab,
    // or the row of t would remain behind it.
    form->TreeView1()->setCurrentItem(tables->child(1));
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(form->UnSupFieldGrid->topLevelItemCount(), 0);
    EXPECT_FALSE(form->PageControl1->isTabVisible(tab));
}

// Catches a refresh in place that crashes or skips a field that has no row yet.
TEST_F(FieldGridTest, RefreshInPlaceGivesANewFieldItsRow)
{
    Model::ProjectBuilder builder;
    auto t = builder.addTable(QStringLiteral("t"));
    builder.addField(*t, QStringLiteral("a"), 3);
    open(builder);
    form->LoadFieldGrid(QStringLiteral("t"), true);
    ASSERT_EQ(model()->rowCount(), 1);
    // The field is added after the grid was loaded, so it has no row when the refresh in place
    // reaches it. The caption change checks that rows already there are updated in the same pass.
    builder.addField(*t, QStringLiteral("extra"), 3);
    field(QStringLiteral("t"), QStringLiteral("a"))->SetCaption(QStringLiteral("A!"));
    form->LoadFieldGrid(QStringLiteral("t"), false);
    EXPECT_EQ(model()->rowCount(), 2);
    EXPECT_GE(row(QStringLiteral("extra")), 0);
    EXPECT_EQ(cell(QStringLiteral("a"), "colCaption"), QStringLiteral("A!"));
}

// Catches a focused row that does not become the model's current field, a status bar or tree
// left on the previous field, or the tree reloading the grid while following it.
TEST_F(FieldGridTest, FocusKeepsTreeAndStatusBarInStep)
{
    Model::ProjectBuilder builder;
    builder.addTables(1, 3);
    open(builder);
    QTreeWidgetItem *tableNode = form->TreeView1()->topLevelItem(0)->child(0)->child(0);
    // The table is selected in the tree instead of being loaded directly, so the tree starts on
    // the table node and has to move to the field.
    form->TreeView1()->setCurrentItem(tableNode);
    QCoreApplication::sendPostedEvents();
    focus(QStringLiteral("table1_f3"), "colCaption");
    EXPECT_EQ(form->GetCurrentField()->Name(), QStringLiteral("table1_f3"));
    EXPECT_EQ(form->StatusPanelText(3), QStringLiteral("table1_f3"));
    ASSERT_NE(form->TreeView1()->currentItem(), nullptr);
    EXPECT_EQ(form->TreeView1()->currentItem()->text(0), QStringLiteral("table1_f3"));
    // The current row is checked last, because a reload caused by the tree's move would have put
    // the focus back on the first row.
    EXPECT_EQ(form->tlFields->currentIndex().row(), row(QStringLiteral("table1_f3")));
}

// Catches the caption and title buttons doing nothing silently, and the detail report button
// offered to a field that cannot have one.
TEST_F(FieldGridTest, ButtonsSayWhatTheyCannotDoYet)
{
    Model::ProjectBuilder builder;
    builder.addTables(1, 2);
    open(builder);
    form->LoadFieldGrid(QStringLiteral("table1"), true);
    // The button handlers work on the focused field, so a cell of table1_f2 is made current before
    // they are called.
    focus(QStringLiteral("table1_f2"), "colTitle");
    form->colTitlePropertiesButtonClick();
    // Not multi-language: the editor says why it cannot open (the kinds each button opens:
    // tests/settings/OptionPagesCaptionsTest.cpp).
    ASSERT_EQ(MessageService::shown().size(), 1);
    EXPECT_TRUE(MessageService::shown().at(0).text.startsWith("Multi-Language is not enabled."));
    MessageService::clearTest();
    form->colDetailReportPropertiesButtonClick();
    // Comparing the whole list also rules out a second message.
    EXPECT_EQ(shownTexts(), QStringList{QStringLiteral("This field cannot have detail report.")});
}

} // namespace

namespace {

// Catches the first click on an editable cell opening an editor without the keyboard focus, so
// that the text typed next goes nowhere (or only to the grid's search).
TEST_F(FieldGridTest, FirstClickOnACellLetsTheTypedTextReachItsEditor)
{
    connectSqlite(sqliteFixture);
    form->show();
    form->activateWindow();
    // Keyboard focus is given only within the active window, so the focus checks below mean
    // nothing before this has succeeded.
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    // Focus starts in the tree, so the click itself has to bring it to the cell's editor.
    form->TreeView1()->setFocus();
    form->TreeView1()->setCurrentItem(form->FindObjectNode(table(QStringLiteral("items")), false));
    QCoreApplication::sendPostedEvents();
    form->PageControl1->setCurrentWidget(form->TabFields);
    ASSERT_EQ(form->GetCurrentTable()->TblName(), QStringLiteral("items"));
    const struct
    {
        const char *column;
        const char *typed;
        bool toTheGrid; // the keys go to the grid, which hands them to the editor
    } cases[] = {
        {"colWidth", "12", false}, {"colDefaultValue", "abc", true}, {"colTitle", "Cost", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.column);
        const QModelIndex index = model()->index(row(QStringLiteral("name")), column(c.column));
        // A click at coordinates needs the cell inside the viewport, and the columns tested may
        // lie beyond its right edge.
        form->tlFields->scrollTo(index);
        const QString before = index.data().toString();
        QTest::mouseClick(form->tlFields->viewport(), Qt::LeftButton, {},
                          form->tlFields->visualRect(index).center());
        // Stops at once if the click landed on another cell, since every later check would then
        // look at the wrong editor.
        ASSERT_EQ(form->tlFields->currentIndex(), index);
        QWidget *editor = form->tlFields->indexWidget(index);
        ASSERT_NE(editor, nullptr);
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        // The focus may sit on the editor itself or on a widget inside it, such as the line edit
        // of a cell with a button.
        EXPECT_TRUE(QApplication::focusWidget() == editor ||
                    editor->isAncestorOf(QApplication::focusWidget()));
        // In the colDefaultValue case the keys go to the grid although the editor has the focus,
        // which covers the path where the grid passes them on.
        QTest::keyClicks(c.toTheGrid ? static_cast<QWidget *>(form->tlFields)
                                     : QApplication::focusWidget(),
                         QString::fromLatin1(c.typed));
        auto *edit = qobject_cast<QLineEdit *>(editor);
        if (!edit)
            edit = editor->findChild<QLineEdit *>();
        ASSERT_NE(edit, nullptr);
        // The typed text must follow the old one. If the first key were lost, or the old text
        // replaced, the two strings would differ.
        EXPECT_EQ(edit->text(), before + QString::fromLatin1(c.typed));
        // No Return key is sent, so this shows that the model follows the editor while typing.
        EXPECT_EQ(model()->index(index.row(), index.column()).data().toString(),
                  before + QString::fromLatin1(c.typed));
    }
}

// Catches a check cell that does not apply to its field (Primary Key of a date or a Boolean)
// drawn as a partly ticked box, or drawn like an active unticked one.
TEST_F(FieldGridTest, InapplicableCheckCellIsDrawnEmptyAndInactive)
{
    connectSqlite(sqliteFixture);
    form->LoadFieldGrid(QStringLiteral("items"), true);
    // Draws a single cell through the grid's own delegate into an image, so the result depends
    // neither on the window nor on scrolling.
    const auto paint = [&](const QString &field) {
        QImage image(40, 22, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        QStyleOptionViewItem option;
        option.initFrom(form->tlFields);
        option.rect = image.rect();
        option.widget = form->tlFields;
        // Replaces the state taken over from the grid, such as focus or mouse-over, so that two
        // images can differ only because of their cells.
        option.state = QStyle::State_Enabled;
        form->tlFields->itemDelegate()->paint(&painter, option,
                                              model()->index(row(field), column("colPrimaryKey")));
        return image;
    };
    // The middle of the box: the tick of "True" and the dash of the partial state are drawn there.
    const auto markedCentre = [](const QImage &image) {
        // The image is 40 by 22 pixels with its centre near (20, 11). The scan covers x 17 to 23
        // and y 8 to 13, small enough to stay inside the outline of the box, and one pixel darker
        // than mid-grey counts as a mark.
        for (int x = 17; x <= 23; ++x)
            for (int y = 8; y <= 13; ++y)
                if (qGray(image.pixel(x, y)) < 128)
                    return true;
        return false;
    };
    // These two checks fix the starting point: added has an empty cell and name an unticked one,
    // so the images compared below stand for different states.
    ASSERT_EQ(cell(QStringLiteral("added"), "colPrimaryKey"), QString());
    ASSERT_EQ(cell(QStringLiteral("name"), "colPrimaryKey"), QStringLiteral("False"));
    // Shows first that the scan finds a real tick. Without this, a scan aimed at the wrong place
    // would let the checks for no mark pass.
    ASSERT_TRUE(markedCentre(paint(QStringLiteral("id")))) << "a ticked box is seen";
    for (const char *field : {"added", "flag"}) {
        SCOPED_TRACE(field);
        const QImage empty = paint(QString::fromLatin1(field));
        EXPECT_FALSE(markedCentre(empty)) << "no tick, no partial state";
        // Having no mark is not enough, since an active unticked box has none either; the two
        // pictures must also differ.
        EXPECT_NE(empty, paint(QStringLiteral("name"))) << "drawn apart from an active box";
    }
}

// Catches a fields grid whose header menu cannot show the Caption column, or forgets it when the
// next object's fields are loaded.
TEST_F(FieldGridTest, HeaderMenuShowsTheCaptionColumn)
{
    connectSqlite(sqliteFixture);
    form->LoadFieldGrid(QStringLiteral("items"), true);
    const int caption = column("colCaption");
    ASSERT_TRUE(form->tlFields->isColumnHidden(caption));
    // Preparing the menu for a column also lists the commands that show or hide columns, so it has
    // to happen before the search for "Caption".
    form->FieldGridPopupMenuPopup(column("colFieldName"));
    QAction *shown = nullptr;
    for (QAction *command : form->FieldGridPopupMenu->actions()) {
        if (command->text() == QStringLiteral("Caption"))
            shown = command;
    }
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->isCheckable());
    shown->trigger();
    EXPECT_FALSE(form->tlFields->isColumnHidden(caption));
    // Loading another object sets the columns up again, and the user's choice has to outlast that.
    form->LoadFieldGrid(QStringLiteral("empty_one"), true);
    EXPECT_FALSE(form->tlFields->isColumnHidden(caption));
    // The same command works as a switch, so triggering it again hides the column.
    shown->trigger();
    EXPECT_TRUE(form->tlFields->isColumnHidden(caption));
}

// Catches column captions and band captions cut when an object is selected in the tree (the
// grid keeps its 100-pixel start widths), and names or types wider than their column.
TEST_F(FieldGridTest, SelectingAnObjectFitsTheColumnsAndBands)
{
    // The name is made long enough to outgrow the start width, so a grid that never fits its
    // columns fails here.
    connectSqlite({QStringLiteral("CREATE TABLE long_names (a_rather_long_field_name_for_a_column "
                                  "INTEGER PRIMARY KEY, b VARCHAR(20))")});
    form->resize(1400, 800);
    form->show();
    QTreeWidgetItem *tables = form->TreeView1()->topLevelItem(0)->child(0);
    form->TreeView1()->setCurrentItem(tables->child(0));
    QCoreApplication::sendPostedEvents();
    TBandedTreeGrid *grid = form->tlFields;
    // Cells and header may use different fonts, so each text is measured with the metrics of the
    // place it is drawn in.
    const QFontMetrics metrics(grid->font());
    const QFontMetrics headerMetrics(grid->header()->font());
    for (const char *name : {"colFieldName", "colDataType"}) {
        SCOPED_TRACE(name);
        const int c = column(name);
        EXPECT_GE(grid->columnWidth(c), headerMetrics.horizontalAdvance(
                                            model()->headerData(c, Qt::Horizontal).toString()));
        for (int r = 0; r < model()->rowCount(); ++r)
            EXPECT_GE(grid->columnWidth(c), metrics.horizontalAdvance(model()->item(r, c)->text()));
    }
    const QList<QRect> bands = grid->bandHeader()->bandRects();
    for (int b = 0; b < bands.size(); ++b) {
        // A band with a null rectangle takes up no space, so there is no width to compare with its
        // caption.
        if (bands.at(b).isNull())
            continue;
        SCOPED_TRACE(grid->bands().at(b).toStdString());
        EXPECT_GE(bands.at(b).width(), headerMetrics.horizontalAdvance(grid->bands().at(b)));
    }
}

// The grid over a SQLite table shows its fields; with VARNISTO_SCREENS_DIR set it is also
// saved as a picture to look at.
TEST_F(FieldGridTest, ScreenOfTheGrid)
{
    connectSqlite(sqliteFixture);
    form->resize(1400, 800);
    form->show();
    QTreeWidgetItem *tables = form->TreeView1()->topLevelItem(0)->child(0);
    form->TreeView1()->setCurrentItem(tables->child(0));
    QCoreApplication::sendPostedEvents();
    form->PageControl1->setCurrentWidget(form->TabFields);
    // Lets the tab change and the layout finish, so that the visibility check and the picture show
    // the final state.
    QCoreApplication::processEvents();
    EXPECT_TRUE(form->tlFields->isVisible());
    EXPECT_GT(form->tlFields->model()->rowCount(), 0);
    if (!TestEnvironment::screensFolder().isEmpty())
        TestEnvironment::saveScreen(*form, QStringLiteral("fields-grid-sqlite.png"));
}

} // namespace

#include "model/GenerationScript.h"
#include "tests/main/BuildTreePath.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace {

// Runs a program in the given folder, waits up to two minutes and returns its output as text. The
// exit code goes out through the pointer, with -1 for a crash, where QProcess has no meaningful
// code to give.
QString runTool(const QString &program, const QStringList &arguments, const QString &folder,
                int *exitCode)
{
    QProcess process;
    // Merging the channels puts error output into the returned text, so the assertions can print
    // the reason for a failure. It has to be set before the process starts.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setWorkingDirectory(folder);
    process.start(program, arguments);
    process.waitForFinished(120000);
    *exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return QString::fromUtf8(process.readAll());
}

// Catches grid settings that never reach the generated application: a caption set in the model
// and a field taken off the list page with its check-box cell, as the list page shows them.
TEST_F(FieldGridTest, CaptionAndListCellReachTheGeneratedListPage)
{
    // The test needs both tools, so a machine without them skips it instead of failing.
    if (QStandardPaths::findExecutable(QStringLiteral("php")).isEmpty() ||
        QStandardPaths::findExecutable(QStringLiteral("node")).isEmpty())
        GTEST_SKIP() << "node and php are needed to generate and run the application";
    const QString generator = buildTreePath(VARNISTO_BUILD_FOLDER) +
                              QStringLiteral("/node/node_modules/varnisto/varnisto.js");
    // Unlike the tools, the generator belongs to the build tree, so its absence is a failure and
    // not a reason to skip.
    ASSERT_TRUE(QFileInfo::exists(generator)) << generator.toStdString();
    const QString dbFile = settings.filePath(QStringLiteral("shop.db"));
    {
        QSqlDatabase db =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("e2e-fixture"));
        db.setDatabaseName(dbFile);
        ASSERT_TRUE(db.open());
        QSqlQuery query(db);
        ASSERT_TRUE(query.exec(QStringLiteral(
            "CREATE TABLE people (id INTEGER PRIMARY KEY, name TEXT, secret TEXT)")));
        // The value of the secret column is a text found nowhere else, so its absence from the
        // page proves that the column was left out.
        ASSERT_TRUE(query.exec(
            QStringLiteral("INSERT INTO people (name, secret) VALUES ('Aino', 'hush-hush')")));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("e2e-fixture"));

    Model::ProjectBuilder builder;
    // The model is built by hand instead of being read from the file, so its table and field names
    // must match the CREATE statement above.
    auto people = builder.addTable(QStringLiteral("people"));
    builder.addField(*people, QStringLiteral("id"), 3, 0, true)->SetIsPrimaryKey(true);
    people->SetPrimaryKey(QStringLiteral("id"));
    builder.addField(*people, QStringLiteral("name"), 202, 50);
    builder.addField(*people, QStringLiteral("secret"), 202, 50);
    open(builder);
    const QString site = settings.filePath(QStringLiteral("site"));
    // The builder's model knows nothing of the SQLite file, so the path is set here for the
    // generated site to open it.
    form->PROJECT()->Database()->SetDbPhyPath(dbFile);
    form->PROJECT()->SetTemplateFile(buildTreePath(VARNISTO_BUILD_FOLDER) +
                                     QStringLiteral("/tpl20210.zip"));
    form->PROJECT()->SetProjectFolder(site + QLatin1Char('/'));

    form->LoadFieldGrid(QStringLiteral("people"), true);
    // The caption is set in the model and the list setting by a click on its cell, so both ways of
    // changing a field are followed to the generated page.
    field(QStringLiteral("people"), QStringLiteral("name"))
        ->SetCaption(QStringLiteral("Given name"));
    click(QStringLiteral("secret"), "colList");
    ASSERT_FALSE(field(QStringLiteral("people"), QStringLiteral("secret"))->ShowOnList());

    const QString script = form->ROOT()->CreateGenerationScript();
    ASSERT_FALSE(script.isEmpty()) << form->PROJECT()->LastError().toStdString();
    int exitCode = -1;
    const QString generated =
        runTool(QStringLiteral("node"), {generator, script}, settings.path(), &exitCode);
    // The script is removed as soon as node has finished and before the exit code is checked,
    // because a failed ASSERT would leave the function and keep the script on disk.
    Model::removeGenerationScript(script);
    ASSERT_EQ(exitCode, 0) << generated.toStdString();
    // Run from the command line, the page is written to standard output. PHP errors go to the
    // error channel, which runTool merges into the same text, so they turn up in the failure
    // message.
    const QString page = runTool(QStringLiteral("php"),
                                 {QStringLiteral("-d"), QStringLiteral("display_errors=stderr"),
                                  QStringLiteral("peoplelist.php")},
                                 site, &exitCode);
    ASSERT_EQ(exitCode, 0) << page.toStdString();
    // The caption must appear as a whole header cell, which shows that it replaced the field name
    // there.
    EXPECT_TRUE(page.contains(QLatin1String("<th>Given name</th>"))) << page.toStdString();
    EXPECT_TRUE(page.contains(QLatin1String("Aino")));
    // The search includes the angle brackets, so it looks for the word as the full content of an
    // element and is not misled by "secret" inside an attribute or a script.
    EXPECT_FALSE(page.contains(QLatin1String(">secret<")));
    EXPECT_FALSE(page.contains(QLatin1String("hush-hush")));
}

} // namespace
