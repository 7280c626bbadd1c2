// The generation operations of the model's root: output pages and the generation script.
#include "model/GenerationScript.h"
#include "model/OutputPages.h"
#include "model/Project.h"
#include "model/Root.h"

namespace Model {

int Root::UpdateOutputPages()
{
    requireOpenProject();
    m_project->setLastError({});
    QString error;
    const std::optional<PageManifest> manifest =
        OutputPages::readManifest(m_project->TemplateFile(), &error);
    if (!manifest) {
        m_project->setLastError(error);
        return 0;
    }
    return OutputPages::update(*m_project, *manifest);
}

QString Root::CreateGenerationScript()
{
    requireOpenProject();
    m_abortRequested = false;
    m_project->setLastError({});
    if (!m_project->database()) {
        m_project->setLastError(QStringLiteral("Please select a database first."));
        return {};
    }
    // The pages follow the options of this moment, whatever the last update saw.
    UpdateOutputPages();
    if (!m_project->LastError().isEmpty())
        return {};
    GenerationScript script(*m_project, projectFile(), m_project->consoleSink(),
                            [this] { return m_abortRequested; });
    const QString path = script.write();
    if (path.isEmpty() && !script.wasAborted())
        m_project->setLastError(script.error());
    return path;
}

} // namespace Model
