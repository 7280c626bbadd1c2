#pragma once

#include <QThread>

#include <functional>

// A worker thread whose whole body runs on the main thread: run() hands the body over and
// waits for it, so the work happens there after the current event. It deletes itself when
// it has finished.
class TMainFormWorker : public QThread
{
    Q_OBJECT

public:
    TMainFormWorker(QObject *mainThreadObject, std::function<void()> body, int tag = 0);

    int tag() const { return m_tag; }

protected:
    void run() override;

private:
    QObject *m_mainThreadObject;
    std::function<void()> m_body;
    int m_tag;
};
