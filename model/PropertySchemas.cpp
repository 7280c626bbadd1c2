/*
 * Builds the five property tables and hands each out through an accessor that builds it on the
 * first call and returns the same object afterwards. A builder first runs the KTV lists through
 * add, which fixes the indexes, and then finds properties by name to set defaults, persistence
 * marks and aliases. The enums of the header expand the same lists in the same order, so an enum
 * value works as an index into its table.
 */
#include "model/PropertySchemas.h"

// Stringizing Name keeps the table's spelling equal to the enumerator's. A list type other than
// QString, bool, int or qint64 has no definition of propertyTypeOf and fails the build.
#define MODEL_PROPERTY_ADD(Type, Name) table.add(QStringLiteral(#Name), propertyTypeOf<Type>());

namespace Model::Schemas {

namespace {

PropertyTable buildProject()
{
    PropertyTable table;
    // This has to come first: setDefault, setNotPersisted and addAlias look a name up and assert
    // that it exists. The first name gets index 0, like the first enumerator of ProjectProperty;
    // an extra add in front would shift the rest.
    KTV_PROJECT_PROPERTIES(MODEL_PROPERTY_ADD)
    table.setDefault(QStringLiteral("FontSize"), QStringLiteral("0.875"));
    // The checks a user sets run unless switched off.
    table.setDefault(QStringLiteral("ServerSideValidation"), true);
    // Changing a default changes what objects without an entry of their own read, because
    // PropertyValues::set drops values that equal it.
    table.setDefault(QStringLiteral("ClientSideValidation"), true);
    // A list keeps the paging the runtime gives it until the user picks other options.
    table.setDefault(QStringLiteral("RecordsPerPage"), 20);
    table.setDefault(QStringLiteral("PagerStyle"), 1);
    table.setDefault(QStringLiteral("PagingAtBottom"), true);
    table.setDefault(QStringLiteral("SortType"), 1);
    // Secrets: kept out of the project file (see README.md).
    table.setNotPersisted(QStringLiteral("SmtpPassword"));
    table.setNotPersisted(QStringLiteral("AdminPassword"));
    // An alias shares the index of its target: a value set as BodyTitle is the one read as
    // HtmlTitle.
    table.addAlias(QStringLiteral("BodyTitle"), QStringLiteral("HtmlTitle"));
    table.addAlias(QStringLiteral("UserTable"), QStringLiteral("SecurityTable"));
    table.addAlias(QStringLiteral("UploadPath"), QStringLiteral("UploadFolder"));
    table.addAlias(QStringLiteral("OutputFileNameStyle"), QStringLiteral("OutputNameMode"));
    table.addAlias(QStringLiteral("Lowercase"), QStringLiteral("LowercaseOutputNames"));
    static const char *const twins[][2] = {
        {"TopPager", "PagingAtTop"},
        {"BottomPager", "PagingAtBottom"},
        {"RecPerPage", "RecordsPerPage"},
        {"GroupPerPage", "GroupsPerPage"},
        {"MultiColumn", "RecordsPerRow"},
        {"LinkButton", "ButtonsAsLinks"},
        {"ListOptionBtnDropdown", "LinkButtonDropdown"},
        {"PagerBtnDropdown", "PagerButtonDropdown"},
        {"MultiDelete", "MultipleDelete"},
        {"ListPageExport", "ListExport"},
        {"ViewPagePager", "ViewPaging"},
        {"ViewPageExport", "ViewExport"},
        {"EditPagePager", "EditPaging"},
        {"ExportOptionBtnDropdown", "ExportButtonDropdown"},
    };
    for (const auto &twin : twins)
        table.addAlias(QLatin1String(twin[0]), QLatin1String(twin[1]));
    return table;
}

PropertyTable buildDatabase()
{
    PropertyTable table;
    KTV_DATABASE_PROPERTIES(MODEL_PROPERTY_ADD)
    table.setNotPersisted(QStringLiteral("DbPWD"));
    // Password leads to the same definition as DbPWD, so the not-persisted mark holds under both
    // names.
    static const char *const aliases[][2] = {
        {"Name", "DbName"},
        {"Host", "DbHost"},
        {"Port", "DbPort"},
        {"UserName", "DbUID"},
        {"Password", "DbPWD"},
        {"Schema", "DbSchema"},
        {"PhysicalPath", "DbPhyPath"},
        {"SslCaCert", "DbSslCaCert"},
        {"SslCert", "DbSslCert"},
        {"SslCipherList", "DbSslCipherList"},
        {"SslKey", "DbSslKey"},
        {"SslMode", "DbSslMode"},
        {"UserLevelPermissionTable", "PermissionTable"},
    };
    for (const auto &alias : aliases)
        table.addAlias(QLatin1String(alias[0]), QLatin1String(alias[1]));
    return table;
}

PropertyTable buildTable()
{
    PropertyTable table;
    // The two lists share one run of indexes, in the order TableProperty expands them: with n
    // names in the first, the first named option gets index n. Swapping the lines would make the
    // enum point at other properties.
    KTV_TABLE_PROPERTIES(MODEL_PROPERTY_ADD)
    KTV_TABLE_NAMED_OPTIONS(MODEL_PROPERTY_ADD)
    // The project's page options apply until an object gets its own.
    table.setDefault(QStringLiteral("TableOptionsUseGlobal"), true);
    static const char *const aliases[][2] = {
        {"TblShowReport", "ShowReport"},
        {"TblRptShowDetails", "ShowDetailSummary"},
        {"TblRowSum", "IncludeRowSums"},
        {"TblRptShowPageTotal", "ShowPageSummary"},
        {"TblRptShowGrandTotal", "ShowGrandSummary"},
        {"TblRptShowSummaryView", "ShowSummaryView"},
        {"ReportType", "ReportKind"},
        {"SourceTable", "SourceObject"},
        {"Generate", "TblGen"},
        {"InlineAdd", "TblInlineAdd"},
        {"InlineCopy", "TblInlineCopy"},
        {"InlineEdit", "TblInlineEdit"},
        {"DetailAdd", "TblDetailAdd"},
        {"DetailEdit", "TblDetailEdit"},
        {"KeyFields", "PrimaryKey"},
    };
    for (const auto &alias : aliases)
        table.addAlias(QLatin1String(alias[0]), QLatin1String(alias[1]));
    return table;
}

// No defaults are set here, so an untouched field reads empty texts, false and zero. Two aliases
// are easy to mix up: FldSortOrder leads to SortPosition, while FldSortDirection leads to
// SortOrder.
PropertyTable buildField()
{
    PropertyTable table;
    KTV_FIELD_PROPERTIES(MODEL_PROPERTY_ADD)
    static const char *const aliases[][2] = {
        {"FldIsKey", "IsPrimaryKey"},
        {"FldCaption", "Caption"},
        {"FldPageNo", "PageNo"},
        {"FldList", "ShowOnList"},
        {"FldMultiUpdate", "MultiUpdate"},
        {"FldEditTag", "EditTag"},
        {"FldForceSelection", "ForceSelection"},
        {"FldLookupKind", "LookupKind"},
        {"FldLookupTable", "LinkTable"},
        {"FldRegister", "OnRegisterPage"},
        {"FldGroupBy", "GroupLevel"},
        {"FldGroupSummary", "ShowGroupSummary"},
        {"FldSortOrder", "SortPosition"},
        {"FldSortDirection", "SortOrder"},
        {"FldCrosstabSummary", "CrosstabValueLines"},
        {"FldTitle", "Title"},
        {"FldErrMsg", "ValidationMessage"},
        {"FldAlt", "ImageAlt"},
        {"FldTagLnkDisplay", "DisplayField1"},
        {"FldTagLnkDisp2", "DisplayField2"},
        {"FldTagLnkDisp3", "DisplayField3"},
        {"FldTagLnkDisp4", "DisplayField4"},
        {"CustomMsg", "CustomMessage"},
        {"FldDtFormat", "DateFormatId"},
    };
    for (const auto &alias : aliases)
        table.addAlias(QLatin1String(alias[0]), QLatin1String(alias[1]));
    return table;
}

PropertyTable buildChart()
{
    PropertyTable table;
    KTV_CHART_PROPERTIES(MODEL_PROPERTY_ADD)
    // The phrase tags of the caption editor reach the captions they edit.
    table.addAlias(QStringLiteral("ChartCaption"), QStringLiteral("Caption"));
    table.addAlias(QStringLiteral("ChartXAxisName"), QStringLiteral("XCaption"));
    return table;
}

} // namespace

const PropertyTable &project()
{
    // A function-local static is initialised once, even when threads call at the same time, and is
    // const from then on. PropertyValues keeps a pointer to its table, which this lifetime keeps
    // valid.
    static const PropertyTable table = buildProject();
    return table;
}

const PropertyTable &database()
{
    static const PropertyTable table = buildDatabase();
    return table;
}

const PropertyTable &table()
{
    static const PropertyTable table = buildTable();
    return table;
}

// The enums convert to plain int, so the compiler does not notice a FieldProperty index used on
// another table.
const PropertyTable &field()
{
    static const PropertyTable table = buildField();
    return table;
}

const PropertyTable &chart()
{
    static const PropertyTable table = buildChart();
    return table;
}

} // namespace Model::Schemas
