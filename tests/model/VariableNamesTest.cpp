// The variable names the model gives objects and fields read from the database, against the
// cases of tests/fixtures/variable-names.json, which the generator's test reads as well: both
// sides must give every object the same name, or a page lists another object's rows.
#include "model/Database.h"
#include "model/Field.h"
#include "model/Fields.h"
#include "model/ProjectBuilder.h"
#include "model/Table.h"
#include "model/VariableNames.h"
#include "tests/main/BuildTreePath.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

struct TNamedCase
{
    QString name;
    QString expected;
};

struct TGroup
{
    QString name;
    QList<TNamedCase> cases;
};

QList<TGroup> fixtureGroups()
{
    QFile file(buildTreePath(VARNISTO_SOURCE_FOLDER "/tests/fixtures/variable-names.json"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QList<TGroup> groups;
    for (const QJsonValue &group : QJsonDocument::fromJson(file.readAll())["groups"].toArray()) {
        TGroup entry{group["name"].toString(), {}};
        for (const QJsonValue &pair : group["names"].toArray())
            entry.cases << TNamedCase{pair[0].toString(), pair[1].toString()};
        groups << entry;
    }
    return groups;
}

// Catches the order of the database deciding which object keeps its own name: "order details"
// took "order_details" from the table of that name, whose list page then showed the other.
TEST(VariableNames, ObjectsKeepTheirOwnIdentifiers)
{
    const QList<TGroup> groups = fixtureGroups();
    ASSERT_FALSE(groups.isEmpty());
    for (const TGroup &group : groups) {
        SCOPED_TRACE(group.name.toStdString());
        Model::ProjectBuilder builder;
        for (const TNamedCase &c : group.cases)
            builder.addTable(c.name);
        Model::VariableNames::assignObjectVariables(*builder.project()->database());
        for (const TNamedCase &c : group.cases) {
            const auto table = builder.project()->database()->TableByName(c.name);
            ASSERT_TRUE(table) << c.name.toStdString();
            EXPECT_EQ(table->TblVar(), c.expected) << c.name.toStdString();
        }
    }
}

// The same rule for the fields of one object, whose names are the request's parameters.
TEST(VariableNames, FieldsKeepTheirOwnIdentifiers)
{
    for (const TGroup &group : fixtureGroups()) {
        SCOPED_TRACE(group.name.toStdString());
        Model::ProjectBuilder builder;
        const auto table = builder.addTable(QStringLiteral("t"));
        for (const TNamedCase &c : group.cases)
            builder.addField(*table, c.name, 3);
        Model::VariableNames::assignFieldVariables(*table);
        for (const TNamedCase &c : group.cases) {
            const auto field = table->fields()->ItemByName(c.name);
            ASSERT_TRUE(field) << c.name.toStdString();
            EXPECT_EQ(field->FldVar(), c.expected) << c.name.toStdString();
        }
    }
}

// A variable the project already holds is kept, and no new name takes it.
TEST(VariableNames, GivenVariablesStay)
{
    Model::ProjectBuilder builder;
    builder.addTable(QStringLiteral("order details"))->setVar(QStringLiteral("details"));
    builder.addTable(QStringLiteral("details"));
    builder.addTable(QStringLiteral("order_details"));
    Model::VariableNames::assignObjectVariables(*builder.project()->database());
    const auto var = [&](const char *name) {
        return builder.project()->database()->TableByName(QString::fromUtf8(name))->TblVar();
    };
    EXPECT_EQ(var("order details"), QStringLiteral("details"));
    EXPECT_EQ(var("details"), QStringLiteral("details2"));
    EXPECT_EQ(var("order_details"), QStringLiteral("order_details"));
}

} // namespace
