/*
 * Builds a property grid from a theme definition and checks which rows appear, which editor each
 * gets and how values pass through it. A row is addressed by its style's id, and values go in and
 * out as text whatever the editor. The fixture builds a new grid before each test, so changes made
 * in one test do not reach another. The editors are Qt widgets, so a QApplication must exist
 * before the fixture is constructed.
 */
#include "settings/ThemeGridBuilder.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSpinBox>

#include <gtest/gtest.h>

namespace {

// Each style stands for one decision of the builder: a repeated id with another type, options next
// to a type, types in other letter cases, both bounds, no bounds, only an upper bound, and a type
// name (GRADIENT) that has no editor of its own.
const QString kFixture = QStringLiteral(R"(<?xml version="1.0"?>
<qv-theme>
  <category name="Colors">
    <style name="Primary" id="ThemePrimary" type="COLOR"/>
    <style name="Primary again" id="ThemePrimary" type="TEXT"/>
    <style name="Listed colour" id="ThemeListed" type="COLOR" options="red,blue"/>
    <style name="Lower-case colour" id="ThemeLower" type="color"/>
  </category>
  <category name="Numbers">
    <style name="Width" id="ThemeWidth" type="INTEGER" min="1" max="5"/>
    <style name="Open width" id="ThemeOpen" type="Integer"/>
    <style name="Ratio" id="ThemeRatio" type="FLOAT" max="2"/>
    <style name="Border" id="ThemeBorder" type="BOOLEAN"/>
    <style name="Font" id="ThemeFont" type="FONT"/>
    <style name="Picture" id="ThemePicture" type="IMAGE"/>
    <style name="Odd" id="ThemeOdd" type="GRADIENT"/>
  </category>
</qv-theme>)");

// Keeps the grid together with what the builder returned about it, because the tests compare the
// two: names in file order and the set of rows that got a colour editor.
class ThemeGridTest : public ::testing::Test
{
protected:
    void SetUp() override { rows = Settings::buildThemeGrid(grid, qvtheme::Getqvtheme(kFixture)); }

    TPropertyGrid grid;
    Settings::TThemeGridRows rows;
};

} // namespace

// Catches a repeated id replacing the first row, or rows out of file order.
TEST_F(ThemeGridTest, FirstDefinitionOfAnIdWins)
{
    // The fixture has eleven styles but ten names are expected, since the second ThemePrimary adds
    // no row.
    EXPECT_EQ(rows.names,
              (QStringList{"ThemePrimary", "ThemeListed", "ThemeLower", "ThemeWidth", "ThemeOpen",
                           "ThemeRatio", "ThemeBorder", "ThemeFont", "ThemePicture", "ThemeOdd"}));
    // The dropped duplicate would have given the caption "Primary again" and a text editor, so
    // these two checks show that it changed nothing in the first row.
    EXPECT_EQ(grid.caption(QStringLiteral("ThemePrimary")), QStringLiteral("Primary"));
    EXPECT_EQ(grid.kind(QStringLiteral("ThemePrimary")), TPropertyRowKind::Colour);
}

// Catches options losing to the type, a lower-case type not recognised, or an unknown type
// getting anything but a text editor.
TEST_F(ThemeGridTest, EditorFollowsOptionsThenType)
{
    // ThemeListed is of type COLOR but has options, so it becomes a combo box. IMAGE and GRADIENT
    // both end as plain text.
    const std::pair<const char *, TPropertyRowKind> expected[] = {
        {"ThemeListed", TPropertyRowKind::Combo},     {"ThemeLower", TPropertyRowKind::Colour},
        {"ThemeWidth", TPropertyRowKind::Spin},       {"ThemeOpen", TPropertyRowKind::Spin},
        {"ThemeRatio", TPropertyRowKind::DoubleSpin}, {"ThemeBorder", TPropertyRowKind::Check},
        {"ThemeFont", TPropertyRowKind::Font},        {"ThemePicture", TPropertyRowKind::Text},
        {"ThemeOdd", TPropertyRowKind::Text}};
    for (const auto &[name, kind] : expected) {
        SCOPED_TRACE(name);
        EXPECT_EQ(grid.kind(QString::fromLatin1(name)), kind);
    }
    // ThemeListed is absent although its type is COLOR: the set follows the editor a row got, not
    // the type written in the file.
    EXPECT_EQ(rows.colourRows, (QSet<QString>{"ThemePrimary", "ThemeLower"}));
}

// Catches bounds applied without their attribute, or a missing bound limiting the range.
TEST_F(ThemeGridTest, NumberBoundsOnlyWhenGiven)
{
    auto *width = qobject_cast<QSpinBox *>(grid.editor(QStringLiteral("ThemeWidth")));
    ASSERT_NE(width, nullptr);
    EXPECT_EQ(width->minimum(), 1);
    EXPECT_EQ(width->maximum(), 5);
    auto *open = qobject_cast<QSpinBox *>(grid.editor(QStringLiteral("ThemeOpen")));
    // A missing min attribute reads as 0 through min(), so applying it without asking hasMin()
    // would stop the user from entering negative widths.
    EXPECT_EQ(open->minimum(), std::numeric_limits<int>::min());
    EXPECT_EQ(open->maximum(), std::numeric_limits<int>::max());
    auto *ratio = qobject_cast<QDoubleSpinBox *>(grid.editor(QStringLiteral("ThemeRatio")));
    EXPECT_EQ(ratio->maximum(), 2.0);
    // Only max is given for this row, so the lower end must stay close to the lowest double. The
    // loose comparison avoids depending on its exact value.
    EXPECT_LT(ratio->minimum(), -1e300);
}

// Catches a Boolean row holding "True"/"False" instead of 1/0, or an empty value made 0.
TEST_F(ThemeGridTest, BooleanRowHoldsOneOrZero)
{
    const QString border = QStringLiteral("ThemeBorder");
    // A row nobody has set reads as empty, a third state next to "1" and "0" that must not turn
    // into "0".
    EXPECT_EQ(grid.value(border), QString());
    grid.setValue(border, QStringLiteral("1"));
    EXPECT_EQ(grid.value(border), QStringLiteral("1"));
    grid.setValue(border, QStringLiteral("True"));
    EXPECT_EQ(grid.value(border), QStringLiteral("1"));
    // The box is ticked at this point, so one click unticks it and the row reads "0".
    qobject_cast<QCheckBox *>(grid.editor(border))->click();
    EXPECT_EQ(grid.value(border), QStringLiteral("0"));
}

// Catches the Del key not emptying a list, font or colour row, or not posting the change.
TEST_F(ThemeGridTest, DelKeyClearsListFontAndColourRows)
{
    QStringList posted;
    // The connection is made before the values are set, so the exact list at the end also proves
    // that setValue() does not emit rowValueChanged; only the three deletions do.
    QObject::connect(&grid, &TPropertyGrid::rowValueChanged,
                     [&posted](const QString &name, const QString &value) {
                         posted << name + QLatin1Char('=') + value;
                     });
    grid.setValue(QStringLiteral("ThemeListed"), QStringLiteral("blue"));
    grid.setValue(QStringLiteral("ThemePrimary"), QStringLiteral("#AABBCC"));
    grid.setValue(QStringLiteral("ThemeFont"), QStringLiteral("Arial"));
    for (const char *name : {"ThemeListed", "ThemePrimary", "ThemeFont"}) {
        SCOPED_TRACE(name);
        QWidget *editor = grid.editor(QString::fromLatin1(name));
        // An editor that contains a line edit gets the key there; otherwise the key goes to the
        // editor widget itself.
        QWidget *target =
            editor->findChild<QLineEdit *>() ? editor->findChild<QLineEdit *>() : editor;
        QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
        // sendEvent() delivers the key before it returns, so the event can live on the stack and
        // the value can be checked straight away.
        QApplication::sendEvent(target, &del);
        EXPECT_EQ(grid.value(QString::fromLatin1(name)), QString());
    }
    EXPECT_EQ(posted, (QStringList{"ThemeListed=", "ThemePrimary=", "ThemeFont="}));
}

// Catches a colour row that cannot switch to a text editor and back, or loses its drop-down.
TEST_F(ThemeGridTest, ColourRowSwitchesEditors)
{
    const QString primary = QStringLiteral("ThemePrimary");
    // setKind() changes the editor and sets the value in one call, so the Sass expression goes
    // straight into a text row.
    grid.setKind(primary, TPropertyRowKind::Text, QStringLiteral("darken($primary, 10%)"));
    EXPECT_EQ(grid.kind(primary), TPropertyRowKind::Text);
    EXPECT_EQ(grid.value(primary), QStringLiteral("darken($primary, 10%)"));
    grid.setKind(primary, TPropertyRowKind::Colour, QStringLiteral("#112233"));
    EXPECT_EQ(grid.value(primary), QStringLiteral("#112233"));
    // The combo box is looked up again through the grid after the switch back, so the checks apply
    // to the editor now in use.
    auto *combo = grid.editor(primary)->findChild<QComboBox *>();
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->count(), 140);
    EXPECT_EQ(combo->lineEdit()->placeholderText(), QStringLiteral("inherit"));
    // The index is 1, while rows.names has this row at 0: the grid's own list holds one entry
    // ahead of it. Switching editors must not move the row.
    EXPECT_EQ(grid.rowNames().indexOf(primary), 1);
}
