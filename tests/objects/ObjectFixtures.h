#pragma once

#include "model/Database.h"
#include "model/ProjectBuilder.h"
#include "model/ProjectFile.h"

#include <QString>

// The project files of tests/fixtures that the object tree's tests open. They are written by
// the model's own file writer from the projects built here: VARNISTO_WRITE_FIXTURES=1 on a
// test run writes them again after a change here.
namespace ObjectFixtures {

// Every kind of object, objects in error, a report of an unknown kind, a custom file, linked
// tables of a linked database and an object of a kind the tree does not show.
inline std::shared_ptr<Model::Project> objectKinds()
{
    Model::ProjectBuilder builder(QStringLiteral("objects"));
    const auto database = builder.project()->database();
    database->SetDbType(QStringLiteral("SQLITE"));
    database->SetDbName(QStringLiteral("objects"));
    database->SetDbPhyPath(QStringLiteral("objects.db"));
    auto orders = builder.addTable(QStringLiteral("orders"));
    builder.addField(*orders, QStringLiteral("id"), 3)->SetIsPrimaryKey(true);
    builder.addField(*orders, QStringLiteral("total"), 131);
    builder.addField(*builder.addTable(QStringLiteral("Views")), QStringLiteral("id"), 3);
    builder.addField(*builder.addTable(QStringLiteral("big orders"), QStringLiteral("VIEW")),
                     QStringLiteral("id"), 3);
    builder.addField(*builder.addTable(QStringLiteral("cv_ok"), QStringLiteral("CUSTOMVIEW")),
                     QStringLiteral("n"), 3);
    builder.addTable(QStringLiteral("cv_bad"), QStringLiteral("CUSTOMVIEW"))
        ->setErrorText(QStringLiteral("no such column: x"));
    const auto report = [&](const char *name, const char *kind, const char *source) {
        auto table = builder.addTable(QString::fromUtf8(name), QStringLiteral("REPORT"));
        table->SetReportKind(QString::fromUtf8(kind));
        table->SetSourceObject(QString::fromUtf8(source));
        return table;
    };
    builder.addField(*report("sales", "summary", "orders"), QStringLiteral("total"), 131);
    report("matrix", "crosstab", "orders");
    report("board", "dashboard", "");
    report("odd", "pivot", "orders");
    report("broken", "summary", "dropped")
        ->setErrorText(QStringLiteral("The source object is missing."));
    report("page", "custom", "");
    auto remote = builder.addTable(QStringLiteral("remote"), QStringLiteral("LINKTABLE"));
    remote->setLinkDbId(QStringLiteral("db2"));
    builder.addField(*remote, QStringLiteral("code"), 202, 10);
    auto gone = builder.addTable(QStringLiteral("remote_gone"), QStringLiteral("LINKTABLE"));
    gone->setLinkDbId(QStringLiteral("db2"));
    gone->setErrorText(QStringLiteral("The linked database does not answer."));
    builder.addTable(QStringLiteral("syn"), QStringLiteral("SYNONYM"));
    return builder.build();
}

// Empty when written, else the reason.
inline QString write(const Model::Project &project, const QString &path)
{
    return Model::ProjectFile::save(project, Model::ProjectFile::Kind::Project, path);
}

} // namespace ObjectFixtures
