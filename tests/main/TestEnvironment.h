#pragma once

#include <QList>
#include <QObject>
#include <QUrl>

class QWidget;

// What the shared test main sets up, for tests to read.
namespace TestEnvironment {

// The temporary HOME of this test run; the program's settings store lives below it.
QString homeFolder();

// Every URL the code under test asked the desktop to open, in order.
class UrlRecorder : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    void record(const QUrl &url);
};

UrlRecorder &urls();

// The folder for pictures a person looks at (VARNISTO_SCREENS_DIR); empty: take no pictures.
QString screensFolder();

// Shows the widget, waits until it is drawn, and saves it as NAME in screensFolder();
// a failed step is a test failure.
void saveScreen(QWidget &widget, const QString &name);

} // namespace TestEnvironment
