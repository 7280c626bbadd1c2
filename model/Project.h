#pragma once

#include "app/KTV.h"

#include <QMap>

namespace Model {

class Project : public KTVProject
{
public:
    QString LastError() const override { return m_lastError; }
    QString OpenWarning() const override { return m_openWarning; }
    QString ProjectName() const override { return m_name; }
    void SetProjectName(const QString &name) override { m_name = name; }
    QString ProjectID() const override { return m_id; }
    void SetProjectID(const QString &id) override { m_id = id; }

    // Settings by name, compared ignoring letter case.
    QVariant setting(const QString &name) const;
    void setSetting(const QString &name, const QString &value);

private:
    QString m_lastError;
    QString m_openWarning;
    QString m_name;
    QString m_id;
    QMap<QString, QString> m_settings; // key: lower-case name
};

} // namespace Model
