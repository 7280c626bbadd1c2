#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The pages of a multi-page form without widgets: the page count and the multi-page test from
// the fields' page numbers, and the labels the "Page labels" row and the dialog show.
namespace Tables {

// The largest page number that counts: one below 0 or above the number of fields counts as 0.
int pageCountOf(const QList<int> &pageNumbers);
// At least two distinct page numbers (0 and negative numbers included).
bool isMultiPageOf(const QList<int> &pageNumbers);
// The label of every page 1..pageCount: the stored label, or "Page n" for a missing or empty
// one. Labels beyond the page count are dropped.
QStringList pageLabelsFor(const QString &storedLabels, int pageCount);
// What the "Page labels" row shows: the labels as a comma text, empty under two pages.
QString pageLabelsRowText(const QString &storedLabels, int pageCount);

} // namespace Tables
