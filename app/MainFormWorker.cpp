/*
 * Queues a callable on another object's thread and blocks until it returns; that thread must be
 * processing events meanwhile.
 */
#include "app/MainFormWorker.h"

#include <QMetaObject>

TMainFormWorker::TMainFormWorker(QObject *mainThreadObject, std::function<void()> body, int tag)
    : m_mainThreadObject(mainThreadObject), m_body(std::move(body)), m_tag(tag)
{
    connect(this, &QThread::finished, this, &QObject::deleteLater);
}

void TMainFormWorker::run()
{
    QMetaObject::invokeMethod(m_mainThreadObject, m_body, Qt::BlockingQueuedConnection);
}
