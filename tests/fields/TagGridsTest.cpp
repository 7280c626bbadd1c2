/*
 * Drives the main window to check that edits in the Edit Tag and View Tag grids reach the field
 * model, and that visible rows and messages follow. The fixture opens a project with one table; a
 * test picks a field with focus(), may switch the tag with click(), and then edits by key presses
 * or by calling the form's handlers directly. Stored values are read from the model through
 * field(). An answer is queued before an edit that is expected to show a message box, and the
 * boxes shown are counted.
 */
#include "app/MainForm.h"

#include "ui/MessageService.h"
#include "model/ProjectBuilder.h"
#include "platform/BandedTreeGrid.h"
#include "platform/PropertyGrid.h"
#include "tests/fields/FieldsTestSupport.h"
#include "tests/main/MainWindowFixture.h"

#include <QAction>
#include <QDockWidget>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QToolBar>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace {

// The rows of the Edit Tag and View Tag grids storing into the model, in the main window over
// a table "t" with an integer "qty", a VARCHAR "doc" and a date "day".
class TagGridsTest : public TMainWindowTest
{
protected:
    void SetUp() override
    {
        TMainWindowTest::SetUp();
        Model::ProjectBuilder builder;
        auto t = builder.addTable(QStringLiteral("t"));
        builder.addField(*t, QStringLiteral("qty"), 3)->SetEditTag(QStringLiteral("TEXT"));
        builder.addField(*t, QStringLiteral("doc"), 202, 200)->SetEditTag(QStringLiteral("TEXT"));
        builder.addField(*t, QStringLiteral("day"), 133)->SetEditTag(QStringLiteral("TEXT"));
        FieldsTestSupport::openShop(*form, builder);
        form->PageControl1->setCurrentWidget(form->TabFields);
        form->LoadFieldGrid(QStringLiteral("t"), true);
        // Drops any message left from opening the project, so that a test counts just its own.
        MessageService::clearTest();
    }

    // Selecting the row in the field grid is what makes the field current. A failed ASSERT in this
    // helper ends the helper, not the test that called it.
    void focus(const char *name)
    {
        QStandardItemModel *model = form->FieldGridModel();
        const int nameColumn = form->FieldGridIndex(QStringLiteral("colFieldName"));
        for (int r = 0; r < model->rowCount(); ++r) {
            if (model->item(r, nameColumn)->text() == QLatin1String(name))
                form->tlFields->setCurrentIndex(model->index(r, nameColumn));
        }
        ASSERT_EQ(form->GetCurrentField()->Name(), QString::fromLatin1(name));
    }
    KTVFieldPtr field(const char *name) const
    {
        return form->PROJECT()->Database()->TableByName("t")->Fields()->ItemByName(name);
    }
    // A caption that matches no action triggers nothing and reports nothing; a wrong one shows
    // only in later expectations.
    void click(QToolBar *bar, const char *caption)
    {
        for (QAction *action : bar->actions()) {
            if (action->text() == QLatin1String(caption))
                action->trigger();
        }
    }
    // The row's editor may be a line edit itself or a container around one. The result is null
    // when neither holds, so the caller checks it before sending keys.
    QLineEdit *lineEdit(TPropertyGrid *grid, const char *row)
    {
        QWidget *editor = grid->editor(QString::fromLatin1(row));
        auto *edit = qobject_cast<QLineEdit *>(editor);
        return edit ? edit : editor->findChild<QLineEdit *>();
    }
};

// Catches an integer row that stores only when the edit ends, stores a text that is not an
// integer, or shows its error box while the user types; and a box shown twice.
TEST_F(TagGridsTest, IntegerRowsStoreAtEveryKeyAndRefuseOtherText)
{
    focus("qty");
    TPropertyGrid *grid = form->vgEditTag;
    ASSERT_TRUE(grid->isRowVisible("vgrInputTagSize"));
    QLineEdit *size = lineEdit(grid, "vgrInputTagSize");
    ASSERT_NE(size, nullptr);
    // The keys go to the real editor: "1" stores 1, "12" stores 12, the first Backspace brings
    // back 1, and the second leaves an empty text, so the 1 stays from the last valid press.
    size->clear();
    QTest::keyClick(size, Qt::Key_1);
    EXPECT_EQ(field("qty")->InputSize(), 1);
    QTest::keyClick(size, Qt::Key_2);
    EXPECT_EQ(field("qty")->InputSize(), 12);
    QTest::keyClick(size, Qt::Key_Backspace);
    QTest::keyClick(size, Qt::Key_Backspace);
    EXPECT_EQ(field("qty")->InputSize(), 1) << "the empty text stores nothing";
    EXPECT_TRUE(size->property("invalid").toBool());
    QTest::keyClick(size, Qt::Key_Minus);
    EXPECT_EQ(field("qty")->InputSize(), 1);
    EXPECT_TRUE(MessageService::shown().isEmpty()) << "no box while typing";
    MessageService::testQueue().push(TQueuedAnswer(mrOk));
    // Ending the edit is what reports the invalid text. The second call finds it already reported,
    // so a single queued answer is enough.
    form->vgViewTagEdited(grid, "vgrInputTagSize");
    EXPECT_EQ(MessageService::shown().size(), 1);
    form->vgViewTagEdited(grid, "vgrInputTagSize");
    EXPECT_EQ(MessageService::shown().size(), 1) << "one box per invalid edit";
    QTest::keyClick(size, Qt::Key_Backspace);
    QTest::keyClick(size, Qt::Key_7);
    EXPECT_EQ(field("qty")->InputSize(), 7);
    EXPECT_FALSE(size->property("invalid").toBool());

    // The handler is called directly here. This row doesn't refuse a text that is no number but
    // stores its fallback 5.
    form->vgEditTagEditValueChanged("vgrRepeatColumns", "x");
    EXPECT_EQ(field("qty")->RepeatColumns(), 5);
}

// Catches message 28 shown on switching "Resize image" off, and the lookup switch on HIDDEN
// showing a side panel.
TEST_F(TagGridsTest, ResizeMessageAndTheLookupSwitch)
{
    focus("doc");
    click(form->EditTagBar, "File");
    MessageService::clearTest();
    MessageService::testQueue().push(TQueuedAnswer(mrOk));
    form->vgEditTagEditValueChanged("vgrResizeImage", "True");
    EXPECT_EQ(MessageService::shown().size(), 1);
    EXPECT_TRUE(field("doc")->ResizeImage());
    form->vgEditTagEditValueChanged("vgrResizeImage", "False");
    EXPECT_EQ(MessageService::shown().size(), 1) << "nothing on switching off";
    EXPECT_FALSE(field("doc")->ResizeImage());

    click(form->EditTagBar, "Hidden");
    form->vgEditTagEditValueChanged("vgrLinkTable", "False");
    EXPECT_EQ(field("doc")->LookupKind(), QStringLiteral("Values"));
    // isHidden tells that the panel itself is hidden; isVisible would also be false when just the
    // window around it isn't shown.
    EXPECT_TRUE(form->findChild<QDockWidget *>("dpUserValues")->isHidden());
    EXPECT_TRUE(form->findChild<QDockWidget *>("dpLookupTable")->isHidden());
}

// Catches a custom value stored on the user-ID field, or the row left showing it.
TEST_F(TagGridsTest, HiddenCustomValueOnTheUserIdFieldIsRefused)
{
    // The refusal depends on which field the table names as its user-ID field, so that is set
    // before the edit. The value "kept" shows that the model is left alone, while the grid row
    // ends up empty.
    form->PROJECT()->Database()->TableByName("t")->SetUserIdField("qty");
    field("qty")->SetHiddenCustomValue("kept");
    focus("qty");
    click(form->EditTagBar, "Hidden");
    form->vgEditTag->setValue("vgrHiddenValue", "CurrentUserID()");
    MessageService::testQueue().push(TQueuedAnswer(mrOk));
    form->vgViewTagEdited(form->vgEditTag, "vgrHiddenValue");
    ASSERT_EQ(MessageService::shown().size(), 1);
    EXPECT_TRUE(MessageService::shownTexts().first().contains("User ID fields"));
    EXPECT_EQ(form->vgEditTag->value("vgrHiddenValue"), QString());
    EXPECT_EQ(field("qty")->HiddenCustomValue(), QStringLiteral("kept"));

    focus("doc");
    click(form->EditTagBar, "Hidden");
    form->vgEditTag->setValue("vgrHiddenValue", "'x'");
    form->vgViewTagEdited(form->vgEditTag, "vgrHiddenValue");
    EXPECT_EQ(field("doc")->HiddenCustomValue(), QStringLiteral("'x'"));
}

// Catches the validation choice stored by its display name, and rows not following it.
TEST_F(TagGridsTest, ValidationChoiceStoresTheInternalName)
{
    focus("qty");
    TPropertyGrid *grid = form->vgEditTag;
    ASSERT_TRUE(grid->isRowVisible("vgrValidate"));
    EXPECT_EQ(grid->value("vgrValidate"), QStringLiteral("(None)"));
    // The grid works with the display text and the model with the internal name: "Range" is stored
    // as "RANGE", "Regular Expression" as "REGEX".
    grid->setValue("vgrValidate", "Range");
    form->vgEditTagEditValueChanged("vgrValidate", "Range");
    EXPECT_EQ(field("qty")->ValidationType(), QStringLiteral("RANGE"));
    EXPECT_TRUE(grid->isRowVisible("vgrMin") && grid->isRowVisible("vgrMax"));
    EXPECT_FALSE(grid->isRowVisible("vgrServerValidateArgs"));
    grid->setValue("vgrValidate", "Regular Expression");
    form->vgEditTagEditValueChanged("vgrValidate", "Regular Expression");
    EXPECT_EQ(field("qty")->ValidationType(), QStringLiteral("REGEX"));
    EXPECT_TRUE(grid->isRowVisible("vgrServerValidateArgs"));
    EXPECT_FALSE(grid->isRowVisible("vgrMin"));

    focus("day");
    click(form->EditTagBar, "Radio");
    EXPECT_FALSE(grid->isRowVisible("vgrValidate"));
    EXPECT_TRUE(grid->isRowVisible("vgrValidateRequired"));
    EXPECT_TRUE(grid->isRowVisible("vgrPopupCalendar")) << "a date field";
}

// Catches the format rows not following "Format", letters in "Width" raising, and the third
// state of the number options lost on the way to the model and back.
TEST_F(TagGridsTest, ViewTagFormatsAndThreeStateRows)
{
    focus("qty");
    click(form->ViewAsBar, "Formatted Text");
    TPropertyGrid *grid = form->vgViewTag;
    form->vgViewTagEditValueChanged("vgrFormat", "Date/Time");
    EXPECT_EQ(field("qty")->ViewFormat(), QStringLiteral("Date/Time"));
    EXPECT_TRUE(grid->isRowVisible("vgrDTNamedFormat"));
    EXPECT_FALSE(grid->isRowVisible("vgrDigitNo"));
    form->vgViewTagEditValueChanged("vgrDTNamedFormat", "dmyHi");
    EXPECT_EQ(field("qty")->DateFormatId(), 117);
    form->vgViewTagEditValueChanged("vgrFormat", "Number");
    EXPECT_TRUE(grid->isRowVisible("vgrGroupDigits"));
    form->vgViewTagEditValueChanged("vgrGroupDigits", "Default");
    EXPECT_EQ(field("qty")->GroupDigits(), -2);
    // This value is written straight to the model, past the grid. Moving to another field and back
    // makes the grid load the field again, which tests the way from -1 to "True" and from -2 to
    // "Default".
    field("qty")->SetIncludeLeadingDigit(-1);
    focus("doc");
    focus("qty");
    EXPECT_EQ(grid->value("vgrGroupDigits"), QStringLiteral("Default"));
    EXPECT_EQ(grid->value("vgrLeadDigit"), QStringLiteral("True"));

    click(form->ViewAsBar, "Image");
    // Letters in the width count as 0; unlike the input size in the edit grid, the text isn't
    // refused.
    form->vgViewTagEditValueChanged("vgrWidth", "ab");
    EXPECT_EQ(field("qty")->ImageWidth(), 0);
}

} // namespace
