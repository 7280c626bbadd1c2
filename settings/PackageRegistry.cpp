/*
 * Builds the request addresses for a Composer package registry and reads its JSON replies; sending
 * the requests is left to the caller. Both address functions start from the same checked base
 * address and append an encoded path or query. The search gives package names, one of which can be
 * passed on to get the address of its versions, and that reply is reduced to a version constraint.
 * Unusable input gives an empty optional.
 */
#include "settings/PackageRegistry.h"

#include "platform/OrderedJson.h"

#include <QRegularExpression>

namespace Settings {

namespace {

std::optional<QUrl> base(const QString &registry)
{
    QUrl url(registry.trimmed());
    if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty())
        return std::nullopt;
    QString path = url.path();
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    url.setPath(path);
    return url;
}

QString encoded(const QString &text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

} // namespace

QString defaultPackageRegistry()
{
    return QStringLiteral("https://packagist.org");
}

std::optional<QUrl> packageSearchUrl(const QString &registry, const QString &text)
{
    std::optional<QUrl> url = base(registry);
    if (!url || text.trimmed().isEmpty())
        return std::nullopt;
    // Strict mode takes the text as already encoded. Decoded mode would escape the percent signs
    // of an encoded name again, turning "%20" into "%2520".
    url->setPath(url->path() + QStringLiteral("/search.json"), QUrl::StrictMode);
    url->setQuery(QStringLiteral("q=") + encoded(text.trimmed()), QUrl::StrictMode);
    return url;
}

std::optional<QUrl> packageVersionsUrl(const QString &registry, const QString &name)
{
    std::optional<QUrl> url = base(registry);
    const QString trimmed = name.trimmed();
    // Percent-encoding leaves full stops alone, so ".." has to be refused here or it would remain
    // in the path as a step upwards.
    if (!url || trimmed.isEmpty() || trimmed.count(QLatin1Char('/')) > 1 ||
        trimmed.contains(QLatin1String("..")))
        return std::nullopt;
    const QStringList parts = trimmed.split(QLatin1Char('/'));
    QStringList encodedParts;
    // The parts are encoded one by one so that the separating "/" stays a real one. "a/b" ends in
    // "/packages/a/b.json", while "a/" has an empty part and gives no address.
    for (const QString &part : parts) {
        if (part.isEmpty())
            return std::nullopt;
        encodedParts << encoded(part);
    }
    url->setPath(url->path() + QStringLiteral("/packages/") + encodedParts.join(QLatin1Char('/')) +
                     QStringLiteral(".json"),
                 QUrl::StrictMode);
    return url;
}

std::optional<QStringList> packageSearchResults(const QByteArray &reply)
{
    const std::optional<TOrderedJson> json = TOrderedJson::parse(reply);
    if (!json || !json->isObject())
        return std::nullopt;
    const TOrderedJson *total = json->member(QStringLiteral("total"));
    // A reply without a numeric "total" is not refused; its "results" decide. If those are missing
    // too, the outcome is an empty list, not an empty optional.
    if (total && total->type() == TOrderedJson::TType::Number && total->text().toDouble() < 1)
        return std::nullopt;
    QStringList names;
    const TOrderedJson *results = json->member(QStringLiteral("results"));
    if (results && results->type() == TOrderedJson::TType::Array)
        for (const TOrderedJson &result : results->items())
            if (const TOrderedJson *name = result.member(QStringLiteral("name")))
                names << name->text();
    return names;
}

std::optional<QString> packageVersionConstraint(const QByteArray &reply)
{
    // Accepts "v2.1.0" and "2.1.0-stable" but not "2.1.0-RC1", "2.1" or "dev-master".
    static const QRegularExpression released(QStringLiteral("^v?\\d+\\.\\d+\\.\\d+(\\-stable)?$"));
    const std::optional<TOrderedJson> json = TOrderedJson::parse(reply);
    if (!json || !json->isObject())
        return std::nullopt;
    const TOrderedJson *package = json->member(QStringLiteral("package"));
    const TOrderedJson *versions = package ? package->member(QStringLiteral("versions")) : nullptr;
    if (!versions)
        return std::nullopt;
    // The first match in the order of the reply wins and versions are not compared, so "v2.1.0"
    // ahead of "2.0.5" gives "^2.1.0".
    for (const TOrderedJson::TMember &member : versions->members()) {
        if (!released.match(member.first).hasMatch())
            continue;
        QString version = member.first;
        if (version.startsWith(QLatin1Char('v')))
            version.remove(0, 1);
        return QStringLiteral("^") + version;
    }
    return std::nullopt;
}

} // namespace Settings
