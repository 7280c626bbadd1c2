// The rows of the field panels whose buttons and checks the lookup share handles: custom edit
// and view tags, the option template, the report's date interval, the lookup filter editor and
// the check boxes of "Allow add" and "Auto fill".
#include "app/MainForm.h"

#include "ui/MessageService.h"
#include "ui/ShowAgainMessages.h"
#include "fields/CustomTagRules.h"
#include "generation/frmCodeEditor.h"
#include "generation/frmExtension.h"
#include "model/ProjectBuilder.h"
#include "model/Root.h"
#include "platform/CodeEditor.h"
#include "platform/PropertyGrid.h"
#include "tables/SQLBuilderForm.h"
#include "tests/fields/FieldsTestSupport.h"
#include "tests/main/MainWindowFixture.h"
#include "tests/main/ModalAnswer.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QTreeWidgetItemIterator>

#include <optional>

#include <gtest/gtest.h>

namespace {

class LookupTagRowsTest : public TMainWindowTest
{
protected:
    void SetUp() override
    {
        TMainWindowTest::SetUp();
        MessageService::setTestMode(true);
        ShowAgain::resetFlags();
        customers = builder.addTable(QStringLiteral("customers"));
        builder.addField(*customers, QStringLiteral("ID"), 3);
        builder.addField(*customers, QStringLiteral("Name"), 202, 40);
        builder.addField(*customers, QStringLiteral("Country"), 202, 20);
        orders = builder.addTable(QStringLiteral("orders"));
        builder.addField(*orders, QStringLiteral("OrderID"), 3);
        customerId = builder.addField(*orders, QStringLiteral("CustomerID"), 3);
        customerId->SetLookupKind(QStringLiteral("Table"));
        customerId->SetEditTag(QStringLiteral("SELECT"));
        customerId->SetLinkTable(QStringLiteral("customers"));
        customerId->SetLinkField(QStringLiteral("ID"));
        customerId->SetDisplayField1(QStringLiteral("Name"));
        FieldsTestSupport::openShop(*form, builder);
        form->PROJECT()->Database()->Tables()->SetCurrent(QStringLiteral("orders"));
        form->LoadFieldGrid(QStringLiteral("orders"), true);
        orders->Fields()->SetCurrent(QStringLiteral("CustomerID"));
    }

    QString tagTemplate(bool edit) const
    {
        return form->ROOT()->TagTemplateSetting(
            Fields::tagTemplateKey(edit, QStringLiteral("orders"), QStringLiteral("CustomerID")));
    }

    // Runs the HTML editor of a custom-tag row, answering with the text (null: Cancel).
    void editHtml(bool edit, const std::optional<QString> &html)
    {
        TModalAnswer<TfrmCodeEditor> answer([&](TfrmCodeEditor &dialog) {
            EXPECT_EQ(dialog.windowTitle(), edit ? QStringLiteral("Custom Edit Tag (HTML)")
                                                 : QStringLiteral("Custom View Tag (HTML)"));
            EXPECT_EQ(dialog.Language(), psHTML);
            if (!html) {
                dialog.btnCancel->click();
                return;
            }
            dialog.smEditor->setText(*html);
            dialog.btnOK->click();
        });
        if (edit)
            form->vgrEditTemplatePropertiesButtonClick(1);
        else
            form->vgrViewTemplateEditPropertiesButtonClick(1);
        EXPECT_TRUE(answer.seen());
    }

    Model::ProjectBuilder builder;
    std::shared_ptr<Model::Table> customers, orders;
    std::shared_ptr<Model::Field> customerId;
};

// The HTML editor of a custom tag: HTML of the user's own marks the field "custom" and keeps
// the HTML as typed; Cancel changes nothing; HTML of white space only clears both.
TEST_F(LookupTagRowsTest, CustomTagHtml)
{
    const QString html = QStringLiteral("  <b>{{value}}</b>\n");
    for (const bool edit : {true, false}) {
        SCOPED_TRACE(edit ? "edit" : "view");
        const auto templateOf = [&] {
            return edit ? customerId->EditTemplate() : customerId->ViewTemplate();
        };
        editHtml(edit, html);
        EXPECT_EQ(templateOf(), QStringLiteral("{\"id\":\"custom\",\"name\":\"Custom\"}"));
        EXPECT_EQ(tagTemplate(edit), html);
        TPropertyGrid *grid = edit ? form->vgEditTag : form->vgViewTag;
        EXPECT_EQ(grid->value(edit ? QStringLiteral("vgrEditTemplate")
                                   : QStringLiteral("vgrViewTemplate")),
                  templateOf());

        editHtml(edit, std::nullopt);
        EXPECT_EQ(templateOf(), QStringLiteral("{\"id\":\"custom\",\"name\":\"Custom\"}"));
        EXPECT_EQ(tagTemplate(edit), html);

        editHtml(edit, QStringLiteral(" \r\n\t"));
        EXPECT_EQ(templateOf(), QString());
        EXPECT_EQ(tagTemplate(edit), QString());
    }
    EXPECT_EQ(orders->Fields()->CurrentName(), QStringLiteral("CustomerID"));
}

// The extensions dialog in custom-tag mode: Cancel changes nothing; OK without a tag chosen
// (empty settings) clears the field's template and its tag template.
TEST_F(LookupTagRowsTest, CustomTagFromExtensions)
{
    customerId->SetEditTemplate(QStringLiteral("{\"id\":\"custom\",\"name\":\"Custom\"}"));
    form->ROOT()->SetTagTemplateSetting(
        Fields::tagTemplateKey(true, QStringLiteral("orders"), QStringLiteral("CustomerID")),
        QStringLiteral("<i>{{value}}</i>"));
    for (const bool ok : {false, true}) {
        TModalAnswer<TfrmExtension> answer([&](TfrmExtension &dialog) {
            EXPECT_EQ(dialog.Caption(), QStringLiteral("Custom Edit Tag"));
            EXPECT_EQ(form->m_openExtensionDialog.data(), &dialog);
            ok ? dialog.accept() : dialog.reject();
        });
        form->vgrEditTemplatePropertiesButtonClick(0);
        EXPECT_TRUE(answer.seen());
        EXPECT_TRUE(form->m_openExtensionDialog.isNull());
        if (!ok) {
            EXPECT_EQ(customerId->EditTemplate(),
                      QStringLiteral("{\"id\":\"custom\",\"name\":\"Custom\"}"));
            EXPECT_EQ(tagTemplate(true), QStringLiteral("<i>{{value}}</i>"));
        }
    }
    EXPECT_EQ(customerId->EditTemplate(), QString());
    EXPECT_EQ(tagTemplate(true), QString());
}

// The chosen extension's code becomes the tag template; empty settings store no code even
// when an extension row is focused.
TEST_F(LookupTagRowsTest, ChosenTagStoresItsCode)
{
    Fields::storeChosenTag(*form->ROOT(), *customerId, QStringLiteral("orders"), false,
                           QStringLiteral("{\"id\":\"stars\",\"name\":\"Stars\"}"),
                           QStringLiteral("<span class=\"stars\">{{value}}</span>"));
    EXPECT_EQ(customerId->ViewTemplate(), QStringLiteral("{\"id\":\"stars\",\"name\":\"Stars\"}"));
    EXPECT_EQ(tagTemplate(false), QStringLiteral("<span class=\"stars\">{{value}}</span>"));
    Fields::storeChosenTag(*form->ROOT(), *customerId, QStringLiteral("orders"), false, QString(),
                           QStringLiteral("<span>left over</span>"));
    EXPECT_EQ(customerId->ViewTemplate(), QString());
    EXPECT_EQ(tagTemplate(false), QString());
    EXPECT_EQ(tagTemplate(true), QString()) << "the edit tag is another key";
}

// The option template: the editor opens on the row's text, OK stores it trimmed.
TEST_F(LookupTagRowsTest, OptionTemplate)
{
    form->vgEditTag->setValue(QStringLiteral("vgrOptionTemplate"), QStringLiteral("<u>x</u>"));
    TModalAnswer<TfrmCodeEditor> answer([](TfrmCodeEditor &dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Option Template - CustomerID"));
        EXPECT_EQ(dialog.smEditor->text(), QStringLiteral("<u>x</u>"));
        dialog.smEditor->setText(QStringLiteral("\n  <em>{{label}}</em>  \n"));
        dialog.btnOK->click();
    });
    form->vgrOptionTemplateEditPropertiesButtonClick();
    EXPECT_TRUE(answer.seen());
    EXPECT_EQ(customerId->OptionTemplate(), QStringLiteral("<em>{{label}}</em>"));
    EXPECT_EQ(form->vgEditTag->value(QStringLiteral("vgrOptionTemplate")),
              QStringLiteral("<em>{{label}}</em>"));
}

// "Date interval" chosen in the Edit Tag grid shows the default rows its interval needs.
TEST_F(LookupTagRowsTest, DateIntervalRows)
{
    TPropertyGrid *grid = form->vgEditTag;
    ASSERT_TRUE(grid->hasRow(QStringLiteral("vgrDefaultYear")));
    EXPECT_EQ(grid->categoryOf(QStringLiteral("vgrDefaultYear")), QStringLiteral("vgrDateInterval"))
        << "Default year is a child row of Date interval";
    EXPECT_EQ(grid->categoryOf(QStringLiteral("vgrDefaultMonth")),
              QStringLiteral("vgrFldReportSettings"));
    struct Case
    {
        const char *interval;
        bool year, quarter, month, day;
    };
    const Case cases[] = {{"Day", true, false, true, true},
                          {"Quarter", true, true, false, false},
                          {"", false, false, false, false},
                          {"Month", true, false, true, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.interval);
        form->vgrDateIntervalEditPropertiesCloseUp(QString::fromLatin1(c.interval));
        EXPECT_EQ(grid->isRowVisible(QStringLiteral("vgrDefaultYear")), c.year);
        EXPECT_EQ(grid->isRowVisible(QStringLiteral("vgrDefaultQuarter")), c.quarter);
        EXPECT_EQ(grid->isRowVisible(QStringLiteral("vgrDefaultMonth")), c.month);
        EXPECT_EQ(grid->isRowVisible(QStringLiteral("vgrDefaultDay")), c.day);
    }
}

// The lookup filter's button opens the filter expression editor on the lookup table; OK stores
// the trimmed text, greys the sort/search boxes; Cancel keeps the filter.
TEST_F(LookupTagRowsTest, FilterEditor)
{
    form->ShowLookupTable();
    {
        TModalAnswer<TSQLBuilderForm> answer([](TSQLBuilderForm &dialog) {
            EXPECT_EQ(dialog.TableName(), QStringLiteral("customers"));
            dialog.editor()->setPlainText(QStringLiteral("  Country = 'DE'\n"));
            dialog.accept();
        });
        form->vgrLinkFilterEditPropertiesButtonClick();
        EXPECT_TRUE(answer.seen());
    }
    EXPECT_EQ(customerId->LookupFilter(), QStringLiteral("Country = 'DE'"));
    EXPECT_EQ(form->vgLookupTable->value(QStringLiteral("vgrLinkFilter")),
              QStringLiteral("Country = 'DE'"));
    EXPECT_TRUE(form->LookupSortSearchGreyed());
    TModalAnswer<TSQLBuilderForm> answer([](TSQLBuilderForm &dialog) {
        EXPECT_EQ(dialog.Result(), QStringLiteral("Country = 'DE'"));
        dialog.editor()->setPlainText(QStringLiteral("1 = 1"));
        dialog.reject();
    });
    form->vgrLinkFilterEditPropertiesButtonClick();
    EXPECT_TRUE(answer.seen());
    EXPECT_EQ(customerId->LookupFilter(), QStringLiteral("Country = 'DE'"));
}

// The Edit Tag grid's "File name field" of a FILE field in a text column takes only the field
// itself: another name is refused with the message and the editor keeps it; nothing is stored.
TEST_F(LookupTagRowsTest, FileNameFieldChecked)
{
    auto doc = builder.addField(*orders, QStringLiteral("doc"), 202, 200);
    doc->SetEditTag(QStringLiteral("FILE"));
    doc->SetFileNameField(QStringLiteral("doc"));
    orders->Fields()->SetCurrent(QStringLiteral("doc"));
    TPropertyGrid *grid = form->vgEditTag;
    grid->setValue(QStringLiteral("vgrFileNameFld"), QStringLiteral("doc"));
    QWidget *editor = grid->editor(QStringLiteral("vgrFileNameFld"));
    auto *combo = qobject_cast<QComboBox *>(editor);
    combo = combo ? combo : editor->findChild<QComboBox *>();
    ASSERT_NE(combo, nullptr);
    ASSERT_TRUE(combo->isEditable());
    combo->setCurrentText(QStringLiteral("OrderID"));
    EXPECT_EQ(grid->value(QStringLiteral("vgrFileNameFld")), QStringLiteral("doc"));
    EXPECT_EQ(combo->currentText(), QStringLiteral("OrderID"));
    EXPECT_EQ(doc->FileNameField(), QStringLiteral("doc"));
    ASSERT_EQ(MessageService::shownTexts().size(), 1);
    EXPECT_TRUE(MessageService::shownTexts().first().startsWith(QStringLiteral("File name field")));
}

// Catches a glyph button that opens the multi-language property editor on another kind than
// its row's: the display fields #1 to #4, the custom message, the error message and the alt text.
TEST_F(LookupTagRowsTest, GlyphButtonsOpenTheirKinds)
{
    form->PROJECT()->SetMultiLanguage(true);
    form->PROJECT()->SetLanguages(QStringLiteral("en-US.xml"));
    const struct
    {
        std::function<void()> click;
        const char *title;
    } cases[] = {
        {[this] { form->vgrLinkDispFldEditPropertiesButtonClick(1); }, "(Field Display Field #1)"},
        {[this] { form->vgrLinkDispFldEditPropertiesButtonClick(4); }, "(Field Display Field #4)"},
        {[this] { form->vgrCustomMessagePropertiesButtonClick(); }, "(Field Custom Message)"},
        {[this] { form->vgrErrorMsgEditPropertiesButtonClick(); }, "(Field Error Message)"},
        {[this] { form->vgrAltEditPropertiesButtonClick(); }, "(Field Image Tag Alt)"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.title);
        QString seen;
        TModalAnswer<QWidget> probe([&seen](QWidget &dialog) {
            seen = dialog.windowTitle();
            dialog.close();
        });
        c.click();
        EXPECT_TRUE(seen.startsWith(QStringLiteral("Multi-Language Property Editor (")))
            << seen.toStdString();
        EXPECT_TRUE(seen.endsWith(QString::fromLatin1(c.title))) << seen.toStdString();
    }
}

// "Allow add" and "Auto fill" are drawn as check boxes whichever row is current, and a click
// on the box stores the value (and refreshes "Child lookup fields...").
TEST_F(LookupTagRowsTest, CheckRowsDrawnAsBoxes)
{
    customerId->SetAutoFill(true);
    form->ShowLookupTable();
    TPropertyGrid *grid = form->vgLookupTable;
    for (QTreeWidgetItemIterator it(grid); *it; ++it)
        if ((*it)->text(0) == QLatin1String("Table name"))
            grid->setCurrentItem(*it);
    for (const char *row : {"vgrAutoFill", "vgrAllowAdd"}) {
        SCOPED_TRACE(row);
        auto *cell =
            grid->findChild<QStackedWidget *>(QString::fromLatin1(row) + QStringLiteral("Cell"));
        ASSERT_NE(cell, nullptr);
        auto *box = cell->currentWidget()->findChild<QCheckBox *>();
        ASSERT_NE(box, nullptr) << "the value cell shows the box, not a text";
        EXPECT_EQ(box->isChecked(), QLatin1String(row) == QLatin1String("vgrAutoFill"));
    }
    form->dxBarBtnLookupAdvanced->setEnabled(false);
    auto *allowAdd = grid->findChild<QStackedWidget *>(QStringLiteral("vgrAllowAddCell"))
                         ->currentWidget()
                         ->findChild<QCheckBox *>();
    allowAdd->click();
    EXPECT_TRUE(customerId->AllowAdd());
    EXPECT_TRUE(form->dxBarBtnLookupAdvanced->isEnabled());
}

} // namespace
