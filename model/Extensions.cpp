#include "model/Extensions.h"

namespace Model {

KTVExtensionPtr Extensions::Item(const QString &name) const
{
    for (const auto &item : m_items) {
        if (item->name().compare(name, Qt::CaseInsensitive) == 0)
            return item;
    }
    return {};
}

std::shared_ptr<Extension> Extensions::add(const QString &name, bool enabled)
{
    if (auto held = std::static_pointer_cast<Extension>(Item(name))) {
        held->SetEnabled(enabled);
        return held;
    }
    auto created = std::make_shared<Extension>(name, enabled);
    m_items.append(created);
    return created;
}

} // namespace Model
