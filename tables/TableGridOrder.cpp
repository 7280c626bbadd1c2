#include "tables/TableGridOrder.h"

#include <QCollator>

#include <algorithm>
#include <numeric>

namespace Tables {

QList<int> orderAfterMove(const QList<int> &numbersInRowOrder)
{
    QList<int> sorted = numbersInRowOrder;
    std::sort(sorted.begin(), sorted.end());
    return sorted;
}

QList<int> alphabeticalNumbers(const QStringList &names)
{
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    QList<int> byName(names.size());
    std::iota(byName.begin(), byName.end(), 0);
    // Each object is numbered by its own place, never by looking its name up again, so
    // "Orders" and "orders" keep distinct numbers.
    std::stable_sort(byName.begin(), byName.end(),
                     [&](int a, int b) { return collator.compare(names.at(a), names.at(b)) < 0; });
    QList<int> numbers(names.size());
    for (int place = 0; place < byName.size(); ++place)
        numbers[byName.at(place)] = place + 1;
    return numbers;
}

} // namespace Tables
