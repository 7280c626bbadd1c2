/*
 * Applies a sheet of ticked property rows to chosen fields of one table and checks what lands in
 * the model. The tests that change fields build the table in memory with a ProjectBuilder, then
 * read the results back from the field objects. applyFieldProperties returns the number of
 * property calls it made and reports a failure as a KTVError. Rows carry a date format by name,
 * fields keep it by map key, and GetDateFormatId translates between them. One test sets the ids of
 * the shipped XML definition straight on a field instead.
 */
#include "fields/SetFieldProperties.h"

#include "model/KTVError.h"
#include "model/ProjectBuilder.h"
#include "tests/main/BuildTreePath.h"

#include <QDomDocument>
#include <QFile>

#include <gtest/gtest.h>

namespace {

using namespace Fields;

// Key 8 has an empty name, so a lookup by empty text has a real match that differs from the
// fallback key 0.
const QMap<int, QString> kFormats{{0, QStringLiteral("Default")},
                                  {7, QStringLiteral("dmY")},
                                  {8, QString()},
                                  {117, QStringLiteral("dmyHi")}};

// The program's date formats by key, as the main window builds them at start-up.
QMap<int, QString> allFormats()
{
    // The two arrays are parallel and must keep the same length and order. Key 8 is left out, so
    // the pairs shift there: names[6] "dmY" goes with key 7, names[7] "YmdHis" with key 9.
    const char *names[] = {"DateTime", "Date",   "Time(AM/PM)", "Time",   "Ymd",   "mdY",
                           "dmY",      "YmdHis", "mdYHis",      "dmYHis", "ymd",   "mdy",
                           "dmy",      "ymdHis", "mdyHis",      "dmyHis", "YmdHi", "mdYHi",
                           "dmYHi",    "ymdHi",  "mdyHi",       "dmyHi"};
    const int keys[] = {1,  2,  3,  4,  5,  6,   7,   9,   10,  11,  12,
                        13, 14, 15, 16, 17, 109, 110, 111, 115, 116, 117};
    QMap<int, QString> formats{{0, QStringLiteral("Default")}};
    // 22 is the length of both arrays; with "Default" the map holds 23 entries, as many as the
    // definition is expected to list.
    for (int i = 0; i < 22; ++i)
        formats.insert(keys[i], QString::fromLatin1(names[i]));
    return formats;
}
const QMap<int, QString> kAllFormats = allFormats();

// Catches a ticked row skipped, an unticked or top-level row applied, fields taken out of
// selection order, or the date format stored by name.
TEST(SetFieldProperties, TickedRowsToSelectedFields)
{
    Model::ProjectBuilder builder;
    auto t = builder.addTable(QStringLiteral("t"));
    auto a = builder.addField(*t, QStringLiteral("a"), 135);
    auto b = builder.addField(*t, QStringLiteral("b"), 135);
    auto c = builder.addField(*t, QStringLiteral("c"), 135);
    builder.addField(*t, QStringLiteral("untouched"), 135);
    // Sortable starts as true so that the unticked row, which carries False, would show up if it
    // were applied.
    for (const auto &f : {a, b, c})
        f->SetSortable(true);
    const QList<TSheetRow> rows{
        {QStringLiteral("List Page"), QStringLiteral("ShowOnList"), QStringLiteral("False"), true},
        {QStringLiteral("List Page"), QStringLiteral("Sortable"), QStringLiteral("False"), false},
        {QStringLiteral("View Tag"), QStringLiteral("FldDtFormat"), QStringLiteral("dmyHi"), true},
        {QString(), QStringLiteral("WrapText"), QStringLiteral("True"), true},
    };
    const int calls = applyFieldProperties(
        t, {QStringLiteral("c"), QStringLiteral("a"), QStringLiteral("b")}, rows, kFormats);
    // Two of the four rows count, the ticked ones with a section name, and each goes to three
    // fields: 2 x 3 = 6.
    EXPECT_EQ(calls, 6);
    for (const auto &f : {a, b, c}) {
        EXPECT_FALSE(f->ShowOnList());
        EXPECT_TRUE(f->Sortable());
        EXPECT_EQ(f->DateFormatId(), 117);
        EXPECT_FALSE(f->WrapText());
    }
    EXPECT_TRUE(t->Fields()->ItemByName(QStringLiteral("untouched"))->ShowOnList());
}

TEST(SetFieldProperties, DateFormatIds)
{
    EXPECT_EQ(GetDateFormatId(kFormats, QStringLiteral("dmyHi")), 117);
    EXPECT_EQ(GetDateFormatId(kFormats, QStringLiteral("dmY")), 7);
    EXPECT_EQ(GetDateFormatId(kFormats, QStringLiteral("no such format")), 0);
    EXPECT_EQ(GetDateFormatId(kFormats, QString()), 8) << "the empty name is key 8's";
}

// A ticked date-format row left empty stores the empty name's key, as the View Tag grid does
// when its named format is cleared; both show the empty named format again.
TEST(SetFieldProperties, EmptyDateFormatStoresTheEmptyNamesKey)
{
    Model::ProjectBuilder builder;
    auto t = builder.addTable(QStringLiteral("t"));
    auto f = builder.addField(*t, QStringLiteral("f"), 135);
    f->SetDateFormatId(117);
    const QList<TSheetRow> rows{
        {QStringLiteral("View Tag"), QStringLiteral("FldDtFormat"), QString(), true}};
    EXPECT_EQ(applyFieldProperties(t, {QStringLiteral("f")}, rows, kFormats), 1);
    EXPECT_EQ(f->DateFormatId(), 8);
}

// Catches a shipped setting id the model does not take (the sheet would fail for every user),
// or a start value of the wrong type.
TEST(SetFieldProperties, ShippedDefinitionIdsAccepted)
{
    QFile file(buildTreePath(VARNISTO_BASE_FOLDER "/src/field.xml"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QDomDocument document;
    ASSERT_TRUE(document.setContent(&file));
    ASSERT_EQ(document.documentElement().tagName(), QStringLiteral("qv-setting"));
    Model::ProjectBuilder builder;
    auto t = builder.addTable(QStringLiteral("t"));
    auto f = builder.addField(*t, QStringLiteral("f"), 135);
    QStringList sections;
    int settings = 0;
    QStringList formatNames;
    for (QDomElement section =
             document.documentElement().firstChildElement(QStringLiteral("section"));
         !section.isNull(); section = section.nextSiblingElement(QStringLiteral("section"))) {
        sections << section.attribute(QStringLiteral("name"));
        for (QDomElement s = section.firstChildElement(QStringLiteral("setting")); !s.isNull();
             s = s.nextSiblingElement(QStringLiteral("setting"))) {
            const QString id = s.attribute(QStringLiteral("id"));
            SCOPED_TRACE(id.toStdString());
            const bool isBool = s.attribute(QStringLiteral("type")).toUpper() == "BOOLEAN";
            // Booleans go in as the text "True", integers and the date format as the number 1, the
            // rest as empty text. FldDtFormat needs a key here because SetProperty is called
            // directly, without the name lookup that applyFieldProperties does.
            QVariant value = isBool ? QVariant(QStringLiteral("True")) : QVariant(QString());
            if (s.attribute(QStringLiteral("type")).toUpper() == "INTEGER" ||
                id == QLatin1String("FldDtFormat"))
                value = 1;
            EXPECT_NO_THROW(f->SetProperty(id, value));
            if (id == QLatin1String("FldDtFormat"))
                formatNames = s.attribute(QStringLiteral("options")).split(QLatin1Char(','));
            ++settings;
        }
    }
    EXPECT_EQ(sections, QStringList({QStringLiteral("List Page"), QStringLiteral("Edit Page"),
                                     QStringLiteral("View Tag"), QStringLiteral("Search")}));
    // Without this, a definition whose sections hold no settings would pass with no id checked.
    EXPECT_GT(settings, 0);
    EXPECT_EQ(formatNames.size(), 23);
    for (const QString &name : formatNames)
        EXPECT_TRUE(kAllFormats.values().contains(name)) << name.toStdString();
}

// A failing SetProperty stops the command with what was applied before it kept.
TEST(SetFieldProperties, FailureKeepsEarlierCalls)
{
    Model::ProjectBuilder builder;
    auto t = builder.addTable(QStringLiteral("t"));
    auto a = builder.addField(*t, QStringLiteral("a"), 3);
    const QList<TSheetRow> rows{
        {QStringLiteral("List Page"), QStringLiteral("ShowOnList"), QStringLiteral("False"), true},
        {QStringLiteral("List Page"), QStringLiteral("NoSuchProperty"), QStringLiteral("1"), true},
    };
    // The first row goes through before the unknown property throws. A new field has ShowOnList
    // true, so false below proves that the first call was not rolled back.
    EXPECT_THROW(applyFieldProperties(t, {QStringLiteral("a")}, rows, kFormats), KTVError);
    EXPECT_FALSE(a->ShowOnList());
}

} // namespace
