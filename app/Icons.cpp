/*
 * Supplies the program's icons from two sources: PNG resources, found by name or through a table
 * of image indexes, and check boxes drawn by the current widget style. Resource icons are cached
 * for the whole run, while state boxes are drawn anew on each call. An unknown index or name gives
 * a null icon, which callers can test with isNull().
 */
#include "app/Icons.h"

#include <QApplication>
#include <QHash>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QStyleOptionButton>

namespace Icons {

namespace {

// Image index -> resource name. One table, so that the tree, the grids and the status bar
// agree on what an index shows.
const QHash<int, QString> &imageTable()
{
    static const QHash<int, QString> table{
        {4, QStringLiteral("database")},      {8, QStringLiteral("field")},
        {20, QStringLiteral("table")},        {27, QStringLiteral("view")},
        {38, QStringLiteral("keyfield")},     {69, QStringLiteral("summary")},
        {78, QStringLiteral("error")},        {71, QStringLiteral("customview")},
        {79, QStringLiteral("error")},        {103, QStringLiteral("crosstab")},
        {104, QStringLiteral("error")},       {120, QStringLiteral("customfile")},
        {122, QStringLiteral("linktable")},   {127, QStringLiteral("dashboard")},
    };
    return table;
}

QIcon drawStateBox(QStyle::State state)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    QStyleOptionButton option;
    option.rect = QRect(1, 1, 14, 14);
    option.state = state | QStyle::State_Enabled;
    QApplication::style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &option, &painter);
    // Painting must end before the pixmap is copied into the icon.
    painter.end();
    return QIcon(pixmap);
}

} // namespace

QIcon image(int index)
{
    // An example: 20 finds "table", which named() turns into ":/icons/table.png".
    const auto found = imageTable().constFind(index);
    return found == imageTable().constEnd() ? QIcon() : named(*found);
}

QIcon named(const QString &name)
{
    const QString path = QStringLiteral(":/icons/%1.png").arg(name);
    static QHash<QString, QIcon> cache;
    const auto found = cache.constFind(path);
    if (found != cache.constEnd())
        return *found;
    QIcon icon;
    // The file is tested first because a QIcon made from a missing path does not report itself as
    // null.
    if (!QPixmap(path).isNull())
        icon = QIcon(path);
    // A null icon is cached too, so a missing resource is looked for only once.
    cache.insert(path, icon);
    return icon;
}

QIcon stateImage(int index)
{
    switch (index) {
    case 0:
    case 2:
        return drawStateBox(QStyle::State_Off);
    case 1:
        return drawStateBox(QStyle::State_On);
    case 3:
        return drawStateBox(QStyle::State_NoChange);
    case 4:
        // The mouse-over pair runs checked then unchecked, the reverse of 0 and 1.
        return drawStateBox(QStyle::State_On | QStyle::State_MouseOver);
    case 5:
        return drawStateBox(QStyle::State_Off | QStyle::State_MouseOver);
    default:
        return {};
    }
}

QIcon programIcon()
{
    return named(QStringLiteral("program"));
}

} // namespace Icons
