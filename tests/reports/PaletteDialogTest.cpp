// The palette dialog under the offscreen platform, through its own tools and properties.
#include "platform/PropertyGrid.h"
#include "reports/frmPalette.h"

#include <QLabel>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

class PaletteDialogTest : public ::testing::Test
{
protected:
    TPropertyGrid &grid() const { return *dialog.findChild<TPropertyGrid *>("inspPalette"); }
    QToolButton *tool(const char *name) const
    {
        return dialog.findChild<QToolButton *>(QString::fromLatin1(name));
    }
    QStringList headers() const
    {
        QStringList texts;
        for (int i = 0; i < grid().topLevelItemCount(); ++i)
            texts << grid().topLevelItem(i)->text(0);
        return texts;
    }

    TfrmPalette dialog;
};

// Catches upper case or short forms given back, and headers that are not positions.
TEST_F(PaletteDialogTest, OpensRowsAndGivesLowerCaseText)
{
    dialog.SetColors(QStringLiteral("#f00|#00FF00"));
    EXPECT_EQ(dialog.windowTitle(), "Color Palette");
    EXPECT_EQ(headers(), (QStringList{"1", "2"}));
    EXPECT_EQ(dialog.focusedRow(), 0);
    EXPECT_EQ(dialog.Colors(), "#ff0000|#00ff00");
    EXPECT_TRUE(dialog.findChild<QLabel *>("lbStatus")->text().isEmpty());
}

// Catches an entry that is no colour turned into white, or not named in the status line.
TEST_F(PaletteDialogTest, EntryThatIsNoColourStaysWithoutValue)
{
    dialog.SetColors(QStringLiteral("red|nocolour|#00f"));
    EXPECT_EQ(headers(), (QStringList{"1", "2", "3"}));
    EXPECT_EQ(grid().value(dialog.rowNames().at(1)), "");
    EXPECT_EQ(dialog.Colors(), "#ff0000|#0000ff");
    const QString status = dialog.findChild<QLabel *>("lbStatus")->text();
    EXPECT_TRUE(status.contains("nocolour")) << status.toStdString();
    EXPECT_TRUE(status.contains("2")) << status.toStdString();
}

// Catches the focus lost after a removal, moves past the ends and tools out of step.
TEST_F(PaletteDialogTest, ToolsAddRemoveAndMove)
{
    dialog.SetColors(QStringLiteral("#f00|#0f0|#00f"));
    EXPECT_FALSE(tool("btnUp")->isEnabled());
    EXPECT_TRUE(tool("btnDown")->isEnabled());
    tool("btnDown")->click();
    EXPECT_EQ(dialog.Colors(), "#00ff00|#ff0000|#0000ff");
    EXPECT_EQ(dialog.focusedRow(), 1);
    dialog.focusRow(2);
    EXPECT_FALSE(tool("btnDown")->isEnabled());
    tool("btnDown")->click();
    EXPECT_EQ(dialog.Colors(), "#00ff00|#ff0000|#0000ff");
    tool("btnRemove")->click(); // the last of three: the new last gets the focus
    EXPECT_EQ(dialog.focusedRow(), 1);
    EXPECT_EQ(headers(), (QStringList{"1", "2"}));
    tool("btnAdd")->click();
    EXPECT_EQ(dialog.focusedRow(), 2);
    EXPECT_EQ(headers(), (QStringList{"1", "2", "3"}));
    EXPECT_EQ(dialog.Colors(), "#00ff00|#ff0000"); // the new row has no value yet

    dialog.SetColors(QStringLiteral("#123456"));
    tool("btnRemove")->click(); // the only row
    EXPECT_EQ(grid().topLevelItemCount(), 0);
    EXPECT_EQ(dialog.Colors(), "");
    EXPECT_TRUE(tool("btnAdd")->isEnabled());
    EXPECT_FALSE(tool("btnRemove")->isEnabled());
}

} // namespace
