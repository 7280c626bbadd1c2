// The types of a custom view's fields on SQLite, as the query builder adds the view in the main
// window, and a synchronisation that runs every custom view's statement again.
#include "app/MainForm.h"
#include "ui/MessageService.h"
#include "ui/ShowAgainMessages.h"
#include "database/TypeMapping.h"
#include "database/dmUniDac.h"
#include "model/Database.h"
#include "model/Root.h"
#include "model/Table.h"
#include "model/Tables.h"
#include "objects/frmQueryBuilder.h"
#include "platform/CodeEditor.h"
#include "tests/objects/SqliteProjectWindowTest.h"

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

class CustomViewTypesTest : public TSqliteProjectWindowTest
{
protected:
    void SetUp() override
    {
        TSqliteProjectWindowTest::SetUp();
        openProject(QStringLiteral("cv"),
                    {"CREATE TABLE cv_customers (id INTEGER PRIMARY KEY, name VARCHAR(40), "
                     "born DATE, note TEXT, score REAL)",
                     "INSERT INTO cv_customers VALUES (1, 'Ann', '2021-02-03', 'first', 1.5)",
                     "CREATE TABLE cv_orders (id INTEGER PRIMARY KEY, customer_id INTEGER, "
                     "placed DATETIME, code CHAR(8))",
                     "INSERT INTO cv_orders VALUES (1, 1, '2021-02-03 10:00:00', 'A1')"});
    }
    std::shared_ptr<Model::Table> object(const QString &name) const
    {
        return std::static_pointer_cast<Model::Database>(form->PROJECT()->Database())
            ->tables()
            ->table(name);
    }
    // "Add Custom View" with the statement typed into the query builder's SQL page, the
    // recommendation to make a database view declined.
    void addCustomView(const QString &sql)
    {
        MessageService::testQueue().push({mrNo});
        QTimer::singleShot(0, frmQueryBuilder, [sql] {
            frmQueryBuilder->Pages()->setCurrentWidget(frmQueryBuilder->tsSQL());
            frmQueryBuilder->mmSQL()->setText(sql);
            frmQueryBuilder->DialogButtons()->button(QDialogButtonBox::Ok)->click();
            if (frmQueryBuilder->isVisible())
                frmQueryBuilder->reject();
        });
        form->dxBarBtnAddCustomViewClick();
    }
    // A field's type as the pages use it.
    static QString typeOf(const KTVTablePtr &table, const QString &field)
    {
        const KTVFieldPtr f = table ? table->Fields()->ItemByName(field) : nullptr;
        if (!f)
            return QStringLiteral("(none)");
        return QStringLiteral("%1 %2 %3").arg(f->AdoType()).arg(f->Size()).arg(f->NativeType());
    }
};

} // namespace

// Catches the text and date columns of a custom view on SQLite typed as memos: a column the
// statement takes from a table has the table column's type, under its alias too and through a
// join; an expression keeps the type the database gives it.
TEST_F(CustomViewTypesTest, ColumnsTakeTheirSourceColumnsTypes)
{
    addCustomView(QStringLiteral(
        "SELECT c.id, c.name, c.born AS birthday, c.note, c.score, o.placed, o.code, "
        "c.score * 2 AS doubled FROM cv_customers c JOIN cv_orders o ON o.customer_id = c.id;"));
    ASSERT_EQ(MessageService::shownTexts().size(), 1)
        << MessageService::shownTexts().join('\n').toStdString();
    const KTVTablePtr view = object(QStringLiteral("CustomView1"));
    ASSERT_TRUE(view);
    ASSERT_EQ(view->ErrorText(), QString());
    const KTVTablePtr customers = object(QStringLiteral("cv_customers"));
    const KTVTablePtr orders = object(QStringLiteral("cv_orders"));
    struct
    {
        const char *column;
        KTVTablePtr source;
        const char *sourceColumn;
    } cases[] = {
        {"id", customers, "id"},     {"name", customers, "name"},   {"birthday", customers, "born"},
        {"note", customers, "note"}, {"score", customers, "score"}, {"placed", orders, "placed"},
        {"code", orders, "code"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.column);
        EXPECT_EQ(typeOf(view, c.column), typeOf(c.source, c.sourceColumn));
    }
    EXPECT_NE(view->Fields()->ItemByName(QStringLiteral("name"))->AdoType(),
              int(Database::Ado::adLongVarWChar));
    EXPECT_NE(view->Fields()->ItemByName(QStringLiteral("birthday"))->AdoType(),
              int(Database::Ado::adLongVarWChar));
    EXPECT_NE(typeOf(view, "doubled"), QStringLiteral("(none)"));

    // "Synchronize Custom View" reads the statement again with the same types.
    form->ROOT()->SynchronizeCustomView(QStringLiteral("CustomView1"));
    EXPECT_EQ(typeOf(view, "birthday"), typeOf(customers, "born"));
}

// Catches a synchronisation that leaves a custom view valid although its statement no longer
// runs, and one that keeps it invalid once it runs again.
TEST_F(CustomViewTypesTest, SynchronizingTheDatabaseRunsEveryCustomViewAgain)
{
    addCustomView(QStringLiteral("SELECT id, code FROM cv_orders"));
    const KTVTablePtr view = object(QStringLiteral("CustomView1"));
    ASSERT_TRUE(view);
    ASSERT_EQ(view->ErrorText(), QString());
    run({"ALTER TABLE cv_orders RENAME COLUMN code TO reference"});
    EXPECT_TRUE(form->SynchronizeDB(false)) << form->PROJECT()->LastError().toStdString();
    const KTVTablePtr after = object(QStringLiteral("CustomView1"));
    ASSERT_TRUE(after);
    EXPECT_TRUE(after->ErrorText().contains(QStringLiteral("code")))
        << after->ErrorText().toStdString();

    run({"ALTER TABLE cv_orders RENAME COLUMN reference TO code"});
    EXPECT_TRUE(form->SynchronizeDB(false));
    EXPECT_EQ(object(QStringLiteral("CustomView1"))->ErrorText(), QString());
}
