#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

namespace Settings {

// The Composer package registry of the settings sheet's package mode. Addresses are built
// from the registry's base address (https only) with the search text and the package name
// percent-encoded; a name keeps its single "/", and one with another "/" or ".." gives none.
std::optional<QUrl> packageSearchUrl(const QString &registry, const QString &text);
std::optional<QUrl> packageVersionsUrl(const QString &registry, const QString &name);

// A search reply: the names to offer, in reply order; nothing when the reply is no JSON
// object or its "total" is below 1.
std::optional<QStringList> packageSearchResults(const QByteArray &reply);
// A package reply: "^" and the first released version (a leading "v" dropped); nothing when
// there is none.
std::optional<QString> packageVersionConstraint(const QByteArray &reply);

QString defaultPackageRegistry();

} // namespace Settings
