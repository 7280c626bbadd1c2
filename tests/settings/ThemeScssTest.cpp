// The theme style sheet qv.scss, compiled as the style build compiles it (placeholders filled,
// the run's variables file beside the source, sassc on the staged framework sources): every
// shipped theme compiles, and every style of the Theme tab changes the compiled sheet, so that
// no value the user sets is lost on the pages.
#include "settings/ThemeDefinitionFile.h"
#include "settings/ThemePlaceholders.h"
#include "settings/ThemeStyleCompiler.h"
#include "settings/ThemeValueFile.h"
#include "tests/main/BuildTreePath.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Each test builds a map from style id to value, turns it into CSS with compileQv and looks at the
// sheet that comes back. Value files are merged into that map, and the rows read from theme.xml in
// SetUp tell the filling step which names are colours. compileQv fills and writes the variables
// first, then fills qv.scss and compiles it, because the sheet is built on those variables. The
// second test compares sheets in pairs that differ in one style's value.
const QString kThemes = buildTreePath(VARNISTO_BASE_FOLDER "/themes/");

QString readText(const QString &path)
{
    // A file that cannot be opened reads as empty text, the same as an empty file, so callers that
    // depend on a file check for it themselves.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

struct StyleRow
{
    QString id;
    QString type;
    QStringList options;
    int min = 0;
    int max = 0;
};

// Flattens the categories into one list in file order. A row's position matters later, because
// probeValue derives its colours from it. Empty options are dropped, so "a,,b" gives a and b, and
// a style without options gets an empty list.
QList<StyleRow> themeRows()
{
    QList<StyleRow> rows;
    const qvtheme::TXMLQvthemeType definition =
        qvtheme::Loadqvtheme(kThemes + QStringLiteral("theme.xml"));
    for (int c = 0; c < definition.count(); ++c) {
        const qvtheme::TXMLCategoryType category = definition.category(c);
        for (int s = 0; s < category.count(); ++s) {
            const qvtheme::TXMLStyleType style = category.style(s);
            rows.append({style.id(), style.type(),
                         style.options().split(QLatin1Char(','), Qt::SkipEmptyParts), style.min(),
                         style.max()});
        }
    }
    return rows;
}

using Values = QHash<QString, QString>;

// Later files win, because insert replaces the value of an id already present. With bootstrap.xml,
// adminlte.xml and silver.xml, an id set in the first and the last keeps Silver's value, so the
// theme's own file must come last.
Values themeValues(const QStringList &files)
{
    Values values;
    for (const QString &name : files) {
        const theme::TXMLThemeType file = theme::Loadtheme(kThemes + name);
        for (int i = 0; i < file.count(); ++i)
            values.insert(file.style(i).id(), file.style(i).value());
    }
    return values;
}

class ThemeScssTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure here leaves SetUp at once, and GoogleTest then skips the test body, so a
        // missing tool shows as one clear message instead of a failure for every compile.
        if (QStandardPaths::findExecutable(QStringLiteral("sassc")).isEmpty())
            GTEST_FAIL() << "sassc is not installed (scripts/packages.txt lists it)";
        ASSERT_TRUE(QFile::exists(kThemes + QStringLiteral("bootstrap/scss/_functions.scss")))
            << "the framework style sources are not staged";
        m_rows = themeRows();
        // Pins the number of rows, so a definition that loads empty or short cannot let the loop
        // over the rows pass without trying them. A style added to theme.xml needs this number
        // raised.
        ASSERT_EQ(m_rows.size(), 36) << "theme.xml's styles";
    }

    // Names of refused values are appended to the caller's list, which is not cleared here, so one
    // list can gather the refusals of several calls. A name missing from the values reads as an
    // empty string.
    QString fill(const QString &text, const Values &values, QStringList *refused) const
    {
        Settings::TThemePlaceholderSource source;
        source.setting = [&values](const QString &name) { return values.value(name); };
        source.themeRowIsColour = [this](const QString &name) -> std::optional<bool> {
            for (const StyleRow &row : m_rows)
                if (row.id == name)
                    return row.type == QLatin1String("COLOR");
            // No answer means the name is not a row of the theme definition, which differs from
            // false, a row that is not a colour.
            return std::nullopt;
        };
        QList<Settings::TRefusedThemeValue> left;
        const QString filled = Settings::replaceThemePlaceholders(text, source, &left);
        for (const auto &value : left)
            refused->append(value.name);
        return filled;
    }

    // The compiled qv.scss for these values; empty when it does not compile.
    QString compileQv(const Values &values)
    {
        QStringList refused;
        const QString variables =
            fill(readText(kThemes + QStringLiteral("_bootstrap_variables.scss")) +
                     readText(kThemes + QStringLiteral("_adminlte_variables.scss")),
                 values, &refused);
        QFile file(QDir(Settings::themeWorkFolder()).filePath(QStringLiteral("_variables.scss")));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            file.write(variables.toUtf8()) < 0)
            return {};
        // Closing flushes the text to disk, which must happen before the compiler reads the
        // variables.
        file.close();
        const QString source =
            fill(readText(kThemes + QStringLiteral("qv.scss")), values, &refused);
        EXPECT_TRUE(refused.isEmpty()) << refused.join(QLatin1Char(',')).toStdString();

        Settings::TStyleTools tools;
        tools.baseFolder = buildTreePath(VARNISTO_BASE_FOLDER "/");
        QString compilerOutput;
        // The callback keeps a reference to compilerOutput, so that string is declared first and
        // outlives the compiler. The text is shown only when the compile fails.
        const Settings::TThemeStyleCompiler compiler(tools,
                                                     [&compilerOutput](const QString &text, bool) {
                                                         compilerOutput += text + QLatin1Char('\n');
                                                     });
        Settings::TStyleCompileRequest request;
        request.sourceLines = source.split(QLatin1Char('\n'));
        request.outputPath = m_folder.filePath(QStringLiteral("varnisto.css"));
        request.includeFolder = kThemes;
        request.prefix = QStringLiteral("theme test");
        // The output path stays the same for every compile within a test. Without this removal, a
        // sheet left by an earlier call could be read as the result of this one.
        QFile::remove(request.outputPath);
        const Settings::TStyleCompileResult result = compiler.compile(request);
        EXPECT_TRUE(result.compiled)
            << result.compilerOutput.toStdString() << compilerOutput.toStdString();
        return result.compiled ? readText(request.outputPath) : QString();
    }

    QList<StyleRow> m_rows;
    QTemporaryDir m_folder;
};

// Catches a theme value that breaks the sheet (a class list the functions cannot take, an
// empty text where a number belongs) in any theme the program ships.
TEST_F(ThemeScssTest, EveryShippedThemeCompiles)
{
    for (const char *theme : {"silver.xml", "forest.xml", "ocean.xml"}) {
        SCOPED_TRACE(theme);
        const QString css =
            compileQv(themeValues({QStringLiteral("bootstrap.xml"), QStringLiteral("adminlte.xml"),
                                   QLatin1String(theme)}));
        EXPECT_TRUE(css.contains(QLatin1String(".main-sidebar"))) << css.left(400).toStdString();
        EXPECT_TRUE(css.contains(QLatin1String(".table thead th")));
    }
}

// A value for the style that differs from the baseline's.
QString probeValue(const StyleRow &row, int index, const QString &baseline)
{
    // Each row index gives a different colour, padded to six digits: index 0 gives #102030, index
    // 1 gives #132537 and index 35, the last of 36 rows, gives #79d025.
    if (row.type == QLatin1String("COLOR"))
        return QStringLiteral("#%1").arg(0x102030 + index * 0x030507, 6, 16, QLatin1Char('0'));
    if (row.type == QLatin1String("BOOLEAN"))
        return baseline == QLatin1String("1") ? QStringLiteral("0") : QStringLiteral("1");
    if (row.type == QLatin1String("FONT"))
        return QStringLiteral("Probe Sans");
    if (row.type == QLatin1String("INTEGER") || row.type == QLatin1String("DOUBLE")) {
        // Stays inside the row's own range. For 0 to 10 the probe is 5, or 10 when the baseline is
        // already "5". The division drops the fraction, so 0 to 5 gives 2.
        const int middle = (row.min + row.max) / 2;
        return QString::number(QString::number(middle) == baseline ? row.max : middle);
    }
    // Searches from the last option backwards: with a, b, c and the baseline c, the probe is b. A
    // row with no option other than the baseline falls through to the fixed word below.
    for (auto option = row.options.crbegin(); option != row.options.crend(); ++option)
        if (*option != baseline)
            return *option;
    return QStringLiteral("probe");
}

// Catches a Theme tab row whose value never reaches the pages: qv.scss dropped its placeholder,
// or a colour the layout shows only through a class list is missing from the class colours.
// A colour of that kind is tried with the class that names it chosen.
TEST_F(ThemeScssTest, EveryThemeStyleChangesTheSheet)
{
    const QHash<QString, Values> chosenClass{
        {QStringLiteral("ThemeSecondary"),
         {{QStringLiteral("ThemeNavbarClass"), QStringLiteral("navbar-secondary")}}},
        {QStringLiteral("ThemeSuccess"),
         {{QStringLiteral("ThemeNavbarClass"), QStringLiteral("navbar-success")}}},
        {QStringLiteral("ThemeInfo"),
         {{QStringLiteral("ThemeNavbarClass"), QStringLiteral("navbar-info")}}},
        {QStringLiteral("ThemeWarning"),
         {{QStringLiteral("ThemeNavbarClass"), QStringLiteral("navbar-warning")}}},
        {QStringLiteral("ThemeLight"),
         {{QStringLiteral("ThemeNavbarClass"), QStringLiteral("navbar-light")}}},
        {QStringLiteral("ThemeDark"),
         {{QStringLiteral("ThemeNavbarClass"), QStringLiteral("navbar-dark")}}},
        {QStringLiteral("ThemeNavy"),
         {{QStringLiteral("ThemeNavbarClass"), QStringLiteral("navbar-navy")}}},
        {QStringLiteral("ThemeOlive"),
         {{QStringLiteral("ThemeSidebarClass"), QStringLiteral("sidebar-dark-olive")}}},
        {QStringLiteral("ThemeLime"),
         {{QStringLiteral("ThemeSidebarClass"), QStringLiteral("sidebar-dark-lime")}}},
        {QStringLiteral("ThemeFuchsia"),
         {{QStringLiteral("ThemeAccentColor"), QStringLiteral("accent-fuchsia")}}},
        {QStringLiteral("ThemeMaroon"),
         {{QStringLiteral("ThemeSidebarClass"), QStringLiteral("sidebar-dark-maroon")}}},
    };
    const Values shipped =
        themeValues({QStringLiteral("bootstrap.xml"), QStringLiteral("adminlte.xml"),
                     QStringLiteral("silver.xml")});
    // Baseline sheets are kept by chosen class, because compiling is the slow part. Rows without a
    // chosen class share a single baseline.
    QHash<QString, QString> baselineCss;
    for (int i = 0; i < m_rows.size(); ++i) {
        const StyleRow &row = m_rows.at(i);
        SCOPED_TRACE(row.id.toStdString());
        Values baseline = shipped;
        const Values context = chosenClass.value(row.id);
        // The chosen class goes into the baseline, and the probe is copied from it, so the two
        // sheets can differ only through the row's own value. Put into the probe alone, the class
        // would change the sheet by itself and hide a lost colour.
        for (auto it = context.cbegin(); it != context.cend(); ++it)
            baseline.insert(it.key(), it.value());
        // For ThemeNavy the key is "ThemeNavbarClass=navbar-navy".
        const QString key = QStringList(context.keys() + context.values()).join(QLatin1Char('='));
        if (!baselineCss.contains(key))
            baselineCss.insert(key, compileQv(baseline));
        Values probe = baseline;
        probe.insert(row.id, probeValue(row, i, baseline.value(row.id)));
        const QString css = compileQv(probe);
        // An empty sheet also differs from the baseline, so without this check a failed compile
        // would count as a value that reached the pages.
        ASSERT_FALSE(css.isEmpty());
        EXPECT_NE(css, baselineCss.value(key)) << "the value " << probe.value(row.id).toStdString()
                                               << " does not reach the style sheet";
    }
}

} // namespace
