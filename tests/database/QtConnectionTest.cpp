#include "database/QtConnection.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Catches the plugin folders read otherwise than Qt reads them: a driver counts as installed
// exactly when Qt has it, and a driver not known by its plugin is asked for through Qt.
TEST(QtConnectionTest, DriverInstalledAgreesWithQt)
{
    for (const char *driver :
         {"QSQLITE", "QPSQL", "QMYSQL", "QMARIADB", "QODBC", "QOCI", "QIBASE", "QDB2", "QNOSUCH"}) {
        SCOPED_TRACE(driver);
        EXPECT_EQ(TQtConnection::isDriverInstalled(QLatin1String(driver)),
                  QSqlDatabase::isDriverAvailable(QLatin1String(driver)));
    }
}

// Catches a file that merely starts or ends like a driver's plugin taken for it, or a plugin
// in a folder added to the library paths not found.
TEST(QtConnectionTest, DriverInstalledByItsPluginFileOnly)
{
    ASSERT_FALSE(QSqlDatabase::isDriverAvailable(QStringLiteral("QOCI")))
        << "the Oracle driver must not be installed for this test";
    QTemporaryDir plugins;
    const QString drivers = plugins.filePath(QStringLiteral("sqldrivers"));
    ASSERT_TRUE(QDir().mkpath(drivers));
    const auto write = [&](const char *name) {
        QFile file(QDir(drivers).filePath(QLatin1String(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    };
    write("libqsqlocix.so");
    write("libqsqloci.txt");
    write("xqsqloci.so");
    QCoreApplication::addLibraryPath(plugins.path());
    EXPECT_FALSE(TQtConnection::isDriverInstalled(QStringLiteral("QOCI")));
    write("libqsqloci.so");
    EXPECT_TRUE(TQtConnection::isDriverInstalled(QStringLiteral("QOCI")));
    QCoreApplication::removeLibraryPath(plugins.path());
    EXPECT_FALSE(TQtConnection::isDriverInstalled(QStringLiteral("QOCI")));
}

} // namespace
