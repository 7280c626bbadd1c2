// The theme preview, timed: one rebuild on "Silver" (the theme sheet compiled and the page
// written, shown in a recording stand-in) and the first showing of the HTML page with the real
// web view (its creation; the first run loads its library too). The goal is under one second each;
// it prints both with their ratio to that goal. Run under an X server: xvfb-run -a
// build/bench/ThemePreviewBench [runs].
#include "app/MainForm.h"
#include "ui/MessageService.h"
#include "platform/SettingsStore.h"
#include "platform/ThemePreviewBrowser.h"
#include "platform/WebPreviewLoader.h"
#include "tests/settings/SavedProjectSupport.h"
#include "tests/main/BuildTreePath.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

class TNullBrowser : public IThemePreviewBrowser
{
public:
    QUrl currentUrl() const override { return m_url; }
    void navigate(const QUrl &url) override { m_url = url; }
    void reloadBypassingCache() override {}

private:
    QUrl m_url;
};

void openSilverProject(TMainForm &form, const QTemporaryDir &folder)
{
    const QString database = SavedProject::makeDatabase(folder, QStringLiteral("bench"));
    form.ROOT()->NewProject(QStringLiteral("bench"));
    form.SetPROJECT(form.ROOT()->Project());
    SavedProject::connectDirect(form, database);
    form.cbTheme->setCurrentIndex(form.cbTheme->findText(QStringLiteral("Silver")));
    form.cbThemeChange();
}

qint64 median(std::vector<qint64> times)
{
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int main(int argc, char *argv[])
{
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.path().toUtf8());
    WebPreview::prepareApplication();
    QApplication application(argc, argv);
    TSettingsStore::setProgramFile(home.filePath(QStringLiteral("17.0.ini")));
    TSettingsStore::program().writeString(QStringLiteral("Settings\\General"),
                                          QStringLiteral("GitPath"),
                                          buildTreePath(VARNISTO_BASE_FOLDER));
    MessageService::setTestMode(true);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    const double goal = 1000.0;

    std::vector<qint64> rebuilds;
    {
        QTemporaryDir folder;
        TMainForm form;
        openSilverProject(form, folder);
        TNullBrowser browser;
        form.setPreviewBrowser(&browser);
        for (int run = 0; run < runs; ++run) {
            QElapsedTimer clock;
            clock.start();
            form.ShowThemePreview();
            rebuilds.push_back(clock.elapsed());
        }
    }
    std::vector<qint64> showings;
    TMainForm::setPreviewBrowserFactory(&WebPreview::createBrowser);
    for (int run = 0; run < runs; ++run) {
        QTemporaryDir folder;
        TMainForm form;
        openSilverProject(form, folder);
        form.show();
        QCoreApplication::processEvents();
        QElapsedTimer clock;
        clock.start();
        form.dxBarBtnHTMLClick();
        QCoreApplication::processEvents();
        showings.push_back(clock.elapsed());
        if (!form.previewBrowser())
            std::printf("the web view could not be created\n");
    }
    const qint64 rebuild = median(rebuilds), showing = median(showings);
    std::printf("theme preview rebuild on Silver: median %lld ms (goal %.0f ms, ratio %.2f)\n",
                static_cast<long long>(rebuild), goal, rebuild / goal);
    std::printf("first showing of the HTML page (web view created): median %lld ms (goal %.0f ms, "
                "ratio %.2f)\n",
                static_cast<long long>(showing), goal, showing / goal);
    return 0;
}
