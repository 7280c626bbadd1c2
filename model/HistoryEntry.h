#pragma once

#include "model/KTVProject.h"

namespace Model {

// One saved version of a project file, as the history folder describes it.
class HistoryEntry : public KTVHistoryEntry
{
public:
    HistoryEntry(const QString &versionId, const QString &message, const QString &dateTime,
                 const QString &version)
        : m_versionId(versionId), m_message(message), m_dateTime(dateTime), m_version(version)
    {}

    QString Message() const override { return m_message; }
    QString DateTime() const override { return m_dateTime; }
    QString Version() const override { return m_version; }
    QString VersionId() const override { return m_versionId; }

private:
    QString m_versionId;
    QString m_message;
    QString m_dateTime;
    QString m_version;
};

} // namespace Model
