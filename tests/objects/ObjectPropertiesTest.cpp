// The Object Properties command and TfrmProperties: the pages shown by content, the caption,
// the "Variables" rows with their images, and the report's missing Close button.
#include "model/Table.h"
#include "model/VariableNames.h"
#include "objects/frmProperties.h"
#include "platform/CodeEditor.h"

#include <Qsci/qscilexer.h>
#include "platform/PropertyGrid.h"
#include "tests/main/ModalAnswer.h"
#include "tests/objects/ObjectTreeFixture.h"
#include "tests/main/BuildTreePath.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QFontInfo>
#include <QPlainTextEdit>
#include <QTabWidget>

namespace {

struct TSeen
{
    QString caption;
    QStringList pages;
    bool closeButton = false;
    QStringList rows; // caption=value@image
    QString sql;
    QString error;
    QString currentPage;
};

TSeen seenOf(TfrmProperties &dialog)
{
    TSeen seen;
    seen.caption = dialog.windowTitle();
    for (int i = 0; i < dialog.PageControl->count(); ++i) {
        if (dialog.PageControl->isTabVisible(i))
            seen.pages << dialog.PageControl->tabText(i);
    }
    seen.closeButton = dialog.DlgButtons->isVisible();
    for (const QString &name : dialog.vgVariables->rowNames())
        seen.rows << dialog.vgVariables->caption(name) + QLatin1Char('=') +
                         dialog.vgVariables->value(name) + QLatin1Char('@') +
                         QString::number(dialog.vgVariables->rowImage(name));
    seen.sql = dialog.mmSQL->text();
    seen.error = dialog.mmError->toPlainText();
    seen.currentPage = dialog.PageControl->tabText(dialog.PageControl->currentIndex());
    return seen;
}

class ObjectProperties : public ObjectTreeTest
{
protected:
    void SetUp() override
    {
        ObjectTreeTest::SetUp();
        Model::ProjectBuilder builder;
        auto orders = builder.addTable(QStringLiteral("order items"));
        builder.addField(*orders, QStringLiteral("id"), 3)->SetIsPrimaryKey(true);
        builder.addField(*orders, QStringLiteral("unit price"), 5);
        builder.addField(*orders, QStringLiteral("Unit_price"), 5);
        Model::VariableNames::assignFieldVariables(*orders);
        auto custom = builder.addTable(QStringLiteral("cv"), QStringLiteral("CUSTOMVIEW"));
        custom->SetCustomViewSQL(QStringLiteral("SELECT id FROM missing"));
        custom->setErrorText(QStringLiteral("no such table: missing"));
        builder.addField(*custom, QStringLiteral("id"), 3);
        builder.addTable(QStringLiteral("r1"), QStringLiteral("REPORT"))
            ->SetReportKind(QStringLiteral("summary"));
        builder.addTable(QStringLiteral("v1"), QStringLiteral("VIEW"));
        Model::VariableNames::assignObjectVariables(*builder.project()->database());
        open(builder);
    }

    // Runs the command on the object's node and reads the window it opened; nullopt when none.
    std::optional<TSeen> propertiesOf(int categoryIndex, const char *name)
    {
        QTreeWidgetItem *node = child(category(categoryIndex), QString::fromUtf8(name));
        EXPECT_NE(node, nullptr);
        if (!node)
            return std::nullopt;
        click(node);
        std::optional<TSeen> seen;
        TModalAnswer<TfrmProperties> answer([&](TfrmProperties &dialog) {
            seen = seenOf(dialog);
            dialog.reject();
        });
        // The object is current now; its node (rebuilt by the selection) is put back as the
        // tree's current item without handling the selection again.
        {
            const QSignalBlocker blocker(tree());
            tree()->setCurrentItem(child(category(categoryIndex), QString::fromUtf8(name)));
        }
        form->dxBarBtnPropertiesClick();
        return seen;
    }
};

// Catches pages shown without content, a wrong first row or image, field variables that are
// not unique, and a Close button on a report's window.
TEST_F(ObjectProperties, PagesRowsAndButtonByObject)
{
    const auto table = propertiesOf(0, "order items");
    ASSERT_TRUE(table.has_value());
    EXPECT_EQ(table->caption, QStringLiteral("Properties - order items"));
    EXPECT_EQ(table->pages, (QStringList{"Variables"}));
    EXPECT_TRUE(table->closeButton);
    EXPECT_EQ(table->rows, (QStringList{"order items=order_items@20", "id=id@8",
                                        "unit price=unit_price2@8", "Unit_price=Unit_price@8"}));
    EXPECT_EQ(table->currentPage, QStringLiteral("Variables"));

    const auto custom = propertiesOf(2, "cv");
    ASSERT_TRUE(custom.has_value());
    EXPECT_EQ(custom->pages, (QStringList{"Variables", "SQL", "Error"}));
    EXPECT_EQ(custom->sql, QStringLiteral("SELECT id FROM missing"));
    EXPECT_EQ(custom->error, QStringLiteral("no such table: missing"));
    EXPECT_EQ(custom->rows.first(), QStringLiteral("cv=cv@71"));
    EXPECT_EQ(custom->currentPage, QStringLiteral("Variables"));

    const auto report = propertiesOf(3, "r1");
    ASSERT_TRUE(report.has_value());
    EXPECT_FALSE(report->closeButton);
    EXPECT_EQ(report->rows.first(), QStringLiteral("r1=r1@69"));
}

// Catches a window opened on a view whose definition cannot be read (the database file of
// this project does not exist): the error is shown instead.
TEST_F(ObjectProperties, ViewWhoseDefinitionCannotBeReadOpensNothing)
{
    form->PROJECT()->Database()->SetDbType(QStringLiteral("SQLITE"));
    form->PROJECT()->Database()->SetDbPhyPath(QStringLiteral("/nonexistent/views.db"));
    EXPECT_FALSE(propertiesOf(1, "v1").has_value());
    ASSERT_EQ(shownTexts().size(), 1);
    EXPECT_TRUE(shownTexts().first().startsWith(QLatin1String("v1: ")));
}

// Catches objects or fields read from the database without a variable name, names that are no
// identifier, and names that clash (ignoring case) among the objects or among one's fields.
class VariableNamesOnConnect : public ObjectTreeTest
{
};

TEST_F(VariableNamesOnConnect, DemoObjectsAndFieldsGetVariableNames)
{
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("demo.db"));
    ASSERT_TRUE(QFile::copy(buildTreePath(VARNISTO_BASE_FOLDER "/demo/demo.db"), file));
    form->ROOT()->NewProject(QStringLiteral("demo"));
    form->SetPROJECT(form->ROOT()->Project());
    KTVConnectValues values;
    values.dbType = QStringLiteral("SQLITE");
    values.dbPhyPath = file;
    values.dbConnectMethod = QStringLiteral("DIRECT");
    form->ROOT()->Connect(values);
    ASSERT_EQ(form->PROJECT()->LastError(), QString());
    const KTVTablesPtr objects = form->PROJECT()->Database()->Tables();
    ASSERT_GT(objects->Count(), 3);
    QSet<QString> objectVars;
    for (int i = 1; i <= objects->Count(); ++i) {
        const KTVTablePtr object = objects->Item(i);
        SCOPED_TRACE(object->TblName().toStdString());
        EXPECT_TRUE(Model::VariableNames::isIdentifier(object->TblVar()));
        EXPECT_FALSE(objectVars.contains(object->TblVar().toLower()));
        objectVars.insert(object->TblVar().toLower());
        QSet<QString> fieldVars;
        for (int j = 1; j <= object->Fields()->Count(); ++j) {
            const QString var = object->Fields()->Item(j)->FldVar();
            EXPECT_TRUE(Model::VariableNames::isIdentifier(var)) << var.toStdString();
            EXPECT_FALSE(fieldVars.contains(var.toLower()));
            fieldVars.insert(var.toLower());
        }
    }
}

// Catches a variable name that the generator's rule would change: the model's names must be
// the ones the generator keeps.
TEST(VariableNames, GeneratorRuleAndUniqueness)
{
    QSet<QString> used;
    const std::pair<const char *, const char *> cases[] = {
        {"orders", "orders"},
        {"Orders", "Orders2"},
        {"order details", "order_details"},
        {"2019 sales", "_2019_sales"},
        {"", "_"},
        {"order-details", "order_details2"},
        {"ÄÖ", "__"},
        {"v'; DROP --", "v___DROP___"},
    };
    for (const auto &[name, expected] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(Model::VariableNames::uniqueVariable(QString::fromUtf8(name), used),
                  QString::fromUtf8(expected));
    }
}

// Catches the read-only SQL editor taking typed text, or losing the button-face background.
TEST(PropertiesWindow, SqlEditorIsReadOnlyOnTheButtonFace)
{
    TfrmProperties dialog;
    EXPECT_TRUE(dialog.mmSQL->isReadOnly());
    ASSERT_NE(dialog.mmSQL->lexer(), nullptr);
    for (int style : {0, 1, 5, 7}) // default, comment, keyword, string
        EXPECT_EQ(dialog.mmSQL->lexer()->paper(style),
                  dialog.mmSQL->palette().color(QPalette::Button));
    EXPECT_NE(dialog.mmSQL->palette().color(QPalette::Button), QColor(Qt::white));
    EXPECT_EQ(dialog.mmSQL->scheme(), TCodeScheme::SQL);
    EXPECT_NEAR(QFontInfo(dialog.mmSQL->font()).pixelSize(), 13, 1);
    EXPECT_GT(dialog.mmSQL->font().pointSizeF(), 0) << "Scintilla's styles need a point size";
    EXPECT_TRUE(dialog.mmError->isReadOnly());
}

} // namespace
