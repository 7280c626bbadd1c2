/*
 * Works out which files the generator will write for each object, chart and the project as a
 * whole, and stores them as page lists. A JSON manifest from the template package is parsed first,
 * and update then applies it to the project. Every object and chart takes a unique safe name from
 * one shared set, so the order in which names are taken decides who gets a number appended. The
 * lists are rebuilt on each update, and the user's choices come back from the selection strings
 * kept with the table, chart or project.
 */
#include "model/OutputPages.h"

#include "generation/TemplatePackage.h"
#include "model/Project.h"

#include <QDir>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>

namespace Model {

namespace OutputPages {

namespace {

const QString manifestName = QStringLiteral("pages.json");

// The defaults apply to a page that the selection string does not mention: it is written, with its
// header and footer.
struct Choice
{
    bool output = true;
    bool noHeaderFooter = false;
};

QStringList textList(const QJsonValue &value)
{
    // A value that is missing or not an array gives an empty list.
    QStringList list;
    for (const QJsonValue &item : value.toArray())
        list << item.toString();
    return list;
}

// A page without "Kinds" (a manifest from before the key) belongs to tables and views.
QStringList pageKinds(const QJsonValue &value)
{
    // A missing key and an empty array differ: the first means tables and views, the second leaves
    // the page without any kind, so no object gets it.
    if (!value.isArray())
        return {QStringLiteral("TABLE"), QStringLiteral("VIEW")};
    QStringList kinds;
    // Upper case, because manifestKind gives upper case and the later lookup is case-sensitive.
    for (const QString &kind : textList(value))
        kinds << kind.toUpper();
    return kinds;
}

bool isIdentifier(const QString &name)
{
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return identifier.match(name).hasMatch();
}

QString safeIdentifier(const QString &name)
{
    static const QRegularExpression unsafe(QStringLiteral("[^A-Za-z0-9_]"));
    QString safe = QString(name).replace(unsafe, QStringLiteral("_"));
    // An identifier cannot start with a digit or be empty. "2024 Sales" first becomes "2024_Sales"
    // and then "_2024_Sales"; an empty name becomes "_".
    if (safe.isEmpty() || safe.front().isDigit())
        safe.prepend(QLatin1Char('_'));
    return safe;
}

QString uniqueName(const QString &base, QSet<QString> &used)
{
    QString candidate = base;
    // Names are compared in lower case, so files do not clash where letter case is ignored or the
    // output names are lowercased. With "orders" taken, "Orders" becomes "Orders2", and the next
    // one "Orders3".
    for (int n = 2; used.contains(candidate.toLower()); ++n)
        candidate = base + QString::number(n);
    used.insert(candidate.toLower());
    return candidate;
}

// The name the generator gives the object's files, taken in the generator's order.
QString uniqueSafeName(const Table &table, QSet<QString> &used)
{
    // A valid TblVar is used unchanged and any other is cleaned; the table name steps in only when
    // TblVar is empty.
    const QString wanted = table.TblVar();
    return uniqueName(
        isIdentifier(wanted) ? wanted : safeIdentifier(wanted.isEmpty() ? table.TblName() : wanted),
        used);
}

// The affix goes before, inside or after the name. For "Orders", the kind "List" and the affix
// "_x", Prefix gives "_xOrdersList.php", Infix "Orders_xList.php" and Suffix "OrdersList_x.php".
// Any other mode leaves the affix out.
QString pageFileName(const Project &project, const QString &safeName, const QString &kind)
{
    const QString affix = project.OutputNameAffix();
    const QString mode = project.OutputNameMode();
    QString name = safeName + kind;
    if (mode == QLatin1String("Prefix"))
        name = affix + safeName + kind;
    else if (mode == QLatin1String("Infix"))
        name = safeName + affix + kind;
    else if (mode == QLatin1String("Suffix"))
        name = safeName + kind + affix;
    name += QStringLiteral(".php");
    return project.LowercaseOutputNames() ? name.toLower() : name;
}

// Reads entries of the form id=code, where bit 1 means that the page is written and bit 2 that it
// has no header and footer. In "list=1,add=3,view=0" list is written, add is written without
// header and footer, and view is not written. When an id occurs twice, the last entry counts.
QHash<QString, Choice> parseSelection(const QString &selection)
{
    QHash<QString, Choice> choices;
    for (const QString &entry : selection.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const qsizetype equals = entry.indexOf(QLatin1Char('='));
        // An entry without "=" is skipped, so its page keeps the defaults. A code that is not a
        // number reads as 0 and switches the page off.
        if (equals < 0)
            continue;
        const int code = entry.mid(equals + 1).trimmed().toInt();
        choices.insert(entry.left(equals).trimmed(), Choice{(code & 1) != 0, (code & 2) != 0});
    }
    return choices;
}

// shapeOf uses this to leave such fields out, and hasStoredFileField uses it to find them.
bool isBinary(int adoType)
{
    return adoType == 128 || adoType == 204 || adoType == 205;
}

bool fieldOnPage(const Field &field, const QString &flag)
{
    // The edit tag NO takes a field off the add and edit pages only; lists and views still show
    // it.
    const bool editable = field.EditTag().compare(QLatin1String("NO"), Qt::CaseInsensitive) != 0;
    if (flag == QLatin1String("onView"))
        return field.ShowOnView();
    if (flag == QLatin1String("onAdd"))
        return field.ShowOnAdd() && editable;
    if (flag == QLatin1String("onEdit"))
        return field.ShowOnEdit() && editable;
    // Any other flag is treated as the list, which matches the default parseManifest gives to a
    // page without "Fields".
    return field.ShowOnList();
}

// A manifest page option: a property of the object that is on, or "ShownCharts", some chart of
// the object is shown (a report whose own part is off still draws its charts on its page).
bool pageOption(const Table &table, const QString &option)
{
    if (option != QLatin1String("ShownCharts"))
        return table.Property(option).toBool();
    const KTVChartsPtr charts = table.Charts();
    for (int i = 1; i <= charts->Count(); ++i) {
        if (charts->Item(i)->Show())
            return true;
    }
    return false;
}

// What pageExists needs to know of an object, gathered once per object instead of once per page.
// The pointers are borrowed from the table's fields, so a shape must not outlive them.
struct ObjectShape
{
    bool hasKey = false;
    std::vector<const Field *> fields; // the fields the generator can show
};

ObjectShape shapeOf(const Table &table)
{
    ObjectShape shape;
    QSet<QString> keyNames;
    // The key is a comma-separated list: "OrderID, ProductID" gives "orderid" and "productid",
    // ready for a lookup that ignores letter case.
    for (const QString &name : table.PrimaryKey().split(QLatin1Char(','), Qt::SkipEmptyParts))
        keyNames.insert(name.trimmed().toLower());
    for (const auto &field : table.fields()->items()) {
        // Skipped before the key test, so an object whose only key field is binary or unsupported
        // counts as having no key.
        if (!field->Supported() || isBinary(field->AdoType()))
            continue;
        shape.fields.push_back(field.get());
        if (field->IsPrimaryKey() || keyNames.contains(field->Name().toLower()))
            shape.hasKey = true;
    }
    return shape;
}

bool isReport(const Table &table, const QString &reportKind)
{
    return table.TblType().toUpper() == QLatin1String("REPORT") &&
           table.ReportKind().compare(reportKind, Qt::CaseInsensitive) == 0;
}

// A summary report the generator writes reads a table or a view of the main database.
bool hasWritableSource(const Table &report, const Database &database)
{
    // The source is looked up in the project's main database; a name not found there means that
    // the report gets no pages.
    const auto source = database.tables()->table(report.SourceObject());
    if (!source)
        return false;
    const QString type = source->TblType().toUpper();
    return type == QLatin1String("TABLE") || type == QLatin1String("VIEW");
}

// The object's kind as the manifest's "Kinds" names it: its type, and for a report its report
// kind before "REPORT" ("SUMMARYREPORT"). A summary report on a source the generator cannot
// read yet has no kind, so it gets no pages.
QString manifestKind(const Table &table, const Database &database)
{
    const QString type = table.TblType().toUpper();
    if (type != QLatin1String("REPORT"))
        return type;
    if (isReport(table, QStringLiteral("summary")) && !hasWritableSource(table, database))
        return {};
    // The report kind comes first, so the kind "summary" gives "SUMMARYREPORT".
    return table.ReportKind().toUpper() + type;
}

// The file page streams a binary field's stored bytes: only a binary field that is uploaded
// (FILE) or shown as a picture (IMAGE) has any, as the generator decides too.
bool hasStoredFileField(const Table &table)
{
    const auto &fields = table.fields()->items();
    return std::any_of(fields.begin(), fields.end(), [](const auto &field) {
        return isBinary(field->AdoType()) &&
               (field->EditTag().compare(QLatin1String("FILE"), Qt::CaseInsensitive) == 0 ||
                field->ViewTag().compare(QLatin1String("IMAGE"), Qt::CaseInsensitive) == 0);
    });
}

// Each test can only rule the page out, and the field test comes last. An empty kind fails at
// once, which is how a summary report without a usable source ends up with no pages.
bool pageExists(const Table &table, const QString &kind, const ObjectShape &shape,
                const PageManifest::ObjectPage &page)
{
    if (kind.isEmpty() || !page.kinds.contains(kind))
        return false;
    // shapeOf leaves binary fields out, so this page needs a test on the table's full field list.
    if (page.kind == QLatin1String("file") && !hasStoredFileField(table))
        return false;
    // One option that is on is enough. A page that lists no options is not bound to any.
    if (!page.options.isEmpty() &&
        std::none_of(page.options.begin(), page.options.end(),
                     [&table](const QString &option) { return pageOption(table, option); }))
        return false;
    if (page.needsKey && !shape.hasKey)
        return false;
    // "none": the page draws what the object's own settings name, not the ticked fields.
    if (page.fieldFlag == QLatin1String("none"))
        return true;
    // A page on which no field would appear is not made.
    return std::any_of(shape.fields.begin(), shape.fields.end(),
                       [&page](const Field *field) { return fieldOnPage(*field, page.fieldFlag); });
}

QString fullPath(const Project &project, const QString &fileName)
{
    const QString folder = project.ProjectFolder();
    // Without a project folder the bare file name stands in for the path.
    return folder.isEmpty() ? fileName : QDir::cleanPath(folder + QLatin1Char('/') + fileName);
}

std::shared_ptr<OtherFile> outputPage(const Project &project, const PageManifest::ObjectPage &page,
                                      const QString &fileName, const Choice &choice)
{
    // The no-header choice is kept only where the page offers it. A code of 3 on a page that does
    // not offer it still writes the page, but with the flag off.
    return std::make_shared<OtherFile>(
        OtherFile::Values{page.id,
                          fileName,
                          fullPath(project, fileName),
                          page.remark,
                          {},
                          choice.output,
                          page.hasNoHeaderFooter,
                          choice.noHeaderFooter && page.hasNoHeaderFooter});
}

// The manifest's chart pages are listed for the object kind "CHART".
const QString chartKind = QStringLiteral("CHART");

void updateTable(Project &project, Table &table, const QString &safeName,
                 const PageManifest &manifest)
{
    const QString kind = manifestKind(table, *project.database());
    const ObjectShape shape = shapeOf(table);
    const QHash<QString, Choice> choices = parseSelection(table.OutputSelection());
    std::vector<std::shared_ptr<OtherFile>> pages;
    // Pages follow the manifest's order, and an id without a stored choice gets the defaults of
    // Choice.
    for (const auto &page : manifest.objectPages) {
        if (pageExists(table, kind, shape, page))
            pages.push_back(outputPage(project, page, pageFileName(project, safeName, page.kind),
                                       choices.value(page.id)));
    }
    // The whole list is replaced, so pages that no longer apply disappear.
    table.outputPages()->setItems(std::move(pages));
}

// Each chart whose Show is on, of an object that has pages, gets the manifest's chart pages,
// named as the generator names them: the object's safe name and the chart's, made unique.
void updateCharts(Project &project, Table &table, const QString &safeName,
                  const PageManifest &manifest, QSet<QString> &usedNames)
{
    // Asks only whether the object has a kind, not whether one of its own pages passed the tests.
    // A report with its own part off can still have chart pages.
    const bool hasPages = !manifestKind(table, *project.database()).isEmpty();
    for (const auto &chart : table.charts()->ordered()) {
        std::vector<std::shared_ptr<OtherFile>> pages;
        // A hidden chart takes no name, so it cannot push a number onto another chart's files. Its
        // page list is still set, to an empty one, which clears what an earlier update left.
        if (hasPages && chart->Show()) {
            const QHash<QString, Choice> choices = parseSelection(chart->OutputSelection());
            // The chart "By Month" of "Orders" becomes "OrdersBy_Month". Starting with a digit,
            // "2024" first gets an underscore and becomes "Orders_2024".
            const QString chartName =
                uniqueName(safeName + safeIdentifier(chart->Name()), usedNames);
            for (const auto &page : manifest.objectPages) {
                // Chart pages depend on the kind alone; options, key and fields are not looked at.
                if (page.kinds.contains(chartKind))
                    pages.push_back(outputPage(project, page,
                                               pageFileName(project, chartName, page.kind),
                                               choices.value(page.id)));
            }
        }
        chart->outputPages()->setItems(std::move(pages));
    }
}

// Names the objects' pages, then their charts' pages, as the generator names them: every object
// of the group takes its name before the first chart does. Gives the number of pages.
int updateGroup(Project &project, const std::vector<std::shared_ptr<Table>> &tables,
                const PageManifest &manifest, QSet<QString> &usedNames)
{
    int count = 0;
    // Kept for the second loop, since asking for a name again would find it taken and add a
    // number.
    std::vector<QString> safeNames;
    for (const auto &table : tables) {
        safeNames.push_back(uniqueSafeName(*table, usedNames));
        updateTable(project, *table, safeNames.back(), manifest);
        count += table->outputPages()->Count();
    }
    // A loop of its own, because objects go first. If "Orders" has a chart "Totals" and a later
    // object is called "OrdersTotals", the object keeps that name and the chart gets
    // "OrdersTotals2".
    for (size_t i = 0; i < tables.size(); ++i) {
        updateCharts(project, *tables[i], safeNames[i], manifest, usedNames);
        for (const auto &chart : tables[i]->charts()->ordered())
            count += chart->outputPages()->Count();
    }
    return count;
}

} // namespace

// Splits the objects for update: those that pass take their names before the rest. Of the reports
// only summary reports pass, whatever their source.
bool isGenerated(const Table &table)
{
    if (!table.TblGen())
        return false;
    const QString type = table.TblType().toUpper();
    return type == QLatin1String("TABLE") || type == QLatin1String("VIEW") ||
           type == QLatin1String("CUSTOMVIEW") || type == QLatin1String("LINKTABLE") ||
           isReport(table, QStringLiteral("summary"));
}

// Gives the manifest, or nullopt with a message in error, which must not be null. Only the two
// arrays are required. Inside an entry a missing key becomes an empty text or false, except that
// "Fields" falls back to "onList" and "Kinds" to tables and views.
std::optional<PageManifest> parseManifest(const QByteArray &json, QString *error)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    // After a failed parse the document is empty and this gives an empty object, so the error can
    // be tested together with the arrays below.
    const QJsonObject root = document.object();
    if (parseError.error != QJsonParseError::NoError ||
        !root.value(QLatin1String("ObjectPages")).isArray() ||
        !root.value(QLatin1String("OtherFiles")).isArray()) {
        *error = QStringLiteral("The page manifest %1 of the template package is not valid.")
                     .arg(manifestName);
        return std::nullopt;
    }
    PageManifest manifest;
    for (const QJsonValue &value : root.value(QLatin1String("ObjectPages")).toArray()) {
        const QJsonObject page = value.toObject();
        // The values are matched to the members by position, so this order has to follow the
        // declaration of the page type.
        manifest.objectPages.push_back(
            {page.value(QLatin1String("Id")).toString(),
             page.value(QLatin1String("Kind")).toString(),
             page.value(QLatin1String("Fields")).toString(QStringLiteral("onList")),
             textList(page.value(QLatin1String("Options"))),
             pageKinds(page.value(QLatin1String("Kinds"))),
             page.value(QLatin1String("NeedsKey")).toBool(),
             page.value(QLatin1String("HasNoHeaderFooter")).toBool(),
             page.value(QLatin1String("Remark")).toString()});
    }
    for (const QJsonValue &value : root.value(QLatin1String("OtherFiles")).toArray()) {
        const QJsonObject file = value.toObject();
        manifest.otherFiles.push_back({file.value(QLatin1String("Id")).toString(),
                                       file.value(QLatin1String("FileName")).toString(),
                                       file.value(QLatin1String("Builder")).toString(),
                                       file.value(QLatin1String("HasNoHeaderFooter")).toBool(),
                                       file.value(QLatin1String("Remark")).toString()});
    }
    return manifest;
}

std::optional<PageManifest> readManifest(const QString &templateFile, QString *error)
{
    if (templateFile.isEmpty()) {
        *error = QStringLiteral("Please specify template file.");
        return std::nullopt;
    }
    // Reading the archive may throw; the exception's text becomes the error message, so callers
    // handle a single kind of failure.
    try {
        return parseManifest(Generation::readZipEntry(templateFile, manifestName), error);
    } catch (const std::exception &failure) {
        *error = QString::fromUtf8(failure.what());
        return std::nullopt;
    }
}

// Rebuilds the page lists of the whole project and returns how many files they hold. Files whose
// output is switched off are counted as well.
int update(Project &project, const PageManifest &manifest)
{
    int count = 0;
    // Without a database only the project's other files are listed.
    if (const auto database = project.database()) {
        // Generated objects take their names first, in the order the generator sees them.
        std::vector<std::shared_ptr<Table>> ordered;
        const auto tables = database->tables();
        for (int i = 1; i <= tables->Count(); ++i)
            ordered.push_back(std::static_pointer_cast<Table>(tables->Item(i)));
        // The partition is stable, so both halves keep the order of the tables, on which the
        // numbering of equal names depends.
        const auto firstOther = std::stable_partition(
            ordered.begin(), ordered.end(),
            [](const std::shared_ptr<Table> &table) { return isGenerated(*table); });
        // One set serves both groups. If "Orders" is not generated and "orders" is, the generated
        // one keeps its name and the other becomes "Orders2", even when it comes first in the
        // list.
        QSet<QString> usedNames;
        count += updateGroup(project, {ordered.begin(), firstOther}, manifest, usedNames);
        count += updateGroup(project, {firstOther, ordered.end()}, manifest, usedNames);
    }
    const QHash<QString, Choice> choices = parseSelection(project.OtherFilesSelection());
    std::vector<std::shared_ptr<OtherFile>> files;
    for (const auto &file : manifest.otherFiles) {
        const Choice choice = choices.value(file.id);
        // Other files keep the manifest's file name as it is: no affix, no lowercasing and no
        // check for uniqueness.
        files.push_back(std::make_shared<OtherFile>(
            OtherFile::Values{file.id, file.fileName, fullPath(project, file.fileName), file.remark,
                              file.builder, choice.output, file.hasNoHeaderFooter,
                              choice.noHeaderFooter && file.hasNoHeaderFooter}));
    }
    count += int(files.size());
    project.otherFiles()->setItems(std::move(files));
    return count;
}

} // namespace OutputPages

} // namespace Model
