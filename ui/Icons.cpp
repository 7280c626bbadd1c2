#include "ui/Icons.h"

#include <QApplication>
#include <QFile>
#include <QHash>
#include <QIconEngine>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QStyleOptionButton>

namespace Icons {

namespace {

// Image index -> resource name. One table, so that the tree, the grids and the status bar
// agree on what an index shows. Categories show the image of their kind.
const QHash<int, QString> &imageTable()
{
    static const QHash<int, QString> table{
        {4, QStringLiteral("database")},     {8, QStringLiteral("field")},
        {27, QStringLiteral("view")},        {35, QStringLiteral("view")},
        {38, QStringLiteral("keyfield")},    {69, QStringLiteral("summary")},
        {68, QStringLiteral("summary")},     {71, QStringLiteral("customview")},
        {70, QStringLiteral("customview")},  {103, QStringLiteral("crosstab")},
        {120, QStringLiteral("customfile")}, {119, QStringLiteral("customfile")},
        {122, QStringLiteral("linktable")},  {121, QStringLiteral("linktable")},
        {127, QStringLiteral("dashboard")},  {101, QStringLiteral("chart")},
    };
    return table;
}

// The error forms of a kind's image: the kind's own image with a red badge, so an object in
// error still shows what it is and a sound object never carries red.
const QHash<int, int> &errorForms()
{
    static const QHash<int, int> forms{{78, 69}, {79, 71}, {104, 103}};
    return forms;
}

// Tables (20, and their category 34) get a plain grid: the theme's spreadsheet image carries a
// red mark that reads as an error.
QIcon drawTable()
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(QColor(0x55, 0x57, 0x53));
    painter.setBrush(Qt::white);
    painter.drawRect(1, 2, 13, 11);
    painter.fillRect(2, 3, 12, 3, QColor(0x72, 0x9f, 0xcf));
    for (int y : {6, 9})
        painter.drawLine(1, y, 14, y);
    for (int x : {5, 10})
        painter.drawLine(x, 3, x, 13);
    painter.end();
    return QIcon(pixmap);
}

QIcon withErrorBadge(const QIcon &base)
{
    QPixmap pixmap = base.pixmap(16, 16);
    if (pixmap.isNull()) {
        pixmap = QPixmap(16, 16);
        pixmap.fill(Qt::transparent);
    }
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::white, 1));
    painter.setBrush(QColor(0xcc, 0x00, 0x00));
    painter.drawEllipse(QRectF(7.5, 7.5, 8, 8));
    painter.setPen(QPen(Qt::white, 1.6));
    painter.drawLine(QPointF(9.8, 9.8), QPointF(13.2, 13.2));
    painter.drawLine(QPointF(13.2, 9.8), QPointF(9.8, 13.2));
    painter.end();
    return QIcon(pixmap);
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
    painter.end();
    return QIcon(pixmap);
}

// A built-in image read when it is first drawn or measured: the start makes many more icons
// (menus, hidden pages, commands not on a toolbar) than it draws before its window shows. The
// sizes are device pixels throughout, as an engine is asked for them.
class TFirstUseIconEngine : public QIconEngine
{
public:
    explicit TFirstUseIconEngine(const QString &path) : m_path(path) {}

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        const QPaintDevice *device = painter->device();
        const qreal ratio = device ? device->devicePixelRatio() : qApp->devicePixelRatio();
        painter->drawPixmap(rect, pixmap(rect.size() * ratio, mode, state));
    }
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().pixmap(size, 1.0, mode, state);
    }
    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        QSize actual =
            icon().availableSizes(mode, state).value(0, icon().availableSizes().value(0));
        if (actual.width() > size.width() || actual.height() > size.height())
            actual.scale(size, Qt::KeepAspectRatio);
        return actual;
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return icon().availableSizes(mode, state);
    }
    bool isNull() override { return false; }
    QString key() const override { return QStringLiteral("TFirstUseIconEngine"); }
    QIconEngine *clone() const override { return new TFirstUseIconEngine(*this); }

private:
    const QIcon &icon()
    {
        if (m_icon.isNull())
            m_icon = QIcon(m_path);
        return m_icon;
    }

    QString m_path;
    QIcon m_icon;
};

} // namespace

QIcon image(int index)
{
    static QHash<int, QIcon> drawn;
    if (index == 20 || index == 34) {
        if (!drawn.contains(20))
            drawn.insert(20, drawTable());
        return drawn.value(20);
    }
    if (const auto form = errorForms().constFind(index); form != errorForms().constEnd()) {
        if (!drawn.contains(index))
            drawn.insert(index, withErrorBadge(image(*form)));
        return drawn.value(index);
    }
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
    if (QFile::exists(path))
        icon = QIcon(new TFirstUseIconEngine(path));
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
