// The Theme tab (the theme grid, the theme list, export and import of theme files) and the
// style build (the theme, project, Bootstrap and AdminLTE style sheets).
#include "app/MainForm.h"

#include "core/ColorText.h"
#include "core/Conversions.h"
#include "ui/DialogService.h"
#include "ui/ThemeIcons.h"
#include "ui/DLLForm.h"
#include "core/FileReaders.h"
#include "ui/WaitCursor.h"
#include "ui/WebColorForm.h"
#include "ui/WebColordlg.h"
#include "generation/ProgressForm.h"
#include "platform/PropertyGrid.h"
#include "platform/SettingsStore.h"
#include "settings/StyleBuildStamp.h"
#include "settings/ThemeColorSets.h"
#include "settings/ThemeDefinitionFile.h"
#include "settings/ThemeGridBuilder.h"
#include "settings/ThemePlaceholders.h"
#include "settings/StyleSheetCache.h"
#include "settings/StyleSheetsAhead.h"
#include "settings/ThemeStyleCompiler.h"
#include "settings/ThemeValueFile.h"
#include "settings/ThemeValueText.h"
#include "platform/DrawingHold.h"

#include <QComboBox>
#include <QSignalBlocker>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSplitter>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <stdexcept>

namespace {

// The preview's browser is made when the HTML page first shows, not at start-up.
class TPreviewShowHook : public QObject
{
public:
    // The form is also the QObject parent, so it deletes the hook and m_form stays valid for as
    // long as the hook lives.
    explicit TPreviewShowHook(TMainForm *form) : QObject(form), m_form(form) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Nothing here removes the filter after the first showing, so createPreviewBrowser is
        // asked again each time the page is shown and has to bear repeated calls.
        if (event->type() == QEvent::Show)
            m_form->guard([this] { m_form->createPreviewBrowser(); });
        // The base class returns false, which lets the event go on to the page; returning true
        // would swallow it.
        return QObject::eventFilter(watched, event);
    }

private:
    TMainForm *m_form;
};

const QString kXmlFilter = QStringLiteral("XML Files (*.xml *.XML)");
// errorStyleSheet writes this pair and ExtractSystemStyles searches for it, so the texts have to
// stay the same on both sides.
const QString kSystemStylesBegin = QStringLiteral("/*BEGIN_SYSTEM_STYLES*/");
const QString kSystemStylesEnd = QStringLiteral("/*END_SYSTEM_STYLES*/");
// BuildThemeCss adds whichever of these two marks the user's styles lack, and ExtractUserStyles
// searches for the pair.
const QString kUserStylesBegin = QStringLiteral("/*BEGIN_USER_STYLES*/");
const QString kUserStylesEnd = QStringLiteral("/*END_USER_STYLES*/");

// A Boolean setting: "True"/"False" in any letter case or a number; anything else is the default.
bool settingFlag(const QString &text, bool defaultValue)
{
    return TSettingsStore::parseBool(text).value_or(defaultValue);
}

QStringList sourceLines(const QString &text)
{
    // The text is cut at CR LF pairs: "a\r\nb" gives two entries, while "a\nb" stays one entry
    // with the break inside it.
    return text.split(QStringLiteral("\r\n"));
}

QString errorStyleSheet()
{
    // The message is a CSS comment, so the sheet is valid and styles nothing. The system marks
    // around it let ExtractSystemStyles find it like a normal sheet.
    return kSystemStylesBegin + QStringLiteral("\r\n\r\n/* ") +
           QStringLiteral("Error: Missing theme settings. Please go to HTML -> Theme tab to set up "
                          "a theme first.") +
           QStringLiteral(" */\r\n\r\n") + kSystemStylesEnd;
}

// The colour editor shows and keeps colours as its drop-down describes them, in lower case.
QString colourText(const QColor &colour)
{
    return ColorToHtml(colour).toLower();
}

QString userName()
{
    const QString user = qEnvironmentVariable("USER");
    // LOGNAME serves when USER is unset or empty; with neither set the name is empty.
    return user.isEmpty() ? qEnvironmentVariable("LOGNAME") : user;
}

// The framework sheets: their project file, their source below the themes folder and the
// include folder, also below it.
struct TFrameworkSheet
{
    QLatin1String id;
    QLatin1String source;
    // Either empty or starting with a slash, because it is appended directly to the themes folder:
    // "/bootstrap" leads to "themes/bootstrap", an empty text to "themes" itself.
    QLatin1String includeFolder;
};
constexpr TFrameworkSheet kFrameworkSheets[] = {
    {QLatin1String("@bootstrapcss"), QLatin1String("bootstrap/bootstrap.scss"),
     QLatin1String("/bootstrap")},
    {QLatin1String("@adminltecss"), QLatin1String("adminlte.scss"), QLatin1String("")},
};

QString themesFolder(const QString &baseFolder)
{
    // The result has no slash at its end, so callers put one before a file name; the base folder,
    // in turn, must end with one.
    return baseFolder + QStringLiteral("themes");
}

QString frameworkSource(const QString &baseFolder, const TFrameworkSheet &sheet)
{
    return themesFolder(baseFolder) + QLatin1Char('/') + sheet.source;
}

QString frameworkIncludeFolder(const QString &baseFolder, const TFrameworkSheet &sheet)
{
    return themesFolder(baseFolder) + sheet.includeFolder;
}

// The framework sheets' variables, before the theme's values fill them; written beside every
// compiled source under kScssVariablesFile.
const QString kScssVariablesFile = QStringLiteral("_variables.scss");

QString scssVariablesTemplate(const QString &baseFolder)
{
    const QString themes = themesFolder(baseFolder) + QLatin1Char('/');
    // Sass reads a file from top to bottom, so in this order the AdminLTE part can use variables
    // of the Bootstrap part, but not the reverse.
    return ReadUtf8File(themes + QStringLiteral("_bootstrap_variables.scss")) +
           ReadUtf8File(themes + QStringLiteral("_adminlte_variables.scss"));
}

// The reader of settings is passed in because the two callers differ: themeSetting may read the
// grid, while the early start reads values completed in memory. The source keeps a reference to
// the form and must not outlive it.
Settings::TThemePlaceholderSource
placeholderSourceOf(const TMainForm &form, std::function<QString(const QString &)> setting)
{
    Settings::TThemePlaceholderSource source;
    source.setting = std::move(setting);
    // No value means the grid cannot tell, because it is not built or has no such row, or because
    // the name is a category; true or false is given for a real row.
    source.themeRowIsColour = [&form](const QString &name) -> std::optional<bool> {
        if (!form.vgTheme || !form.vgTheme->hasRow(name) || form.vgTheme->isCategory(name))
            return std::nullopt;
        return form.IsThemeColorRow(name);
    };
    if (const KTVProjectPtr project = form.PROJECT()) {
        source.fontName = project->FontName();
        source.fontSize = project->FontSize();
    }
    return source;
}

// The project's settings as the style build will read them: a colour set that is incomplete
// taken whole from its defaults file, as LoadDefaultThemeColors completes it (not stored here).
std::function<QString(const QString &)> completedThemeSettings(const KTVPtr &root,
                                                               const QString &baseFolder)
{
    // The map is shared because the returned function outlives this call, and because the two
    // steps below still fill it after the lambda has captured it.
    auto defaults = std::make_shared<QHash<QString, QString>>();
    // A value from a defaults file wins over the stored one, as it would after
    // LoadDefaultThemeColors had overwritten the setting.
    const auto setting = [root, defaults](const QString &name) {
        const auto found = defaults->constFind(name);
        return found != defaults->constEnd() ? *found : root->Setting(name).toString();
    };
    const auto complete = [&](const QStringList &colourSet, const QString &fileName) {
        const QString path = themesFolder(baseFolder) + QLatin1Char('/') + fileName;
        // These conditions match those in LoadDefaultThemeColors and have to be changed together,
        // otherwise the early run would work with other colours than the build.
        if (Settings::hasColorSet(colourSet, setting) || !QFileInfo::exists(path) ||
            !root->ProjectOpen())
            return;
        // One missing colour is enough for the whole file to be taken: values that were set for
        // the others are covered by the file's as well.
        const theme::TXMLThemeType values = theme::Loadtheme(path);
        for (int i = 0; i < values.count(); ++i)
            defaults->insert(values.style(i).id(), values.style(i).value());
    };
    // Bootstrap goes first, as in LoadDefaultThemeColors, so the check of the AdminLTE set already
    // sees the values taken from bootstrap.xml.
    complete(Settings::bootstrapColorSettings(), QStringLiteral("bootstrap.xml"));
    complete(Settings::adminLteColorSettings(), QStringLiteral("adminlte.xml"));
    return setting;
}

} // namespace

void TMainFormThemes::StartStyleSheetsAhead()
{
    TMainForm &form = mainForm();
    const KTVProjectPtr project = form.PROJECT();
    const KTVOtherFilesPtr files = project ? project->OtherFiles() : nullptr;
    // The tests run from left to right on purpose: styleBuildIsUpToDate uses the project without a
    // test and may be reached only once files is known to be set.
    if (!files || !form.ROOT() || styleBuildIsUpToDate())
        return;
    try {
        const auto setting = completedThemeSettings(form.ROOT(), form.BaseFolder());
        // A set can still be incomplete when its defaults file is missing or lacks a colour; the
        // build would then ask the user, so there is nothing to start.
        if (!Settings::hasColorSet(Settings::bootstrapColorSettings(), setting) ||
            !Settings::hasColorSet(Settings::adminLteColorSettings(), setting))
            return;
        // The variables are filled in memory and handed over with the input, as this method does
        // not write the shared variables file itself.
        const QString variables = Settings::replaceThemePlaceholders(
            scssVariablesTemplate(form.BaseFolder()), placeholderSourceOf(form, setting));
        Settings::TStyleTools tools;
        tools.baseFolder = form.BaseFolder();
        for (const TFrameworkSheet &sheet : kFrameworkSheets) {
            const KTVOtherFilePtr file = files->ItemById(sheet.id);
            if (!file || !file->Output())
                continue;
            // The source lines and the include folder are made just as buildProjectStyleSheets
            // makes them for the same sheet, so both runs work on the same input. A change to one
            // belongs in the other.
            Settings::startSasscAhead(
                tools,
                Settings::sasscInput(
                    tools, sourceLines(ReadUtf8File(frameworkSource(tools.baseFolder, sheet))),
                    frameworkIncludeFolder(tools.baseFolder, sheet),
                    {{kScssVariablesFile, variables.toUtf8()}}));
        }
    } catch (...) {
        // A file that cannot be read stops the style build itself; started ahead, nothing is.
    }
}

// ---- the Theme tab

void TMainFormThemes::buildThemeTab()
{
    // BuildThemeGrid and LoadThemeList both call this first, in whichever order they run; the flag
    // keeps the widgets and connections from being made twice.
    if (m_themeTabBuilt)
        return;
    m_themeTabBuilt = true;
    TabTheme = mainForm().pcHTML->findChild<QWidget *>(QStringLiteral("TabTheme"));
    // The editor has no parent here; adding it to the Theme tab's layout gives it one.
    auto *editor = new QWidget;
    editor->setObjectName(QStringLiteral("plThemeEditor"));
    auto *layout = new QVBoxLayout(editor);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *bar = new QHBoxLayout;
    cbTheme = new QComboBox(editor);
    cbTheme->setObjectName(QStringLiteral("cbTheme"));
    cbTheme->setMinimumWidth(160);
    btnExportTheme = new QToolButton(editor);
    btnExportTheme->setObjectName(QStringLiteral("btnExportTheme"));
    btnExportTheme->setText(TMainForm::tr("Export"));
    btnExportTheme->setToolTip(TMainForm::tr("Export theme"));
    btnImportTheme = new QToolButton(editor);
    btnImportTheme->setObjectName(QStringLiteral("btnImportTheme"));
    btnImportTheme->setText(TMainForm::tr("Import"));
    btnImportTheme->setToolTip(TMainForm::tr("Import theme"));
    edSearchThemeProperties = new QLineEdit(editor);
    edSearchThemeProperties->setObjectName(QStringLiteral("edSearchThemeProperties"));
    edSearchThemeProperties->setPlaceholderText(TMainForm::tr("Search"));
    Ui::clearButtonOnFirstText(*edSearchThemeProperties);
    bar->addWidget(new QLabel(TMainForm::tr("Theme"), editor));
    bar->addWidget(cbTheme, 1);
    bar->addWidget(btnExportTheme);
    bar->addWidget(btnImportTheme);
    bar->addWidget(edSearchThemeProperties, 1);
    layout->addLayout(bar);
    vgTheme = new TPropertyGrid(editor);
    vgTheme->setObjectName(QStringLiteral("vgTheme"));
    vgTheme->setKeepCategoriesVisible(true);
    layout->addWidget(vgTheme, 1);
    // The grid's captions take 277 pixels and the values the colour editor's; on a small
    // screen the window's docks leave the page less, and the captions' column gives way.
    editor->setMinimumWidth(360);
    // The Theme tab holds the editor; the preview panel shows beside the HTML page's tabs, so
    // that what every tab changes can be seen.
    TMainForm &form = mainForm();
    QSplitter *splitter = form.splHTML;
    if (QLayout *themeLayout = TabTheme->layout()) {
        // removeWidget takes the splitter out of the layout but neither deletes it nor changes its
        // parent, so it can be moved below.
        themeLayout->removeWidget(splitter);
        themeLayout->addWidget(editor);
    }
    if (QLayout *htmlLayout = form.TabHTML->layout()) {
        htmlLayout->removeWidget(form.pcHTML);
        // The splitter comes from the Theme tab, which lies inside pcHTML, and pcHTML is about to
        // go into the splitter. It must therefore get its new parent first, or each of the two
        // would be inside the other.
        splitter->setParent(form.TabHTML);
        htmlLayout->addWidget(splitter);
    }
    splitter->insertWidget(0, form.pcHTML);
    // The sample page beside the grid takes two thirds: narrower, its sidebar would not show.
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 2);
    // The sizes give the first layout, 400 of 1200 being one third; the stretch factors 1 and 2
    // keep that ratio when the window grows.
    splitter->setSizes({400, 800});
    auto *panelLayout = new QVBoxLayout(form.plWB);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    auto *unavailable = new QLabel(
        TMainForm::tr("The preview is not available: the web engine could not start."), form.plWB);
    unavailable->setObjectName(QStringLiteral("lbPreviewUnavailable"));
    unavailable->setAlignment(Qt::AlignCenter);
    unavailable->setWordWrap(true);
    panelLayout->addWidget(unavailable);
    form.plWB->setMinimumWidth(240);
    form.TabHTML->installEventFilter(new TPreviewShowHook(&form));
    TMainForm::connect(form.PageControl2, &QTabWidget::currentChanged, &form,
                       [this] { mainForm().guard([this] { PageControl2Change(); }); });

    // Only a choice made by the user emits activated. Code that selects a theme and wants it
    // applied has to call cbThemeChange itself, as selectThemeItem does.
    TMainForm::connect(cbTheme, &QComboBox::activated, &mainForm(),
                       [this] { mainForm().guard([this] { cbThemeChange(); }); });
    TMainForm::connect(btnExportTheme, &QToolButton::clicked, &mainForm(),
                       [this] { mainForm().guard([this] { btnExportThemeClick(); }); });
    TMainForm::connect(btnImportTheme, &QToolButton::clicked, &mainForm(),
                       [this] { mainForm().guard([this] { btnImportThemeClick(); }); });
    TMainForm::connect(edSearchThemeProperties, &QLineEdit::textChanged, &mainForm(),
                       [this] { mainForm().guard([this] { edSearchThemePropertiesChange(); }); });
    // Not wrapped in guard, unlike its neighbours, because vgThemeEditValueChanged catches what is
    // thrown itself.
    TMainForm::connect(vgTheme, &TPropertyGrid::rowValueChanged, &mainForm(),
                       [this](const QString &row) { vgThemeEditValueChanged(row); });
    TMainForm::connect(
        vgTheme, &TPropertyGrid::rowButtonClicked, &mainForm(), [this](const QString &row) {
            mainForm().guard([this, row] { vgThemeEditorRowEditPropertiesSelectCustomColor(row); });
        });
    TMainForm::connect(mainForm().pcHTML, &QTabWidget::currentChanged, &mainForm(), [this] {
        if (mainForm().pcHTML->currentWidget() == TabTheme)
            mainForm().guard([this] { TabThemeShow(); });
    });
}

void TMainFormThemes::BuildThemeGrid()
{
    buildThemeTab();
    m_themeRowNames.clear();
    m_themeColourRows.clear();
    vgTheme->clearRows();
    // The row lists and the grid are emptied before the definition is read, so if loading throws
    // they are all empty and do not contradict each other.
    const qvtheme::TXMLQvthemeType definition =
        qvtheme::Loadqvtheme(mainForm().m_baseFolder + QStringLiteral("themes/theme.xml"));
    const Settings::TThemeGridRows rows = Settings::buildThemeGrid(*vgTheme, definition);
    m_themeRowNames = rows.names;
    m_themeColourRows = rows.colourRows;
}

void TMainFormThemes::LoadThemeList()
{
    buildThemeTab();
    // Clearing and filling the combo moves its current index, which must not reach listeners as a
    // choice.
    const QSignalBlocker blocker(cbTheme);
    cbTheme->clear();
    m_themeList.clear();
    QList<std::pair<QString, QString>> themes;
    const QDir folder(mainForm().m_baseFolder + QStringLiteral("themes"));
    for (const QFileInfo &file : folder.entryInfoList({QStringLiteral("*.xml")}, QDir::Files)) {
        QString name;
        try {
            name = theme::Loadtheme(file.absoluteFilePath()).name();
        } catch (const std::exception &) {
            continue; // not a theme value file, or broken: left out without a message
        }
        const QString trimmed = name.trimmed();
        // These two hold the default colours that applyThemeItem lays over a chosen theme, so they
        // are not offered as themes themselves. The comparison ignores blanks around the name and
        // letter case.
        if (trimmed.compare(QLatin1String("Bootstrap"), Qt::CaseInsensitive) == 0 ||
            trimmed.compare(QLatin1String("AdminLTE"), Qt::CaseInsensitive) == 0)
            continue;
        themes.append({name, file.absoluteFilePath()});
    }
    // Letter case is ignored, so "blue" comes before "Silver". Names equal but for case have no
    // fixed order between them.
    std::sort(themes.begin(), themes.end(), [](const auto &a, const auto &b) {
        return a.first.compare(b.first, Qt::CaseInsensitive) < 0;
    });
    for (const auto &[name, path] : themes) {
        cbTheme->addItem(name, path); // the item's data is its theme value file
        m_themeList << name;
    }
    // Adding the first item to an empty combo selects it; -1 takes that back, so no theme looks
    // chosen before a project's own is shown.
    cbTheme->setCurrentIndex(-1);
}

void TMainFormThemes::cbThemeChange()
{
    const int index = cbTheme->currentIndex();
    if (index < 0)
        return;
    if (mainForm().m_project)
        mainForm().m_project->SetTheme(cbTheme->itemText(index));
    // The grid is marked as showing this project, so that TabThemeShow and BuildThemeCss do not
    // load it again over the choice just made.
    m_themeGridProject = mainForm().m_project;
    if (!applyThemeItem(index))
        return;
    // The focus is set when the method is left, also if restarting the preview throws.
    const auto focus = qScopeGuard([this] {
        if (cbTheme->isVisible() && cbTheme->isEnabled())
            cbTheme->setFocus();
    });
    RestartPreviewTimer();
}

bool TMainFormThemes::applyThemeItem(int index)
{
    const QString file = cbTheme->itemData(index).toString();
    if (!QFileInfo::exists(file)) {
        mainForm().showError(QStringLiteral("File ") + QDir::toNativeSeparators(file) +
                             QStringLiteral(" not found,"));
        return false;
    }
    ApplyThemeValues(theme::Loadtheme(file));
    // The two default files are applied after the theme, so where both give a value for a row, the
    // default file's value stays. A default file that does not exist is passed over.
    for (const QString &defaults :
         {QStringLiteral("bootstrap.xml"), QStringLiteral("adminlte.xml")}) {
        if (QFileInfo::exists(themeFile(defaults)))
            ApplyThemeValues(theme::Loadtheme(themeFile(defaults)));
    }
    return true;
}

void TMainFormThemes::selectThemeItem(int index)
{
    {
        const QSignalBlocker blocker(cbTheme);
        // The blocker ends with this block, and cbThemeChange is then called directly, so the
        // choice is handled once.
        cbTheme->setCurrentIndex(index);
    }
    cbThemeChange();
}

void TMainFormThemes::ApplyThemeValues(const theme::TXMLThemeType &document)
{
    const TWaitCursor wait;
    // Drawing is held back while the values go in, so the grid is painted once and not for each
    // row.
    const TUpdatesOff drawnOnce(vgTheme);
    for (int i = 0; i < document.count(); ++i) {
        const theme::TXMLStyleType style = document.style(i);
        SetThemeRowValue(style.id(), style.value());
    }
}

bool TMainFormThemes::IsThemeColorRow(const QString &row) const
{
    return m_themeColourRows.contains(row);
}

void TMainFormThemes::SetThemeRowValue(const QString &row, const QString &text)
{
    // A theme file may name styles the grid has no row for; they are ignored here, as are names
    // that belong to a category.
    if (!vgTheme || !vgTheme->hasRow(row) || vgTheme->isCategory(row))
        return;
    const QString value = text.trimmed();
    // A row of plain kind takes the text as it is. A colour row switches its editor to suit the
    // value: the colour editor for a colour code or an empty value, a text editor for anything
    // else, which is kept as written.
    if (!IsThemeColorRow(row))
        vgTheme->setValue(row, value);
    else if (value.isEmpty())
        SetThemeRowEditor(row, true, QString());
    else if (Settings::isThemeColorCode(value))
        SetThemeRowEditor(row, true, colourText(HtmlToColor(value)));
    else
        SetThemeRowEditor(row, false, value);
}

void TMainFormThemes::SetThemeRowEditor(const QString &row, bool colour, const QString &value)
{
    // Kind and value are set in one call, so the row does not pass through a state where its
    // editor does not suit its value.
    vgTheme->setKind(row, colour ? TPropertyRowKind::Colour : TPropertyRowKind::Text, value);
}

QString TMainFormThemes::ThemeRowText(const QString &row) const
{
    // Export, storing and the preview all get a row's text from here, so the same value is written
    // in the same form wherever it goes.
    return Settings::ThemeValueText(IsThemeColorRow(row), vgTheme->value(row));
}

void TMainFormThemes::vgThemeEditValueChanged(const QString &row)
{
    Q_UNUSED(row);
    try {
        RestartPreviewTimer();
    } catch (...) {
        // A preview that cannot be asked for must not stop the editing.
    }
}

void TMainFormThemes::vgThemeEditorRowEditPropertiesSelectCustomColor(const QString &row)
{
    // Both tests are needed: the first asks what the definition made of the row, the second which
    // editor it has now, since SetThemeRowValue gives a colour row a text editor when its value is
    // no colour code.
    if (!IsThemeColorRow(row) || vgTheme->kind(row) != TPropertyRowKind::Colour)
        return;
    QWidget *cell = vgTheme->editor(row);
    const QScrollBar *scroll = vgTheme->verticalScrollBar();
    const int scrollWidth = scroll && scroll->isVisible() ? 19 : 0;
    const QPoint cellBottom = cell->mapToGlobal(QPoint(0, cell->height()));
    const QPoint gridRight = vgTheme->mapToGlobal(QPoint(vgTheme->width(), 0));
    // With the grid's right edge at 1000 and the scroll bar visible, the dialog's right edge comes
    // to 1000 - 2 - 19 = 979; without the bar it comes to 998. Its own width is subtracted to get
    // the left edge.
    mainForm().m_webColorDlg->ScreenLeft = gridRight.x() - 2 - scrollWidth - WebColorFormWidth;
    mainForm().m_webColorDlg->ScreenTop = cellBottom.y();
    mainForm().m_webColorDlg->OffsetY = cell->height();
    const QString chosen = mainForm().m_webColorDlg->Execute(QString());
    QColor colour;
    // An empty answer, or one that cannot be read as a colour, leaves the row as it was.
    if (chosen.isEmpty() || !TryHtmlToColor(chosen, colour))
        return;
    SetThemeRowEditor(row, true, colourText(colour));
    // The preview is requested after the new value is in the grid, because a rebuild may read the
    // grid.
    vgThemeEditValueChanged(row);
}

void TMainFormThemes::edSearchThemePropertiesChange()
{
    const TWaitCursor wait;
    const TUpdatesOff drawnOnce(vgTheme);
    const QString text = edSearchThemeProperties->text().trimmed();
    // The visibility of each listed row is set anew on every change, so shortening the text brings
    // rows back and an empty text shows them all. The search looks at the captions, not at the row
    // names.
    for (const QString &row : std::as_const(m_themeRowNames))
        vgTheme->setRowVisible(row, text.isEmpty() ||
                                        vgTheme->caption(row).contains(text, Qt::CaseInsensitive));
}

void TMainFormThemes::btnExportThemeClick()
{
    theme::TXMLThemeType document = theme::Newtheme();
    // The values come from the grid and not from the project, so edits that were not stored yet
    // are exported too.
    for (const QString &row : std::as_const(m_themeRowNames)) {
        theme::TXMLStyleType style = document.addStyle();
        style.setId(row);
        style.setValue(ThemeRowText(row));
    }
    const QString chosen = DialogService::saveFileName(&mainForm(), TMainForm::tr("Export theme"),
                                                       QString(), kXmlFilter);
    if (chosen.isEmpty())
        return;
    const QFileInfo file(chosen);
    // The last extension is replaced and a missing one added: "blue.txt" and "blue" both become
    // "blue.xml", and "my.blue.xml" keeps its name. The theme is named after the file without that
    // extension.
    const QString path = file.dir().filePath(file.completeBaseName() + QStringLiteral(".xml"));
    document.setName(file.completeBaseName());
    document.setVersion(mainForm().m_appVersion);
    document.setAuthor(userName());
    document.saveToFile(path);
}

void TMainFormThemes::btnImportThemeClick()
{
    const QString path = DialogService::openFileName(&mainForm(), TMainForm::tr("Import theme"),
                                                     QString(), kXmlFilter);
    if (path.isEmpty())
        return;
    if (!QFileInfo::exists(path)) {
        mainForm().showError(QStringLiteral("File ") + QDir::toNativeSeparators(path) +
                             QStringLiteral(" does not exist."));
        return;
    }
    // Just the file's own values are applied; unlike applyThemeItem, an import does not lay the
    // default colour files over them.
    ApplyThemeValues(theme::Loadtheme(path));
    m_themeGridProject = mainForm().m_project;
    {
        const QSignalBlocker blocker(cbTheme);
        // Imported values belong to no listed theme, so the combo is emptied, and the project's
        // theme name with it below. Otherwise the next showing of the project could load the named
        // theme over the import.
        cbTheme->setCurrentIndex(-1);
    }
    if (mainForm().m_project)
        mainForm().m_project->SetTheme(QString());
    // A preview that cannot be started does not undo the import, and the focus is still set.
    try {
        RestartPreviewTimer();
    } catch (...) {
    }
    if (cbTheme->isVisible() && cbTheme->isEnabled())
        cbTheme->setFocus();
}

void TMainFormThemes::TabThemeShow()
{
    // The project is remembered by a weak pointer: once it is gone, lock gives null, so a new
    // project cannot be mistaken for it. When the same project is shown again, edits in the grid
    // are left alone.
    if (m_themeGridProject.lock() != mainForm().m_project)
        LoadProjectTheme();
    if (vgTheme->isVisible())
        vgTheme->setFocus();
}

void TMainFormThemes::LoadProjectTheme()
{
    if (!mainForm().m_project || !vgTheme)
        return;
    m_themeGridProject = mainForm().m_project;
    QString name = mainForm().m_project->Theme();
    // The program's default theme is used just for a project with neither a theme name nor a
    // stored grid line width, which is taken as having no theme values. A project without a name
    // but with that value has its own settings shown row by row below.
    if (name.isEmpty() && themeSetting(QStringLiteral("ThemeGridLineWidth")).isEmpty())
        name = TSettingsStore::program().readString(QStringLiteral("Settings\\Project"),
                                                    QStringLiteral("ApplicationTheme"),
                                                    QStringLiteral("Silver"));
    // MatchFixedString ignores letter case, so a stored "silver" finds "Silver". A name that is
    // not listed gives -1 and the stored settings are shown instead.
    const int index = name.isEmpty() ? -1 : cbTheme->findText(name, Qt::MatchFixedString);
    // Showing a project only fills the grid: neither the theme name nor a value is stored,
    // and no preview build starts, until the user edits (the style build stores them).
    if (index >= 0) {
        {
            const QSignalBlocker blocker(cbTheme);
            cbTheme->setCurrentIndex(index);
        }
        applyThemeItem(index);
        return;
    }
    {
        const QSignalBlocker blocker(cbTheme);
        cbTheme->setCurrentIndex(-1);
    }
    const TUpdatesOff drawnOnce(vgTheme);
    // A row without a stored setting is emptied here, so nothing of the project shown before
    // remains.
    for (const QString &row : std::as_const(m_themeRowNames))
        SetThemeRowValue(row, themeSetting(row));
}

void TMainFormThemes::ApplyNewProjectTheme()
{
    if (!mainForm().m_project || !cbTheme || mainForm().m_project->Theme().isEmpty())
        return;
    const int index = cbTheme->findText(mainForm().m_project->Theme(), Qt::MatchFixedString);
    // Going through selectThemeItem, unlike LoadProjectTheme, stores the theme name and starts the
    // preview timer, which suits a project that is being set up.
    if (index >= 0)
        selectThemeItem(index);
}

void TMainFormThemes::RestartPreviewTimer()
{
    restartPreviewTimer(true);
}

void TMainFormThemes::restartPreviewTimer(bool edited)
{
    if (!mainForm().m_root)
        return;
    // An open project without a database gets no preview, and neither flag is set for it.
    if (mainForm().m_root->ProjectOpen() && !mainForm().m_root->Project()->Database())
        return;
    (edited ? m_previewEdited : m_previewShowingOnly) = true;
    QTimer *preview = mainForm().timer(QStringLiteral("Timer5"));
    // Restarting puts the timer back to its full interval, so during a run of quick edits the
    // timeout waits for the last one.
    preview->stop();
    preview->start();
}

// ---- the style build

QString TMainFormThemes::themeSetting(const QString &name) const
{
    // A rebuild that only shows the page reads the grid and stores nothing.
    if (m_previewReadsGrid && m_themeRowNames.contains(name))
        return ThemeRowText(name);
    // Settings without a row in the grid come from the project even while a preview reads the
    // grid. Without a root the result is empty, which settingFlag turns into its default.
    return mainForm().m_root ? mainForm().m_root->Setting(name).toString() : QString();
}

QString TMainFormThemes::themeFile(const QString &fileName) const
{
    return mainForm().m_baseFolder + QStringLiteral("themes/") + fileName;
}

void TMainFormThemes::addStyleConsoleLine(const QString &text, bool error)
{
    // Lines go to the console of a generation; a preview outside one has none.
    if (mainForm().ProgressForm && mainForm().ProgressForm->isVisible())
        mainForm().ProgressForm->AddMessageToConsole(text, error ? ftError : ftNormal);
}

bool TMainFormThemes::HasBootstrapColors() const
{
    // The set is judged through themeSetting, so during a preview that reads the grid it is the
    // grid's colours that count where there is a row for them.
    return Settings::hasColorSet(Settings::bootstrapColorSettings(),
                                 [this](const QString &name) { return themeSetting(name); });
}

bool TMainFormThemes::HasAdminLteColors() const
{
    return Settings::hasColorSet(Settings::adminLteColorSettings(),
                                 [this](const QString &name) { return themeSetting(name); });
}

bool TMainFormThemes::LoadDefaultThemeColors()
{
    const auto complete = [this](bool has, const QString &fileName) {
        // A set that is already complete is left alone. Nor can anything be filled in without the
        // defaults file or an open project, and the final check then reports the gap.
        if (has || !QFileInfo::exists(themeFile(fileName)) || !mainForm().m_root ||
            !mainForm().m_root->ProjectOpen())
            return;
        const theme::TXMLThemeType defaults = theme::Loadtheme(themeFile(fileName));
        // The file's values are stored in the project and replace those of the set that were
        // already there, so the colours come from one source and are not a mixture.
        for (int i = 0; i < defaults.count(); ++i)
            mainForm().m_root->SetSetting(defaults.style(i).id(), defaults.style(i).value());
    };
    complete(HasBootstrapColors(), QStringLiteral("bootstrap.xml"));
    // This check runs after the Bootstrap values were stored and therefore sees them.
    complete(HasAdminLteColors(), QStringLiteral("adminlte.xml"));
    // Both sets are checked again, because the steps above may have had nothing to fill them from
    // or the files may not cover every colour.
    return HasBootstrapColors() && HasAdminLteColors();
}

Settings::TThemePlaceholderSource TMainFormThemes::themePlaceholderSource() const
{
    return placeholderSourceOf(mainForm(),
                               [this](const QString &name) { return themeSetting(name); });
}

QString TMainFormThemes::ReplaceThemePlaceholders(const QString &templateText)
{
    const Settings::TThemePlaceholderSource source = themePlaceholderSource();
    QList<Settings::TRefusedThemeValue> refused;
    const QString text = Settings::replaceThemePlaceholders(templateText, source, &refused);
    // A refused value does not stop the build: the text is returned without it, and the console
    // names the style as an error.
    for (const Settings::TRefusedThemeValue &value : std::as_const(refused))
        addStyleConsoleLine(
            QStringLiteral("The value of the style %1 was left out: a style value may not "
                           "hold \";\", \"{\", \"}\", \"@\" or a line break.")
                .arg(value.name),
            true);
    return text;
}

QString TMainFormThemes::ExtractSystemStyles(const QString &css) const
{
    return TextBetween(css, kSystemStylesBegin, kSystemStylesEnd, true);
}

QString TMainFormThemes::ExtractUserStyles(const QString &css) const
{
    return TextBetween(css, kUserStylesBegin, kUserStylesEnd, true);
}

void TMainFormThemes::writeScssVariablesFile()
{
    const QString text = scssVariablesTemplate(mainForm().m_baseFolder);
    const QString path = QDir(Settings::themeWorkFolder()).filePath(kScssVariablesFile);
    QFile file(path);
    // The old content is cut off, so the file holds one complete set of variables. A failure
    // throws, because compiling would go on with variables from an earlier write.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(ReplaceThemePlaceholders(text).toUtf8()) < 0)
        throw std::runtime_error(QStringLiteral("Cannot write the file \"%1\": %2")
                                     .arg(QDir::toNativeSeparators(path), file.errorString())
                                     .toStdString());
}

void TMainFormThemes::WriteScssVariables()
{
    // The steps of one build share a single write; BuildProjectStyles resets the flag at the start
    // of a run. A preview calls writeScssVariablesFile directly, since the theme may have changed
    // since the last one.
    if (m_scssVariablesWritten)
        return;
    writeScssVariablesFile();
    // Set after the write, so a write that throws is tried again at the next call.
    m_scssVariablesWritten = true;
}

bool TMainFormThemes::CompileScss(const QStringList &sourceLines, bool compress,
                                  const QString &outputPath, const QString &includeFolder)
{
    mainForm().SetStatusPanel(4, QStringLiteral("Compiling scss..."));
    // The status text is cleared on every way out, including an exception from the compiler.
    const auto clearStatus = qScopeGuard([this] { mainForm().SetStatusPanel(4, QString()); });
    Settings::TStyleTools tools;
    tools.baseFolder = mainForm().m_baseFolder;
    tools.nodeFolder = mainForm().m_nodeFolder;
    tools.cacheFolder = Settings::TStyleSheetCache::userFolder();
    const Settings::TThemeStyleCompiler compiler(
        tools, [this](const QString &text, bool error) { addStyleConsoleLine(text, error); });
    Settings::TStyleCompileRequest request;
    request.sourceLines = sourceLines;
    request.compress = compress;
    request.rightToLeft = settingFlag(themeSetting(QStringLiteral("UseCssFlip")), false);
    request.outputPath = outputPath;
    request.includeFolder = includeFolder;
    request.prefix = mainForm().m_projectName;
    const Settings::TStyleCompileResult result = compiler.compile(request);
    if (!result.compiled) {
        addStyleConsoleLine(QStringLiteral("Failed to compile ") +
                                QFileInfo(outputPath).fileName() + QStringLiteral("."),
                            true);
        // The message box appears just when the compiler said something; the console line above is
        // tried in either case.
        if (!result.compilerOutput.isEmpty())
            mainForm().showError(QStringLiteral("Failed to compile .scss file.\r\n") +
                                 result.compilerOutput);
        return false;
    }
    // With right-to-left styles switched on, success means both sheets were made. If the normal
    // sheet compiled and its mirrored one did not, the answer is false.
    return !request.rightToLeft || result.rightToLeftMade;
}

// Every editor row into the project setting of its name; a value that differs from the chosen
// theme's file means the grid shows no ready-made theme any more.
void TMainFormThemes::storeThemeGrid()
{
    if (!mainForm().m_root || !mainForm().m_root->ProjectOpen())
        return;
    theme::TXMLThemeType chosen;
    bool compare = false;
    // The combo may not exist yet; -1 then stands for no chosen theme, and the values are stored
    // without being compared.
    const int index = cbTheme ? cbTheme->currentIndex() : -1;
    if (index >= 0 && QFileInfo::exists(cbTheme->itemData(index).toString())) {
        chosen = theme::Loadtheme(cbTheme->itemData(index).toString());
        compare = true;
    }
    for (const QString &row : std::as_const(m_themeRowNames)) {
        const QString text = ThemeRowText(row);
        // Only what differs is written, so a build over unchanged values changes nothing.
        if (mainForm().m_root->Setting(row).toString() != text)
            mainForm().m_root->SetSetting(row, text);
        if (!compare)
            continue;
        for (int i = 0; i < chosen.count(); ++i) {
            if (chosen.style(i).id() != row)
                continue;
            // Letter case is ignored, so "#FFFFFF" in the file and "#ffffff" in the grid count as
            // equal. A row the theme file does not mention is not compared and leaves the theme
            // chosen.
            if (chosen.style(i).value().compare(text, Qt::CaseInsensitive) != 0) {
                const QSignalBlocker blocker(cbTheme);
                cbTheme->setCurrentIndex(-1);
                mainForm().m_project->SetTheme(QString());
                // The first difference ends the comparing but not the loop: the remaining rows
                // still have to be stored. It also keeps the step after the loop from putting the
                // theme name back.
                compare = false;
            }
            break;
        }
    }
    // The grid still shows the chosen theme: that is the project's theme from now on.
    if (compare && mainForm().m_project->Theme() != cbTheme->itemText(index))
        mainForm().m_project->SetTheme(cbTheme->itemText(index));
}

QString TMainFormThemes::BuildThemeCss(bool compress, bool returnText)
{
    // The grid must show the current project before anything is stored from it, or the colours of
    // the project shown before would be written into this one.
    if (m_themeGridProject.lock() != mainForm().m_project)
        LoadProjectTheme();
    // A rebuild that merely shows the page reads the grid through themeSetting and leaves the
    // project unchanged.
    if (!m_previewReadsGrid)
        storeThemeGrid();
    if (settingFlag(themeSetting(QStringLiteral("DisableProjectStyles")), false))
        return {};
    if (!LoadDefaultThemeColors())
        return errorStyleSheet();
    QStringList lines = sourceLines(ReplaceThemePlaceholders(mainForm().PreviewStyles().value(0)));
    const QString userStyles =
        mainForm().m_project ? mainForm().m_project->UserStyles() : QString();
    if (!userStyles.trimmed().isEmpty()) {
        // The two marks are tested separately, so a text that brings its own pair does not get a
        // second one, and one with a single mark gets the other.
        if (!userStyles.contains(kUserStylesBegin, Qt::CaseInsensitive))
            lines << kUserStylesBegin;
        lines << userStyles;
        if (!userStyles.contains(kUserStylesEnd, Qt::CaseInsensitive))
            lines << kUserStylesEnd;
    }
    writeScssVariablesFile();
    // The last preview's style sheet stays until this rebuild replaces it.
    if (!m_themeCssFile.isEmpty())
        QFile::remove(m_themeCssFile);
    // The path is kept in a member because, when the path is what the caller wants, the file has
    // to live on after this method; the next build removes it.
    m_themeCssFile = Settings::freshWorkFile(mainForm().m_projectName, QStringLiteral(".css"));
    try {
        if (m_themeCssFile.isEmpty() ||
            !CompileScss(lines, compress, m_themeCssFile,
                         mainForm().m_baseFolder + QStringLiteral("themes")))
            return {};
        if (!returnText)
            return m_themeCssFile;
        const QString css = ReadUtf8File(m_themeCssFile);
        // When the text is wanted, the file has served its purpose. Clearing the member keeps the
        // next build from trying to remove it again.
        QFile::remove(m_themeCssFile);
        m_themeCssFile.clear();
        return css;
    } catch (const std::exception &) {
        // An exception while compiling or reading the sheet ends in an empty result; one from the
        // steps before the try block, such as writing the variables, goes on to the caller.
        return {};
    }
}

void TMainFormThemes::ConfirmMissingThemeSettings()
{
    // Zero means not asked yet. The answer is kept for the rest of the run, so several sheets with
    // missing colours lead to one question; BuildProjectStyles resets it.
    if (m_missingThemeAnswer == 0)
        m_missingThemeAnswer = ShowTimedMessageBox(
            QStringLiteral("Warning - Theme Settings"),
            QStringLiteral(
                "Missing theme settings. Do you want to continue? If yes, note that the scripts "
                "may not be displayed properly in browsers. If no, go to HTML -> Theme tab to set "
                "up a theme first, then generate the *.css files again."),
            QStringLiteral("Yes,No"), &mainForm());
    // Whatever is not a clear Yes stops the generation.
    if (m_missingThemeAnswer == mrYes)
        return;
    if (mainForm().ProgressForm)
        mainForm().ProgressForm->AddMessageToConsole(
            QStringLiteral("Missing theme settings. Generation aborted by user."), ftError);
    // An exception leaves the whole chain of build steps at once, so no later sheet is compiled
    // and no stamp is written.
    throw TMainForm::TGenerationStopped{};
}

void TMainFormThemes::compileStyleStep(const QString &consoleName,
                                       const std::function<QStringList()> &lines,
                                       const QString &outputPath, const QString &includeFolder,
                                       bool compress)
{
    if (!LoadDefaultThemeColors()) {
        // The failure is noted before the question. After a Yes this sheet is skipped and the run
        // goes on, but no stamp is written, so the next run builds again.
        m_styleBuildFailed = true;
        ConfirmMissingThemeSettings();
        return;
    }
    addStyleConsoleLine(QStringLiteral("Compiling ") + consoleName + QStringLiteral("..."), false);
    // Pending events are handled so that the new console line can be drawn, and a click can take
    // effect, before the compiler takes over.
    QCoreApplication::processEvents();
    WriteScssVariables();
    // The generator writes the pages; the style sheets' folder may not be there yet.
    QDir().mkpath(QFileInfo(outputPath).absolutePath());
    // The source arrives as a function and is read at this point, after the colours were
    // completed, so placeholders filled in while reading get the final values.
    if (!CompileScss(lines(), compress, outputPath, includeFolder))
        m_styleBuildFailed = true;
}

void TMainFormThemes::compileProjectScssFiles(bool compress)
{
    const KTVOtherFilesPtr files = mainForm().m_project->OtherFiles();
    const QString themes = mainForm().m_baseFolder + QStringLiteral("themes");
    // The items count from 1 up to and including Count. Without a file list the loop ends before
    // its first pass.
    for (int i = 1; files && i <= files->Count(); ++i) {
        const KTVOtherFilePtr file = files->Item(i);
        const QString name = file ? QFileInfo(file->FileName()).fileName() : QString();
        // A name starting with an underscore is a Sass partial, meant to be imported: "site.scss"
        // gives "site.css", while "_mixins.scss" gives no sheet of its own. Ids starting with "@"
        // are left to buildProjectStyleSheets.
        if (file && file->Output() && !file->Id().startsWith(QLatin1Char('@')) &&
            name.endsWith(QLatin1String(".scss"), Qt::CaseInsensitive) &&
            !name.startsWith(QLatin1Char('_'))) {
            const QString path = file->FullPath();
            if (QFileInfo::exists(path)) {
                const QFileInfo source(path);
                const QString outputFolder = source.absolutePath();
                // The include path joins two folders with a semicolon, the themes folder and the
                // source's own, so a project source can import from both. Its sheet is written
                // beside it.
                compileStyleStep(
                    name, [path] { return sourceLines(ReadUtf8File(path)); },
                    source.dir().filePath(source.completeBaseName() + QStringLiteral(".css")),
                    themes + QLatin1Char(';') + outputFolder, compress);
            } else {
                // A missing source is reported and counts as a failure, but the remaining files
                // are still compiled.
                m_styleBuildFailed = true;
                addStyleConsoleLine(QDir::toNativeSeparators(path) + QStringLiteral(" not found."),
                                    true);
            }
        }
        mainForm().CheckGenerationAborted();
    }
}

void TMainFormThemes::BuildProjectStyles()
{
    // What a run asked and wrote belongs to that run.
    m_scssVariablesWritten = false;
    m_missingThemeAnswer = 0;
    if (!mainForm().m_project)
        return;
    // The grid is the project's theme: a project never shown in the Theme tab gets the theme
    // the tab would show it, and edits the preview did not store yet (it waits for a
    // database) are stored now.
    if (m_themeGridProject.lock() != mainForm().m_project)
        LoadProjectTheme();
    // The grid is stored before the settings are read for the comparison below, so an edit that
    // was not saved yet leads to a new build.
    storeThemeGrid();
    const bool compress = compressesStyles();
    // Nothing the build reads changed since the last build, and its sheets are all there.
    QByteArray hash;
    QStringList outputs;
    QString stampPath;
    // False means there is no usable record, for instance because no sheet is to be written or
    // colours are missing. The build then runs anyway and leaves no stamp.
    const bool recorded = styleBuildRecord(compress, hash, outputs, stampPath);
    if (recorded && Settings::styleBuildIsCurrent(stampPath, hash, outputs)) {
        addStyleConsoleLine(QStringLiteral("Style sheets are up to date."), false);
        return;
    }
    // The old stamp goes before the build starts: a run that is aborted or throws would otherwise
    // leave a stamp beside half-made sheets.
    if (!stampPath.isEmpty())
        Settings::removeStyleBuildStamp(stampPath);
    m_styleBuildFailed = false;
    buildProjectStyleSheets(compress);
    // The hash was taken before compiling. If a source is changed while the build runs, the stamp
    // therefore describes the older state and the next run builds again.
    if (recorded && !m_styleBuildFailed)
        Settings::writeStyleBuildStamp(stampPath, hash);
}

bool TMainFormThemes::compressesStyles() const
{
    // Style sheets are compressed unless the setting clearly says otherwise.
    return settingFlag(themeSetting(QStringLiteral("CompressCss")), true);
}

bool TMainFormThemes::styleBuildIsUpToDate()
{
    QByteArray hash;
    QStringList outputs;
    QString stampPath;
    // Asking is not free of effects: styleBuildRecord may complete the colour sets and store them
    // in the project.
    return styleBuildRecord(compressesStyles(), hash, outputs, stampPath) &&
           Settings::styleBuildIsCurrent(stampPath, hash, outputs);
}

void TMainFormThemes::buildProjectStyleSheets(bool compress)
{
    const QString themes = mainForm().m_baseFolder + QStringLiteral("themes");
    const KTVOtherFilesPtr files = mainForm().m_project->OtherFiles();
    const KTVOtherFilePtr css = files ? files->ItemById(QStringLiteral("@css")) : nullptr;
    if (css && css->Output() &&
        !settingFlag(themeSetting(QStringLiteral("DisableProjectStyles")), false)) {
        // The placeholders are filled in the theme's source alone; the user's styles are appended
        // as written, as one entry that may hold many lines.
        const auto lines = [this] {
            return sourceLines(
                       ReplaceThemePlaceholders(ReadUtf8File(themeFile(QStringLiteral("qv.scss")))))
                   << mainForm().m_project->UserStyles();
        };
        compileStyleStep(css->FileName(), lines, css->FullPath(), themes, compress);
        mainForm().CheckGenerationAborted();
    }
    compileProjectScssFiles(compress);
    const QString base = mainForm().m_baseFolder;
    for (const TFrameworkSheet &sheet : kFrameworkSheets) {
        const KTVOtherFilePtr file = files ? files->ItemById(sheet.id) : nullptr;
        if (!file || !file->Output())
            continue;
        // The captured references are enough, because compileStyleStep calls the function before
        // it returns and does not keep it.
        compileStyleStep(
            QFileInfo(file->FullPath()).fileName(),
            [&base, &sheet] { return sourceLines(ReadUtf8File(frameworkSource(base, sheet))); },
            file->FullPath(), frameworkIncludeFolder(base, sheet), compress);
        mainForm().CheckGenerationAborted();
    }
}

bool TMainFormThemes::styleBuildRecord(bool compress, QByteArray &hash, QStringList &outputs,
                                       QString &stampPath)
{
    const KTVOtherFilesPtr files = mainForm().m_project->OtherFiles();
    if (!files)
        return false;
    const bool disabled = settingFlag(themeSetting(QStringLiteral("DisableProjectStyles")), false);
    const bool rightToLeft = settingFlag(themeSetting(QStringLiteral("UseCssFlip")), false);
    Settings::TStyleBuildInputs inputs;
    inputs.sourceFolders << mainForm().m_baseFolder + QStringLiteral("themes");
    for (int i = 1; i <= files->Count(); ++i) {
        // The choice of files below has to match buildProjectStyleSheets and
        // compileProjectScssFiles. A sheet built there but not listed here could be deleted or
        // outdated without a new build being started.
        const KTVOtherFilePtr file = files->Item(i);
        if (!file || !file->Output())
            continue;
        const QString id = file->Id();
        const QString name = QFileInfo(file->FileName()).fileName();
        QString output;
        if (id == QLatin1String("@css")) {
            if (!disabled)
                output = file->FullPath();
        } else if (id == QLatin1String("@bootstrapcss") || id == QLatin1String("@adminltecss")) {
            output = file->FullPath();
        } else if (!id.startsWith(QLatin1Char('@')) &&
                   name.endsWith(QLatin1String(".scss"), Qt::CaseInsensitive) &&
                   !name.startsWith(QLatin1Char('_'))) {
            // A project style source and the partials beside it that it may import.
            const QFileInfo source(file->FullPath());
            // The folder is listed in name order, so the same files come in the same sequence each
            // time and the hash does not change without cause.
            for (const QFileInfo &partial :
                 source.dir().entryInfoList({QStringLiteral("*.scss")}, QDir::Files, QDir::Name))
                inputs.sourceFiles << partial.absoluteFilePath();
            inputs.sourceFiles << source.absoluteFilePath();
            output = source.dir().filePath(source.completeBaseName() + QStringLiteral(".css"));
        }
        if (output.isEmpty())
            continue;
        outputs << output;
        // The mirrored sheet counts as an output of its own, so its absence also makes the build
        // run.
        if (rightToLeft)
            outputs << Settings::TThemeStyleCompiler::rightToLeftPath(output);
    }
    if (outputs.isEmpty())
        return false;
    // One stamp serves the whole build and belongs to the folder of the first output. The path is
    // set before the colours are checked, so that the caller can remove an old stamp even when
    // this method returns false.
    stampPath = Settings::styleBuildStampPath(QFileInfo(outputs.first()).absolutePath());
    // Colour sets completed from the default files are part of what is compared.
    if (!LoadDefaultThemeColors())
        return false;
    const Settings::TThemePlaceholderSource source = themePlaceholderSource();
    // Refused values are not collected here, so comparing writes nothing to the console; the build
    // itself reports them.
    const auto filled = [&source](const QString &text) {
        return Settings::replaceThemePlaceholders(text, source);
    };
    // Whatever shapes the sheets besides the source files has to be in these texts: a new setting
    // left out would not start a build. A sample first text is "compress=1 rtl=0 disabled=0
    // prefix=shop". The project name is filled in last, so a "%1" inside it is not replaced.
    inputs.texts << QStringLiteral("compress=%1 rtl=%2 disabled=%3 prefix=%4")
                        .arg(compress)
                        .arg(rightToLeft)
                        .arg(disabled)
                        .arg(mainForm().m_projectName)
                 << filled(scssVariablesTemplate(mainForm().m_baseFolder))
                 << filled(ReadUtf8File(themeFile(QStringLiteral("qv.scss"))))
                 << mainForm().m_project->UserStyles();
    inputs.outputs = outputs;
    hash = Settings::styleBuildHash(inputs);
    return true;
}
