/*
 * Turns the page numbers of fields into a page count and a multi-page test, and stored label text
 * into one label per page. The functions keep no state and take the page count from the caller.
 */
#include "tables/MultiPageRules.h"

#include "core/PageLabels.h"

#include <QSet>

namespace Tables {

int pageCountOf(const QList<int> &pageNumbers)
{
    const int fieldCount = int(pageNumbers.size());
    int pages = 0;
    for (const int page : pageNumbers) {
        // With 3 fields on pages 1, 2 and 9, the 9 is over the limit of 3 and the count is 2.
        if (page >= 0 && page <= fieldCount)
            pages = std::max(pages, page);
    }
    return pages;
}

bool isMultiPageOf(const QList<int> &pageNumbers)
{
    const QSet<int> distinct(pageNumbers.begin(), pageNumbers.end());
    return distinct.size() >= 2;
}

QStringList pageLabelsFor(const QString &storedLabels, int pageCount)
{
    const QStringList stored = splitPageLabels(storedLabels);
    QStringList labels;
    for (int page = 1; page <= pageCount; ++page)
        labels << pageLabelOrDefault(stored, page);
    return labels;
}

QString pageLabelsRowText(const QString &storedLabels, int pageCount)
{
    if (pageCount < 2)
        return {};
    return joinPageLabels(pageLabelsFor(storedLabels, pageCount), QLatin1Char(','));
}

} // namespace Tables
