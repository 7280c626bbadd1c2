#pragma once

#include <QDomDocument>
#include <QDomElement>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <optional>

class TSettingsStore;

// The binding of a settings-sheet definition (root "qv-setting", repeated "section", each
// with repeated "setting"). A missing attribute reads as the empty text.
class TXMLSettingType
{
public:
    explicit TXMLSettingType(const QDomElement &element) : m_element(element) {}
    QString Name() const;
    QString Id() const;
    QString Options() const;
    QString Min() const;
    QString Max() const;
    QString Type() const;
    QString Value() const;
    QString Hidden() const;
    QString Readonly() const;
    bool HasMin() const;
    bool HasMax() const;
    bool HasHidden() const;
    bool HasReadonly() const;
    void SetName(const QString &value);
    void SetId(const QString &value);
    void SetOptions(const QString &value);
    void SetType(const QString &value);
    void SetValue(const QString &value);

private:
    QDomElement m_element;
};

class TXMLSectionType
{
public:
    explicit TXMLSectionType(const QDomElement &element) : m_element(element) {}
    QString Name() const;
    void SetName(const QString &value);
    int Count() const;
    TXMLSettingType Setting(int index) const; // 0-based
    TXMLSettingType AddSetting();

private:
    QDomElement m_element;
};

class TXMLQvsettingType
{
public:
    explicit TXMLQvsettingType(const QDomDocument &document) : m_document(document) {}
    QString Name() const;
    QString Version() const;
    QString Author() const;
    int Count() const;
    TXMLSectionType Section(int index) const; // 0-based
    TXMLSectionType AddSection();
    const QDomDocument &document() const { return m_document; }

private:
    QDomDocument m_document;
};

// Binds a definition file, or the definition's own text when it begins with "<?xml" (any
// case). Throws std::runtime_error naming the file when it cannot be read or parsed, or when
// its document element is not "qv-setting".
TXMLQvsettingType Loadqvsetting(const QString &fileNameOrXml);
// Binds a parsed document; throws when its document element is not "qv-setting".
TXMLQvsettingType Getqvsetting(const QDomDocument &document);

namespace Settings {

enum class TSheetEditor { Category, FixedList, Check, Integer, Font, Memo, Image, Text };

// Row kinds as the sheet's callers read them from a row's tag.
enum TSheetTag { TagOther = 0, TagImage = 2, TagInteger = 3, TagBoolean = 4 };

// One row of the sheet as the definition makes it: a category row per section (when there
// is more than one section), then its editor rows.
struct TSheetRow
{
    QString name;
    QString caption;
    QString category; // the parent category row's name, empty at the top level
    QString section;  // the section's name as the definition spells it
    TSheetEditor editor = TSheetEditor::Text;
    QStringList items;
    std::optional<double> minimum;
    std::optional<double> maximum;
    int tag = TagOther;
    bool readOnly = false;
    bool masked = false;
    QString value;  // "True"/"False" for check rows; empty for no value
    int image = -1; // 0 in check-box mode
};

// Where the start values come from.
struct TSheetSources
{
    // The project setting by name (null when never stored); unset means none.
    std::function<QVariant(const QString &)> projectSetting;
    TSettingsStore *store = nullptr; // section "General"; null gives no start values
    QString projectFile;             // names the TeamEncryptionKey value; empty when unsaved
};

// A "hidden" or "readonly" flag: present with any text but "0" or "False" (any case).
bool flagSet(bool present, const QString &text);
// True for the ids whose rows show their text masked: TeamEncryptionKey and every id that
// ends in "Password".
bool isMaskedId(const QString &id);
QString categoryName(const QString &sectionName);

// The rows of a definition, in grid order, with their start values.
QList<TSheetRow> sheetRows(const TXMLQvsettingType &definition, bool useCheckbox,
                           const TSheetSources &sources);

// The value of the project file's TeamEncryptionKey as stored under Settings\EncryptionKeys
// (sealed, or a plain text stored earlier). Empty without a project file.
QString readTeamEncryptionKey(TSettingsStore &store, const QString &projectFile);
// Stores the key sealed; nothing while the project has no file. An empty key removes it.
void writeTeamEncryptionKey(TSettingsStore &store, const QString &projectFile, const QString &key);

} // namespace Settings
