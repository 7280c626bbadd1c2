/*
 * Drives the main form's theme page through its own handlers: the theme list, the value grid,
 * import and export, the search and the preview's style sheet. A typical test creates a form,
 * opens a new project, chooses a theme and reads the grid back. Values go from the theme files
 * into the grid, and from there into the project's settings and the compiled style sheet. Dialog
 * answers wait in a shared queue, so a test must queue them before calling the handler that asks.
 * The chosen theme's name lasts only while the grid matches it: an import, or a build after an
 * edit, clears it.
 */
#include "app/MainForm.h"

#include "ui/DialogService.h"
#include "ui/MessageService.h"
#include "platform/PropertyGrid.h"
#include "platform/SettingsStore.h"
#include "settings/ThemeValueFile.h"
#include "tests/main/MainWindowFixture.h"
#include "tests/main/TestEnvironment.h"

#include "tests/settings/SavedProjectSupport.h"
#include "tests/main/BuildTreePath.h"
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QSpinBox>
#include <QMap>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTreeWidgetItem>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace {

// Tests that need a reduced set of shipped files copy them from here into a temporary base folder.
const QString kBase = buildTreePath(VARNISTO_BASE_FOLDER);

using TestEnvironment::readText;
using TestEnvironment::writeText;

// findExecutable returns an empty string when the program is not on the search path. The tests
// that ask fail rather than skip, so a missing compiler cannot pass unnoticed.
bool haveSassc()
{
    return !QStandardPaths::findExecutable(QStringLiteral("sassc")).isEmpty();
}

class MainFormThemesTest : public TProgramSettingsTest
{
protected:
    // The answer queue is static and outlives a test. An answer left over from one test would be
    // taken by the next one's first dialog, so it is emptied on both sides.
    void SetUp() override
    {
        DialogService::clearQueue();
        TProgramSettingsTest::SetUp();
    }
    void TearDown() override
    {
        TProgramSettingsTest::TearDown();
        DialogService::clearQueue();
    }

    // A new project, as File > New makes it: the theme values are stored in its settings.
    static void openNewProject(TMainForm &form)
    {
        // The root makes the project, but the form has to be handed it separately before its
        // handlers can work on it.
        form.ROOT()->NewProject(QStringLiteral("demo"));
        form.SetPROJECT(form.ROOT()->Project());
    }
    // Calls the handler itself, so the choice takes effect however the index change is wired. A
    // name that is not listed gives index -1, which deselects instead of failing.
    static void choose(TMainForm &form, const QString &theme)
    {
        form.cbTheme->setCurrentIndex(form.cbTheme->findText(theme));
        form.cbThemeChange();
    }
    // A saved project on a small SQLite database, opened again: nothing in it is modified.
    static QString openSavedProject(TMainForm &form, const QTemporaryDir &folder)
    {
        // The database must exist before the project connects to it, and the connection must be
        // made before the save, so that the reopened project has it.
        const QString database = SavedProject::makeDatabase(folder, QStringLiteral("shop"));
        openNewProject(form);
        SavedProject::connectDirect(form, database);
        return SavedProject::saveAndReopen(form, folder, QStringLiteral("shop"));
    }
    // Keeps the list's order, so comparing the result checks the sorting as well as the content.
    static QStringList items(const QComboBox *combo)
    {
        QStringList texts;
        for (int i = 0; i < combo->count(); ++i)
            texts << combo->itemText(i);
        return texts;
    }
};

} // namespace

// Catches the shipped ready-made themes missing, unsorted, or the default colour files listed.
TEST_F(MainFormThemesTest, ShippedThemesAreListedSorted)
{
    TMainForm form;
    // Starting on the shipped files must not raise a message.
    EXPECT_TRUE(shownTexts().isEmpty()) << shownTexts().join('\n').toStdString();
    EXPECT_EQ(items(form.cbTheme), (QStringList{"Forest", "Ocean", "Silver"}));
    EXPECT_EQ(form.ThemeRowNames().size(), 36);
}

// Catches a theme named " bootstrap " or a file of another kind reaching the list.
TEST_F(MainFormThemesTest, ThemeListFilter)
{
    QTemporaryDir base;
    QDir(base.path()).mkpath(QStringLiteral("src"));
    QFile::copy(kBase + QStringLiteral("/src/phpcodebase.xml"),
                base.filePath(QStringLiteral("src/phpcodebase.xml")));
    QDir(base.path()).mkpath(QStringLiteral("themes"));
    QFile::copy(kBase + QStringLiteral("/themes/theme.xml"),
                base.filePath(QStringLiteral("themes/theme.xml")));
    // Only e.xml and f.xml may be listed. a.xml is a reserved name once trimmed, b.xml is reserved
    // as it stands, c.xml has another root element and d.xml is never closed. Apple comes first
    // although its file sorts after zebra's, so the order is by theme name.
    writeText(base.filePath("themes/a.xml"), "<theme name=\" bootstrap \"/>");
    writeText(base.filePath("themes/b.xml"), "<theme name=\"adminlte\"/>");
    writeText(base.filePath("themes/c.xml"), "<other name=\"Other\"/>");
    writeText(base.filePath("themes/d.xml"), "<theme name=\"Broken\">");
    writeText(base.filePath("themes/e.xml"), "<theme name=\"zebra\"/>");
    writeText(base.filePath("themes/f.xml"), "<theme name=\"Apple\"/>");
    // Must precede the form: the list is read right after construction, with no call in between to
    // refill it.
    useBaseFolder(base.path());
    TMainForm form;
    EXPECT_EQ(items(form.cbTheme), (QStringList{"Apple", "zebra"}));
}

// Catches a chosen theme not filling the grid, or the default colour files not winning.
TEST_F(MainFormThemesTest, ChoosingAThemeFillsTheGrid)
{
    TMainForm form;
    openNewProject(form);
    choose(form, QStringLiteral("Ocean"));
    EXPECT_EQ(form.PROJECT()->Theme(), QStringLiteral("Ocean"));
    EXPECT_EQ(form.ThemeRowText(QStringLiteral("ThemeNavbarClass")), QStringLiteral("navbar-navy"));
    EXPECT_EQ(form.ThemeRowText(QStringLiteral("ThemeSidebarWidth")), QStringLiteral("260"));
    EXPECT_EQ(form.ThemeRowText(QStringLiteral("ThemeLineHeightBase")), QStringLiteral("1.5"));
    EXPECT_EQ(form.ThemeRowText(QStringLiteral("ThemeNavbarBorder")), QStringLiteral("0"));
    EXPECT_EQ(form.ThemeRowText(QStringLiteral("ThemeGridHeaderBgColor")),
              QStringLiteral("#0b5e99"));
    EXPECT_EQ(form.ThemeRowText(QStringLiteral("ThemePrimary")), QStringLiteral("#007bff"));
    EXPECT_EQ(form.ThemeRowText(QStringLiteral("ThemeNavy")), QStringLiteral("#001f3f"));
}

// Catches colour texts stored in the wrong case, the short form not widened, or a Sass
// expression not turning the row into a text row.
TEST_F(MainFormThemesTest, ColourRowValues)
{
    TMainForm form;
    openNewProject(form);
    const QString row = QStringLiteral("ThemeLinkColor");
    // The cases run in order on one row, so each starts from what the last one left. "#abc"
    // doubles each digit to "#aabbcc", and spaces and capitals are normalised. The Sass expression
    // makes it a text row, and the empty text after it must turn it back into a colour row. "#ggg"
    // is not hexadecimal and leaves the row empty.
    const std::tuple<const char *, const char *, TPropertyRowKind> cases[] = {
        {"#abc", "#aabbcc", TPropertyRowKind::Colour},
        {" #AABBCC ", "#aabbcc", TPropertyRowKind::Colour},
        {"darken($primary, 10%)", "darken($primary, 10%)", TPropertyRowKind::Text},
        {"", "", TPropertyRowKind::Colour},
        {"#ggg", "", TPropertyRowKind::Colour},
    };
    for (const auto &[input, exported, kind] : cases) {
        SCOPED_TRACE(input);
        form.SetThemeRowValue(row, QString::fromLatin1(input));
        EXPECT_EQ(form.ThemeRowText(row), QString::fromLatin1(exported));
        EXPECT_EQ(form.vgTheme->kind(row), kind);
        // Holds for the Sass expression too: the row still counts as a colour row while it is
        // shown as text.
        EXPECT_TRUE(form.IsThemeColorRow(row));
    }
    // A name the grid does not have must be tolerated; the call only has to return.
    form.SetThemeRowValue(QStringLiteral("ThemeNoSuchRow"), QStringLiteral("x"));
}

// Catches an export that the import does not read back the same, or a wrong file name or root.
TEST_F(MainFormThemesTest, ExportThenImportGivesTheSameValues)
{
    QTemporaryDir folder;
    TMainForm form;
    openNewProject(form);
    choose(form, QStringLiteral("Forest"));
    // Capitals on purpose: the exported file must hold the colour in lower case.
    form.SetThemeRowValue(QStringLiteral("ThemeBodyColor"), QStringLiteral("#ABCDEF"));
    // Each entry carries its row's name, so a mismatch shows which row differs.
    QStringList before;
    for (const QString &row : form.ThemeRowNames())
        before << row + QLatin1Char('=') + form.ThemeRowText(row);
    // The answer has no extension. The export must add .xml and take the theme's name from the
    // file name, giving mytheme for both.
    DialogService::queueAnswer(folder.filePath(QStringLiteral("mytheme")));
    form.btnExportThemeClick();
    const QString exported = folder.filePath(QStringLiteral("mytheme.xml"));
    const theme::TXMLThemeType file = theme::Loadtheme(exported);
    EXPECT_EQ(file.name(), QStringLiteral("mytheme"));
    EXPECT_EQ(file.version(), QStringLiteral("2021.0.3"));
    EXPECT_TRUE(readText(exported).contains(QStringLiteral("value=\"#abcdef\"")));

    // Silver overwrites the grid first. Otherwise an import that did nothing would still pass the
    // comparison.
    choose(form, QStringLiteral("Silver"));
    DialogService::queueAnswer(exported);
    form.btnImportThemeClick();
    QStringList after;
    for (const QString &row : form.ThemeRowNames())
        after << row + QLatin1Char('=') + form.ThemeRowText(row);
    EXPECT_EQ(after, before);
    // Imported values belong to no listed theme, so the combo box has no selection and the project
    // no theme name.
    EXPECT_EQ(form.cbTheme->currentIndex(), -1);
    EXPECT_EQ(form.PROJECT()->Theme(), QString());
}

// Catches an import of ids the grid lacks failing, or a missing file changing anything.
TEST_F(MainFormThemesTest, ImportUnknownIdsAndMissingFile)
{
    QTemporaryDir folder;
    TMainForm form;
    openNewProject(form);
    choose(form, QStringLiteral("Silver"));
    const QString path = folder.filePath(QStringLiteral("part.xml"));
    // The unknown id comes first, so an import that stopped at it would never reach the sidebar
    // width.
    writeText(path, "<theme name=\"part\"><style id=\"ThemeUnknown\" value=\"1\"/>"
                    "<style id=\"ThemeSidebarWidth\" value=\"300\"/></theme>");
    DialogService::queueAnswer(path);
    form.btnImportThemeClick();
    EXPECT_EQ(form.ThemeRowText(QStringLiteral("ThemeSidebarWidth")), QStringLiteral("300"));
    // A row the file does not mention keeps the value Silver gave it.
    EXPECT_EQ(form.ThemeRowText(QStringLiteral("ThemeNavbarClass")),
              QStringLiteral("navbar-white"));
    DialogService::queueAnswer(folder.filePath(QStringLiteral("gone.xml")));
    form.btnImportThemeClick();
    // Exactly one message in the whole test: the unknown id was passed over silently and only the
    // missing file is reported.
    ASSERT_EQ(shownTexts().size(), 1);
    EXPECT_EQ(shownTexts().first(), QStringLiteral("File ") +
                                        folder.filePath(QStringLiteral("gone.xml")) +
                                        QStringLiteral(" does not exist."));
    EXPECT_EQ(form.ThemeRowText(QStringLiteral("ThemeSidebarWidth")), QStringLiteral("300"));
}

// Catches a search that ignores letter case wrongly, hides category rows, or keeps rows hidden.
TEST_F(MainFormThemesTest, SearchShowsMatchingCaptions)
{
    TMainForm form;
    openNewProject(form);
    // Capitals on purpose, since a caption has to match whatever its letter case.
    form.edSearchThemeProperties->setText(QStringLiteral("NAV"));
    QStringList shown;
    for (const QString &row : form.ThemeRowNames())
        if (form.vgTheme->isRowVisible(row))
            shown << row;
    EXPECT_EQ(shown, (QStringList{"ThemeNavy", "ThemeNavbarClass", "ThemeNavbarBorder",
                                  "ThemeNavbarLinkColor"}));
    // A category row stays visible even when a row under it is filtered out.
    QTreeWidgetItem *page = form.vgTheme->topLevelItem(2);
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(page->isHidden());
    EXPECT_TRUE(page->child(0)->isHidden());
    // A search text of spaces only counts as empty and brings all rows back.
    form.edSearchThemeProperties->setText(QStringLiteral("  "));
    for (const QString &row : form.ThemeRowNames())
        EXPECT_TRUE(form.vgTheme->isRowVisible(row)) << row.toStdString();
}

// Catches the project's theme values not kept in the project file.
TEST_F(MainFormThemesTest, ThemeValuesRoundTripThroughTheProjectFile)
{
    QTemporaryDir folder;
    TMainForm form;
    openNewProject(form);
    choose(form, QStringLiteral("Ocean"));
    form.SetThemeRowValue(QStringLiteral("ThemeBodyColor"), QStringLiteral("#123456"));
    // The edited colour makes the grid differ from Ocean, so this build drops the theme name. That
    // is why Theme() is empty after reopening while Ocean's other values are still there.
    form.BuildThemeCss(false, true);
    const QString file = folder.filePath(QStringLiteral("p.qrx"));
    ASSERT_TRUE(form.ROOT()->SaveProject(file)) << form.PROJECT()->LastError().toStdString();
    // Puts an empty project in between, so the values read afterwards must come from the file and
    // not from memory.
    form.ROOT()->NewProject(QString());
    ASSERT_TRUE(form.ROOT()->OpenProject(file, false));
    EXPECT_EQ(form.ROOT()->Setting(QStringLiteral("ThemeBodyColor")).toString(),
              QStringLiteral("#123456"));
    EXPECT_EQ(form.ROOT()->Setting(QStringLiteral("ThemeNavbarClass")).toString(),
              QStringLiteral("navbar-navy"));
    EXPECT_EQ(form.ROOT()->Setting(QStringLiteral("ThemePrimary")).toString(),
              QStringLiteral("#007bff"));
    EXPECT_EQ(form.ROOT()->Project()->Theme(), QString());
}

// Catches showing the Theme tab changing the project: the theme name set, or the grid's values
// stored by the preview it starts, before the user edits anything; and a user's edit not stored.
TEST_F(MainFormThemesTest, LookingAtTheThemeTabChangesNothingAnEditDoes)
{
    if (!haveSassc())
        GTEST_FAIL() << "sassc is not installed (scripts/packages.txt lists it)";
    QTemporaryDir folder;
    TMainForm form;
    const QString file = openSavedProject(form, folder);
    ASSERT_TRUE(form.PROJECT()->Database());
    ASSERT_FALSE(form.ROOT()->Modified());
    // Taken before the tab is shown, so each row's stored value can be compared with what it was
    // before.
    QMap<QString, QString> stored;
    for (const QString &row : form.ThemeRowNames())
        stored[row] = form.ROOT()->Setting(row).toString();
    const QString theme = form.PROJECT()->Theme();

    // The tabs are nested, so all three levels must be current for the Theme tab to be on screen.
    form.pcMain->setCurrentWidget(form.tsSettings);
    form.PageControl2->setCurrentWidget(form.TabHTML);
    form.pcHTML->setCurrentWidget(form.TabTheme);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    form.TabThemeShow();
    // qWait keeps the event loop running, so the timer can fire and anything the preview would
    // store is stored before the checks.
    QTest::qWait(600); // past the preview timer
    EXPECT_FALSE(form.ROOT()->Modified());
    EXPECT_EQ(form.PROJECT()->Theme(), theme);
    for (const QString &row : form.ThemeRowNames())
        EXPECT_EQ(form.ROOT()->Setting(row).toString(), stored[row]) << row.toStdString();
    ASSERT_FALSE(form.ThemeRowText(QStringLiteral("ThemeGridHeaderBgColor")).isEmpty())
        << "the grid shows a theme all the same";

    // An edit in a row's editor is the user's: it is stored.
    QString edited;
    QSpinBox *spin = nullptr;
    // Finds the first row whose editor is a spin box and whose kind agrees, so the test depends on
    // no particular row name.
    for (const QString &row : form.ThemeRowNames()) {
        spin = qobject_cast<QSpinBox *>(form.vgTheme->editor(row));
        if (spin && form.vgTheme->kind(row) == TPropertyRowKind::Spin) {
            edited = row;
            break;
        }
    }
    // An assertion that ends the test, because spin is dereferenced next.
    ASSERT_NE(spin, nullptr);
    // The value has to change for the spin box to signal an edit. Stepping up from the maximum
    // would be clamped to the same value, so there it steps down: at a maximum of 10 it goes to 9.
    spin->setValue(spin->value() == spin->maximum() ? spin->value() - 1 : spin->value() + 1);
    QTest::qWait(600);
    EXPECT_TRUE(form.ROOT()->Modified());
    EXPECT_EQ(form.ROOT()->Setting(edited).toString(), form.ThemeRowText(edited));
    Q_UNUSED(file);
}

// Catches the preview's style sheet not compiled with the grid's values, or the chosen theme
// kept while the grid differs from it.
TEST_F(MainFormThemesTest, BuildThemeCssCompilesTheGrid)
{
    if (!haveSassc())
        GTEST_FAIL() << "sassc is not installed (scripts/packages.txt lists it)";
    TMainForm form;
    openNewProject(form);
    choose(form, QStringLiteral("Ocean"));
    form.PROJECT()->SetUserStyles(QStringLiteral(".mine { color: red; }"));
    // With true as the second argument the style sheet's text comes back; with false, as further
    // down, the path of the file it was written to.
    QString css = form.BuildThemeCss(false, true);
    EXPECT_TRUE(shownTexts().isEmpty()) << shownTexts().join('\n').toStdString();
    EXPECT_TRUE(css.contains(QStringLiteral("background-color: #0b5e99"))) << css.toStdString();
    EXPECT_TRUE(
        form.ExtractSystemStyles(css).startsWith(QStringLiteral("/*BEGIN_SYSTEM_STYLES*/")));
    EXPECT_TRUE(form.ExtractUserStyles(css).contains(QStringLiteral(".mine")));
    // Nothing was edited since the choice, so the build keeps the name.
    EXPECT_EQ(form.cbTheme->currentText(), QStringLiteral("Ocean"));

    // Given in capitals and looked for in lower case below, as the grid normalises colours before
    // they are compiled.
    form.SetThemeRowValue(QStringLiteral("ThemeGridHeaderBgColor"), QStringLiteral("#FEDCBA"));
    const QString path = form.BuildThemeCss(false, false);
    EXPECT_TRUE(readText(path).contains(QStringLiteral("#fedcba")));
    EXPECT_EQ(form.cbTheme->currentIndex(), -1);
    EXPECT_EQ(form.PROJECT()->Theme(), QString());

    // With project styles disabled the build returns an empty string instead of a style sheet.
    form.ROOT()->SetSetting(QStringLiteral("DisableProjectStyles"), QStringLiteral("True"));
    EXPECT_EQ(form.BuildThemeCss(false, true), QString());
}

// Catches missing colour sets not giving the error style sheet to the preview.
TEST_F(MainFormThemesTest, MissingColourFilesGiveTheErrorStyleSheet)
{
    QTemporaryDir base;
    QDir(base.path()).mkpath(QStringLiteral("src"));
    QFile::copy(kBase + QStringLiteral("/src/phpcodebase.xml"),
                base.filePath(QStringLiteral("src/phpcodebase.xml")));
    QDir(base.path()).mkpath(QStringLiteral("themes"));
    // The colour files are left out on purpose. theme.xml and silver.xml are enough for Silver to
    // be listed and chosen, so the fault shows only when the style sheet is built.
    for (const char *name : {"theme.xml", "silver.xml", "qv.scss"})
        QFile::copy(kBase + QStringLiteral("/themes/") + QLatin1String(name),
                    base.filePath(QStringLiteral("themes/") + QLatin1String(name)));
    useBaseFolder(base.path());
    TMainForm form;
    openNewProject(form);
    choose(form, QStringLiteral("Silver"));
    const QString css = form.BuildThemeCss(false, true);
    EXPECT_TRUE(css.contains(QStringLiteral("Error: Missing theme settings.")))
        << css.toStdString();
    // The error sheet opens with the same marker as a normal one, and its message sits in a CSS
    // comment.
    EXPECT_TRUE(css.startsWith(QStringLiteral("/*BEGIN_SYSTEM_STYLES*/\r\n\r\n/* ")));
}
