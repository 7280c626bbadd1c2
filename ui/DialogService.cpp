/*
 * Each dialog function records its caption, then takes the oldest queued answer, and opens Qt's
 * own dialog only when the queue is empty. Answers and captions share one function-local state
 * that lasts until clearQueue() empties both.
 */
#include "ui/DialogService.h"

#include <QFileDialog>
#include <QQueue>

namespace DialogService {

namespace {

struct Queue
{
    QQueue<QString> answers;
    QStringList asked;
};

Queue &queue()
{
    static Queue state;
    return state;
}

// The queued answer when a test gave one.
std::optional<QString> takeQueued(const QString &caption)
{
    // Recorded before the queue is looked at, so askedCaptions() also lists the dialogs that were
    // really shown.
    queue().asked << caption;
    if (queue().answers.isEmpty())
        return std::nullopt;
    return queue().answers.dequeue();
}

} // namespace

QString openFileName(QWidget *parent, const QString &caption, const QString &folder,
                     const QString &filter)
{
    if (const auto answer = takeQueued(caption))
        return *answer;
    return QFileDialog::getOpenFileName(parent, caption, folder, filter);
}

QString saveFileName(QWidget *parent, const QString &caption, const QString &fileName,
                     const QString &filter)
{
    if (const auto answer = takeQueued(caption))
        return *answer;
    return QFileDialog::getSaveFileName(parent, caption, fileName, filter);
}

QString existingFolder(QWidget *parent, const QString &caption, const QString &folder)
{
    if (const auto answer = takeQueued(caption))
        return *answer;
    return QFileDialog::getExistingDirectory(parent, caption, folder);
}

void queueAnswer(const QString &path)
{
    queue().answers.enqueue(path);
}

void queueCancel()
{
    // The null string is still an entry: takeQueued() returns it as an optional with a value, so
    // the caller hands back an empty path and opens no dialog.
    queue().answers.enqueue(QString());
}

void clearQueue()
{
    queue().answers.clear();
    queue().asked.clear();
}

QStringList askedCaptions()
{
    return queue().asked;
}

} // namespace DialogService
