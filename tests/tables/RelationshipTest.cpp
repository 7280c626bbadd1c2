// The master/detail panel's rules and the relationship diagram dialog, on a real model.
#include "core/CommaText.h"
#include "database/DbTypes.h"
#include "database/ViewDefinitions.h"
#include "model/ProjectBuilder.h"
#include "model/ProjectFile.h"
#include "objects/ObjectKindList.h"
#include "platform/DbDiagram.h"
#include "tables/RelationshipRows.h"
#include "tables/frmRelationships.h"
#include "tests/tables/TableGridTest.h"
#include "tests/main/WhenShown.h"

#include <QAction>
#include <QApplication>
#include <QTreeWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace {

using namespace Tables;

constexpr int adInteger = 3;
constexpr int adVarWChar = 202;

// The project saved as a project file and read back; null, the failure reported, when either
// step fails.
std::shared_ptr<Model::Project> savedAndRead(const Model::Project &project)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("shop.qrx");
    const QString saved =
        Model::ProjectFile::save(project, Model::ProjectFile::Kind::Project, path);
    EXPECT_EQ(saved, QString());
    if (!saved.isEmpty())
        return nullptr;
    const auto read = Model::ProjectFile::read(path);
    EXPECT_EQ(read.error, QString());
    return read.error.isEmpty() ? read.project : nullptr;
}

// customers(id, name) -> orders(id, customer, total) -> details(id, order_id, qty);
// employees(id, ReportsTo) -> employees; a crosstab report "sales_xtab".
std::shared_ptr<Model::Project> shop()
{
    Model::ProjectBuilder builder(QStringLiteral("shop"));
    const auto fields = [&](const QString &table, QStringList names) {
        const auto object = builder.addTable(table);
        for (const QString &name : names)
            builder.addField(*object, name, name == QLatin1String("name") ? adVarWChar : adInteger);
    };
    fields(QStringLiteral("customers"), {QStringLiteral("id"), QStringLiteral("name")});
    fields(QStringLiteral("orders"),
           {QStringLiteral("id"), QStringLiteral("customer"), QStringLiteral("total")});
    fields(QStringLiteral("details"),
           {QStringLiteral("id"), QStringLiteral("order_id"), QStringLiteral("qty")});
    fields(QStringLiteral("employees"), {QStringLiteral("id"), QStringLiteral("ReportsTo")});
    builder.addTable(QStringLiteral("sales_xtab"), QStringLiteral("REPORT"))
        ->SetReportKind(QStringLiteral("crosstab"));
    return builder.build();
}

void relate(KTVProject &project, const QString &master, const QString &detail,
            const QStringList &masterFields, const QStringList &detailFields,
            bool integrity = false, bool cascadeDelete = false)
{
    ASSERT_TRUE(project.AddRelationship(master, detail));
    const auto relationship = project.RelationshipByTables(master, detail);
    for (int j = 0; j < masterFields.size(); ++j)
        relationship->AddFieldPair(masterFields.at(j), detailFields.at(j));
    relationship->SetIntegrity(integrity);
    relationship->SetCascadeDelete(cascadeDelete);
}

// One line per relationship: ends, flags, pairs (Seq left out).
QStringList describe(const KTVProject &project)
{
    QStringList lines;
    for (int i = 1; i <= project.RelationshipCount(); ++i) {
        const auto r = project.Relationship(i);
        QStringList pairs;
        for (int j = 1; j <= r->FieldPairCount(); ++j)
            pairs << r->MasterField(j) + QLatin1Char('=') + r->DetailField(j);
        lines << QStringLiteral("%1>%2 %3%4%5 %6")
                     .arg(r->MasterTable(), r->DetailTable())
                     .arg(int(r->Integrity()))
                     .arg(int(r->CascadeUpdate()))
                     .arg(int(r->CascadeDelete()))
                     .arg(pairs.join(QLatin1Char(',')));
    }
    lines.sort();
    return lines;
}

// What the main window gives the dialog: the listed objects and their fields.
DiagramObjects objectsOf(const std::shared_ptr<Model::Project> &project)
{
    TObjectKindList kinds;
    const auto tables = project->database()->tables();
    for (int i = 1; i <= tables->Count(); ++i) {
        const auto object = tables->Item(i);
        const bool xtab = object->TblType() == QLatin1String("REPORT");
        kinds.append(object->TblName(), xtab ? 8 : 1);
    }
    kinds.sort();
    const auto listed = relationshipListObjects(
        kinds, [](const QString &) { return true; },
        [](const QString &) { return std::optional<int>(69); });
    QSet<QString> names;
    for (const auto &entry : listed)
        names.insert(entry.name);
    DiagramObjects objects;
    objects.isObject = [names](const QString &name) { return names.contains(name); };
    objects.fields = [project](const QString &name) {
        QStringList lines{QString()};
        const auto object = project->database()->TableByName(name);
        for (int f = 1; object && f <= object->Fields()->Count(); ++f)
            lines << object->Fields()->Item(f)->Name();
        return lines;
    };
    return objects;
}

TEST(RelationshipTest, FillListsTheObjectsRelationshipsOnceWithPositions)
{
    // A self-relation is listed once; Id and Seq are positions, not the stored Seq.
    const auto project = shop();
    relate(*project, "customers", "orders", {"id"}, {"customer"});
    relate(*project, "employees", "employees", {"id"}, {"ReportsTo"});
    relate(*project, "orders", "details", {"id"}, {"order_id"});
    project->Relationship(1)->SetSeq(40);
    int nextSeq = 0;
    const auto employees = relationshipRowsOf(*project, "employees", &nextSeq);
    ASSERT_EQ(employees.size(), 1u);
    EXPECT_EQ(employees[0].MasterTable, "employees");
    EXPECT_EQ(employees[0].DetailTable, "employees");
    EXPECT_EQ(employees[0].MasterFields, "id");
    EXPECT_EQ(employees[0].DetailFields, "ReportsTo");
    EXPECT_EQ(nextSeq, 4);
    const auto orders = relationshipRowsOf(*project, "orders", &nextSeq);
    ASSERT_EQ(orders.size(), 2u);
    EXPECT_EQ(orders[0].DetailTable, "details"); // Seq 40 sorted customers>orders last
    EXPECT_EQ(orders[0].Id, 2);
    EXPECT_EQ(orders[1].Seq, 3);
    // Exact names: "Orders" is another object's name.
    EXPECT_TRUE(relationshipRowsOf(*project, "Orders", nullptr).empty());
}

TEST(RelationshipTest, PreviewQuotesByDatabaseType)
{
    struct Case
    {
        const char *name;
        TdbType type;
        const char *master;
        const char *expected;
    } cases[] = {
        {"mysql", dbMySQL, "cust`s", "`cust``s`.`id` = `orders`.`customer`"},
        {"postgresql", dbPostgreSQL, "cu\"st", "\"cu\"\"st\".\"id\" = \"orders\".\"customer\""},
        {"sqlserver", dbMSSQL, "cust]s", "[cust]]s].[id] = [orders].[customer]"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto [open, close] = Database::sqlQuote(c.type);
        TRelationshipRow row;
        row.MasterTable = QString::fromUtf8(c.master);
        row.DetailTable = QStringLiteral("orders");
        row.MasterFields = QStringLiteral("id,name"); // two master fields, one detail field
        row.DetailFields = QStringLiteral("customer");
        const auto quote = [open, close](const QString &name) {
            return Database::quotedName(name, open, close);
        };
        EXPECT_EQ(relationshipPreview(row, quote), QString::fromUtf8(c.expected));
    }
    TRelationshipRow row{"a", "b", "x", "y"};
    EXPECT_EQ(relationshipPreview(row, {}), QString()); // no database
}

TEST(RelationshipTest, MovesSwapSeqKeepFocusAndSurviveAReopen)
{
    const auto project = shop();
    relate(*project, "customers", "orders", {"id"}, {"customer"});
    relate(*project, "orders", "details", {"id"}, {"order_id"});
    relate(*project, "employees", "employees", {"id"}, {"ReportsTo"});
    TRelationshipModel grid;
    grid.OnPost = [&](const TRelationshipRow &row) { writeRelationshipRow(*project, row); };
    grid.setRows(relationshipRowsOf(*project, "orders", nullptr));
    EXPECT_EQ(grid.moveUp(0), 0);   // first row up: nothing
    EXPECT_EQ(grid.moveDown(1), 1); // last row down: nothing
    EXPECT_EQ(grid.rows()[0].DetailTable, "orders");
    EXPECT_EQ(grid.moveDown(0), 1); // the focus follows the moved row
    EXPECT_EQ(grid.rows()[1].DetailTable, "orders");
    EXPECT_EQ(grid.rows()[0].Seq, 1);
    EXPECT_EQ(grid.rows()[1].Seq, 2);

    const auto reopened = savedAndRead(*project);
    ASSERT_TRUE(reopened);
    const auto rows = relationshipRowsOf(*reopened, "orders", nullptr);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].MasterTable, "orders");
    EXPECT_EQ(rows[1].MasterTable, "customers");
    EXPECT_EQ(describe(*reopened), describe(*project));
}

TEST(RelationshipTest, FlagsReachTheModelAtOnce)
{
    const auto project = shop();
    relate(*project, "customers", "orders", {"id"}, {"customer"});
    TRelationshipModel grid;
    grid.OnPost = [&](const TRelationshipRow &row) { writeRelationshipRow(*project, row); };
    grid.setRows(relationshipRowsOf(*project, "customers", nullptr));
    const auto r = project->RelationshipByTables("customers", "orders");
    struct Case
    {
        int column;
        std::function<bool()> flag;
    } cases[] = {{TRelationshipModel::ColDelete, [&] { return r->CascadeDelete(); }},
                 {TRelationshipModel::ColIntegrity, [&] { return r->Integrity(); }},
                 {TRelationshipModel::ColUpdate, [&] { return r->CascadeUpdate(); }}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.column);
        ASSERT_TRUE(grid.setData(grid.index(0, c.column), Qt::Checked, Qt::CheckStateRole));
        EXPECT_TRUE(c.flag());
        ASSERT_TRUE(grid.setData(grid.index(0, c.column), Qt::Unchecked, Qt::CheckStateRole));
        EXPECT_FALSE(c.flag());
    }
    grid.setReadOnly(true); // a report's grid
    EXPECT_FALSE(grid.setData(grid.index(0, TRelationshipModel::ColDelete), Qt::Checked,
                              Qt::CheckStateRole));
    EXPECT_FALSE(r->CascadeDelete());
}

// A link from line m of box a to line d of box b, as the mouse draws it.
void draw(TDbDiagramModel &model, int a, int m, int b, int d)
{
    model.selectItem(a, m);
    TDbDiagramLink link;
    link.BeginItem = model.item(a).Name;
    link.EndItem = model.item(b).Name;
    link.BeginLineIndex = m;
    link.EndLineIndex = d;
    link.BeginPointType = TLinkPointType::lptOne;
    link.EndPointType = TLinkPointType::lptInfinity;
    model.addLink(link);
}

TEST(RelationshipTest, GetRelationshipsGroupsLinksByPairOfBoxes)
{
    const auto project = shop();
    TfrmRelationships dialog({}, objectsOf(project));
    dialog.SetCaption("customers");
    TDbDiagramModel &model = dialog.diagRelationships->model();
    const int customers = dialog.AddTable("customers", itOriginal);
    const int orders = dialog.AddTable("orders", itOriginal);
    const int details = dialog.AddTable("details", itOriginal);
    draw(model, customers, 1, orders, 2); // name -> total
    draw(model, customers, 0, orders, 1); // id -> customer
    draw(model, customers, 0, orders, 1); // the same pair again
    draw(model, orders, 0, details, 1);   // between two other objects
    const auto records = dialog.GetRelationships();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0]->MasterTbl, "customers");
    EXPECT_EQ(records[0]->MasterFlds, "\"name\",\"id\",\"id\"");
    EXPECT_EQ(records[0]->DetailFlds, "\"total\",\"customer\",\"customer\"");
    EXPECT_EQ(records[1]->MasterTbl, "orders");
    EXPECT_EQ(records[1]->DetailTbl, "details");
    EXPECT_EQ(records[1]->Seq, 0);
}

TEST(RelationshipTest, DragRules)
{
    const auto project = shop();
    TfrmRelationships dialog({}, objectsOf(project));
    dialog.SetCaption("employees");
    RelationshipDiagram &diagram = dialog.diagram();
    TDbDiagramModel &model = dialog.diagRelationships->model();
    // The dialog's object: original, then its duplicate once, then refused.
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(diagram.canDropObject("employees"));
        diagram.dropObject("employees");
    }
    EXPECT_FALSE(diagram.canDropObject("employees"));
    EXPECT_EQ(model.itemCount(), 2);
    EXPECT_EQ(model.item(1).Data, itDuplicate);
    // Any other object once.
    ASSERT_TRUE(diagram.canDropObject("orders"));
    diagram.dropObject("orders");
    EXPECT_FALSE(diagram.canDropObject("orders"));
    EXPECT_EQ(diagram.FindTable("orders", itDuplicate), -1);

    const auto lineCentre = [&](int item, int line) { return model.lineRect(item, line).center(); };
    model.selectItem(0, 0);
    EXPECT_FALSE(diagram.canDropLink(lineCentre(0, 1))); // to itself
    EXPECT_FALSE(diagram.canDropLink(lineCentre(1, 1))); // to its own duplicate
    EXPECT_FALSE(diagram.canDropLink(model.itemRect(2).topLeft() + QPointF(5, 5))); // caption
    EXPECT_TRUE(diagram.canDropLink(lineCentre(2, 1)));
    model.selectItem(0, -1);
    EXPECT_FALSE(diagram.canDropLink(lineCentre(2, 1))); // no selected line
}

TEST(RelationshipTest, DeletingBoxesLinksAndClear)
{
    const auto project = shop();
    TfrmRelationships dialog({}, objectsOf(project));
    TDbDiagramModel &model = dialog.diagRelationships->model();
    EXPECT_FALSE(dialog.miClear->isEnabled());
    const int customers = dialog.AddTable("customers", itOriginal);
    const int orders = dialog.AddTable("orders", itOriginal);
    const int details = dialog.AddTable("details", itOriginal);
    draw(model, customers, 0, orders, 1);
    draw(model, orders, 0, details, 1);
    EXPECT_TRUE(dialog.miClear->isEnabled());

    // Two "&Delete" within 200 ms delete once: the box selected when the timer fires.
    model.selectItem(details, -1);
    dialog.miDelete->trigger();
    EXPECT_EQ(model.itemCount(), 3); // deferred
    model.selectItem(customers, -1);
    dialog.miDelete->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(!dialog.Timer1->isActive(), 2000);
    ASSERT_EQ(model.itemCount(), 2);
    EXPECT_EQ(dialog.FindTable("customers", itOriginal), -1);
    // Its link went with it; the other stays.
    ASSERT_EQ(model.linkCount(), 1);
    EXPECT_EQ(model.link(0).BeginItem, model.item(dialog.FindTable("orders", itOriginal)).Name);

    dialog.miClear->trigger();
    EXPECT_EQ(model.itemCount(), 0);
    EXPECT_EQ(model.linkCount(), 0);
    EXPECT_FALSE(dialog.miClear->isEnabled());
}

// Runs act on the diagram once it is shown.
void whenDiagramShown(std::function<void(TfrmRelationships &)> act)
{
    whenShown<TfrmRelationships>(std::move(act), "the diagram");
}

// The main window on the shop project: the object chosen in the tree, "Modify..." pressed on
// the master/detail panel and the diagram confirmed.
class RelationshipWindowTest : public TTableGridTest
{
protected:
    void open(const std::shared_ptr<Model::Project> &project)
    {
        project->database()->SetDbName(QStringLiteral("built"));
        std::static_pointer_cast<Model::Root>(form->ROOT())->adoptProject(project);
        form->SetPROJECT(form->ROOT()->Project());
        form->BrowseData();
        form->ShowTableGrid();
    }
    // Makes the tree node of the object current, as a click on it does.
    void selectInTree(const QString &name)
    {
        QTreeWidget *tree = form->TreeView1();
        const auto found = tree->findItems(name, Qt::MatchFixedString | Qt::MatchRecursive);
        ASSERT_FALSE(found.isEmpty()) << name.toStdString();
        tree->setCurrentItem(found.first());
        QCoreApplication::processEvents();
        ASSERT_EQ(form->GetCurrentTable()->TblName(), name);
    }
    // "Modify..." with the diagram confirmed as it opened, or after edit().
    void modify(const std::function<void(TfrmRelationships &)> &edit = {})
    {
        bool shown = false;
        whenDiagramShown([&shown, edit](TfrmRelationships &dialog) {
            shown = true;
            if (edit)
                edit(dialog);
            dialog.accept();
        });
        QAction *command = form->action(QStringLiteral("dxBarBtnEditRelationships"));
        ASSERT_TRUE(command->isEnabled());
        command->trigger();
        EXPECT_TRUE(shown);
    }
    // The panel's rows as "master>detail seq", sorted.
    QStringList panelRows() const
    {
        QStringList lines;
        for (const TRelationshipRow &row : form->tblRelationship->rows())
            lines << QStringLiteral("%1>%2 %3").arg(row.MasterTable, row.DetailTable).arg(row.Seq);
        lines.sort();
        return lines;
    }
};

// Catches the panel dropping, after an unchanged OK, the relationship to the crosstab report
// that the diagram cannot show (it stays in the model and was listed before).
TEST_F(RelationshipWindowTest, ModifyUnchangedKeepsRelationshipsAndOnesItCannotShow)
{
    // Same relationships, pairs and flags; the one to the crosstab report stays, in the model
    // and on the panel; a repeated pair followed by another pair keeps all three.
    const auto project = shop();
    relate(*project, "customers", "orders", {"id", "id", "name"}, {"customer", "customer", "total"},
           true, true);
    relate(*project, "orders", "details", {"id"}, {"order_id"}, true, false);
    relate(*project, "customers", "sales_xtab", {"id"}, {"id"});
    relate(*project, "employees", "employees", {"id"}, {"ReportsTo"});
    open(project);
    const QStringList before = describe(*project);
    selectInTree("customers");
    ASSERT_EQ(form->tblRelationship->rows().size(), 2u);
    modify();
    EXPECT_EQ(describe(*project), before);
    const int seq = project->RelationshipByTables("customers", "orders")->Seq();
    EXPECT_EQ(seq, 5);
    const int xtabSeq = project->RelationshipByTables("customers", "sales_xtab")->Seq();
    EXPECT_EQ(panelRows(), (QStringList{QStringLiteral("customers>orders %1").arg(seq),
                                        QStringLiteral("customers>sales_xtab %1").arg(xtabSeq)}));
    // The rows still reach the model: a flag toggled on the kept row is written into it.
    const auto rows = form->tblRelationship->rows();
    const int xtabRow = rows[0].DetailTable == QLatin1String("sales_xtab") ? 0 : 1;
    ASSERT_TRUE(form->tblRelationship->setData(
        form->tblRelationship->index(xtabRow, TRelationshipModel::ColDelete), Qt::Checked,
        Qt::CheckStateRole));
    EXPECT_TRUE(project->RelationshipByTables("customers", "sales_xtab")->CascadeDelete());

    selectInTree("employees");
    modify();
    project->RelationshipByTables("customers", "sales_xtab")->SetCascadeDelete(false);
    EXPECT_EQ(describe(*project), before);
    EXPECT_EQ(panelRows().size(), 1);
}

TEST_F(RelationshipWindowTest, ModifyAddsWhatWasDrawnBetweenOtherObjects)
{
    const auto project = shop();
    open(project);
    selectInTree("customers");
    modify([](TfrmRelationships &dialog) {
        TDbDiagramModel &model = dialog.diagRelationships->model();
        EXPECT_EQ(model.itemCount(), 1); // the object itself, as nothing relates to it
        const int orders = dialog.AddTable("orders", itOriginal);
        const int details = dialog.AddTable("details", itOriginal);
        draw(model, orders, 0, details, 1);
    });
    EXPECT_EQ(describe(*project), QStringList{"orders>details 000 id=order_id"});
    EXPECT_EQ(panelRows(), QStringList{"orders>details 1"});
}

// Throws on the second AddRelationship.
class FailingProject : public Model::Project
{
public:
    bool AddRelationship(const QString &master, const QString &detail) override
    {
        if (++m_adds == 2)
            throw KTVError(QStringLiteral("the model refused"));
        return Model::Project::AddRelationship(master, detail);
    }

private:
    int m_adds = 0;
};

// Catches a rewrite that a failing model call leaves half done, in the model or on the panel.
TEST_F(RelationshipWindowTest, AFailingAddLeavesTheProjectAsItWas)
{
    const auto shape = shop();
    auto project = std::make_shared<FailingProject>();
    project->replaceDatabase(shape->database());
    // The wrapper counts from here: the fixture's adds go through the real model.
    relate(*shape, "customers", "orders", {"id"}, {"customer"}, true, true);
    relate(*shape, "customers", "details", {"id", "name"}, {"order_id", "qty"});
    relate(*shape, "employees", "employees", {"id"}, {"ReportsTo"});
    for (int i = 1; i <= shape->RelationshipCount(); ++i)
        project->relationships()->append(
            std::static_pointer_cast<Model::Relationship>(shape->Relationship(i)));
    open(project);
    const QStringList before = describe(*project);
    const auto seqsOf = [&project] {
        QStringList seqs;
        for (int i = 1; i <= project->RelationshipCount(); ++i)
            seqs << project->Relationship(i)->MasterTable() +
                        project->Relationship(i)->DetailTable() +
                        QString::number(project->Relationship(i)->Seq());
        seqs.sort();
        return seqs;
    };
    const QStringList seqs = seqsOf();
    selectInTree("customers");
    const QStringList shownBefore = panelRows();
    modify(); // the window's default error message tells the failure
    EXPECT_EQ(shownTexts(), QStringList{"the model refused"});
    EXPECT_EQ(describe(*project), before);
    EXPECT_EQ(seqsOf(), seqs);
    EXPECT_EQ(panelRows().size(), shownBefore.size());
}

TEST(RelationshipTest, RenameMovesEndsAndDeleteRemovesThem)
{
    const auto project = shop();
    relate(*project, "customers", "orders", {"id"}, {"customer"});
    relate(*project, "orders", "details", {"id"}, {"order_id"});
    ASSERT_TRUE(project->database()->tables()->Rename("customers", "clients"));
    EXPECT_TRUE(project->RelationshipByTables("clients", "orders"));
    const auto reopened = savedAndRead(*project);
    ASSERT_TRUE(reopened);
    EXPECT_EQ(describe(*reopened),
              (QStringList{"clients>orders 000 id=customer", "orders>details 000 id=order_id"}));
    ASSERT_TRUE(project->database()->tables()->Delete("orders"));
    EXPECT_EQ(project->RelationshipCount(), 0);
    // Adding refuses a missing object and an existing pair.
    EXPECT_FALSE(project->AddRelationship("clients", "orders"));
    EXPECT_TRUE(project->AddRelationship("clients", "details"));
    EXPECT_FALSE(project->AddRelationship("clients", "details"));
}

TEST(RelationshipTest, CommaTextRoundTrip)
{
    const QStringList cases[] = {
        {"id"}, {"a b", "c,d", "e\"f", ""}, {"id", "id", "name"}, {"\"quoted\""}};
    for (const QStringList &entries : cases) {
        SCOPED_TRACE(entries.join('|').toStdString());
        EXPECT_EQ(splitCommaText(joinCommaText(entries)), entries);
    }
}

} // namespace
