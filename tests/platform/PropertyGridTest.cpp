#include "platform/PropertyGrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>

namespace {

TPropertyRow row(const QString &name, TPropertyRowKind kind, const QString &value = {})
{
    TPropertyRow result;
    result.name = name;
    result.caption = name;
    result.kind = kind;
    result.value = value;
    return result;
}

class PropertyGridTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        grid.addCategory(QStringLiteral("General"), QStringLiteral("General"));
        grid.addCategory(QStringLiteral("Fonts"), QStringLiteral("Fonts"));
        grid.resize(500, 600);
        grid.show();
    }

    TPropertyGrid grid;
};

// Catches rows that cannot be found by their name, or a second row of one name slipping in.
TEST_F(PropertyGridTest, FindsRowsByName)
{
    ASSERT_TRUE(grid.addRow(row("ProjectName", TPropertyRowKind::Text, "demo"), "General"));
    ASSERT_TRUE(grid.addRow(row("UseCssFlip", TPropertyRowKind::Check, "true"), "General"));
    EXPECT_FALSE(grid.addRow(row("ProjectName", TPropertyRowKind::Memo), "General"));
    EXPECT_EQ(grid.value("ProjectName"), "demo");
    EXPECT_EQ(grid.value("UseCssFlip"), "True");
    EXPECT_EQ(grid.kind("ProjectName"), TPropertyRowKind::Text);
    EXPECT_TRUE(grid.isCategory("General"));
    EXPECT_EQ(grid.editor("ProjectName")->objectName(), "ProjectName");
    EXPECT_EQ(grid.rowNames(), QStringList({"General", "ProjectName", "UseCssFlip", "Fonts"}));
    EXPECT_FALSE(grid.hasRow("projectname"));
    EXPECT_TRUE(grid.value("Missing").isEmpty());
}

// Catches a check box that posts late (on leaving the row) or not at all.
TEST_F(PropertyGridTest, CheckPostsAtOnce)
{
    grid.addRow(row("CompressCss", TPropertyRowKind::Check, "False"), "General");
    QSignalSpy posted(&grid, &TPropertyGrid::rowValueChanged);
    auto *check = qobject_cast<QCheckBox *>(grid.editor("CompressCss"));
    ASSERT_TRUE(check);
    // The row's editor shows once the row is current.
    grid.setCurrentItem(
        grid.findItems("CompressCss", Qt::MatchExactly | Qt::MatchRecursive).value(0));
    QCoreApplication::processEvents();
    QStyleOptionButton box;
    box.initFrom(check);
    const QRect indicator =
        check->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &box, check);
    QTest::mouseClick(check, Qt::LeftButton, {}, indicator.center());
    ASSERT_EQ(posted.count(), 1);
    EXPECT_EQ(posted.at(0).at(0).toString(), "CompressCss");
    EXPECT_EQ(posted.at(0).at(1).toString(), "True");
    EXPECT_EQ(grid.value("CompressCss"), "True");
}

// Catches a text row that posts only when editing ends, and owner writes echoed as edits.
TEST_F(PropertyGridTest, TextPostsOnEveryKey)
{
    grid.addRow(row("Caption", TPropertyRowKind::Text), "General");
    QSignalSpy posted(&grid, &TPropertyGrid::rowValueChanged);
    grid.setValue("Caption", "x");
    EXPECT_EQ(posted.count(), 0);
    auto *edit = qobject_cast<QLineEdit *>(grid.editor("Caption"));
    ASSERT_TRUE(edit);
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_A);
    ASSERT_EQ(posted.count(), 1);
    EXPECT_EQ(posted.last().at(1).toString(), "xa");
    QTest::keyClick(edit, Qt::Key_B);
    EXPECT_EQ(posted.last().at(1).toString(), "xab");
    EXPECT_EQ(grid.value("Caption"), "xab");
}

// Catches a search that matches names instead of captions, hides the category of a match,
// or shows a row the owner hid once the search is cleared.
TEST_F(PropertyGridTest, SearchShowsMatchingCaptions)
{
    TPropertyRow size = row("vgrFontSize", TPropertyRowKind::DoubleSpin);
    size.caption = "Font size";
    TPropertyRow family = row("vgrFontFamily", TPropertyRowKind::Font);
    family.caption = "Font family";
    TPropertyRow colour = row("vgrPrimary", TPropertyRowKind::Colour);
    colour.caption = "Primary";
    TPropertyRow hidden = row("vgrFontWeight", TPropertyRowKind::Text);
    hidden.caption = "Font weight";
    grid.addRow(size, "Fonts");
    grid.addRow(family, "Fonts");
    grid.addRow(colour, "General");
    grid.addRow(hidden, "Fonts");
    grid.setRowVisible("vgrFontWeight", false);

    EXPECT_EQ(grid.search("FONT"), QStringList({"vgrFontSize", "vgrFontFamily"}));
    EXPECT_TRUE(grid.isRowHidden(0, QModelIndex())); // "General" holds no match
    EXPECT_FALSE(grid.isRowHidden(1, QModelIndex()));
    EXPECT_FALSE(grid.isRowHidden(0, grid.model()->index(1, 0)));
    EXPECT_TRUE(grid.search("vgr").isEmpty());
    EXPECT_TRUE(grid.search("").isEmpty());
    EXPECT_FALSE(grid.isRowHidden(0, QModelIndex()));
    EXPECT_TRUE(grid.isRowHidden(2, grid.model()->index(1, 0))); // the owner's hidden row
}

// Catches editors of the richer row kinds that give the wrong text for what the user chose.
TEST_F(PropertyGridTest, EditorKindsGiveTextValues)
{
    QLocale::setDefault(QLocale(QLocale::German));
    TPropertyRow combo = row("Style", TPropertyRowKind::Combo, "b");
    combo.items = {"a", "b", "c"};
    TPropertyRow spin = row("Width", TPropertyRowKind::Spin, "7");
    TPropertyRow number = row("Size", TPropertyRowKind::DoubleSpin, "1");
    number.decimals = 3;
    grid.addRow(combo, "General");
    grid.addRow(spin, "General");
    grid.addRow(number, "General");
    grid.addRow(row("Navbar", TPropertyRowKind::Colour, "#FF8800"), "General");
    grid.addRow(row("Family", TPropertyRowKind::Font), "Fonts");
    grid.addRow(row("Notes", TPropertyRowKind::Memo), "General");
    QLocale::setDefault(QLocale::c());

    struct Case
    {
        const char *name;
        const char *row;
        std::function<void()> act;
        const char *expected;
    } cases[] = {
        {"combo choice", "Style",
         [&] { qobject_cast<QComboBox *>(grid.editor("Style"))->setCurrentIndex(2); }, "c"},
        {"spin full int range", "Width",
         [&] { qobject_cast<QSpinBox *>(grid.editor("Width"))->setValue(-2000000000); },
         "-2000000000"},
        {"double with a full stop", "Size",
         [&] { qobject_cast<QDoubleSpinBox *>(grid.editor("Size"))->setValue(0.875); }, "0.875"},
        {"colour typed", "Navbar",
         [&] { QTest::keyClicks(grid.editor("Navbar")->findChild<QLineEdit *>(), "A"); },
         "#FF8800A"},
        {"font family list", "Family",
         [&] { qobject_cast<QComboBox *>(grid.editor("Family"))->setEditText("Arial,Tahoma"); },
         "Arial,Tahoma"},
        {"memo lines", "Notes",
         [&] { qobject_cast<QPlainTextEdit *>(grid.editor("Notes"))->setPlainText("a\nb"); },
         "a\nb"},
    };
    EXPECT_EQ(grid.value("Style"), "b");
    TPropertyRow precise = row("Precise", TPropertyRowKind::DoubleSpin, "0.875");
    grid.addRow(precise, "General"); // two decimals by default
    EXPECT_EQ(grid.value("Precise"), "0.875");
    TPropertyRow unlisted = row("Unlisted", TPropertyRowKind::Combo, "OTHER");
    unlisted.items = {"NONE", "BASIC"};
    grid.addRow(unlisted, "General"); // a stored value the fixed list lacks is not blanked
    EXPECT_EQ(grid.value("Unlisted"), "OTHER");
    EXPECT_EQ(grid.value("Navbar"), "#FF8800");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QSignalSpy posted(&grid, &TPropertyGrid::rowValueChanged);
        c.act();
        ASSERT_EQ(posted.count(), 1);
        EXPECT_EQ(posted.last().at(0).toString(), QString::fromLatin1(c.row));
        EXPECT_EQ(posted.last().at(1).toString(), QString::fromLatin1(c.expected));
        EXPECT_EQ(grid.value(c.row), QString::fromLatin1(c.expected));
    }
}

// Catches a colour or button row whose "..." does not reach the owner, or a disabled row
// whose editor still takes input.
TEST_F(PropertyGridTest, ButtonsReachTheOwnerAndRowsDisable)
{
    grid.addRow(row("Navbar", TPropertyRowKind::Colour), "General");
    grid.addRow(row("Template", TPropertyRowKind::Button), "General");
    QSignalSpy clicked(&grid, &TPropertyGrid::rowButtonClicked);
    for (const char *name : {"Navbar", "Template"}) {
        auto *button = grid.editor(name)->findChild<QToolButton *>();
        ASSERT_TRUE(button);
        button->click();
        EXPECT_EQ(clicked.last().at(0).toString(), QString::fromLatin1(name));
    }
    grid.setRowEnabled("Template", false);
    EXPECT_FALSE(grid.editor("Template")->isEnabled());
    EXPECT_FALSE(grid.isRowEnabled("Template"));
}

} // namespace

// Catches every row showing its editor at once, a value missing from a row that is not
// current, or a spin row squeezed below its editor's height.
TEST_F(PropertyGridTest, OnlyTheCurrentRowShowsItsEditor)
{
    ASSERT_TRUE(grid.addRow(row("Caption", TPropertyRowKind::Text, "Orders"), "General"));
    ASSERT_TRUE(grid.addRow(row("LineHeight", TPropertyRowKind::Spin, "24"), "General"));
    ASSERT_TRUE(grid.addRow(row("Border", TPropertyRowKind::Colour, "#AABBCC"), "General"));
    ASSERT_TRUE(grid.addRow(row("Compress", TPropertyRowKind::Check, "true"), "General"));
    QCoreApplication::processEvents();
    const QStringList rows{"Caption", "LineHeight", "Border", "Compress"};
    for (const QString &name : rows)
        EXPECT_FALSE(grid.editor(name)->isVisible()) << name.toStdString();
    EXPECT_EQ(grid.displayedText("Caption"), "Orders");
    EXPECT_EQ(grid.displayedText("LineHeight"), "24");
    EXPECT_EQ(grid.displayedText("Compress"), "True");
    EXPECT_TRUE(grid.displayedText("Border").contains("#AABBCC"));

    for (const QString &current : rows) {
        SCOPED_TRACE(current.toStdString());
        grid.setCurrentItem(
            grid.findItems(current, Qt::MatchExactly | Qt::MatchRecursive).value(0));
        QCoreApplication::processEvents();
        for (const QString &name : rows)
            EXPECT_EQ(grid.editor(name)->isVisible(), name == current) << name.toStdString();
    }

    // A value typed into the editor is what the row shows once another row is current.
    grid.setCurrentItem(grid.findItems("Caption", Qt::MatchExactly | Qt::MatchRecursive).value(0));
    auto *caption = qobject_cast<QLineEdit *>(grid.editor("Caption"));
    ASSERT_NE(caption, nullptr);
    caption->setFocus();
    QTest::keyClicks(caption, " list");
    grid.setCurrentItem(grid.findItems("Compress", Qt::MatchExactly | Qt::MatchRecursive).value(0));
    EXPECT_EQ(grid.displayedText("Caption"), "Orders list");
    grid.setValue("LineHeight", "30");
    EXPECT_EQ(grid.displayedText("LineHeight"), "30");

    QTreeWidgetItem *spinRow =
        grid.findItems("LineHeight", Qt::MatchExactly | Qt::MatchRecursive).value(0);
    ASSERT_NE(spinRow, nullptr);
    EXPECT_GE(grid.visualItemRect(spinRow).height(),
              grid.editor("LineHeight")->sizeHint().height());
}

// Catches a row that loses its value or its editor when it moves between categories, and a
// move that lands anywhere but before the row named.
TEST_F(PropertyGridTest, RowsMoveBetweenCategories)
{
    grid.addRow(row("First", TPropertyRowKind::Text, "1"), "General");
    grid.addRow(row("Moving", TPropertyRowKind::Check, "True"), "General");
    grid.addRow(row("Last", TPropertyRowKind::Text, "3"), "General");
    grid.addRow(row("Face", TPropertyRowKind::Text), "Fonts");
    ASSERT_TRUE(grid.editor("Moving"));
    grid.moveRow("Moving", "Fonts");
    EXPECT_EQ(grid.categoryOf("Moving"), "Fonts");
    EXPECT_EQ(grid.rowNames(),
              QStringList({"General", "First", "Last", "Fonts", "Face", "Moving"}));
    EXPECT_EQ(grid.value("Moving"), "True");
    QSignalSpy posted(&grid, &TPropertyGrid::rowValueChanged);
    qobject_cast<QCheckBox *>(grid.editor("Moving"))->click();
    ASSERT_EQ(posted.size(), 1);
    EXPECT_EQ(posted.last().at(1).toString(), "False");
    grid.moveRow("Moving", "General", "Last");
    EXPECT_EQ(grid.rowNames(),
              QStringList({"General", "First", "Moving", "Last", "Fonts", "Face"}));
}

// Catches a null check box that a click still changes or posts, and a null that stays after
// the owner gives the row a value.
TEST_F(PropertyGridTest, NullCheckRefusesTheClick)
{
    grid.addRow(row("Inline", TPropertyRowKind::Check, "True"), "General");
    grid.setNull("Inline", true);
    EXPECT_TRUE(grid.isNull("Inline"));
    EXPECT_EQ(grid.value("Inline"), "");
    QSignalSpy posted(&grid, &TPropertyGrid::rowValueChanged);
    auto *check = qobject_cast<QCheckBox *>(grid.editor("Inline"));
    ASSERT_TRUE(check);
    EXPECT_FALSE(check->isEnabled());
    EXPECT_FALSE(check->isChecked());
    check->setEnabled(true); // even a click that gets through is refused
    check->click();
    EXPECT_FALSE(check->isChecked());
    EXPECT_TRUE(posted.isEmpty());
    grid.setValue("Inline", "False");
    EXPECT_FALSE(grid.isNull("Inline"));
    EXPECT_TRUE(check->isEnabled());
    check->click();
    ASSERT_EQ(posted.size(), 1);
    EXPECT_EQ(posted.last().at(1).toString(), "True");
}

// Catches the second button of a text row reported as the first, and a typed value not posted
// from a text row with buttons.
TEST_F(PropertyGridTest, TextRowButtonsGiveTheirIndex)
{
    TPropertyRow labels = row("Labels", TPropertyRowKind::Text, "a|b");
    labels.buttons = {"...", "Aa"};
    grid.addRow(labels, "General");
    QSignalSpy clicked(&grid, &TPropertyGrid::rowButtonIndexClicked);
    QWidget *editor = grid.editor("Labels");
    ASSERT_TRUE(editor);
    auto *second = editor->findChild<QToolButton *>("LabelsButton1");
    auto *first = editor->findChild<QToolButton *>("LabelsButton");
    ASSERT_TRUE(first && second);
    second->click();
    first->click();
    ASSERT_EQ(clicked.size(), 2);
    EXPECT_EQ(clicked.at(0).at(1).toInt(), 1);
    EXPECT_EQ(clicked.at(1).at(1).toInt(), 0);
    QSignalSpy posted(&grid, &TPropertyGrid::rowValueChanged);
    QTest::keyClicks(editor->findChild<QLineEdit *>(), "|c");
    EXPECT_EQ(posted.last().at(1).toString(), "a|b|c");
}

// Catches editors made for rows never visited (a long sheet would make a widget per row), a
// value that differs before and after its editor is made, and rows shown during an update.
TEST_F(PropertyGridTest, EditorsAreMadeWhenNeeded)
{
    TPropertyRow spin = row("Width", TPropertyRowKind::Spin, "500");
    spin.minimum = 1;
    spin.maximum = 100;
    TPropertyRow number = row("Ratio", TPropertyRowKind::DoubleSpin, "0.125");
    grid.beginUpdate();
    grid.addRow(spin, "General");
    grid.addRow(number, "General");
    grid.addRow(row("On", TPropertyRowKind::Check, "1"), "General");
    grid.setRowVisible("On", false);
    EXPECT_FALSE(grid.updatesEnabled());
    grid.endUpdate();
    EXPECT_TRUE(grid.updatesEnabled());
    EXPECT_FALSE(grid.isRowVisible("On"));
    for (const char *name : {"Width", "Ratio", "On"})
        EXPECT_FALSE(grid.hasEditor(name)) << name;
    EXPECT_EQ(grid.value("Width"), "100");
    EXPECT_EQ(grid.value("Ratio"), "0.125");
    EXPECT_EQ(grid.value("On"), "True");
    EXPECT_EQ(grid.displayedText("Width"), "100");
    grid.setCurrentItem(grid.findItems("Width", Qt::MatchExactly | Qt::MatchRecursive).value(0));
    EXPECT_TRUE(grid.hasEditor("Width"));
    EXPECT_FALSE(grid.hasEditor("Ratio"));
    EXPECT_EQ(qobject_cast<QSpinBox *>(grid.editor("Width"))->value(), 100);
    EXPECT_DOUBLE_EQ(qobject_cast<QDoubleSpinBox *>(grid.editor("Ratio"))->value(), 0.125);
    EXPECT_EQ(grid.value("Ratio"), "0.125");
}

// Catches an edit end that is not reported (Enter), reported for a button row's editor only
// through its button, or echoed when the owner sets the value; and a caption width not kept.
TEST_F(PropertyGridTest, EditEndIsReportedWithTheEditorsText)
{
    grid.addRow(row("Name", TPropertyRowKind::Text, "Chart1"), "General");
    TPropertyRow detail = row("Detail", TPropertyRowKind::Button);
    grid.addRow(detail, "General");
    QSignalSpy ended(&grid, &TPropertyGrid::rowEditFinished);
    grid.setValue("Name", "Chart2");
    EXPECT_EQ(ended.count(), 0);
    for (const QString &name : {QStringLiteral("Name"), QStringLiteral("Detail")}) {
        SCOPED_TRACE(name.toStdString());
        auto *edit = grid.editor(name)->findChild<QLineEdit *>();
        if (!edit)
            edit = qobject_cast<QLineEdit *>(grid.editor(name));
        ASSERT_TRUE(edit);
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_X);
        QTest::keyClick(edit, Qt::Key_Return);
        ASSERT_FALSE(ended.isEmpty());
        EXPECT_EQ(ended.last().at(0).toString(), name);
        EXPECT_TRUE(ended.last().at(1).toString().endsWith('x'));
    }
    grid.setCaptionWidth(137);
    EXPECT_EQ(grid.captionWidth(), 137);
}

// Catches a grid filled on a hidden page that shows its rows squeezed to a line of text, its
// categories cut to the caption column, or anything it was given before it first showed lost;
// and rows added or changed once it shows that wait for a show that does not come again.
TEST(PropertyGridShowTest, GridFilledHiddenIsLaidOutWhenItShows)
{
    QWidget page;
    page.resize(500, 600);
    auto *grid = new TPropertyGrid(&page);
    grid->resize(500, 600);
    grid->addCategory(QStringLiteral("Colours"), QStringLiteral("Colours"));
    grid->addRow(row("Accent", TPropertyRowKind::Colour, "#112233"), "Colours");
    grid->addRow(row("Ratio", TPropertyRowKind::DoubleSpin, "1.5"), "Colours");
    grid->addRow(row("Face", TPropertyRowKind::Text, "Sans"), "Colours");
    grid->setKind("Face", TPropertyRowKind::Font, "Serif");
    EXPECT_EQ(grid->value("Accent"), "#112233");
    EXPECT_EQ(grid->value("Face"), "Serif");
    EXPECT_EQ(grid->kind("Face"), TPropertyRowKind::Font);

    const auto item = [&](const char *caption) {
        return grid->findItems(QString::fromLatin1(caption), Qt::MatchExactly | Qt::MatchRecursive)
            .value(0);
    };
    const auto expectLaidOut = [&](const char *category, std::initializer_list<const char *> rows) {
        QCoreApplication::processEvents();
        ASSERT_NE(item(category), nullptr) << category;
        EXPECT_TRUE(item(category)->isFirstColumnSpanned()) << category;
        for (const char *name : rows) {
            ASSERT_NE(item(name), nullptr) << name;
            EXPECT_GE(grid->visualItemRect(item(name)).height(),
                      grid->editor(QString::fromLatin1(name))->sizeHint().height())
                << name;
        }
    };
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    expectLaidOut("Colours", {"Accent", "Ratio", "Face"});
    EXPECT_EQ(grid->value("Accent"), "#112233");
    EXPECT_EQ(grid->value("Face"), "Serif");

    grid->addCategory(QStringLiteral("Later"), QStringLiteral("Later"));
    TPropertyRow choice = row("Mode", TPropertyRowKind::Combo, "Two");
    choice.items = {QStringLiteral("One"), QStringLiteral("Two")};
    grid->addRow(choice, "Later");
    grid->addRow(row("Size", TPropertyRowKind::Text, "10"), "Later");
    grid->setKind("Size", TPropertyRowKind::Spin, "12");
    expectLaidOut("Later", {"Mode", "Size"});
    EXPECT_EQ(grid->value("Size"), "12");
}
