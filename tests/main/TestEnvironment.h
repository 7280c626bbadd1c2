#pragma once

#include <QList>
#include <QObject>
#include <QUrl>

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

} // namespace TestEnvironment
