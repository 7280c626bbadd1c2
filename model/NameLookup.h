#pragma once

#include <QString>

#include <memory>
#include <vector>

namespace Model::Names {

// The item whose name matches exactly, else the first that matches ignoring letter case.
template<typename Item, typename NameOf>
std::shared_ptr<Item> find(const std::vector<std::shared_ptr<Item>> &items, const QString &name,
                           NameOf nameOf)
{
    std::shared_ptr<Item> caseless;
    for (const auto &item : items) {
        const QString itemName = nameOf(*item);
        if (itemName == name)
            return item;
        if (!caseless && itemName.compare(name, Qt::CaseInsensitive) == 0)
            caseless = item;
    }
    return caseless;
}

} // namespace Model::Names
