// Loads a settings-sheet definition of 1,000 rows into the sheet (LoadFromFile) and searches it,
// printing each step's time beside its goal and their ratio: LoadFromFile under 100 ms, a search
// under 20 ms. Each run loads a new sheet, as the commands do; the best of five runs counts, so
// a busy moment of the machine does not decide.
#include "platform/PropertyGrid.h"
#include "platform/SettingsStore.h"
#include "settings/frmSetting.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {

QString definition(int rows)
{
    QString xml = QStringLiteral("<?xml version=\"1.0\"?><qv-setting>");
    const char *types[] = {"", "BOOLEAN", "INTEGER", "MEMO", "FLOAT"};
    for (int s = 0; s < 10; ++s) {
        xml += QStringLiteral("<section name=\"Section %1\">").arg(s);
        for (int i = 0; i < rows / 10; ++i) {
            const int n = s * (rows / 10) + i;
            xml +=
                QStringLiteral("<setting id=\"Row%1\" name=\"Setting number %1\" type=\"%2\"%3/>")
                    .arg(n)
                    .arg(QLatin1String(types[n % 5]))
                    .arg(n % 7 == 0 ? QStringLiteral(" options=\"a,b,c\"") : QString());
        }
        xml += QStringLiteral("</section>");
    }
    return xml + QStringLiteral("</qv-setting>");
}

} // namespace

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    QTemporaryDir settings;
    TSettingsStore::setProgramFile(settings.filePath(QStringLiteral("17.0.ini")));
    const QString xml = definition(1000);
    QWidget owner;
    qint64 load = std::numeric_limits<qint64>::max();
    qint64 search = std::numeric_limits<qint64>::max();
    int rows = 0;
    for (int run = 0; run < 5; ++run) {
        // A fresh sheet each time, as the commands make one, after the event loop has run.
        QApplication::processEvents();
        TfrmSetting sheet(&owner);
        QElapsedTimer timer;
        timer.start();
        sheet.LoadFromFile(xml, false);
        load = std::min(load, timer.nsecsElapsed() / 1000);
        rows = int(sheet.editorRowNames().size());
        timer.restart();
        sheet.edSearch->setEditText(QStringLiteral("number 99"));
        sheet.runSearch();
        search = std::min(search, timer.nsecsElapsed() / 1000);
    }
    std::printf("SettingsSheetBench: %d rows\n", rows);
    std::printf("  LoadFromFile %.1f ms (limit 100 ms, ratio %.2f)\n", load / 1000.0, load / 1e5);
    std::printf("  search       %.1f ms (limit 20 ms, ratio %.2f)\n", search / 1000.0,
                search / 2e4);
    return load < 100000 && search < 20000 ? 0 : 2;
}
