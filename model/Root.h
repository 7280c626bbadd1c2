#pragma once

#include "app/KTV.h"

#include <QMap>

namespace Model {

class Project;

// The root of the project object model: it owns the open project and the settings by name.
class Root : public KTV
{
public:
    Root();

    KTVProjectPtr Project() const override;
    bool ProjectOpen() const override;
    bool Modified() const override;
    int DatabaseCount() const override;
    void SetAppHandle(quintptr handle) override;
    QString LastError() const override;

    QVariant Setting(const QString &name) const override;
    void SetSetting(const QString &name, const QVariant &value) override;

    void NewProject(const QString &name) override;
    void ClearProject() override;

private:
    std::shared_ptr<Model::Project> m_project;
    bool m_projectOpen = false;
    bool m_modified = false;
    quintptr m_appHandle = 0;
    QString m_lastError;
};

} // namespace Model
