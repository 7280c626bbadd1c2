#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class QWidget;

// The program's file and folder dialogs. Tests queue the answers (a path, or Cancel) and
// read what was asked; with nothing queued the real dialog is shown.
namespace DialogService {

// An empty result means the user cancelled.
QString openFileName(QWidget *parent, const QString &caption, const QString &folder,
                     const QString &filter);
QString saveFileName(QWidget *parent, const QString &caption, const QString &fileName,
                     const QString &filter);
QString existingFolder(QWidget *parent, const QString &caption, const QString &folder);

void queueAnswer(const QString &path);
void queueCancel();
void clearQueue();
// The captions of the dialogs asked for since the last clearQueue().
QStringList askedCaptions();

} // namespace DialogService
