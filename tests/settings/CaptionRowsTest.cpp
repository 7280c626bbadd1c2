// The multi-language property editor's rows per kind, built from the model without widgets,
// and storing, resetting and marking a kind's phrases.
#include "settings/CaptionRows.h"

#include "model/Charts.h"
#include "model/ProjectBuilder.h"
#include "model/Root.h"

#include <gtest/gtest.h>

namespace {

using Settings::TCaptionRow;

QStringList captions(const std::vector<TCaptionRow> &rows)
{
    QStringList list;
    for (const TCaptionRow &row : rows)
        list << row.caption;
    return list;
}

const TCaptionRow *find(const std::vector<TCaptionRow> &rows, const QString &caption)
{
    for (const TCaptionRow &row : rows)
        if (row.caption == caption)
            return &row;
    return nullptr;
}

class CaptionRowsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        root = std::static_pointer_cast<Model::Root>(CoKTV::Create());
        Model::ProjectBuilder builder(QStringLiteral("rows"));
        // Objects added out of kind order: the editor lists them by kind, then database order.
        builder.addTable(QStringLiteral("r_cross"), QStringLiteral("REPORT"))
            ->SetReportKind(QStringLiteral("crosstab"));
        auto view = builder.addTable(QStringLiteral("v_orders"), QStringLiteral("VIEW"));
        builder.addField(*view, QStringLiteral("id"), 3);
        auto orders = builder.addTable(QStringLiteral("orders"));
        for (const char *name : {"id", "customer", "total", "state"})
            builder.addField(*orders, QString::fromLatin1(name), 202, 50);
        builder.addTable(QStringLiteral("r_dash"), QStringLiteral("REPORT"))
            ->SetReportKind(QStringLiteral("dashboard"));
        builder.addTable(QStringLiteral("cv_top"), QStringLiteral("CUSTOMVIEW"));
        auto customers = builder.addTable(QStringLiteral("customers"));
        builder.addField(*customers, QStringLiteral("CustomerName"), 202, 50);
        customers->SetTblCaption(QStringLiteral("Customers"));
        orders->charts()->add(QStringLiteral("sales"));
        const auto fields = orders->fields();
        fields->ItemByName("customer")->SetPageNo(2);
        fields->ItemByName("total")->SetPageNo(3);
        fields->ItemByName("id")->SetCaption(QStringLiteral("Order no."));
        // The second entry has three parts: it gives no row but keeps its number.
        fields->ItemByName("state")->SetUserValues(
            QStringLiteral("\"o\",\"Open\"|\"x\",\"y\",\"z\"|\"c\",\"Closed\""));
        root->adoptProject(builder.build());
        languages = {TLangProp{QStringLiteral("en-US"), QStringLiteral("English"), {}, true},
                     TLangProp{QStringLiteral("de-DE"), QStringLiteral("German"), {}, true}};
    }

    std::vector<TCaptionRow> rows(int kind)
    {
        return Settings::buildCaptionRows(*root, kind, languages);
    }
    KTVLanguage &language() { return *root->Project()->Language(); }

    std::shared_ptr<Model::Root> root;
    QList<TLangProp> languages;
};

// Catches objects listed in database order instead of kind by kind, and report icons by kind.
TEST_F(CaptionRowsTest, TableCaptionsGoKindByKind)
{
    const auto list = rows(1);
    EXPECT_EQ(captions(list),
              (QStringList{"orders", "customers", "v_orders", "cv_top", "r_cross", "r_dash"}));
    EXPECT_EQ(list.at(4).icon, Settings::TRowIcon::Crosstab);
    EXPECT_EQ(list.at(5).icon, Settings::TRowIcon::Dashboard);
    ASSERT_EQ(list.at(0).cells.size(), 2);
    EXPECT_EQ(list.at(0).cells.at(1),
              (Settings::TCellProp{"orders", QString(), "TblCaption", "de-DE"}));
}

// Catches a phrase not shown over the fallback, and the fallback missing where there is none.
TEST_F(CaptionRowsTest, FieldCaptionsShowPhraseElseOwnValue)
{
    language().SetFieldPhrase("de-DE", "orders", "id", "FldCaption", "Bestellnr.");
    const auto list = rows(2);
    const TCaptionRow *orders = find(list, "orders");
    ASSERT_NE(orders, nullptr);
    ASSERT_EQ(captions(orders->children), (QStringList{"id", "customer", "total", "state"}));
    EXPECT_EQ(orders->children.at(0).values, (QStringList{"Order no.", "Bestellnr."}));
    EXPECT_TRUE(orders->cells.isEmpty());
}

// Catches page rows that do not follow the highest page number, and charts of objects without
// any listed.
TEST_F(CaptionRowsTest, PagesAndCharts)
{
    const auto pages = rows(15);
    ASSERT_EQ(captions(pages), QStringList{"orders"});
    EXPECT_EQ(captions(pages.at(0).children), (QStringList{"Page 1", "Page 2", "Page 3"}));
    EXPECT_EQ(pages.at(0).children.at(2).values, (QStringList{"Page 3", "Page 3"}));
    EXPECT_EQ(pages.at(0).children.at(2).cells.at(0).PropId, "TblPageCaption3");
    const auto charts = rows(11);
    ASSERT_EQ(captions(charts), QStringList{"orders"});
    EXPECT_EQ(charts.at(0).children.at(0).cells.at(0),
              (Settings::TCellProp{"orders", "sales", "ChartXAxisName", "en-US"}));
}

// Catches a page number beyond the fields' count taking the other pages with it (1 and 5 on two
// fields are one page, not none), and the multi-page test on page numbers alike.
TEST(CaptionRowsPageCount, OnlyPageNumbersWithinTheFieldCountCount)
{
    const struct
    {
        const char *name;
        QList<int> pages;
        int count;
        bool multiPage;
    } cases[] = {
        {"zero one two", {0, 1, 2}, 2, true},
        {"all on three", {3, 3, 3}, 3, false},
        {"one and five on two fields", {1, 5}, 1, true},
        {"below zero", {-1, 1}, 1, true},
        {"no fields", {}, 0, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Model::ProjectBuilder builder(QStringLiteral("pages"));
        auto table = builder.addTable(QStringLiteral("t"));
        for (int i = 0; i < c.pages.size(); ++i)
            builder.addField(*table, QStringLiteral("f%1").arg(i), 202, 10);
        for (int i = 0; i < c.pages.size(); ++i)
            table->fields()->ItemByName(QStringLiteral("f%1").arg(i))->SetPageNo(c.pages.at(i));
        EXPECT_EQ(Settings::GetPageCount(*table), c.count);
        EXPECT_EQ(Settings::IsMultiPage(*table), c.multiPage);
    }
}

// Catches user-value entries numbered by rows instead of entries.
TEST_F(CaptionRowsTest, UserValuesKeepTheirEntryNumbers)
{
    const auto list = rows(6);
    const TCaptionRow *orders = find(list, "orders");
    ASSERT_NE(orders, nullptr);
    ASSERT_EQ(captions(orders->children), QStringList{"state"});
    const auto &values = orders->children.at(0).children;
    ASSERT_EQ(captions(values), (QStringList{"o", "c"}));
    EXPECT_EQ(values.at(0).cells.at(0).PropId, "FldTagCaption1");
    EXPECT_EQ(values.at(1).cells.at(0).PropId, "FldTagCaption3");
    EXPECT_EQ(values.at(1).values.at(0), "Closed");
    EXPECT_TRUE(orders->children.at(0).cells.isEmpty());
}

// Catches an item under a hidden parent shown at the top level or at all.
TEST_F(CaptionRowsTest, HiddenMenuParentHidesItsChildren)
{
    KTVProject &project = *root->Project();
    KTVMenuItemValues item;
    item.id = 9001;
    item.text = "Shown";
    item.group = true;
    ASSERT_TRUE(project.AddMenuItem(item));
    item.id = 9002;
    item.text = "Hidden";
    item.show = false;
    ASSERT_TRUE(project.AddMenuItem(item));
    item.id = 9003;
    item.text = "Under hidden";
    item.parentId = 9002;
    item.show = true;
    ASSERT_TRUE(project.AddMenuItem(item));
    item.id = 9004;
    item.text = "Under shown";
    item.parentId = 9001;
    ASSERT_TRUE(project.AddMenuItem(item));
    const auto list = rows(9);
    const TCaptionRow *shown = find(list, "Shown");
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(captions(shown->children), QStringList{"Under shown"});
    EXPECT_EQ(shown->cells.at(0).PropId, "9001");
    EXPECT_EQ(find(list, "Hidden"), nullptr);
    EXPECT_EQ(find(list, "Under hidden"), nullptr);
}

// Catches a store that writes only the edited cells, and reset going past the first numbered
// tag without phrases.
TEST_F(CaptionRowsTest, StoreEveryCellAndResetStopsAtAGap)
{
    auto list = rows(1);
    list.at(0).values[1] = QStringLiteral("Bestellungen");
    Settings::storeCaptionRows(language(), 1, list);
    EXPECT_EQ(language().TablePhrase("de-DE", "orders", "TblCaption"), "Bestellungen");
    EXPECT_EQ(language().TablePhrase("en-US", "customers", "TblCaption"), "Customers");
    // A cell whose fallback is empty stores nothing.
    EXPECT_EQ(language().TablePhrase("en-US", "orders", "TblCaption"), "");
    EXPECT_TRUE(Settings::kindHasPhrases(language(), 1));

    for (const char *tag : {"FldTagCaption1", "FldTagCaption2", "FldTagCaption4"})
        language().SetFieldPhrase("de-DE", "orders", "state", QString::fromLatin1(tag), "x");
    Settings::resetKindPhrases(language(), 6);
    EXPECT_FALSE(language().HasFieldPhrases("FldTagCaption1"));
    EXPECT_FALSE(language().HasFieldPhrases("FldTagCaption2"));
    EXPECT_TRUE(language().HasFieldPhrases("FldTagCaption4"));
    EXPECT_FALSE(Settings::kindHasPhrases(language(), 6));
}

// Catches the site rows falling back to nothing, and kinds outside 1 to 20.
TEST_F(CaptionRowsTest, SiteRowsAndUnknownKinds)
{
    root->SetSetting("BodyTitle", "My shop");
    const auto site = rows(7);
    ASSERT_EQ(site.size(), 1u);
    EXPECT_EQ(site.at(0).caption, "Site Title");
    EXPECT_EQ(site.at(0).values, (QStringList{"My shop", "My shop"}));
    EXPECT_TRUE(rows(0).empty());
    EXPECT_TRUE(rows(21).empty());
    EXPECT_EQ(Settings::captionEditorTitle(20),
              "Multi-Language Property Editor (Field Custom Message)");
    EXPECT_EQ(Settings::propertyKindOrder().size(), 20);
}

} // namespace
