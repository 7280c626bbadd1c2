#pragma once

#include "app/KTV.h"

#include <QList>

namespace Model {

class Extension : public KTVExtension
{
public:
    Extension(const QString &name, bool enabled) : m_name(name), m_enabled(enabled) {}

    QString name() const { return m_name; }
    bool Enabled() const override { return m_enabled; }
    void SetEnabled(bool enabled) override { m_enabled = enabled; }

private:
    QString m_name;
    bool m_enabled = false;
};

// The extensions a project holds, by name. The project starts with none; the extension
// descriptors add theirs with add().
class Extensions : public KTVExtensions
{
public:
    bool Contains(const QString &name) const override { return bool(Item(name)); }
    KTVExtensionPtr Item(const QString &name) const override;

    // Adds an extension, or sets the enabled flag of the one already held under that name.
    std::shared_ptr<Extension> add(const QString &name, bool enabled);

private:
    QList<std::shared_ptr<Extension>> m_items;
};

} // namespace Model
