/*
 * Builds, stores, resets and marks the captions of the multi-language property editor, one
 * property kind at a time. A kind's number leads to its tag and its scope, and the scope decides
 * which group of phrase calls on KTVLanguage is used. buildCaptionRows makes a tree of rows in
 * which each cell holds both its shown text and the address of its phrase, so storeCaptionRows can
 * write an edited tree back without the project model. The address format set in TCellMaker::fill
 * and the one read in storeRow must therefore change together. Kinds 6 and 15 spread their phrases
 * over numbered tags and take separate branches throughout.
 */
#include "settings/CaptionRows.h"
#include "model/KTVProject.h"
#include "model/KTVDatabase.h"
#include "model/KTVCharts.h"
#include "model/KTVFields.h"
#include "model/KTVMenus.h"

#include "core/ListEscaping.h"
#include "tables/MultiPageRules.h"

#include <QDir>
#include <QSet>

#include <array>

namespace Settings {

namespace {

// The table is indexed by position: propertyKind reads entry number - 1, so entry 15 must sit at
// index 14. A kind inserted in the middle or left out would make later numbers return the wrong
// tag.
const std::array<TPropertyKind, 20> &kinds()
{
    // Built once on the first call. propertyKind hands out pointers into it, which stay valid
    // because the table is static and const.
    static const std::array<TPropertyKind, 20> table{{
        {1, QStringLiteral("TblCaption"), QStringLiteral("Table Captions"),
         QStringLiteral("Table")},
        {2, QStringLiteral("FldCaption"), QStringLiteral("Field Captions"),
         QStringLiteral("Table/Field")},
        {3, QStringLiteral("FldTitle"), QStringLiteral("Field Edit Tag Title"),
         QStringLiteral("Table/Field")},
        {4, QStringLiteral("FldErrMsg"), QStringLiteral("Field Error Message"),
         QStringLiteral("Table/Field")},
        {5, QStringLiteral("FldAlt"), QStringLiteral("Field Image Tag Alt"),
         QStringLiteral("Table/Field")},
        {6, QStringLiteral("FldTagValue"), QStringLiteral("Field User Values"),
         QStringLiteral("Table/Field")},
        {7, QStringLiteral("BodyTitle"), QStringLiteral("Site Title"), QStringLiteral("Property")},
        {8, QStringLiteral("FooterText"), QStringLiteral("Site Footer Text"),
         QStringLiteral("Property")},
        {9, QStringLiteral("MenuText"), QStringLiteral("Menu Text"), QStringLiteral("Menu")},
        {10, QStringLiteral("ChartCaption"), QStringLiteral("Chart Caption"),
         QStringLiteral("Chart")},
        {11, QStringLiteral("ChartXAxisName"), QStringLiteral("Chart X Axis Title"),
         QStringLiteral("Chart")},
        {12, QStringLiteral("ChartYAxisName"), QStringLiteral("Chart Y Axis Title"),
         QStringLiteral("Chart")},
        {13, QStringLiteral("ChartPYAxisName"), QStringLiteral("Chart Primary Y Axis Title"),
         QStringLiteral("Chart")},
        {14, QStringLiteral("ChartSYAxisName"), QStringLiteral("Chart Secondary Y Axis Title"),
         QStringLiteral("Chart")},
        {15, QStringLiteral("TblPageCaption"), QStringLiteral("Table Page Names"),
         QStringLiteral("Table/Field")},
        {16, QStringLiteral("FldTagLnkDisplay"), QStringLiteral("Field Display Field #1"),
         QStringLiteral("Table/Field")},
        {17, QStringLiteral("FldTagLnkDisp2"), QStringLiteral("Field Display Field #2"),
         QStringLiteral("Table/Field")},
        {18, QStringLiteral("FldTagLnkDisp3"), QStringLiteral("Field Display Field #3"),
         QStringLiteral("Table/Field")},
        {19, QStringLiteral("FldTagLnkDisp4"), QStringLiteral("Field Display Field #4"),
         QStringLiteral("Table/Field")},
        {20, QStringLiteral("CustomMsg"), QStringLiteral("Field Custom Message"),
         QStringLiteral("Table/Field")},
    }};
    return table;
}

// Phrases of kind 6 are kept under this tag plus a number, such as FldTagCaption1, and not under
// the FldTagValue tag that the kind has in the table.
const QString kUserValueTag = QStringLiteral("FldTagCaption");
// Page names add the page number to this tag, so page 2 is stored under TblPageCaption2. The bare
// tag is the one in the table of kinds.
const QString kPageTag = QStringLiteral("TblPageCaption");

// A comma list in which double quotes enclose a part (a doubled quote inside stands for one)
// and only commas separate.
QStringList splitStrict(const QString &text)
{
    // A quote may open in the middle of a part too: a"b,c"d gives the single part ab,cd. If a
    // quote is never closed, the rest of the text, commas included, belongs to the last part.
    QStringList parts;
    QString current;
    bool quoted = false;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            if (c == QLatin1Char('"')) {
                // The second quote of a pair is skipped here; otherwise it would be read on the
                // next turn as the closing quote.
                if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('"')) {
                    current += c;
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                current += c;
            }
        } else if (c == QLatin1Char('"')) {
            quoted = true;
        } else if (c == QLatin1Char(',')) {
            parts << current;
            current.clear();
        } else {
            current += c;
        }
    }
    // The last part has no comma after it, so it is added here. An empty text thus gives one empty
    // part, and "a," gives two.
    parts << current;
    return parts;
}

// Takes off one enclosing pair that survives splitStrict. For """x""",Y the split yields "x" with
// its quotes, and this turns it into x. The size check keeps a lone quote, which both starts and
// ends the text, as it is.
QString unquoted(QString text)
{
    if (text.size() >= 2 && text.startsWith(QLatin1Char('"')) && text.endsWith(QLatin1Char('"')))
        text = text.mid(1, text.size() - 2);
    return text;
}

// The object type is compared exactly, while the report kind is lowered first and so matches in
// any case. An unknown report kind falls back to the plain report icon and an unknown type to the
// table icon.
TRowIcon objectIcon(const KTVTable &table)
{
    const QString type = table.TblType();
    if (type == QLatin1String("VIEW"))
        return TRowIcon::View;
    if (type == QLatin1String("CUSTOMVIEW"))
        return TRowIcon::CustomView;
    if (type == QLatin1String("LINKTABLE"))
        return TRowIcon::LinkTable;
    if (type == QLatin1String("REPORT")) {
        const QString kind = table.ReportKind().toLower();
        if (kind == QLatin1String("crosstab"))
            return TRowIcon::Crosstab;
        if (kind == QLatin1String("dashboard"))
            return TRowIcon::Dashboard;
        if (kind == QLatin1String("custom"))
            return TRowIcon::CustomReport;
        return TRowIcon::Report;
    }
    return TRowIcon::Table;
}

// Builds one row's cells: the phrase of each language, else the fallback.
class TCellMaker
{
public:
    // Both arguments are kept as references, so the language object and the language list must
    // outlive the maker.
    TCellMaker(const KTVLanguage &language, const QList<TLangProp> &languages)
        : m_language(language), m_languages(languages)
    {}

    // Appends one cell and one value per language, in the order of the language list. The two
    // lists must stay the same length, since storeRow pairs them by index. The meaning of item
    // depends on the scope: a menu item's id as text, a chart name or a field name; it is empty
    // for the site and table scopes.
    void fill(TCaptionRow &row, TCaptionScope scope, const QString &table, const QString &item,
              const QString &tag, const QString &fallback) const
    {
        for (const TLangProp &lang : m_languages) {
            QString phrase;
            switch (scope) {
            case TCaptionScope::Site:
                phrase = m_language.SitePhrase(lang.Id, tag);
                break;
            case TCaptionScope::Menu:
                phrase = m_language.MenuPhrase(lang.Id, item.toInt(), tag);
                break;
            case TCaptionScope::Table:
                phrase = m_language.TablePhrase(lang.Id, table, tag);
                break;
            case TCaptionScope::Chart:
                phrase = m_language.ChartPhrase(lang.Id, table, item, tag);
                break;
            case TCaptionScope::Field:
                phrase = m_language.FieldPhrase(lang.Id, table, item, tag);
                break;
            }
            // A menu cell's PropId is the item's id; the tag is always "MenuText".
            const QString propId = scope == TCaptionScope::Menu ? item : tag;
            const QString fieldName = scope == TCaptionScope::Menu ? QString() : item;
            row.cells.append({table, fieldName, propId, lang.Id});
            // The fallback becomes an ordinary value here. Nothing in the row tells it from a
            // stored phrase, so storing an unedited row writes the fallback as that language's
            // phrase.
            row.values.append(phrase.isEmpty() ? fallback : phrase);
        }
    }

private:
    const KTVLanguage &m_language;
    const QList<TLangProp> &m_languages;
};

// Turns the flat list of menu items into a tree by parent id. Items keep their list order within
// each parent. A hidden item gets no row, and neither do the items below it, because children are
// only looked up from a row that is being built.
void addMenuRows(KTVProject &project, const TCellMaker &cells, std::vector<TCaptionRow> &rows,
                 const std::function<void()> &beforeEach)
{
    const int count = project.MenuItemCount();
    // All items are fetched before the tree is built, since a child may stand before its parent in
    // the list. The callback runs only in this loop, not during the recursion.
    std::vector<KTVMenuItemPtr> items;
    items.reserve(count);
    for (int i = 1; i <= count; ++i) {
        if (beforeEach)
            beforeEach();
        items.push_back(project.MenuItem(i));
    }
    // Ids that already have a row. This matters when ids repeat: with a root of id 1 and a second
    // item of id 1 whose parent is also 1, the recursion would never end without it. Only the
    // first item with a given id gets a row.
    QSet<int> placed;
    // A std::function rather than a plain lambda variable, because the body calls itself by name
    // to build the children.
    std::function<TCaptionRow(const KTVMenuItem &)> rowOf = [&](const KTVMenuItem &item) {
        TCaptionRow row;
        row.caption = item.Text();
        row.icon = item.Source().isEmpty() ? TRowIcon::Menu : TRowIcon::MenuLink;
        cells.fill(row, TCaptionScope::Menu, {}, QString::number(item.Id()),
                   QStringLiteral("MenuText"), item.Text());
        for (const KTVMenuItemPtr &child : items) {
            if (!child || placed.contains(child->Id()) || !child->Show() ||
                child->ParentId() != item.Id())
                continue;
            // Marked before the recursive call, so that the levels below already see this item as
            // placed.
            placed.insert(child->Id());
            row.children.push_back(rowOf(*child));
        }
        return row;
    };
    // The top level holds the shown items whose parent id is -1. An item whose parent id matches
    // no placed item appears nowhere.
    for (const KTVMenuItemPtr &item : items) {
        if (!item || !item->Show() || item->ParentId() != -1 || placed.contains(item->Id()))
            continue;
        placed.insert(item->Id());
        rows.push_back(rowOf(*item));
    }
}

QString textOf(const QVariant &value)
{
    return value.isNull() ? QString() : value.toString();
}

// Adds one top-level row for the object. Only kind 1 puts cells on that row; for the other kinds
// it is a heading without cells, and the editable texts are in its children. Kinds 7, 8 and 9 do
// not come here, as buildCaptionRows deals with them first.
void addObjectRows(const KTVTable &table, int kind, const TPropertyKind &info,
                   const TCellMaker &cells, std::vector<TCaptionRow> &rows)
{
    const QString name = table.TblName();
    TCaptionRow row;
    row.caption = name;
    row.icon = objectIcon(table);
    const KTVFieldsPtr fields = table.Fields();
    if (kind == 1) {
        cells.fill(row, TCaptionScope::Table, name, {}, info.tag, textOf(table.Property(info.tag)));
    } else if (kind == 15) {
        const int pages = GetPageCount(table);
        for (int page = 1; page <= pages; ++page) {
            TCaptionRow child;
            child.caption = QStringLiteral("Page ") + QString::number(page);
            child.icon = TRowIcon::Page;
            const QString tag = kPageTag + QString::number(page);
            // A page name is looked up in three steps: the phrase of the language, then the
            // table's own property for that page, then "Page 1", "Page 2" and so on.
            QString fallback = textOf(table.Property(tag));
            if (fallback.isEmpty())
                fallback = child.caption;
            cells.fill(child, TCaptionScope::Table, name, {}, tag, fallback);
            row.children.push_back(std::move(child));
        }
    } else if (kind >= 10 && kind <= 14) {
        const KTVChartsPtr charts = table.Charts();
        for (int i = 1; i <= charts->Count(); ++i) {
            const KTVChartPtr chart = charts->Item(i);
            TCaptionRow child;
            child.caption = chart->Name();
            child.icon = TRowIcon::Chart;
            // Charts keep no caption texts the editor can read yet: the cells start empty.
            cells.fill(child, TCaptionScope::Chart, name, chart->Name(), info.tag, QString());
            row.children.push_back(std::move(child));
        }
    } else if (kind == 6) {
        // The fields pointer is tested in the loop condition, so an object without a field list
        // still gets its heading row.
        for (int i = 1; fields && i <= fields->Count(); ++i) {
            const KTVFieldPtr field = fields->Item(i);
            if (field->UserValues().isEmpty())
                continue;
            TCaptionRow child;
            child.caption = field->Name();
            child.icon = TRowIcon::Field;
            // The field row carries no cells of its own. Its children use the number from
            // userValueCaptions and not their position, so the tag stays right when an entry
            // before them gave no row.
            for (const TUserValueCaption &value : userValueCaptions(field->UserValues())) {
                TCaptionRow valueRow;
                valueRow.caption = value.caption;
                cells.fill(valueRow, TCaptionScope::Field, name, field->Name(),
                           kUserValueTag + QString::number(value.number), value.label);
                child.children.push_back(std::move(valueRow));
            }
            row.children.push_back(std::move(child));
        }
    } else {
        // The remaining field kinds, 2 to 5 and 16 to 20, have one row per field, with the field's
        // property of the same tag as the fallback.
        for (int i = 1; fields && i <= fields->Count(); ++i) {
            const KTVFieldPtr field = fields->Item(i);
            TCaptionRow child;
            child.caption = field->Name();
            child.icon = TRowIcon::Field;
            cells.fill(child, TCaptionScope::Field, name, field->Name(), info.tag,
                       textOf(field->Property(info.tag)));
            row.children.push_back(std::move(child));
        }
    }
    rows.push_back(std::move(row));
}

} // namespace

const TPropertyKind *propertyKind(int number)
{
    if (number < 1 || number > 20)
        return nullptr;
    return &kinds().at(number - 1);
}

// Lists each of the 20 numbers once, in display order only. The numbers themselves are the keys
// used everywhere else, so reordering is harmless, but a new kind must be added here as well as to
// the table.
QList<int> propertyKindOrder()
{
    return {1, 15, 2, 3, 4, 20, 5, 6, 16, 17, 18, 19, 10, 11, 12, 13, 14, 9, 7, 8};
}

// Any number not named here comes out as Field, even one outside 1 to 20. Code that needs the
// range checked must call propertyKind first.
TCaptionScope kindScope(int number)
{
    if (number == 7 || number == 8)
        return TCaptionScope::Site;
    if (number == 9)
        return TCaptionScope::Menu;
    if (number == 1 || number == 15)
        return TCaptionScope::Table;
    if (number >= 10 && number <= 14)
        return TCaptionScope::Chart;
    return TCaptionScope::Field;
}

// An unknown number leaves the brackets empty instead of failing.
QString captionEditorTitle(int number)
{
    const TPropertyKind *kind = propertyKind(number);
    return QStringLiteral("Multi-Language Property Editor (") + (kind ? kind->caption : QString()) +
           QStringLiteral(")");
}

QList<TLangProp> editorLanguages(const QList<TLangProp> &files, const QString &folder,
                                 bool multiLanguage, const QString &defaultLanguage)
{
    QList<TLangProp> shown;
    // Each entry is copied, so the Id and Desc filled in below do not reach the caller's list.
    for (TLangProp file : files) {
        const bool wanted = multiLanguage
                                ? file.Selected
                                : file.XmlFile.compare(defaultLanguage, Qt::CaseInsensitive) == 0;
        if (!wanted)
            continue;
        // A file that cannot be read or parsed is still shown, with the Id and Desc it came with.
        // The Id matters beyond display: it becomes the LangId in every cell address.
        if (const auto language = Loadqvlanguage(QDir(folder).filePath(file.XmlFile))) {
            file.Id = language->Id();
            file.Desc = language->Desc();
        }
        shown << file;
    }
    return shown;
}

// The site kinds give a single row, the menu kind a tree of items, and the other kinds one row per
// matching object. Without a database those last kinds give no rows.
std::vector<TCaptionRow> buildCaptionRows(KTV &root, int kind, const QList<TLangProp> &languages,
                                          const std::function<void()> &beforeEach)
{
    std::vector<TCaptionRow> rows;
    const TPropertyKind *info = propertyKind(kind);
    if (!info)
        return rows;
    const KTVProjectPtr project = root.Project();
    const TCellMaker cells(*project->Language(), languages);
    if (kind == 7 || kind == 8) {
        TCaptionRow row;
        row.caption = info->caption;
        row.icon = TRowIcon::Site;
        cells.fill(row, TCaptionScope::Site, {}, {}, info->tag, textOf(root.Setting(info->tag)));
        rows.push_back(std::move(row));
        return rows;
    }
    if (kind == 9) {
        addMenuRows(*project, cells, rows, beforeEach);
        return rows;
    }
    // The count is checked before the database is asked for, and a null result from either step
    // ends the build.
    const KTVDatabasePtr database = root.DatabaseCount() > 0 ? project->Database() : nullptr;
    if (!database)
        return rows;
    // One pass per type groups the rows: tables come first, then views, custom views, reports and
    // link tables, each group in database order. An object of a type not listed here gets no row.
    static const QStringList passes{QStringLiteral("TABLE"), QStringLiteral("VIEW"),
                                    QStringLiteral("CUSTOMVIEW"), QStringLiteral("REPORT"),
                                    QStringLiteral("LINKTABLE")};
    const int count = database->ObjectCount();
    for (const QString &pass : passes) {
        for (int i = 1; i <= count; ++i) {
            const KTVTablePtr table = database->ObjectByIndex(i);
            if (!table || table->TblType() != pass)
                continue;
            // Runs before the filters below, so also for objects that end up without a row.
            if (beforeEach)
                beforeEach();
            if (!table->Loaded())
                continue;
            if (kind == 15 && !IsMultiPage(*table))
                continue;
            // Objects without charts are dropped for the chart kinds. For kind 6 there is no such
            // filter, so an object without user values still shows as a heading.
            if (kind >= 10 && kind <= 14 && table->Charts()->Count() == 0)
                continue;
            addObjectRows(*table, kind, *info, cells, rows);
        }
    }
    return rows;
}

namespace {

// Writes this row's cells and then its children's. A heading has no cells, so its loop does
// nothing and only the recursion counts.
void storeRow(KTVLanguage &language, TCaptionScope scope, const TCaptionRow &row)
{
    // Stops at the shorter list, so a row with fewer values than cells writes only the pairs it
    // has.
    for (int i = 0; i < row.cells.size() && i < row.values.size(); ++i) {
        const TCellProp &cell = row.cells.at(i);
        const QString &text = row.values.at(i);
        switch (scope) {
        case TCaptionScope::Site:
            language.SetSitePhrase(cell.LangId, cell.PropId, text);
            break;
        case TCaptionScope::Menu:
            // For a menu cell PropId holds the item's id, not a tag, so it is turned back into a
            // number and the tag is given literally.
            language.SetMenuPhrase(cell.LangId, cell.PropId.toInt(), QStringLiteral("MenuText"),
                                   text);
            break;
        case TCaptionScope::Table:
            language.SetTablePhrase(cell.LangId, cell.TableName, cell.PropId, text);
            break;
        case TCaptionScope::Chart:
            language.SetChartPhrase(cell.LangId, cell.TableName, cell.FieldName, cell.PropId, text);
            break;
        case TCaptionScope::Field:
            language.SetFieldPhrase(cell.LangId, cell.TableName, cell.FieldName, cell.PropId, text);
            break;
        }
    }
    for (const TCaptionRow &child : row.children)
        storeRow(language, scope, child);
}

} // namespace

// One scope serves the whole tree, so the rows must come from buildCaptionRows with the same kind.
// With another kind the cell addresses would be read by the wrong scope.
void storeCaptionRows(KTVLanguage &language, int kind, const std::vector<TCaptionRow> &rows)
{
    const TCaptionScope scope = kindScope(kind);
    for (const TCaptionRow &row : rows)
        storeRow(language, scope, row);
}

void resetKindPhrases(KTVLanguage &language, int kind)
{
    const TPropertyKind *info = propertyKind(kind);
    if (!info)
        return;
    if (kind == 6 || kind == 15) {
        const QString base = kind == 6 ? kUserValueTag : kPageTag;
        // The end of the run is found by asking, as the number of tags is not kept anywhere here.
        // A gap ends it: with phrases under numbers 1, 2 and 4, the first two are removed and 4
        // stays.
        for (int n = 1;; ++n) {
            const QString tag = base + QString::number(n);
            const bool has =
                kind == 6 ? language.HasFieldPhrases(tag) : language.HasTablePhrases(tag);
            if (!has)
                break;
            if (kind == 6)
                language.ResetFieldPhrases(tag);
            else
                language.ResetTablePhrases(tag);
        }
        return;
    }
    switch (kindScope(kind)) {
    case TCaptionScope::Site:
        language.ResetSitePhrases(info->tag);
        break;
    case TCaptionScope::Menu:
        language.ResetMenuPhrases(info->tag);
        break;
    case TCaptionScope::Table:
        language.ResetTablePhrases(info->tag);
        break;
    case TCaptionScope::Chart:
        language.ResetChartPhrases(info->tag);
        break;
    case TCaptionScope::Field:
        language.ResetFieldPhrases(info->tag);
        break;
    }
}

bool kindHasPhrases(const KTVLanguage &language, int kind)
{
    const TPropertyKind *info = propertyKind(kind);
    if (!info)
        return false;
    // For the numbered kinds only number 1 is asked for, the same number at which resetKindPhrases
    // begins.
    if (kind == 6)
        return language.HasFieldPhrases(kUserValueTag + QStringLiteral("1"));
    if (kind == 15)
        return language.HasTablePhrases(kPageTag + QStringLiteral("1"));
    switch (kindScope(kind)) {
    case TCaptionScope::Site:
        return language.HasSitePhrases(info->tag);
    case TCaptionScope::Menu:
        return language.HasMenuPhrases(info->tag);
    case TCaptionScope::Table:
        return language.HasTablePhrases(info->tag);
    case TCaptionScope::Chart:
        return language.HasChartPhrases(info->tag);
    case TCaptionScope::Field:
        return language.HasFieldPhrases(info->tag);
    }
    // Each scope returns inside the switch, so only a value outside the enum gets here; the
    // function still needs a return value for it.
    return false;
}

namespace {

// One number per field, repeats included, so the length of the list equals the number of fields,
// the limit that a page number is checked against. Without a field list the result is empty.
QList<int> pageNumbersOf(const KTVTable &table)
{
    QList<int> pages;
    const KTVFieldsPtr fields = table.Fields();
    for (int i = 1; fields && i <= fields->Count(); ++i)
        pages << fields->Item(i)->PageNo();
    return pages;
}

} // namespace

int GetPageCount(const KTVTable &table)
{
    return Tables::pageCountOf(pageNumbersOf(table));
}

bool IsMultiPage(const KTVTable &table)
{
    return Tables::isMultiPageOf(pageNumbersOf(table));
}

// Entries are separated by "|" and each holds a value and a label separated by a comma. For
// 1,One||x|2,Two the empty entry is skipped without a number, x takes number 2 but gives no row,
// and the result has rows 1 and 3.
QList<TUserValueCaption> userValueCaptions(const QString &userValues)
{
    QString text = userValues;
    // The order matters: pairs are reduced to "\n" first, so that a "\r\n" does not count as two
    // breaks once lone "\r" characters are converted. The next step then makes all of them "\r\n".
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), '\n');
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    text = text.trimmed();
    QList<TUserValueCaption> rows;
    int number = 0;
    // This split knows nothing of quotes, so a "|" inside quotes still ends the entry.
    for (const QString &entry : text.split(QLatin1Char('|'), Qt::SkipEmptyParts)) {
        ++number;
        const QStringList parts = splitStrict(entry);
        // Exactly one comma outside quotes is needed. "a,b",C passes with two parts, while a,b,C
        // has three and is left out.
        if (parts.size() != 2)
            continue;
        // Unescaping follows the split, so a comma that it brings back can no longer separate
        // parts. Only the caption loses a remaining pair of quotes; the label keeps its own.
        rows.append(
            {number, unquoted(UnescapeListChars(parts.at(0))), UnescapeListChars(parts.at(1))});
    }
    return rows;
}

} // namespace Settings
