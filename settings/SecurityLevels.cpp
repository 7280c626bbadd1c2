/*
 * Turns permission lists into text and back, and edits the user levels held in them. Entries are
 * found by name, but a level's ID is its position, so adding at the end keeps the IDs while moving
 * or removing entries shifts them. A list is read from text, edited as a TLevelList and written
 * again with fresh positions. TSecurityLevels keeps the default list and one list per object; its
 * level commands make the same change in all of them, so that one position means one level
 * throughout. The Anonymous masks lie outside these lists and have a command of their own.
 */
#include "settings/SecurityLevels.h"

namespace Settings {

namespace {

const QString kDefault = QStringLiteral("Default");
const QString kAdministrator = QStringLiteral("Administrator");
const QString kAnonymous = QStringLiteral("Anonymous");

// Splits at any of `separators` outside double or single quotes.
QStringList splitOutsideQuotes(const QString &text, const QString &separators)
{
    // `quote` is null outside quotes and otherwise holds the character that opened the run, so an
    // apostrophe inside a double-quoted name is plain text.
    QStringList pieces;
    QString current;
    QChar quote;
    for (const QChar c : text) {
        if (!quote.isNull()) {
            // A doubled quote closes the run and the next character opens it again, so "a"";b"
            // stays one piece although it holds a semicolon.
            if (c == quote)
                quote = QChar();
            current += c;
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
            current += c;
        } else if (separators.contains(c)) {
            pieces << current;
            current.clear();
        } else {
            current += c;
        }
    }
    // The last piece is added even when empty: empty text gives one empty piece, which
    // readPermissionList skips.
    pieces << current;
    return pieces;
}

QString leftTrimmed(const QString &text)
{
    qsizetype i = 0;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    return text.mid(i);
}

// Strips the outer double quotes and undoubles the inner ones: "a""b" gives a"b. The size test
// keeps a lone quote, which both starts and ends the text, from counting as a pair. Single quotes
// stay.
QString dequoted(const QString &text)
{
    const QString t = text.trimmed();
    if (t.size() >= 2 && t.startsWith(QLatin1Char('"')) && t.endsWith(QLatin1Char('"')))
        return t.mid(1, t.size() - 2).replace(QStringLiteral("\"\""), QStringLiteral("\""));
    return t;
}

// Exact, case-sensitive search for the first entry of that name; -1 when there is none.
int indexOf(const TLevelList &list, const QString &name)
{
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (list.at(i).name == name)
            return int(i);
    }
    return -1;
}

bool isBuiltIn(const QString &name)
{
    return name == kAnonymous || name == kAdministrator;
}

} // namespace

// Numbers the entries from their present positions. Default with mask 0 followed by Editor with
// mask 12 gives 0,"Default",0;1,"Editor",12.
QString writePermissionList(const TLevelList &list)
{
    QStringList entries;
    for (qsizetype i = 0; i < list.size(); ++i) {
        QString name = list.at(i).name;
        name.replace(QLatin1Char('"'), QStringLiteral("\"\""));
        entries << QStringLiteral("%1,\"%2\",%3").arg(i).arg(name).arg(list.at(i).mask);
    }
    return entries.join(QLatin1Char(';'));
}

// The leading number of an entry is not used: the order in the text alone decides the position,
// and so the ID.
TLevelList readPermissionList(const QString &text)
{
    TLevelList list;
    for (const QString &entry : splitOutsideQuotes(text, QStringLiteral(";\r\n"))) {
        QStringList pieces;
        for (const QString &piece : splitOutsideQuotes(entry, QStringLiteral(","))) {
            const QString trimmed = leftTrimmed(piece);
            if (!trimmed.isEmpty())
                pieces << trimmed;
        }
        // Blank entries come from a trailing semicolon or from between CR and LF; they take no
        // position.
        if (pieces.isEmpty())
            continue;
        // An entry with fewer than three pieces leaves this text empty, which toInt refuses, so it
        // throws rather than getting mask 0.
        const QString maskText = pieces.size() > 2 ? pieces.at(2).trimmed() : QString();
        bool ok = false;
        const int mask = maskText.toInt(&ok, 10);
        if (!ok)
            throw TPermissionListError(
                QStringLiteral("'%1' is not a valid integer value").arg(maskText));
        list << TLevelEntry{pieces.size() > 1 ? dequoted(pieces.at(1)) : QString(), mask};
    }
    return list;
}

void TTableSecurity::SetText(const QString &text)
{
    // Makes StringList() give one Default entry after an empty text. Before the first call m_text
    // is empty and StringList() gives an empty list.
    m_text = text.isEmpty() ? QStringLiteral("0,\"Default\",0") : text;
}

TLevelList normaliseDefaultLevels(TLevelList list)
{
    // Done before the search, so that `at` is an index into the list as it stands afterwards.
    list.removeIf([](const TLevelEntry &e) { return e.name == kAdministrator; });
    int at = -1;
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (list.at(i).name.compare(kDefault, Qt::CaseInsensitive) == 0) {
            at = int(i);
            break;
        }
    }
    if (at < 0) {
        list.prepend(TLevelEntry{kDefault, 0});
    } else {
        // The entry keeps its mask while it moves: "default" with mask 8 in third place becomes
        // "Default" with mask 8 in first.
        TLevelEntry entry = list.takeAt(at);
        entry.name = kDefault;
        list.prepend(entry);
    }
    return list;
}

// Builds the tree's order from the front: after each step the names handled so far stand in their
// places. List A, B, C with tree C, A, D goes to C, A, B, then D is inserted as C, A, D, B, and B
// is cut off. A level renamed in the tree must be renamed in the list first, or it counts as new
// and loses its mask.
TLevelList followTree(const TLevelList &list, const QStringList &treeLevels)
{
    TLevelList result = list;
    result.removeIf([](const TLevelEntry &e) { return isBuiltIn(e.name); });
    for (qsizetype position = 0; position < treeLevels.size(); ++position) {
        const int at = indexOf(result, treeLevels.at(position));
        const qsizetype target = std::min(position, result.size());
        if (at < 0)
            result.insert(target, TLevelEntry{treeLevels.at(position), 0});
        else
            result.move(at, std::min(target, result.size() - 1));
    }
    // Levels that the tree no longer has were pushed behind the others, so cutting the tail
    // removes just them.
    while (result.size() > treeLevels.size())
        result.removeLast();
    return result;
}

int maskOf(const TLevelList &list, const QString &level)
{
    const int at = indexOf(list, level);
    return at < 0 ? 0 : list.at(at).mask;
}

// The index is the grid column, and ListColumn (4) and SearchColumn (6) rely on this order, which
// is not the numeric order of the bits.
const QList<int> &permissionColumnBits()
{
    static const QList<int> bits{0,           PermitAdd,    PermitDelete, PermitEdit,
                                 PermitList,  PermitLookup, PermitSearch, PermitView,
                                 PermitImport};
    return bits;
}

bool reportCellEditable(const QString &kind, const QString &reportKind, int column)
{
    if (kind != QLatin1String("REPORT") || reportKind == QLatin1String("custom"))
        return true;
    return column == ListColumn || column == SearchColumn;
}

void TSecurityLevels::addLevel(const QString &name, int mask)
{
    defaults << TLevelEntry{name, mask};
    for (auto &object : objects)
        object.second << TLevelEntry{name, mask};
}

void TSecurityLevels::copyLevel(const QString &source, const QString &name, int mask)
{
    // Import is taken from the source in the same list, so it can differ from object to object.
    // With mask 12 and a source mask of 136 the copy gets 12 | 128 = 140; a source that is absent
    // adds nothing.
    defaults << TLevelEntry{name, mask | (maskOf(defaults, source) & PermitImport)};
    for (auto &object : objects)
        object.second << TLevelEntry{name, mask | (maskOf(object.second, source) & PermitImport)};
}

void TSecurityLevels::editLevel(const QString &oldName, const QString &newName, int mask)
{
    const auto edit = [&](TLevelList &list) {
        const int at = indexOf(list, oldName);
        if (at < 0)
            return;
        list[at].name = newName;
        // The Import bit of `mask` is ignored and the stored one kept: old mask 136 and new mask
        // 12 give 140.
        list[at].mask = (mask & ~PermitImport) | (list.at(at).mask & PermitImport);
    };
    edit(defaults);
    for (auto &object : objects)
        edit(object.second);
}

void TSecurityLevels::renameLevel(const QString &oldName, const QString &newName)
{
    const auto rename = [&](TLevelList &list) {
        const int at = indexOf(list, oldName);
        if (at >= 0)
            list[at].name = newName;
    };
    rename(defaults);
    for (auto &object : objects)
        rename(object.second);
}

// The levels behind the deleted one move up by one, which lowers their IDs.
void TSecurityLevels::deleteLevel(const QString &name)
{
    const auto remove = [&](const TLevelEntry &e) { return e.name == name; };
    defaults.removeIf(remove);
    for (auto &object : objects)
        object.second.removeIf(remove);
}

// Rebuilding from `defaults` also repairs a list that lacks levels or has another order: absent
// levels come in with mask 0, and those unknown to `defaults` go.
void TSecurityLevels::setObjectMask(const QString &object, const QString &level, int mask)
{
    for (auto &entry : objects) {
        if (entry.first != object)
            continue;
        TLevelList rebuilt;
        for (const TLevelEntry &d : defaults)
            rebuilt << TLevelEntry{d.name, d.name == level ? mask : maskOf(entry.second, d.name)};
        entry.second = rebuilt;
    }
}

// Bit 0, the "Table" column's entry in permissionColumnBits, leaves the masks as they are.
void TSecurityLevels::setColumn(const QString &level, int bit, bool on)
{
    for (auto &object : objects) {
        const int at = indexOf(object.second, level);
        if (at >= 0)
            object.second[at].mask =
                on ? (object.second.at(at).mask | bit) : (object.second.at(at).mask & ~bit);
    }
}

void TSecurityLevels::setAnonymousColumn(int bit, bool on)
{
    for (auto &entry : anonymous)
        entry.second = on ? (entry.second | bit) : (entry.second & ~bit);
}

void TSecurityLevels::followTree(const QStringList &treeLevels)
{
    // With no object the default list stays untouched too, even if the tree differs from it.
    if (objects.isEmpty())
        return;
    defaults = Settings::followTree(defaults, treeLevels);
    for (auto &object : objects)
        object.second = Settings::followTree(object.second, treeLevels);
}

std::optional<QString> levelNameProblem(const QString &name, const QStringList &others,
                                        bool checkExist, bool inTree)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return QStringLiteral("Name is blank.");
    // Comma and semicolon are the separators of the list text.
    if (trimmed.contains(QLatin1Char(',')) || trimmed.contains(QLatin1Char(';')) ||
        (inTree && trimmed.contains(QLatin1Char('"'))))
        return QStringLiteral("Please use alphanumeric characters only.");
    if (checkExist) {
        bool taken = trimmed.compare(kAdministrator, Qt::CaseInsensitive) == 0;
        for (const QString &other : others)
            taken = taken || trimmed.compare(other, Qt::CaseInsensitive) == 0;
        if (taken)
            return QStringLiteral("User level \"%1\" already exists.").arg(trimmed);
    }
    return std::nullopt;
}

QString staticLevelLookup(const QStringList &treeLevels)
{
    const auto quoted = [](QString text) {
        return QLatin1Char('"') + text.replace(QLatin1Char('"'), QStringLiteral("\"\"")) +
               QLatin1Char('"');
    };
    QString text;
    QStringList all{kAnonymous, kAdministrator};
    all << treeLevels;
    // The offset of 2 matches AnonymousLevel and AdministratorLevel: index 0 gives -2, index 1
    // gives -1, and the first tree level gets 0, its position in the permission lists.
    for (qsizetype i = 0; i < all.size(); ++i)
        text += quoted(QString::number(i - 2)) + QLatin1Char(',') + quoted(all.at(i)) +
                QStringLiteral("\r\n");
    return text;
}

} // namespace Settings
