#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <optional>
#include <stdexcept>

// User levels and their permission masks, without widgets: the text form of a permission list
// (the model's Permissions and UserLevels), the normalisation of the default list, the order
// that follows the level tree, the permission grid's cell rules and the level commands.
namespace Settings {

// The bits of a permission mask (16 carries no right).
enum TPermitBit : int {
    PermitAdd = 1,
    PermitDelete = 2,
    PermitEdit = 4,
    PermitList = 8,
    PermitView = 32,
    PermitSearch = 64,
    PermitImport = 128,
    PermitLookup = 256,
};
// The built-in level IDs.
constexpr int AdministratorLevel = -1;
constexpr int AnonymousLevel = -2;
// The bits the User Level dialog shows (all but Import).
constexpr int UserLevelDialogBits =
    PermitAdd | PermitDelete | PermitEdit | PermitList | PermitView | PermitSearch | PermitLookup;

// A permission list's text that cannot be read (a mask that is not a decimal integer).
class TPermissionListError : public std::runtime_error
{
public:
    explicit TPermissionListError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message)
    {}
    const QString &message() const { return m_message; }

private:
    QString m_message;
};

struct TUserPermit
{
    int Permit = 0;
    TUserPermit Clone() const { return TUserPermit{Permit}; }
};

// One level of a permission list; its ID is its position.
struct TLevelEntry
{
    QString name;
    int mask = 0;
    bool operator==(const TLevelEntry &other) const = default;
};
using TLevelList = QList<TLevelEntry>;

// Entries "position,"name",mask" joined by ";"; a double quote in a name is doubled.
QString writePermissionList(const TLevelList &list);
// Splits at ";" and line breaks, then at ","; quoted text is never split. Throws
// TPermissionListError when a mask is not a decimal integer.
TLevelList readPermissionList(const QString &text);

// The masks of all levels on one object (or the default masks of all levels).
class TTableSecurity
{
public:
    QString Text() const { return m_text; }
    // An empty text stores 0,"Default",0.
    void SetText(const QString &text);
    TLevelList StringList() const { return readPermissionList(m_text); }
    void SetStringList(const TLevelList &list) { m_text = writePermissionList(list); }

private:
    QString m_text;
};

// Administrator dropped; "Default" first, spelt exactly so (added with mask 0 when missing).
TLevelList normaliseDefaultLevels(TLevelList list);

// The list re-ordered after the tree's level names (positions 2 and on, in tree order):
// built-in entries dropped, missing levels inserted with mask 0, surplus entries removed.
TLevelList followTree(const TLevelList &list, const QStringList &treeLevels);

// The mask of a level in a list; 0 when the level is not there.
int maskOf(const TLevelList &list, const QString &level);

// The permission grid's bit per column: 0 for "Table", then Add, Delete, Edit, List, Lookup,
// Search, View, Import (positions 1 to 8).
const QList<int> &permissionColumnBits();
constexpr int ListColumn = 4;
constexpr int SearchColumn = 6;
// A cell of a report that is not a custom file takes only List and Search.
bool reportCellEditable(const QString &kind, const QString &reportKind, int column);
// The mask after a click on the cell of `bit`.
inline int toggledMask(int mask, int bit)
{
    return (mask & bit) ? (mask & ~bit) : (mask | bit);
}

// What the dialog edits: the default list, every object's list (in the project's order) and
// the Anonymous masks.
struct TSecurityLevels
{
    TLevelList defaults;
    QList<QPair<QString, TLevelList>> objects;
    QList<QPair<QString, int>> anonymous;

    // A new level at the end of every list with `mask` (its default mask too).
    void addLevel(const QString &name, int mask);
    // A copy of `source`: every object gets `mask` plus the source's Import bit there.
    void copyLevel(const QString &source, const QString &name, int mask);
    // The level renamed, its mask replaced on every object; each object's Import bit is kept,
    // since the User Level dialog does not show it.
    void editLevel(const QString &oldName, const QString &newName, int mask);
    void renameLevel(const QString &oldName, const QString &newName);
    void deleteLevel(const QString &name);
    // The object's list rebuilt after the default list, with `level`'s mask set.
    void setObjectMask(const QString &object, const QString &level, int mask);
    // Sets or clears `bit` for `level` on every object whose list has it.
    void setColumn(const QString &level, int bit, bool on);
    void setAnonymousColumn(int bit, bool on);
    // Every list ordered after the tree (see followTree); nothing when there is no object.
    void followTree(const QStringList &treeLevels);
};

// Why a level name is refused; nothing when it is accepted. `inTree` is the in-place rename,
// which refuses a double quote as well. `others` are the names it must not repeat.
std::optional<QString> levelNameProblem(const QString &name, const QStringList &others,
                                        bool checkExist, bool inTree = false);

// The static lookup of the user level field: one line "id","name" CR LF per level, from -2.
QString staticLevelLookup(const QStringList &treeLevels);

} // namespace Settings
