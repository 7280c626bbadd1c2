/*
 * Holds the rules behind the object tree's commands: which exist, which are enabled for a
 * selection, and the names, texts and XML forms used when objects are added. Nothing here keeps
 * state beyond constant lists, so results follow from the arguments. The command names link the
 * parts: treeCommands(), reportCommands() and treeCommandEnabling() spell them out separately, and
 * a renamed command has to be changed in each. Category texts are compared exactly in the same
 * way.
 */
#include "objects/TreeCommands.h"

namespace Objects {

const QList<TTreeCommand> &treeCommands()
{
    // Every name here also has an entry in treeCommandEnabling(). One added only here would be
    // missing from that hash, and a lookup with value() would then give false.
    static const QList<TTreeCommand> commands = {
        {"dxBarBtnSyncTable", "S&ynchronize Table", false},
        {"dxBarBtnUnloadTable", "&Unload Table", false},
        {"dxBarBtnAddCustomField", "Add Cu&stom Field", true},
        {"dxBarBtnDeleteCustomField", "Delete Custo&m Field", false},
        {"dxBarBtnEditCustomField", "Edi&t Custom Field", false},
        {"dxBarBtnAddLinkTable", "Add Lin&ked Tables", true},
        {"dxBarBtnDeleteLinkTable", "Delete &Linked Table", false},
        {"dxBarBtnAddView", "Create &View", true},
        {"dxBarBtnAlterView", "Alte&r View", false},
        {"dxBarBtnDropView", "Dr&op View", false},
        {"dxBarBtnAddCustomView", "Add Custom Vie&w", true},
        {"dxBarBtnDeleteCustomView", "Delete Custom View", false},
        {"dxBarBtnEditCustomView", "Edit Custom View", false},
        {"dxBarBtnConvertCustomView", "Co&nvert Custom View to View", false},
        {"dxBarBtnAddSummaryReport", "&Add Summary Report", true},
        {"dxBarBtnAddCrosstabReport", "Add &Crosstab Report", false},
        {"dxBarBtnAddDashboardReport", "Add Das&hboard Report", false},
        {"dxBarBtnDeleteReport", "&Delete Report", false},
        {"dxBarBtnEditReport", "Edit Re&port", false},
        {"dxBarBtnAddFile", "Add &File", true},
        {"dxBarBtnDeleteFile", "Delete F&ile", false},
        {"dxBarBtnEditFile", "&Edit File", false},
        {"dxBarBtnProperties", "O&bject Properties", true},
        {"dxBarBtnDeleteInvalidObjects", "Delete Invalid Ob&jects", false},
    };
    return commands;
}

const QStringList &reportCommands()
{
    // Covers creating and editing reports; dxBarBtnDeleteReport is not among them.
    static const QStringList names = {
        QStringLiteral("dxBarBtnAddSummaryReport"), QStringLiteral("dxBarBtnAddCrosstabReport"),
        QStringLiteral("dxBarBtnAddDashboardReport"), QStringLiteral("dxBarBtnEditReport")};
    return names;
}

QHash<QString, bool> treeCommandEnabling(const TTreeCommandState &state)
{
    // Levels count from 0 at the root, so 2 is an object under a category and 3 is a field under
    // an object.
    const bool object = state.level == 2;
    // The parent's text is compared, not the object's own, so a table named "Views" does not
    // enable the view commands. An object under "Views" enables altering and dropping, but not the
    // custom view commands.
    const auto objectUnder = [&](const char *category) {
        return object && state.parentText == QLatin1String(category);
    };
    QHash<QString, bool> enabled;
    // Adding something new depends on the connection alone, whatever is selected.
    for (const char *name : {"dxBarBtnAddView", "dxBarBtnAddCustomView", "dxBarBtnAddSummaryReport",
                             "dxBarBtnAddCrosstabReport", "dxBarBtnAddDashboardReport",
                             "dxBarBtnAddFile", "dxBarBtnAddLinkTable"})
        enabled.insert(QLatin1String(name), state.connected);
    enabled.insert(QStringLiteral("dxBarBtnSyncTable"), object);
    enabled.insert(QStringLiteral("dxBarBtnAddCustomField"), object);
    enabled.insert(QStringLiteral("dxBarBtnUnloadTable"), object && state.dynamicLoad);
    // Both conditions count: an ordinary field at level 3 leaves these two commands disabled.
    const bool customField = state.level == 3 && state.customField;
    enabled.insert(QStringLiteral("dxBarBtnDeleteCustomField"), customField);
    enabled.insert(QStringLiteral("dxBarBtnEditCustomField"), customField);
    for (const char *name : {"dxBarBtnAlterView", "dxBarBtnDropView"})
        enabled.insert(QLatin1String(name), objectUnder("Views"));
    for (const char *name :
         {"dxBarBtnDeleteCustomView", "dxBarBtnEditCustomView", "dxBarBtnConvertCustomView"})
        enabled.insert(QLatin1String(name), objectUnder("Custom Views"));
    for (const char *name : {"dxBarBtnDeleteReport", "dxBarBtnEditReport"})
        enabled.insert(QLatin1String(name), objectUnder("Reports"));
    for (const char *name : {"dxBarBtnDeleteFile", "dxBarBtnEditFile"})
        enabled.insert(QLatin1String(name), objectUnder("Custom Files"));
    enabled.insert(QStringLiteral("dxBarBtnDeleteLinkTable"), objectUnder("Linked Tables"));
    // The root has properties as well, while categories and fields have none.
    enabled.insert(QStringLiteral("dxBarBtnProperties"), state.level == 0 || object);
    enabled.insert(QStringLiteral("dxBarBtnDeleteInvalidObjects"), state.errorNode);
    return enabled;
}

int GetObjectKind(const QString &kind)
{
    // The numbers agree with TObjectKind. 5, the custom file code, is never returned because no
    // kind text stands for it.
    if (kind == QLatin1String("TABLE"))
        return 1;
    if (kind == QLatin1String("VIEW"))
        return 2;
    if (kind == QLatin1String("CUSTOMVIEW"))
        return 3;
    if (kind == QLatin1String("REPORT"))
        return 4;
    if (kind == QLatin1String("LINKTABLE"))
        return 6;
    return 0;
}

QString newObjectName(const QString &base, const std::function<bool(const QString &)> &taken)
{
    // Takes the lowest free number: with "View1" and "View3" taken, base "View" gives "View2". The
    // loop has no upper limit, so `taken` must return false for some name. Without a callback the
    // result ends in 1.
    for (int i = 1;; ++i) {
        const QString name = base + QString::number(i);
        if (!taken || !taken(name))
            return name;
    }
}

bool recommendsDatabaseView(TdbType type, const QString &serverVersion, bool flagOn)
{
    if (!flagOn)
        return false;
    // MySQL's version has to be one whole number: "50100" passes, "50000" does not because the
    // comparison is strict, and "5.1.0" fails to convert and gives false. Other types ignore the
    // version.
    if (type == dbMySQL) {
        bool ok = false;
        const int version = serverVersion.trimmed().toInt(&ok);
        return ok && version > 50000;
    }
    return true;
}

QString recommendViewText()
{
    // The line break is written as \r\n inside the text, so code comparing or splitting it has to
    // expect both characters.
    return QStringLiteral("The database supports views. It is recommended that you always use "
                          "database views whenever possible.\r\nDo you want to create a database "
                          "view instead of Custom View?");
}

QString customFieldDefinition()
{
    // The adjacent literals join into a single line of XML, with no space between the elements.
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"iso-8859-1\"?><qv-setting><section>"
                          "<setting name=\"Field Name\" id=\"FldName\"/>"
                          "<setting name=\"Caption\" id=\"FldCaption\"/>"
                          "<setting name=\"Expression\" id=\"FldSQL\" type=\"Memo\"/>"
                          "</section></qv-setting>");
}

QString customFileDefinition()
{
    // The Boolean setting starts with the value "0", which settingIsTrue() reads as false.
    return QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?><qv-setting><section>"
        "<setting name=\"File Name\" id=\"FileName\"/>"
        "<setting name=\"Caption\" id=\"Caption\"/>"
        "<setting name=\"Include common files\" id=\"IncludeFiles\" type=\"Boolean\" value=\"0\"/>"
        "<setting name=\"Path\" id=\"OutputFolder\"/>"
        "</section></qv-setting>");
}

QString removalCategory(int code)
{
    // The codes are those of TObjectKind, and the texts must match categories() letter for letter.
    // The general report code 4 and the specific ones 7 to 9 share one category.
    switch (code) {
    case 2:
        return QStringLiteral("Views");
    case 3:
        return QStringLiteral("Custom Views");
    case 4:
    case 7:
    case 8:
    case 9:
        return QStringLiteral("Reports");
    case 5:
        return QStringLiteral("Custom Files");
    case 6:
        return QStringLiteral("Linked Tables");
    // Tables, code 1, end here together with unknown codes, so an empty result does not mean that
    // the code is invalid.
    default:
        return {};
    }
}

} // namespace Objects
