#include "objects/ObjectKindList.h"
#include "objects/ObjectKinds.h"

#include "model/Table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

std::shared_ptr<Model::Table> object(const char *type, const char *reportKind = "",
                                     const char *error = "")
{
    auto made = std::make_shared<Model::Table>(QStringLiteral("T"), QString::fromUtf8(type),
                                               std::make_shared<Model::ChangeTracker>());
    made->SetReportKind(QString::fromUtf8(reportKind));
    made->setErrorText(QString::fromUtf8(error));
    return made;
}

// Catches a kind text or report kind mapped to the wrong code, category or image, a report
// recorded with code 4, or an error variant missed.
TEST(ObjectKindsTest, KindTextAndReportKindGiveCodeCategoryAndImage)
{
    struct Case
    {
        const char *type;
        const char *reportKind;
        const char *error;
        int code;
        const char *category;
        int image;
    };
    const Case cases[] = {
        {"TABLE", "", "", 1, "Tables", 20},
        {"VIEW", "", "", 2, "Views", 27},
        {"CUSTOMVIEW", "", "", 3, "Custom Views", 71},
        {"CUSTOMVIEW", "", "bad SQL", 3, "Custom Views", 79},
        {"REPORT", "custom", "", 5, "Custom Files", 120},
        {"LINKTABLE", "", "", 6, "Linked Tables", 122},
        {"REPORT", "summary", "", 7, "Reports", 69},
        {"REPORT", "summary", "no source", 7, "Reports", 78},
        {"REPORT", "crosstab", "", 8, "Reports", 103},
        {"REPORT", "crosstab", "no source", 8, "Reports", 104},
        {"REPORT", "dashboard", "", 9, "Reports", 127},
        {"REPORT", "pivot", "", 0, "Reports", 0},
        {"SYNONYM", "", "", 0, "", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.type) + "/" + c.reportKind + "/" + c.error);
        const auto made = object(c.type, c.reportKind, c.error);
        const int code = Objects::objectKindCode(*made);
        EXPECT_EQ(code, c.code);
        EXPECT_EQ(Objects::categoryOfKind(code, made->TblType()), QString::fromUtf8(c.category));
        EXPECT_EQ(Objects::objectImage(*made), c.image);
    }
}

// Catches the kind-text-only codes of the invalid-objects command drifting from the tree's.
TEST(ObjectKindsTest, KindTextOnlyCodesGiveFourForEveryReport)
{
    const std::pair<const char *, int> cases[] = {{"TABLE", 1},      {"VIEW", 2},
                                                  {"CUSTOMVIEW", 3}, {"REPORT", 4},
                                                  {"LINKTABLE", 6},  {"OTHER", 0}};
    for (const auto &[type, code] : cases) {
        SCOPED_TRACE(type);
        EXPECT_EQ(Objects::kindTextCode(QString::fromUtf8(type)), code);
    }
}

// Catches the categories out of order or with the wrong images.
TEST(ObjectKindsTest, CategoriesInTreeOrder)
{
    const QStringList texts = {"Tables",  "Views",        "Custom Views",
                               "Reports", "Custom Files", "Linked Tables"};
    const QList<int> images = {34, 35, 70, 68, 119, 121};
    ASSERT_EQ(Objects::categories().size(), 6);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(Objects::categories().at(i).text, texts.at(i));
        EXPECT_EQ(Objects::categories().at(i).image, images.at(i));
    }
    EXPECT_EQ(Objects::kindTextOfCategory(QStringLiteral("Custom Files")), QString());
    EXPECT_EQ(Objects::kindTextOfCategory(QStringLiteral("Linked Tables")),
              QStringLiteral("LINKTABLE"));
}

// Catches the status bar giving 79 for a custom view in error, or an image for an unknown code.
TEST(ObjectKindsTest, StatusImagesByCode)
{
    EXPECT_EQ(Objects::statusImage(3, *object("CUSTOMVIEW", "", "bad")), 71);
    EXPECT_EQ(Objects::statusImage(7, *object("REPORT", "summary")), 69);
    EXPECT_EQ(Objects::statusImage(5, *object("REPORT", "custom")), 120);
    EXPECT_EQ(Objects::statusImage(0, *object("REPORT", "pivot")), -1);
}

// Catches a setting text such as "yes" or "TRUE " read wrongly.
TEST(ObjectKindsTest, SettingTextsReadAsBooleans)
{
    const std::pair<QVariant, bool> cases[] = {{QVariant(), false},
                                               {QStringLiteral("True"), true},
                                               {QStringLiteral("tRUE"), true},
                                               {QStringLiteral("False"), false},
                                               {QStringLiteral("1"), true},
                                               {QStringLiteral("0"), false},
                                               {QStringLiteral("-2"), true},
                                               {QStringLiteral("yes"), false},
                                               {QStringLiteral(""), false}};
    for (const auto &[value, expected] : cases) {
        SCOPED_TRACE(value.toString().toStdString());
        EXPECT_EQ(Objects::settingIsTrue(value), expected);
    }
}

// Catches a caseless lookup that finds "orders" for "Orders", or misses a name written in
// another case, in insertion order and after sorting.
TEST(ObjectKindListTest, ExactNameFirstThenIgnoringCase)
{
    TObjectKindList list;
    list.append(QStringLiteral("orders"), 1);
    list.append(QStringLiteral("Orders"), 2);
    list.append(QStringLiteral("Äpfel"), 3);
    list.append(QStringLiteral("äpfel"), 6);
    EXPECT_EQ(list.codeOf(QStringLiteral("Orders")), 2);
    EXPECT_EQ(list.codeOf(QStringLiteral("orders")), 1);
    EXPECT_EQ(list.codeOf(QStringLiteral("ORDERS")), 1);
    EXPECT_EQ(list.codeOf(QStringLiteral("äpfel")), 6);
    EXPECT_EQ(list.codeOf(QStringLiteral("missing"), -7), -7);

    const struct
    {
        const char *name;
        int code;
    } cases[] = {{"Orders", 2}, {"orders", 1}, {"Äpfel", 3}, {"äpfel", 6}, {"ÄPFEL", -1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const int index = list.find(QString::fromUtf8(c.name));
        ASSERT_GE(index, 0);
        if (c.code > 0)
            EXPECT_EQ(list.code(index), c.code);
        else
            EXPECT_EQ(list.name(index).compare(QString::fromUtf8(c.name), Qt::CaseInsensitive), 0);
    }
    EXPECT_EQ(list.find(QStringLiteral("nothing")), -1);
}

// Catches a sorted list that appends at the end, keeps an exact duplicate, or loses an entry's
// code when it is renamed.
TEST(ObjectKindListTest, SortedModeInsertsInPlaceAndRenameKeepsCode)
{
    TObjectKindList list;
    list.append(QStringLiteral("b"), 1);
    list.append(QStringLiteral("d"), 2);
    list.sort();
    list.append(QStringLiteral("c"), 3);
    list.append(QStringLiteral("c"), 9);
    EXPECT_EQ(list.names(), QStringList({"b", "c", "d"}));
    EXPECT_TRUE(list.rename(QStringLiteral("d"), QStringLiteral("a")));
    EXPECT_EQ(list.names(), QStringList({"a", "b", "c"}));
    EXPECT_EQ(list.codeOf(QStringLiteral("a")), 2);
    EXPECT_TRUE(list.remove(QStringLiteral("b")));
    EXPECT_FALSE(list.remove(QStringLiteral("b")));
    list.clear();
    list.append(QStringLiteral("z"), 1);
    list.append(QStringLiteral("y"), 1);
    EXPECT_EQ(list.names(), QStringList({"z", "y"}));
}

} // namespace

// Catches the list's own caseless comparison sorting names in another order than Qt's
// QString::compare ignoring case (then by case): ASCII letters and digits, letters past ASCII,
// prefixes and names that differ only in case.
TEST(ObjectKindListTest, SortsAsQtComparesIgnoringCase)
{
    const QStringList names = {
        QStringLiteral("table10"), QStringLiteral("Table2"), QStringLiteral("TABLE1"),
        QStringLiteral("table1"),  QStringLiteral("Äpfel"),  QStringLiteral("apfel"),
        QStringLiteral("äpfel"),   QStringLiteral("Zebra"),  QStringLiteral("éclair"),
        QStringLiteral("Eclair"),  QStringLiteral("a_b"),    QStringLiteral("a[b"),
        QStringLiteral("A@"),      QStringLiteral("tab"),    QStringLiteral("Straße"),
        QStringLiteral("STRASSE"), QStringLiteral("x9"),     QStringLiteral("X10")};
    TObjectKindList list;
    for (int i = 0; i < names.size(); ++i)
        list.append(names.at(i), i);
    list.sort();

    QStringList expected = names;
    std::stable_sort(expected.begin(), expected.end(), [](const QString &a, const QString &b) {
        const int caseless = a.compare(b, Qt::CaseInsensitive);
        return caseless != 0 ? caseless < 0 : a < b;
    });
    EXPECT_EQ(list.names(), expected);
    for (const QString &name : names) {
        SCOPED_TRACE(name.toStdString());
        const int index = list.find(name);
        ASSERT_GE(index, 0);
        EXPECT_EQ(list.name(index), name);
        EXPECT_EQ(list.codeOf(name), names.indexOf(name));
    }
}
