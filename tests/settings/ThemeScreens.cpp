// Pictures for a person to look at: the Theme tab with a ready-made theme, and a list page of
// the demo project generated with that theme, as headless Chromium shows it. Run under
// xvfb-run with the output folder as its argument; needs sassc, node, php and chromium.
#include "app/MainForm.h"

#include "ui/MessageService.h"
#include "platform/SettingsStore.h"
#include "tests/main/BuildTreePath.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>

namespace {

// Drives one real main window from a new demo project to two pictures in a single pass, where each
// step feeds the next. Connecting yields the tables, the chosen theme yields the look of the
// settings tab, and generation writes a site that a local PHP server then hands to the browser. A
// database that does not connect, a site without list pages or a failed browser run prints a line
// to stderr and returns 1.
const QString kBase = buildTreePath(VARNISTO_BASE_FOLDER);

int fail(const QString &text)
{
    QTextStream(stderr) << text << '\n';
    return 1;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    const QString screens = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    const QString theme = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("Ocean");
    MessageService::setTestMode(true);
    QTemporaryDir settings;
    QTemporaryDir work;
    // The store is pointed at a temporary file before the first write and before the form is
    // built, so the settings written below go to a file that is deleted when main returns.
    TSettingsStore::setProgramFile(settings.filePath(QStringLiteral("17.0.ini")));
    TSettingsStore::program().writeString(QStringLiteral("Settings\\General"),
                                          QStringLiteral("GitPath"), kBase);
    QFile::copy(kBase + QStringLiteral("/demo/demo.db"), work.filePath(QStringLiteral("demo.db")));

    TMainForm form;
    form.resize(1100, 720);
    form.show();
    KTV &root = *form.ROOT();
    root.NewProject(QStringLiteral("demo"));
    form.SetPROJECT(root.Project());
    form.SetProjectName(QStringLiteral("demo"));
    KTVConnectValues values;
    values.dbType = QStringLiteral("SQLITE");
    values.dbPhyPath = work.filePath(QStringLiteral("demo.db"));
    values.dbConnectMethod = QStringLiteral("DIRECT");
    root.Connect(values);
    const auto database = root.Project()->Database();
    if (!database)
        return fail(QStringLiteral("the demo database did not connect: ") +
                    root.Project()->LastError());
    // Indexes run from 1 up to and including the count: three objects are 1, 2 and 3.
    for (int i = 1; i <= database->ObjectCount(); ++i)
        database->ObjectByIndex(i)->SetTblGen(true);

    form.cbTheme->setCurrentIndex(form.cbTheme->findText(theme));
    form.cbThemeChange();
    form.BuildThemeCss(false, false);
    form.pcMain->setCurrentWidget(form.tsSettings);
    form.PageControl2->setCurrentWidget(form.TabHTML);
    form.pcHTML->setCurrentWidget(form.TabTheme);
    // Waiting runs the event loop, so the tab just chosen is laid out and painted before the
    // window is grabbed.
    QTest::qWait(400);
    form.grab().save(screens + QStringLiteral("/theme-tab.png"));

    const QString site = work.filePath(QStringLiteral("site"));
    form.TabGenerateShow();
    form.TemplateFileOpenEdit->setText(kBase + QStringLiteral("/tpl20210.zip"));
    form.BrowEditDestFolder->setText(site);
    form.dxBarBtnGenerateAllClick();
    const QStringList pages = QDir(site).entryList({QStringLiteral("*list.php")});
    if (pages.isEmpty())
        return fail(QStringLiteral("no list page was generated"));

    QProcess php;
    php.setProgram(QStringLiteral("php"));
    // Through the generated site's own router, as its owner runs it.
    php.setArguments({QStringLiteral("-S"), QStringLiteral("127.0.0.1:8734"), QStringLiteral("-t"),
                      site, QDir(site).filePath(QStringLiteral("router.php"))});
    php.start();
    // Gives the server time to start listening, since start() does not wait for that.
    QTest::qWait(800);
    // execute() blocks until the browser exits. It returns a negative number when the browser
    // cannot start or crashes, so anything but 0 counts as failure.
    const int shot = QProcess::execute(
        QStringLiteral("chromium"),
        {QStringLiteral("--headless"), QStringLiteral("--no-sandbox"),
         QStringLiteral("--disable-gpu"), QStringLiteral("--window-size=1000,600"),
         QStringLiteral("--screenshot=") + screens + QStringLiteral("/themed-list-page.png"),
         QStringLiteral("http://127.0.0.1:8734/") + pages.first()});
    php.kill();
    // The process object must not be destroyed while its server still runs, and the server reads
    // from the temporary site folder.
    php.waitForFinished();
    return shot == 0 ? 0 : fail(QStringLiteral("chromium failed"));
}
