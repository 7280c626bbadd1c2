// The root's menu operations: the items of the open project and the import of a report
// project's items.
#include "model/MenuItems.h"
#include "model/Project.h"
#include "model/ProjectFile.h"
#include "model/ReportProjectHeader.h"
#include "model/Root.h"

#include <QFileInfo>

namespace Model {

KTVMenusPtr Root::Menus() const
{
    return m_project->menus();
}

bool Root::ImportMenuItems(const QString &path)
{
    // Cleared first, so a message left by an earlier call cannot be taken for the result of this
    // one.
    m_lastError.clear();
    requireOpenProject();
    const QString name = QFileInfo(path).fileName();
    const ReportProjectHeader header = readReportProjectHeader(path);
    if (!header.readable || header.root != reportProjectRoot) {
        m_lastError =
            QStringLiteral("The file \"%1\" is not a report project, so no menu items were "
                           "imported.")
                .arg(name);
        return false;
    }
    // The file is read into a project of its own, so both error returns leave the open project's
    // menu as it was.
    const ProjectFile::ReadResult result = ProjectFile::read(path);
    if (!result.error.isEmpty()) {
        m_lastError = result.error;
        return false;
    }
    // The source id from the header marks the new items, which lets a repeated import find and
    // replace them.
    m_project->menus()->importFrom(*result.project->storedMenus(), header.sourceId());
    return true;
}

} // namespace Model
