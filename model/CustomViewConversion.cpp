// A custom view of the project becomes an object of kind "VIEW" once the program has created
// the database view from its SQL.
#include "model/Database.h"
#include "model/Project.h"
#include "model/Root.h"
#include "model/Tables.h"
#include "model/KTVError.h"

namespace Model {

bool Root::ConvertCustomView(const QString &customView, const QString &viewName)
{
    m_lastError.clear();
    const auto database = m_project->database();
    const auto table = database ? database->tables()->table(customView) : nullptr;
    if (!table || table->TblType() != QLatin1String("CUSTOMVIEW")) {
        m_lastError =
            QStringLiteral("There is no custom view \"%1\" in the project.").arg(customView);
        return false;
    }
    const QString oldName = table->TblName();
    // The rename path moves what the model keys by the name and follows every reference.
    if (!database->tables()->Rename(oldName, viewName)) {
        m_lastError = QStringLiteral("The name \"%1\" is taken by another object.").arg(viewName);
        return false;
    }
    table->setType(QStringLiteral("VIEW"));
    try {
        SynchronizeTable(table->TblName());
    } catch (const KTVError &error) {
        table->setType(QStringLiteral("CUSTOMVIEW"));
        database->tables()->Rename(table->TblName(), oldName);
        m_lastError = error.message();
        return false;
    }
    return true;
}

} // namespace Model
