#pragma once

#include "database/DbTypes.h"

#include <QHash>
#include <QList>
#include <QString>

#include <functional>

// The object tree's popup and "&Edit" menu without widgets: the commands in their order and
// groups, when each is enabled, new object names and the inline settings-sheet definitions of
// custom fields and custom files.
namespace Objects {

struct TTreeCommand
{
    const char *name;    // the QAction's objectName
    const char *caption; // the menu text
    bool groupStart;     // a separator stands before it (not before the first)
};

// Both menus, in order.
const QList<TTreeCommand> &treeCommands();

// The report commands whose handlers the report dialogs give; until one of them marks its
// action with the property kReportHandled set to true, the action stays disabled.
const QStringList &reportCommands();
inline constexpr const char *kReportHandled = "reportHandled";

// What the enabling of the commands reads from the tree and the project.
struct TTreeCommandState
{
    bool connected = false;   // a database is connected
    int level = -1;           // of the selected node: 0 root, 1 category, 2 object, 3 field
    QString parentText;       // the exact text of the selected node's parent
    bool dynamicLoad = false; // the project loads its tables on demand
    bool customField = false; // level 3 and the current field is a custom field
    bool errorNode = false;   // some node of the tree holds an object in error
};

// Enabled state by the commands' object names (every command of treeCommands()).
QHash<QString, bool> treeCommandEnabling(const TTreeCommandState &state);

// The object kind code of a kind text: "TABLE" 1, "VIEW" 2, "CUSTOMVIEW" 3, "REPORT" 4,
// "LINKTABLE" 6, anything else 0 (exact comparisons).
int GetObjectKind(const QString &kind);

// base followed by the smallest number from 1 up that `taken` refuses (it ignores case).
QString newObjectName(const QString &base, const std::function<bool(const QString &)> &taken);

// "Add Custom View" recommends a database view, unless the flag is off or the database is
// MySQL with a server version of 50000 or less (a text that is no number counts as 0).
bool recommendsDatabaseView(TdbType type, const QString &serverVersion, bool flagOn);
inline constexpr int kRecommendViewMessage = 42;
QString recommendViewText();

// The inline settings definitions of the custom field and custom file sheets.
QString customFieldDefinition();
QString customFileDefinition();

// The categories of the object kind codes for removals: 2 "Views", 3 "Custom Views", 4 and
// 7 to 9 "Reports", 5 "Custom Files", 6 "Linked Tables"; empty otherwise.
QString removalCategory(int code);

} // namespace Objects
