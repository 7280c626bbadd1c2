#include "model/Project.h"

namespace Model {

QVariant Project::setting(const QString &name) const
{
    const auto it = m_settings.constFind(name.toLower());
    if (it == m_settings.constEnd())
        return {};
    return *it;
}

void Project::setSetting(const QString &name, const QString &value)
{
    m_settings.insert(name.toLower(), value);
}

} // namespace Model
