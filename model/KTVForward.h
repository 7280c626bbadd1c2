/*
 * Lets headers name the model's types and pass them by shared pointer without including their
 * definitions, which keeps the headers free of include cycles. A shared_ptr to an incomplete type
 * can be declared and copied, but code that creates the object or calls its methods must include
 * the header that defines it.
 */
#pragma once

// The classes of the model's interface declared ahead, and the shared pointers the interface
// hands them out by.

#include <memory>

class KTV;
class KTVProject;
class KTVDatabase;
class KTVTables;
class KTVTable;
class KTVFields;
class KTVField;
class KTVHistoryEntry;
class KTVOtherFile;
class KTVOtherFiles;
class KTVRelationship;
// Declared as a struct, like the three others below, and given no pointer alias, unlike the
// classes. Keep each keyword the same as in the definition, since some compilers warn about a
// mismatch.
struct KTVCodeKey;
class KTVCustomCode;
class KTVExtension;
class KTVExtensions;
class KTVChart;
class KTVCharts;
class KTVDashboardItem;
class KTVMenuItem;
class KTVMenus;
class KTVLanguage;
struct KTVMenuItemValues;
class KTVLinkDatabase;
class KTVDatabases;
struct KTVConnectValues;
struct KTVServerQuery;

using KTVPtr = std::shared_ptr<KTV>;
using KTVProjectPtr = std::shared_ptr<KTVProject>;
using KTVDatabasePtr = std::shared_ptr<KTVDatabase>;
using KTVTablesPtr = std::shared_ptr<KTVTables>;
using KTVTablePtr = std::shared_ptr<KTVTable>;
using KTVFieldsPtr = std::shared_ptr<KTVFields>;
using KTVFieldPtr = std::shared_ptr<KTVField>;
using KTVHistoryEntryPtr = std::shared_ptr<KTVHistoryEntry>;
using KTVOtherFilePtr = std::shared_ptr<KTVOtherFile>;
using KTVOtherFilesPtr = std::shared_ptr<KTVOtherFiles>;
using KTVRelationshipPtr = std::shared_ptr<KTVRelationship>;
using KTVCustomCodePtr = std::shared_ptr<KTVCustomCode>;
using KTVExtensionPtr = std::shared_ptr<KTVExtension>;
using KTVExtensionsPtr = std::shared_ptr<KTVExtensions>;
using KTVChartPtr = std::shared_ptr<KTVChart>;
using KTVChartsPtr = std::shared_ptr<KTVCharts>;
using KTVDashboardItemPtr = std::shared_ptr<KTVDashboardItem>;
using KTVMenuItemPtr = std::shared_ptr<KTVMenuItem>;
using KTVMenusPtr = std::shared_ptr<KTVMenus>;
using KTVLanguagePtr = std::shared_ptr<KTVLanguage>;
using KTVLinkDatabasePtr = std::shared_ptr<KTVLinkDatabase>;
using KTVDatabasesPtr = std::shared_ptr<KTVDatabases>;
