/*
 * Moves a site's menu between its store and the flat rows that a tree editor works on. Loading
 * fills one row per store item and works out the next free key; new rows take their key from that
 * same counter. Saving compares the rows with the store by key, removes what is gone, then updates
 * or adds the rest, and gathers the names of items that failed for a message. Items that point at
 * a table also carry that table's anonymous access bits, which are read and written through the
 * store.
 */
#include "tables/MenuEditorRows.h"
#include "model/KTVDatabase.h"

#include <QSet>

#include <algorithm>

namespace Tables {

KTVTablePtr TModelMenuStore::table(const QString &object) const
{
    const auto database = m_root->Project()->Database();
    return database ? database->TableByName(object) : nullptr;
}

// An empty result means that no such table exists, which differs from a table whose mask is 0;
// save() relies on this to leave unknown names alone.
std::optional<int> TModelMenuStore::anonymousPermission(const QString &object)
{
    if (const auto found = table(object))
        return found->AnonymousPermission();
    return std::nullopt;
}

// A name that matches no table is ignored silently.
void TModelMenuStore::setAnonymousPermission(const QString &object, int mask)
{
    if (const auto found = table(object))
        found->SetAnonymousPermission(mask);
}

namespace Menu {

namespace {

// These keys tie load(), newRecord(), valuesOf() and fieldNames() together. A new column has to be
// set in load() and read in valuesOf(), or its value is lost on saving.
const QString fId = QStringLiteral("Id");
const QString fParentId = QStringLiteral("ParentId");
const QString fUrl = QStringLiteral("Url");
const QString fLevel = QStringLiteral("Level");
const QString fDisplayOrder = QStringLiteral("DisplayOrder");
const QString fShow = QStringLiteral("Show");
const QString fCustomUrl = QStringLiteral("CustomUrl");
const QString fSource = QStringLiteral("Source");
const QString fExtUrl = QStringLiteral("ExtUrl");
const QString fAnonymous = QStringLiteral("Anonymous");
const QString fSecurity = QStringLiteral("Security");
const QString fGroup = QStringLiteral("Group");
const QString fText = QStringLiteral("Text");
const QString fIconClass = QStringLiteral("IconClass");
const QString fNavbar = QStringLiteral("Navbar");

bool isChart(const KTVMenuItemPtr &item)
{
    return item->Type().compare(QLatin1String("Chart"), Qt::CaseInsensitive) == 0;
}

KTVMenuItemValues valuesOf(const TTreeRows &rows, int i)
{
    KTVMenuItemValues v;
    v.id = rows.value(i, fId).toInt();
    v.text = rows.value(i, fText).toString();
    // A null parent becomes -1; toInt() alone would turn it into 0.
    v.parentId = rows.value(i, fParentId).isNull() ? -1 : rows.value(i, fParentId).toInt();
    v.url = rows.value(i, fUrl).toString();
    v.customUrl = rows.value(i, fCustomUrl).toBool();
    v.level = rows.value(i, fLevel).toInt();
    v.show = rows.value(i, fShow).toBool();
    v.displayOrder = rows.value(i, fDisplayOrder).toInt();
    v.iconClass = rows.value(i, fIconClass).toString();
    v.extUrl = rows.value(i, fExtUrl).toString();
    v.source = rows.value(i, fSource).toString();
    v.anonymous = rows.value(i, fAnonymous).toInt();
    v.security = rows.value(i, fSecurity).toString();
    v.group = rows.value(i, fGroup).toBool();
    v.navbar = rows.value(i, fNavbar).toBool();
    return v;
}

// An item without text is named by its key, so key 7 gives #7, while a text is put in quotes.
QString shownName(const QString &text, int id)
{
    return text.isEmpty() ? QStringLiteral("#") + QString::number(id)
                          : QLatin1Char('"') + text + QLatin1Char('"');
}

} // namespace

// Maps the tree's roles to the menu columns. The names cross over: the list role shows Text, while
// the text role holds Url, editable according to CustomUrl. ExtUrl and Security have no role and
// just travel with the row.
TTreeFieldNames fieldNames()
{
    TTreeFieldNames f;
    f.key = fId;
    f.list = fText;
    f.text = fUrl;
    f.textEditable = fCustomUrl;
    f.parent = fParentId;
    f.seq = fDisplayOrder;
    f.level = fLevel;
    f.check = fShow;
    f.check2 = fAnonymous;
    f.check3 = fGroup;
    f.iconClass = fIconClass;
    f.navbar = fNavbar;
    f.source = fSource;
    return f;
}

// Uses up newId and leaves it one higher for the next row. The row starts as a custom URL, so
// save() leaves table permissions alone for it until CustomUrl is cleared.
void newRecord(TTreeRows::Row &row, int &newId)
{
    row.insert(fId, newId);
    row.insert(fCustomUrl, true);
    row.insert(fSource, QString());
    row.insert(fExtUrl, QString());
    row.insert(fAnonymous, listBit);
    row.insert(fSecurity, QString());
    row.insert(fGroup, false);
    row.insert(fNavbar, false);
    ++newId;
}

void load(TTreeRows &rows, TMenuStore &store, int &newId, bool reload)
{
    rows.clear();
    newId = 1;
    const int count = store.itemCount();
    for (int i = 1; i <= count; ++i) {
        const KTVMenuItemPtr item = store.item(i);
        if (!item)
            continue;
        // Just the list bit is kept, so the check box value is either listBit or 0, which save()
        // compares against.
        int anonymous = item->Anonymous() & listBit;
        // On a first load, an item that is neither custom nor has a source takes its check from
        // the table named by its Url, or 0 if there is none. A reload keeps the item's own flag.
        if (!reload && !item->CustomUrl() && item->Source().isEmpty()) {
            const std::optional<int> permission = store.anonymousPermission(item->Url());
            anonymous = permission ? (*permission & listBit) : 0;
        }
        const int at = rows.append();
        const auto set = [&](const QString &field, const QVariant &value) {
            rows.setValue(at, field, value);
        };
        set(fId, item->Id());
        set(fText, item->Text());
        set(fParentId, item->ParentId());
        set(fUrl, item->Url());
        set(fCustomUrl, item->CustomUrl());
        set(fLevel, item->Level());
        set(fShow, item->Show());
        set(fDisplayOrder, item->DisplayOrder());
        set(fExtUrl, item->ExtUrl());
        set(fSource, item->Source());
        set(fSecurity, item->Security());
        set(fAnonymous, anonymous);
        set(fGroup, item->Group());
        set(fIconClass, item->IconClass());
        set(fNavbar, item->Navbar());
        // Stays one above the highest key seen: keys 3 and 7 give 8, and an empty menu leaves 1.
        newId = std::max(newId, item->Id() + 1);
    }
    // A new key above the chart items too: a key the editor does not show could otherwise be
    // handed out again, and the save would then write over that chart item.
    const KTVMenusPtr all = store.menus();
    for (int i = 1; all && i <= all->Count(); ++i)
        newId = std::max(newId, all->Item(i)->Id() + 1);
}

// Returns the display names of the items that could not be removed or written; one failure does
// not stop the rest.
QStringList save(const TTreeRows &rows, TMenuStore &store)
{
    QStringList failed;
    QSet<int> kept;
    for (int i = 0; i < rows.count(); ++i)
        kept.insert(rows.value(i, fId).toInt());
    const KTVMenusPtr menus = store.menus();
    const bool charts = store.chartMenuItems();
    // Walks backwards from the last 1-based position, so a removal that shortens the list does not
    // shift the items still to be visited.
    for (int i = menus ? menus->Count() : 0; i >= 1; --i) {
        const KTVMenuItemPtr item = menus->Item(i);
        // When the store does not offer chart items, the rows lack them, so a missing key there
        // does not mean the user deleted the item.
        if (!item || kept.contains(item->Id()) || (!charts && isChart(item)))
            continue;
        // Key and text are read before the removal so that the failure name does not depend on the
        // item afterwards.
        const int id = item->Id();
        const QString text = item->Text();
        if (!store.remove(id))
            failed << shownName(text, id);
    }
    for (int i = 0; i < rows.count(); ++i) {
        const KTVMenuItemValues v = valuesOf(rows, i);
        const bool written = store.exists(v.id) ? store.update(v) : store.add(v);
        if (!written)
            failed << shownName(v.text, v.id);
        if (!v.customUrl && v.source.isEmpty()) {
            // The list and search bits are set or cleared together, and the other bits of the
            // table's mask stay as they were.
            if (const std::optional<int> mask = store.anonymousPermission(v.url)) {
                const int bits = listBit | searchBit;
                store.setAnonymousPermission(v.url, v.anonymous == listBit ? (*mask | bits)
                                                                           : (*mask & ~bits));
            }
        }
    }
    return failed;
}

// Expects at least one name. The store's error, if not blank, follows after an empty line.
QString saveFailureText(const QStringList &failed, const QString &lastError)
{
    QString text = QStringLiteral("These menu items were not saved: ") +
                   failed.join(QStringLiteral(", ")) + QLatin1Char('.');
    if (!lastError.trimmed().isEmpty())
        text += QStringLiteral("\r\n\r\n") + lastError.trimmed();
    return text;
}

} // namespace Menu

} // namespace Tables
