/*
 * Finds the locale and language data of a project and joins them for the generation script. A
 * locale is looked up first in the project's own settings and then in a file under the base
 * folder; languagesScript reads each language file and attaches the locale of its id. The base
 * folder is process-wide state that setBaseFolder overrides. The Root methods at the end pass
 * calls on to these functions for the root's project.
 */
#include "model/ProjectLocales.h"

#include "model/Project.h"
#include "model/Root.h"
#include "platform/SettingsStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

namespace Model {

namespace {

// Empty means no override, so setting an empty folder brings back the program's own choice.
QString g_baseFolder;

const QString kDefaultLocale = QStringLiteral("en-US");
const QString kDefaultLanguageFile = QStringLiteral("en-US.xml");

// One setting per locale: en-US is kept under LocaleJson.en-US. Reading and saving both build the
// key here, so they must keep sharing it.
QString settingName(const QString &localeId)
{
    return QStringLiteral("LocaleJson.") + localeId;
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList commaList(const QString &text)
{
    // Blank items are dropped and the others trimmed: "de.xml, ,fr.xml " gives de.xml and fr.xml.
    QStringList items;
    for (const QString &item : text.split(QLatin1Char(','), Qt::SkipEmptyParts))
        if (!item.trimmed().isEmpty())
            items << item.trimmed();
    return items;
}

// The file's id, name and phrases; an empty object when it is no language file.
QJsonObject languageObject(const QString &path)
{
    QDomDocument document;
    // A missing file reads as empty bytes, which do not parse, so it ends here as well.
    if (!document.setContent(readFile(path)))
        return {};
    const QDomElement root = document.documentElement();
    if (root.tagName() != QLatin1String("qv-language"))
        return {};
    QJsonObject phrases;
    // Reads direct children of the root alone. When a phrase id occurs twice, the later value
    // replaces the earlier.
    for (QDomElement phrase = root.firstChildElement(QStringLiteral("phrase")); !phrase.isNull();
         phrase = phrase.nextSiblingElement(QStringLiteral("phrase")))
        phrases.insert(phrase.attribute(QStringLiteral("id")),
                       phrase.attribute(QStringLiteral("value")));
    return {{QStringLiteral("Id"), root.attribute(QStringLiteral("id"))},
            {QStringLiteral("Name"), root.attribute(QStringLiteral("name"))},
            {QStringLiteral("File"), QFileInfo(path).fileName()},
            {QStringLiteral("Phrases"), phrases}};
}

QJsonObject localeObject(const Project &project, const QString &id)
{
    QJsonDocument document = QJsonDocument::fromJson(localeJson(project, id).toUtf8());
    // Covers a missing locale as well as a text that is no JSON object. If the default locale
    // fails too, the result is an empty object.
    if (!document.isObject())
        document = QJsonDocument::fromJson(localeJson(project, kDefaultLocale).toUtf8());
    return document.object();
}

} // namespace

void setBaseFolder(const QString &folder)
{
    g_baseFolder = folder;
}

QString baseFolderFor(const Project &)
{
    if (!g_baseFolder.isEmpty())
        return g_baseFolder;
    // The program's own choice of base folder, read as the program reads it.
    return TSettingsStore::program().readString(QStringLiteral("Settings\\General"),
                                                QStringLiteral("GitPath"),
                                                QCoreApplication::applicationDirPath());
}

QString localeJson(const Project &project, const QString &localeId)
{
    const QString stored = project.setting(settingName(localeId)).toString();
    // An empty stored text counts as none, so saving an empty text brings the base folder's file
    // back into use.
    if (!stored.isEmpty())
        return stored;
    const QString folder = baseFolderFor(project);
    // The id becomes part of a file name, so separators and ".." are refused to keep the lookup
    // inside the locales folder. Stored settings are looked up before this test.
    if (folder.isEmpty() || localeId.contains(QLatin1Char('/')) ||
        localeId.contains(QLatin1Char('\\')) || localeId.contains(QLatin1String("..")))
        return {};
    return QString::fromUtf8(
        readFile(QDir(folder).filePath(QStringLiteral("locales/") + localeId + ".json")));
}

// The text is kept without being parsed. If it is no JSON object, localeJson still returns it as
// it stands, while languagesScript uses the default locale instead.
void saveLocaleJson(Project &project, const QString &localeId, const QString &json)
{
    project.setSetting(settingName(localeId), json);
}

QJsonObject languagesScript(const Project &project)
{
    const QString folder = QDir(baseFolderFor(project)).filePath(QStringLiteral("languages"));
    const bool multi = project.MultiLanguage();
    QString defaultFile = project.DefaultLanguage();
    QStringList files = multi ? commaList(project.Languages()) : QStringList{};
    // With Languages "de.xml,fr.xml" and no default, de.xml becomes the default. Without
    // multi-language the list is empty, so en-US.xml is taken.
    if (defaultFile.isEmpty())
        defaultFile = files.isEmpty() ? kDefaultLanguageFile : files.first();
    // The default is put in front when the list lacks it: es.xml with de.xml and fr.xml gives
    // three files, es.xml first. Without multi-language this leaves just the default.
    if (!files.contains(defaultFile, Qt::CaseInsensitive))
        files.prepend(defaultFile);
    QJsonArray languages;
    QString defaultId;
    for (const QString &file : files) {
        QJsonObject language = languageObject(QDir(folder).filePath(file));
        if (language.isEmpty())
            continue;
        const QString id = language.value(QStringLiteral("Id")).toString();
        language.insert(QStringLiteral("Locale"), localeObject(project, id));
        if (file.compare(defaultFile, Qt::CaseInsensitive) == 0)
            defaultId = id;
        languages.append(language);
    }
    // The default file may have been skipped as unreadable; the first language that did load then
    // takes its place. With no language loaded the id stays empty.
    if (defaultId.isEmpty() && !languages.isEmpty())
        defaultId = languages.first().toObject().value(QStringLiteral("Id")).toString();
    return {{QStringLiteral("MultiLanguage"), multi},
            {QStringLiteral("DefaultLanguage"), defaultId},
            {QStringLiteral("Languages"), languages}};
}

} // namespace Model

// ---- the root's locale operations

QString Model::Root::LocaleJson(const QString &localeId)
{
    return Model::localeJson(*m_project, localeId);
}

bool Model::Root::SaveLocaleJson(const QString &localeId, const QString &json)
{
    // False tells the caller that no project is open and nothing was kept.
    if (!m_projectOpen)
        return false;
    Model::saveLocaleJson(*m_project, localeId, json);
    return true;
}
