#include "model/Root.h"

#include "model/Project.h"

namespace Model {

Root::Root()
    : m_project(std::make_shared<Model::Project>())
{
}

KTVProjectPtr Root::Project() const
{
    return m_project;
}

bool Root::ProjectOpen() const
{
    return m_projectOpen;
}

bool Root::Modified() const
{
    return m_modified;
}

int Root::DatabaseCount() const
{
    return 0;
}

void Root::SetAppHandle(quintptr handle)
{
    m_appHandle = handle;
}

QString Root::LastError() const
{
    return m_lastError;
}

QVariant Root::Setting(const QString &name) const
{
    return m_project->setting(name);
}

void Root::SetSetting(const QString &name, const QVariant &value)
{
    if (!m_projectOpen)
        throw KTVError(QStringLiteral("No project is open."));
    const QString text = value.typeId() == QMetaType::Bool
                             ? (value.toBool() ? QStringLiteral("True") : QStringLiteral("False"))
                             : value.toString();
    if (m_project->setting(name).toString() == text && m_project->setting(name).isValid())
        return;
    m_project->setSetting(name, text);
    if (name.compare(QLatin1String("GenAll"), Qt::CaseInsensitive) != 0)
        m_modified = true;
}

void Root::NewProject(const QString &name)
{
    m_project = std::make_shared<Model::Project>();
    m_project->SetProjectName(name);
    m_projectOpen = true;
    m_modified = false;
}

void Root::ClearProject()
{
    m_project = std::make_shared<Model::Project>();
    m_projectOpen = false;
    m_modified = false;
}

} // namespace Model

KTVPtr CoKTV::Create()
{
    return std::make_shared<Model::Root>();
}
