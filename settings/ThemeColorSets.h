#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// The two colour sets the style templates rely on: a set is complete when each of its
// settings holds more than blanks.
namespace Settings {

const QStringList &bootstrapColorSettings();
const QStringList &adminLteColorSettings();

bool hasColorSet(const QStringList &names, const std::function<QString(const QString &)> &setting);

} // namespace Settings
