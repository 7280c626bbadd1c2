/*
 * Binds a "qv-setting" XML definition to small classes and turns it into the rows of a settings
 * sheet. Loadqvsetting parses the text or file and checks the root; sections and settings are then
 * handles on DOM nodes, so a setter changes the document itself and nothing is cached. sheetRows
 * walks the sections in order, chooses an editor for each visible setting and takes its start
 * value from the settings store, the project or the definition, depending on the section's name.
 * The team encryption key is kept apart from the other general settings, under the project's file
 * name, and is read and written by its own pair of functions.
 */
#include "settings/SettingDefinition.h"

#include "platform/SecretStore.h"
#include "platform/SettingsStore.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <stdexcept>

namespace {

const QString kGeneral = QStringLiteral("Settings\\General");
const QString kEncryptionKeys = QStringLiteral("Settings\\EncryptionKeys");
const QString kTeamEncryptionKey = QStringLiteral("TeamEncryptionKey");

// Counts direct children with that tag only. An index past the end gives a null element, whose
// attributes read as empty text. Each call walks from the first child again.
QDomElement nthChild(const QDomElement &parent, const QString &tag, int index)
{
    QDomElement child = parent.firstChildElement(tag);
    for (int i = 0; i < index && !child.isNull(); ++i)
        child = child.nextSiblingElement(tag);
    return child;
}

int countChildren(const QDomElement &parent, const QString &tag)
{
    int count = 0;
    for (QDomElement child = parent.firstChildElement(tag); !child.isNull();
         child = child.nextSiblingElement(tag))
        ++count;
    return count;
}

bool sectionIs(const QString &section, const char *name)
{
    return section.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

QString boolText(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

// Compares upper-case names, so the caller must convert the type first. An options list wins over
// the type: an INTEGER with options is edited as a fixed list.
Settings::TSheetEditor editorOf(const TXMLSettingType &setting, const QString &type,
                                bool useCheckbox)
{
    using Settings::TSheetEditor;
    if (!setting.Options().isEmpty())
        return TSheetEditor::FixedList;
    // With `useCheckbox` a Boolean becomes a True/False list and not a Check row; sheetRows fills
    // in the two items.
    if (type == QLatin1String("BOOLEAN"))
        return useCheckbox ? TSheetEditor::FixedList : TSheetEditor::Check;
    if (type == QLatin1String("INTEGER"))
        return TSheetEditor::Integer;
    if (type == QLatin1String("FONT"))
        return TSheetEditor::Font;
    if (type == QLatin1String("MEMO"))
        return TSheetEditor::Memo;
    if (type == QLatin1String("IMAGE"))
        return TSheetEditor::Image;
    return TSheetEditor::Text;
}

// Looks at the type alone, so an INTEGER with options still gets TagInteger although its editor is
// a fixed list.
int tagOf(const QString &type)
{
    if (type == QLatin1String("BOOLEAN"))
        return Settings::TagBoolean;
    if (type == QLatin1String("INTEGER"))
        return Settings::TagInteger;
    if (type == QLatin1String("IMAGE"))
        return Settings::TagImage;
    return Settings::TagOther;
}

// Uses stored values only: without a store or a stored entry the row starts empty, and the
// definition's own value is not consulted.
QString generalStartValue(const Settings::TSheetSources &sources, const QString &id,
                          const QString &type)
{
    if (!sources.store)
        return {};
    TSettingsStore &store = *sources.store;
    // Must come before the lookup in the general section, because the key is stored elsewhere,
    // under the name of the project file.
    if (id.compare(kTeamEncryptionKey, Qt::CaseInsensitive) == 0)
        return Settings::readTeamEncryptionKey(store, sources.projectFile);
    if (!store.valueExists(kGeneral, id))
        return {};
    const QString text = store.readString(kGeneral, id);
    // Normalises the number: " 07 " becomes "7", and text that is no integer becomes empty.
    if (type == QLatin1String("INTEGER")) {
        bool ok = false;
        const int number = text.trimmed().toInt(&ok);
        return ok ? QString::number(number) : QString();
    }
    return text;
}

// The project's value comes first and the definition's value is the fallback when the project has
// none.
QString projectStartValue(const Settings::TSheetSources &sources, const TXMLSettingType &setting,
                          const QString &type, bool checkRow)
{
    const QString stored =
        sources.projectSetting ? sources.projectSetting(setting.Id()).toString() : QString();
    // A check row must show one of two states, so missing or unreadable text counts as False and
    // the definition's value is not reached.
    if (checkRow)
        return boolText(TSettingsStore::parseBool(stored).value_or(false));
    if (!stored.isEmpty())
        return stored;
    const QString own = setting.Value();
    if (own.isEmpty())
        return {};
    if (type == QLatin1String("BOOLEAN"))
        return boolText(own != QLatin1String("0"));
    return own;
}

// Takes the value from the definition alone. For a Boolean "0" and "False" in any letter case give
// False, other text gives True, and an empty value stays empty.
QString convertStartValue(const TXMLSettingType &setting, const QString &type)
{
    const QString own = setting.Value();
    if (own.isEmpty())
        return {};
    if (type == QLatin1String("BOOLEAN"))
        return boolText(own != QLatin1String("0") &&
                        own.compare(QLatin1String("False"), Qt::CaseInsensitive) != 0);
    return own;
}

} // namespace

// ---- the binding

QString TXMLSettingType::Name() const
{
    return m_element.attribute(QStringLiteral("name"));
}
QString TXMLSettingType::Id() const
{
    return m_element.attribute(QStringLiteral("id"));
}
QString TXMLSettingType::Options() const
{
    return m_element.attribute(QStringLiteral("options"));
}
QString TXMLSettingType::Min() const
{
    return m_element.attribute(QStringLiteral("min"));
}
QString TXMLSettingType::Max() const
{
    return m_element.attribute(QStringLiteral("max"));
}
QString TXMLSettingType::Type() const
{
    return m_element.attribute(QStringLiteral("type"));
}
QString TXMLSettingType::Value() const
{
    return m_element.attribute(QStringLiteral("value"));
}
QString TXMLSettingType::Hidden() const
{
    return m_element.attribute(QStringLiteral("hidden"));
}
QString TXMLSettingType::Readonly() const
{
    return m_element.attribute(QStringLiteral("readonly"));
}
// The getters give empty text both for an absent attribute and for an empty one. The Has methods
// tell the two apart, which sheetRows needs for limits and flags.
bool TXMLSettingType::HasMin() const
{
    return m_element.hasAttribute(QStringLiteral("min"));
}
bool TXMLSettingType::HasMax() const
{
    return m_element.hasAttribute(QStringLiteral("max"));
}
bool TXMLSettingType::HasHidden() const
{
    return m_element.hasAttribute(QStringLiteral("hidden"));
}
bool TXMLSettingType::HasReadonly() const
{
    return m_element.hasAttribute(QStringLiteral("readonly"));
}
// Writes into the DOM node, so other handles on the same element see the change at once.
void TXMLSettingType::SetName(const QString &value)
{
    m_element.setAttribute(QStringLiteral("name"), value);
}
void TXMLSettingType::SetId(const QString &value)
{
    m_element.setAttribute(QStringLiteral("id"), value);
}
void TXMLSettingType::SetOptions(const QString &value)
{
    m_element.setAttribute(QStringLiteral("options"), value);
}
void TXMLSettingType::SetType(const QString &value)
{
    m_element.setAttribute(QStringLiteral("type"), value);
}
void TXMLSettingType::SetValue(const QString &value)
{
    m_element.setAttribute(QStringLiteral("value"), value);
}

QString TXMLSectionType::Name() const
{
    return m_element.attribute(QStringLiteral("name"));
}
void TXMLSectionType::SetName(const QString &value)
{
    m_element.setAttribute(QStringLiteral("name"), value);
}
int TXMLSectionType::Count() const
{
    return countChildren(m_element, QStringLiteral("setting"));
}
TXMLSettingType TXMLSectionType::Setting(int index) const
{
    return TXMLSettingType(nthChild(m_element, QStringLiteral("setting"), index));
}
// The owner document has to create the element. It goes after the existing children, and the
// returned handle can be filled in directly, since it refers to the node now in the tree.
TXMLSettingType TXMLSectionType::AddSetting()
{
    QDomElement element = m_element.ownerDocument().createElement(QStringLiteral("setting"));
    m_element.appendChild(element);
    return TXMLSettingType(element);
}

QString TXMLQvsettingType::Name() const
{
    return m_document.documentElement().attribute(QStringLiteral("name"));
}
QString TXMLQvsettingType::Version() const
{
    return m_document.documentElement().attribute(QStringLiteral("version"));
}
QString TXMLQvsettingType::Author() const
{
    return m_document.documentElement().attribute(QStringLiteral("author"));
}
int TXMLQvsettingType::Count() const
{
    return countChildren(m_document.documentElement(), QStringLiteral("section"));
}
TXMLSectionType TXMLQvsettingType::Section(int index) const
{
    return TXMLSectionType(
        nthChild(m_document.documentElement(), QStringLiteral("section"), index));
}
TXMLSectionType TXMLQvsettingType::AddSection()
{
    QDomElement element = m_document.createElement(QStringLiteral("section"));
    m_document.documentElement().appendChild(element);
    return TXMLSectionType(element);
}

// The tag is compared exactly, letter case included. An empty document has no root tag and is
// refused as well.
TXMLQvsettingType Getqvsetting(const QDomDocument &document)
{
    if (document.documentElement().tagName() != QLatin1String("qv-setting"))
        throw std::runtime_error("The settings definition is not a \"qv-setting\" document.");
    return TXMLQvsettingType(document);
}

// Text that begins with an XML declaration, after optional white space, is taken as the definition
// itself; anything else is taken as a file name, including XML without a declaration.
TXMLQvsettingType Loadqvsetting(const QString &fileNameOrXml)
{
    QByteArray content;
    QString origin = QStringLiteral("The settings definition");
    if (fileNameOrXml.trimmed().startsWith(QLatin1String("<?xml"), Qt::CaseInsensitive)) {
        content = fileNameOrXml.toUtf8();
        // The text is already decoded: a declared 8-bit encoding must not decode it again.
        const qsizetype end = content.indexOf("?>");
        // Without a declared encoding the parser assumes UTF-8, which is what toUtf8 produced.
        // Replacing from byte 0 also drops white space before the declaration, which XML does not
        // allow there; the 2 covers the closing "?>".
        if (end > 0)
            content.replace(0, end + 2, "<?xml version=\"1.0\"?>");
    } else {
        QFile file(fileNameOrXml);
        if (!file.open(QIODevice::ReadOnly))
            throw std::runtime_error(QStringLiteral("Cannot open the file \"%1\": %2")
                                         .arg(fileNameOrXml, file.errorString())
                                         .toStdString());
        // The bytes go to the parser as they are, so an encoding declared in the file is honoured
        // here.
        content = file.readAll();
        origin = QStringLiteral("The file \"%1\"").arg(fileNameOrXml);
    }
    QDomDocument document;
    QString message;
    int line = 0;
    if (!document.setContent(content, &message, &line))
        throw std::runtime_error(QStringLiteral("%1 is not valid XML (line %2: %3).")
                                     .arg(origin)
                                     .arg(line)
                                     .arg(message)
                                     .toStdString());
    if (document.documentElement().tagName() != QLatin1String("qv-setting"))
        throw std::runtime_error(
            QStringLiteral("%1 is not a \"qv-setting\" definition.").arg(origin).toStdString());
    return TXMLQvsettingType(document);
}

// ---- rows

namespace Settings {

// A flag that is present but empty counts as set: hidden="" hides the setting, while hidden="0"
// and hidden="false" do not.
bool flagSet(bool present, const QString &text)
{
    if (!present)
        return false;
    return text != QLatin1String("0") &&
           text.compare(QLatin1String("False"), Qt::CaseInsensitive) != 0;
}

// Matches the end of the ID in any letter case, so both "DbPassword" and "dbpassword" are masked.
bool isMaskedId(const QString &id)
{
    return id.compare(kTeamEncryptionKey, Qt::CaseInsensitive) == 0 ||
           id.endsWith(QLatin1String("Password"), Qt::CaseInsensitive);
}

// Makes a row name from a section title: "E-mail Settings" becomes "EmailSettings".
QString categoryName(const QString &sectionName)
{
    QString name = sectionName;
    name.remove(QLatin1Char('-'));
    name.remove(QLatin1Char(' '));
    return name;
}

QList<TSheetRow> sheetRows(const TXMLQvsettingType &definition, bool useCheckbox,
                           const TSheetSources &sources)
{
    QList<TSheetRow> rows;
    // Categories and settings share this set, so row names are unique over the whole sheet and the
    // first one to use a name keeps it.
    QSet<QString> names;
    const int sectionCount = definition.Count();
    // A single section gets no category row, and its settings have an empty category.
    const bool withCategories = sectionCount > 1;
    for (int s = 0; s < sectionCount; ++s) {
        const TXMLSectionType section = definition.Section(s);
        const QString sectionName = section.Name();
        const QString category = withCategories ? categoryName(sectionName) : QString();
        if (withCategories) {
            // Skips the whole section with its settings, not just its heading. Titles that differ
            // only in hyphens and spaces, such as "Log-in" and "Login", meet here.
            if (names.contains(category))
                continue;
            TSheetRow row;
            row.name = category;
            row.caption = sectionName;
            row.section = sectionName;
            row.editor = TSheetEditor::Category;
            names.insert(category);
            rows << row;
        }
        for (int i = 0; i < section.Count(); ++i) {
            const TXMLSettingType setting = section.Setting(i);
            // A setting without an ID could not be addressed as a row. Hidden settings do not
            // enter `names`, so a later visible one with the same ID still gets its row.
            if (flagSet(setting.HasHidden(), setting.Hidden()) || setting.Id().isEmpty() ||
                names.contains(setting.Id()))
                continue;
            const QString type = setting.Type().toUpper();
            TSheetRow row;
            row.name = setting.Id();
            row.caption = setting.Name();
            row.category = category;
            row.section = sectionName;
            row.editor = editorOf(setting, type, useCheckbox);
            row.tag = tagOf(type);
            row.readOnly = flagSet(setting.HasReadonly(), setting.Readonly());
            // Masking is limited to the plain text editor; a password ID with an options list, for
            // example, shows as a normal list.
            row.masked = isMaskedId(row.name) && row.editor == TSheetEditor::Text;
            if (row.editor == TSheetEditor::FixedList)
                row.items = setting.Options().isEmpty()
                                ? QStringList{QStringLiteral("True"), QStringLiteral("False")}
                                : setting.Options().split(QLatin1Char(','));
            // Limits are set only when the attribute is there; otherwise the row keeps its own
            // defaults. A fixed list of integers gets no limits.
            if (row.editor == TSheetEditor::Integer) {
                if (setting.HasMin())
                    row.minimum = setting.Min().toDouble();
                if (setting.HasMax())
                    row.maximum = setting.Max().toDouble();
            }
            if (useCheckbox)
                row.image = 0;
            const bool checkRow = row.editor == TSheetEditor::Check;
            // The section's title, not the row, selects the source, in any letter case. A section
            // with another title leaves the value as TSheetRow initialises it.
            if (sectionIs(sectionName, "General"))
                row.value = generalStartValue(sources, row.name, type);
            else if (sectionIs(sectionName, "Locale") || sectionIs(sectionName, "Project"))
                row.value = projectStartValue(sources, setting, type, checkRow);
            else if (sectionIs(sectionName, "Convert"))
                row.value = convertStartValue(setting, type);
            names.insert(row.name);
            rows << row;
        }
    }
    return rows;
}

// The entry is named after the file without its folder, so moving the project keeps the key, while
// two projects with the same file name share one entry. No project file means no key.
QString readTeamEncryptionKey(TSettingsStore &store, const QString &projectFile)
{
    if (projectFile.isEmpty())
        return {};
    const QString name = QFileInfo(projectFile).fileName();
    const QString stored = store.readString(kEncryptionKeys, name);
    // The prefix tells a sealed entry from a plain one; only a sealed entry goes through
    // TSecretStore.
    if (!stored.startsWith(QLatin1String(TSecretStore::sealedPrefix)))
        return stored; // a plain value stored before keys were sealed
    TSecretStore secrets(store, TSecretStore::TKind::SealedInProject);
    return secrets.retrieve(QString(), kTeamEncryptionKey, stored);
}

void writeTeamEncryptionKey(TSettingsStore &store, const QString &projectFile, const QString &key)
{
    if (projectFile.isEmpty())
        return;
    const QString name = QFileInfo(projectFile).fileName();
    // An empty key removes the entry, so no sealed form of an empty text is left behind.
    if (key.isEmpty()) {
        store.deleteValue(kEncryptionKeys, name);
        return;
    }
    TSecretStore secrets(store, TSecretStore::TKind::SealedInProject);
    // What secrets.store returns is written, under the same entry name and with the same kind and
    // key name that readTeamEncryptionKey uses. A change to one of these must be made in both
    // functions.
    store.writeString(kEncryptionKeys, name, secrets.store(QString(), kTeamEncryptionKey, key));
}

} // namespace Settings
