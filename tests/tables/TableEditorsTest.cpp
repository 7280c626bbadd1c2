// The rules behind the tables grid's editors, the sort editor's lists, the filter editor's
// tokens and the Table Options rows, on projects built in memory.
#include "core/CommaText.h"
#include "database/DbTypes.h"
#include "model/ProjectBuilder.h"
#include "tables/TableEditors.h"
#include "tables/TableGridColumns.h"
#include "tables/TableOptionsRows.h"
#include "model/KTVError.h"

#include <gtest/gtest.h>

namespace {

using namespace Tables;

// QString goes through UTF-8 to std::string so that gtest compares it by content with a plain
// literal and prints it readably when a check fails.
std::string text(const QString &value)
{
    return value.toStdString();
}

// Catches a report row taking a filter, a custom view row typing a sort, or a category row
// taking a caption; the Reports and Custom Files category rows take no search default.
TEST(TableEditors, EditabilityFollowsTheRowClass)
{
    // The flag alone tells a category row from an object row: "Tables" appears below once with
    // false and once with true, and the two must give different answers.
    const TEditRow table{false, QStringLiteral("Tables")};
    const TEditRow report{false, QStringLiteral("Reports")};
    const TEditRow customView{false, QStringLiteral("Custom Views")};
    const TEditRow customFile{false, QStringLiteral("Custom Files")};
    const TEditRow tablesCategory{true, QStringLiteral("Tables")};
    const TEditRow reportsCategory{true, QStringLiteral("Reports")};
    const TEditRow filesCategory{true, QStringLiteral("Custom Files")};
    struct Case
    {
        const char *name;
        TEditRow row;
        QList<int> editable;
    };
    // Every case is checked against this whole list, so a column missing from its expected list
    // must be refused, not merely left untested.
    const QList<int> all{colTableCaption, colFilter, colTableSort, colTableSearchDefault,
                         colTableSearchFieldsPerRow};
    const Case cases[] = {
        {"table", table, all},
        {"report", report, {colTableCaption, colTableSort}},
        {"custom view",
         customView,
         {colTableCaption, colTableSearchDefault, colTableSearchFieldsPerRow}},
        {"custom file", customFile, {colTableCaption}},
        {"tables category", tablesCategory, {colTableSearchDefault, colTableSearchFieldsPerRow}},
        {"reports category", reportsCategory, {}},
        {"custom files category", filesCategory, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        for (int column : all)
            EXPECT_EQ(isCellEditable(c.row, column), c.editable.contains(column))
                << definition(column).name;
        // Neither column opens an editor on any of the seven rows. Generate is switched by a
        // click, which planClick decides.
        EXPECT_FALSE(isCellEditable(c.row, colTableName));
        EXPECT_FALSE(isCellEditable(c.row, colGenerate));
    }
}

// Catches a fields-per-row text that is not a number stored as 0, and a caption edit lost.
TEST(TableEditors, CellEditsStoreIntoTheObject)
{
    Model::ProjectBuilder builder;
    auto table = builder.addTable(QStringLiteral("orders"));
    table->SetTblExtSearchFldPerRow(3);
    // The text must be rejected before anything is assigned, so the 3 set above has to survive the
    // exception. A conversion that falls back to 0 on failure would break the next check.
    EXPECT_THROW(storeCellText(*table, colTableSearchFieldsPerRow, QStringLiteral("x")), KTVError);
    EXPECT_EQ(table->TblExtSearchFldPerRow(), 3);
    EXPECT_TRUE(storeCellText(*table, colTableSearchFieldsPerRow, QStringLiteral("5")));
    EXPECT_EQ(table->TblExtSearchFldPerRow(), 5);
    table->SetTblCaption(QStringLiteral("Orders"));
    // An empty text is a real edit: it clears the caption and still reports success. Treating
    // empty as "nothing to do" would leave "Orders" in place.
    EXPECT_TRUE(storeCellText(*table, colTableCaption, QString()));
    EXPECT_EQ(table->TblCaption(), QString());
    // Filter and search default are stored with the quotes typed around them; stripping the quotes
    // would change the expression.
    EXPECT_TRUE(storeCellText(*table, colFilter, QStringLiteral("\"a = 1\"")));
    EXPECT_EQ(table->TblFilter(), "\"a = 1\"");
    EXPECT_TRUE(storeCellText(*table, colTableSearchDefault, QStringLiteral("'x'")));
    EXPECT_EQ(table->TblBasicSearchDefault(), "'x'");
    // False means the column has no value that can be stored this way, unlike a bad number in an
    // editable column, which throws.
    EXPECT_FALSE(storeCellText(*table, colTableName, QStringLiteral("other")));
}

QStringList offeredNames(const TSortEditorLists &lists)
{
    QStringList names;
    for (const TOfferedField &field : lists.offered)
        names << field.name;
    return names;
}

// Catches a binary field offered, a crosstab summary field offered, a report offering fields it
// does not show, and group values that are not order × 256 + summary flag.
TEST(TableEditors, SortEditorListsOfferTheRightFields)
{
    Model::ProjectBuilder builder;
    auto table = builder.addTable(QStringLiteral("items"));
    // The types 205, 128 and 204 are the ones the lists have to leave out, while 3 and 202 stay.
    // The fields are interleaved so that the check also covers the order of those that remain.
    builder.addField(*table, QStringLiteral("id"), 3);
    builder.addField(*table, QStringLiteral("photo"), 205);
    builder.addField(*table, QStringLiteral("blob"), 128);
    builder.addField(*table, QStringLiteral("raw"), 204);
    builder.addField(*table, QStringLiteral("name"), 202);
    EXPECT_EQ(offeredNames(sortEditorLists(*table)), QStringList({"id", "name"}));
    // No field has a group level yet, so nothing may reach the group list.
    EXPECT_TRUE(sortEditorLists(*table).groupFields.isEmpty());

    auto report = builder.addTable(QStringLiteral("sales"), QStringLiteral("REPORT"));
    report->SetReportKind(QStringLiteral("summary"));
    const char *names[] = {"region", "year", "month", "day", "amount", "hidden"};
    for (const char *name : names)
        builder.addField(*report, QString::fromLatin1(name), 3);
    // The cast is unchecked, so the collection must hold KTVField objects. The report is captured
    // by reference and has to outlive the lambda.
    auto field = [&](const char *name) {
        return std::static_pointer_cast<KTVField>(
            report->Fields()->ItemByName(QString::fromLatin1(name)));
    };
    // This field differs from the others only in not being shown on the list, which is enough to
    // keep it out of the offer for a report.
    field("hidden")->SetShowOnList(false);
    // The order counts 1 for ascending and 2 for DESC, and a field without a sort order counts as
    // ascending. The value is order × 256, plus 1 with a summary: day gives 2 × 256 + 1 = 513. The
    // group level is not part of the number, as year has level 2 and still gives 257.
    field("region")->SetGroupLevel(1); // ascending, no summary: 256
    field("year")->SetGroupLevel(2);
    field("year")->SetShowGroupSummary(true); // 257
    field("month")->SetGroupLevel(3);
    field("month")->SetSortOrder(QStringLiteral("DESC")); // 512
    field("day")->SetGroupLevel(4);
    field("day")->SetSortOrder(QStringLiteral("DESC"));
    field("day")->SetShowGroupSummary(true); // 513
    // A sort position without a group level puts the field in the sort list instead. There the
    // value is the bare order, 1 for ascending, with no factor of 256.
    field("amount")->SetSortPosition(1);
    const TSortEditorLists lists = sortEditorLists(*report);
    EXPECT_EQ(offeredNames(lists), QStringList({"region", "year", "month", "day", "amount"}));
    EXPECT_EQ(text(lists.groupFields), "region=256,year=257,month=512,day=513");
    EXPECT_EQ(text(lists.sortFields), "amount=1");

    // The same report is asked again after its kind changes. Giving amount a value line makes it a
    // summary field, which a crosstab cannot offer for sorting although it still has a sort
    // position.
    report->SetReportKind(QStringLiteral("crosstab"));
    field("amount")->SetCrosstabValueLines(1);
    EXPECT_FALSE(offeredNames(sortEditorLists(*report)).contains("amount"));
}

// Catches a field kept sorted when the wizard's list leaves it out, and names with "=", ","
// or a blank that do not come back from the list.
TEST(TableEditors, SortListRoundTripsAndReplacesTheOrder)
{
    Model::ProjectBuilder builder;
    auto table = builder.addTable(QStringLiteral("odd"));
    // Three of the names hold a character that the list itself uses: "=" splits name from order,
    // "," splits entries, and a blank makes the entry need quotes.
    for (const char *name : {"a=b", "c,d", "e f", "plain"})
        builder.addField(*table, QString::fromLatin1(name), 202);
    auto field = [&](const char *name) {
        return table->Fields()->ItemByName(QString::fromLatin1(name));
    };
    // This field starts out sorted so that its absence from the new list has something to clear.
    field("plain")->SetSortPosition(1);
    field("plain")->SetSortOrder(QStringLiteral("ASC"));
    // The place in the list gives the position and the number gives the order. The first entry
    // "a&#61;b=2" splits at its only real "=", then the name is decoded to "a=b", giving position
    // 1 and DESC. The third entry is quoted as a whole, order included, because its name holds a
    // blank.
    applySortFields(*table, QStringLiteral("a&#61;b=2,c&#44;d=1,\"e f=2\""));
    EXPECT_EQ(field("a=b")->SortPosition(), 1);
    EXPECT_EQ(field("a=b")->SortOrder(), "DESC");
    EXPECT_EQ(field("c,d")->SortPosition(), 2);
    EXPECT_EQ(field("c,d")->SortOrder(), "ASC");
    EXPECT_EQ(field("e f")->SortPosition(), 3);
    // A field left out loses both settings. Clearing only the position would leave an old order
    // behind.
    EXPECT_EQ(field("plain")->SortPosition(), 0);
    EXPECT_EQ(field("plain")->SortOrder(), "");
    // Writing the list back must give the very text that was applied, so the encoding and the
    // quoting have to mirror what applySortFields reads.
    EXPECT_EQ(text(sortEditorLists(*table).sortFields), "a&#61;b=2,c&#44;d=1,\"e f=2\"");

    // An empty list is a valid order meaning "unsorted"; it must not be taken as "no change".
    applySortFields(*table, QString());
    for (const char *name : {"a=b", "c,d", "e f", "plain"})
        EXPECT_EQ(field(name)->SortPosition(), 0) << name;
    EXPECT_EQ(text(sortEditorLists(*table).sortFields), "");
}

// Catches a quote inside a name left single (it would end the identifier), and a PHP string
// made at the start whose "$" or "\" would change the PHP code.
TEST(TableEditors, FilterTokensQuoteForTheDatabase)
{
    // With atStart set, the token opens the filter and so has to be a complete PHP string, not
    // just a quoted identifier.
    struct Case
    {
        const char *name;
        TdbType type;
        const char *field;
        bool atStart;
        const char *expected;
    };
    // The closing quote inside a name is doubled: "a]b" becomes "[a]]b]" for SQL Server, while
    // ODBC adds no quotes and changes nothing. At the start, PHP escaping comes second, over the
    // finished identifier: for PostgreSQL a"b first becomes "a""b", and then each of its four
    // quotes gets a backslash inside the outer pair. Reversing the two steps would double the
    // wrong characters.
    const Case cases[] = {
        {"mysql", dbMySQL, "we`ird", false, "`we``ird`"},
        {"sql server", dbMSSQL, "a]b", false, "[a]]b]"},
        {"odbc", dbODBC, "a]b`c", false, "a]b`c"},
        {"postgresql", dbPostgreSQL, "say \"hi\"", false, "\"say \"\"hi\"\"\""},
        {"mysql at start", dbMySQL, "State", true, "\"`State`\""},
        {"quote at start", dbPostgreSQL, "a\"b", true, "\"\\\"a\\\"\\\"b\\\"\""},
        {"dollar and backslash", dbMySQL, "$x\\y", true, "\"`\\$x\\\\y`\""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(
            text(filterToken(QString::fromUtf8(c.field), Database::sqlQuote(c.type), c.atStart)),
            c.expected);
    }
}

// Catches blank lines kept around a filter and LF stored instead of CR LF.
TEST(TableEditors, FilterResultIsTrimmedWithCrLf)
{
    // Only the outer blanks go. The blank before the dot belongs to the second line and is kept,
    // and the single line break left inside becomes CR LF.
    EXPECT_EQ(text(filterResult(QStringLiteral("\n  \"a = 1\"\n . \"b\"\t\n\n"))),
              "\"a = 1\"\r\n . \"b\"");
    // The control character is trimmed along with the blanks, which QString::trimmed alone would
    // not do, so a text without visible content ends up empty.
    EXPECT_EQ(text(filterResult(QStringLiteral(" \x01\n "))), "");
    // Splitting on CR LF also checks the line ends, since a note with bare LF would come back as
    // one piece. The size is asserted because at(2) needs a third line.
    const QStringList note = filterNote().split(QStringLiteral("\r\n"));
    ASSERT_EQ(note.size(), 3);
    EXPECT_EQ(text(note.at(2)), "       \"`State` = \" . SqlValue($_GET[\"state\"])");
}

// The user table flag stays false here; a test that needs it sets it on the result.
TOptionKind kindOf(const char *type, const char *report = "")
{
    return {QString::fromLatin1(type), QString::fromLatin1(report), false};
}

// Catches rows shown for the wrong kind: the six kinds' views of the grid.
TEST(TableEditors, OptionRowsShownPerKind)
{
    const QStringList table = shownOptionRows(kindOf("TABLE"));
    EXPECT_TRUE(table.contains("vgrTblFilter"));
    EXPECT_TRUE(table.contains("vgrTableSort"));
    EXPECT_FALSE(table.contains("catReportSettings"));
    EXPECT_FALSE(table.contains("vgrOutputFolder"));
    EXPECT_FALSE(table.contains("vgrRegisterMultiPage"));
    // The position matters as well as the presence: this row has to follow the import row
    // directly.
    EXPECT_EQ(table.indexOf("vgrTblShowBlankListPage"), table.indexOf("vgrTblImport") + 1);

    const QStringList view = shownOptionRows(kindOf("CUSTOMVIEW"));
    EXPECT_FALSE(view.contains("vgrTableSort"));
    EXPECT_TRUE(view.contains("vgrTblFilter"));

    // Comparing whole lists fixes the order of the rows and the headings too. The dashboard list
    // further down has no "catSearch", so a heading goes when its rows do.
    EXPECT_EQ(
        shownOptionRows(kindOf("REPORT", "summary")),
        QStringList({"catGeneral", "vgrTableName", "vgrTblGen", "vgrTblCaption", "vgrTableSort",
                     "vgrTblDefault", "catSearch", "vgrTblExtendedBasicSearch",
                     "vgrTblExtSearchFldPerRow", "catReportSettings", "vgrTblExportPageBreakCount",
                     "vgrTblShowReport", "vgrTblRptShowDetails", "vgrTblRptShowPageTotal",
                     "vgrTblRptShowGrandTotal", "vgrTblRptShowSummaryView",
                     "vgrShowCompactSummaryFooter", "vgrShowGroupHeaderAsRow",
                     "vgrTblShowBlankListPage"}));
    const QStringList crosstab = shownOptionRows(kindOf("REPORT", "crosstab"));
    EXPECT_TRUE(crosstab.contains("vgrTblRowSum"));
    EXPECT_FALSE(crosstab.contains("vgrTblRptShowDetails"));
    EXPECT_FALSE(crosstab.contains("vgrTblRptShowSummaryView"));
    EXPECT_EQ(
        shownOptionRows(kindOf("REPORT", "dashboard")),
        QStringList({"catGeneral", "vgrTableName", "vgrTblGen", "vgrTblCaption", "vgrTblDefault"}));
    EXPECT_EQ(shownOptionRows(kindOf("REPORT", "custom")),
              QStringList({"catGeneral", "vgrTableName", "vgrTblGen", "vgrTblCaption",
                           "vgrOutputFolder", "vgrIncludeFiles", "vgrTblDefault"}));

    // Only the flag differs from the plain table above, so it alone must bring in the registration
    // rows.
    TOptionKind users = kindOf("TABLE");
    users.isUserTable = true;
    EXPECT_TRUE(shownOptionRows(users).contains("vgrRegisterMultiPage"));
    EXPECT_TRUE(shownOptionRows(users).contains("vgrReturnOnRegister"));
    // The row table is asked directly, so a row that is defined but must stay hidden for a summary
    // report is tested by its own rule. The std::string makes this a comparison of text.
    for (const TOptionRow &row : tableOptionRows())
        EXPECT_FALSE(row.name == std::string("vgrTblGenReport") &&
                     isOptionRowShown(row, kindOf("REPORT", "summary")));
}

// Catches a caption in another letter case not stored as its key, and other text changed.
TEST(TableEditors, ReturnPagesAndSearchTypes)
{
    // Captions match in any letter case, but only as a whole: "List Page (Grid-Edit)" must not
    // stop at "List Page". Text that is no caption passes through unchanged, so a custom address
    // survives.
    EXPECT_EQ(text(CaptionToReturnPage(QStringLiteral("list page"))), "_LIST");
    EXPECT_EQ(text(CaptionToReturnPage(QStringLiteral("List Page (Grid-Edit)"))), "_GRIDEDIT");
    EXPECT_EQ(text(CaptionToReturnPage(QStringLiteral("orderslist.php?x=1"))),
              "orderslist.php?x=1");
    EXPECT_EQ(text(ReturnPageToCaption(QStringLiteral("_view"))), "View Page");
    EXPECT_EQ(text(ReturnPageToCaption(QStringLiteral("https://example.org/"))),
              "https://example.org/");
    EXPECT_EQ(text(searchTypeCaption(QStringLiteral("OR"))), "Any word");
    EXPECT_EQ(text(searchTypeCaption(QStringLiteral("AND"))), "All words");
    // Unlike the return page keys, search types are matched by exact case, so "or" is unknown and
    // falls back to the default caption.
    EXPECT_EQ(text(searchTypeCaption(QStringLiteral("or"))), "Exact match");
    EXPECT_EQ(text(searchTypeOfCaption(QStringLiteral("Any word"))), "OR");
    EXPECT_EQ(text(searchTypeOfCaption(QStringLiteral("All words"))), "AND");
    EXPECT_EQ(text(searchTypeOfCaption(QStringLiteral("Exact match"))), "");
    // Part of a caption is not enough; unknown text gives the same empty type as "Exact match".
    EXPECT_EQ(text(searchTypeOfCaption(QStringLiteral("any"))), "");
}

// Catches a second default object kept, and the rows read through a name the model lacks.
TEST(TableEditors, OneDefaultAndEveryOptionByName)
{
    Model::ProjectBuilder builder;
    auto a = builder.addTable(QStringLiteral("a"));
    // Two names differ only in letter case, so a comparison that ignores case would leave both of
    // them as default.
    auto b = builder.addTable(QStringLiteral("B"));
    auto c = builder.addTable(QStringLiteral("b"));
    a->SetTblDefault(true);
    b->SetTblDefault(true);
    c->SetTblDefault(true);
    clearOtherDefaults(*builder.project()->Database(), QStringLiteral("b"));
    EXPECT_FALSE(a->TblDefault());
    EXPECT_FALSE(b->TblDefault());
    EXPECT_TRUE(c->TblDefault());

    for (const TOptionRow &row : tableOptionRows()) {
        const QString option = optionOfRow(QString::fromLatin1(row.name));
        // A row without an option has no property behind it to read or write.
        if (option.isEmpty())
            continue;
        SCOPED_TRACE(row.name);
        // The object is an ordinary table, yet every option has to be readable on it, including
        // those of rows shown only for reports. An invalid value means the name is unknown to the
        // model.
        const QVariant before = a->Property(option);
        EXPECT_TRUE(before.isValid());
        // The new value suits the editor: a check is inverted, a number goes up by 2 and other
        // options take a word. Each branch is wrapped in QVariant because the conditional needs
        // one common type.
        const QVariant changed = row.editor == TOptionEditor::Check ? QVariant(!before.toBool())
                                 : row.editor == TOptionEditor::Spin
                                     ? QVariant(before.toInt() + 2)
                                     : QVariant(QStringLiteral("Pills"));
        a->SetProperty(option, changed);
        // Comparing as text allows the property to keep its own type, so a number 5 equals a
        // stored "5".
        EXPECT_EQ(a->Property(option).toString(), changed.toString());
    }
}

} // namespace
