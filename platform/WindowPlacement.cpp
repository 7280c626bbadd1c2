/*
 * Stores a window's placement as five values in one section of the settings store and applies them
 * again later. Saving and restoring use the same value names, and the minimum size is enforced on
 * restore, not on save. Restoring checks the stored rectangle against the screens present now
 * before moving the window.
 */
#include "platform/WindowPlacement.h"

#include "platform/SettingsStore.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace {

const QString leftName = QStringLiteral("Left");
const QString topName = QStringLiteral("Top");
const QString widthName = QStringLiteral("Width");
const QString heightName = QStringLiteral("Height");
const QString maximizedName = QStringLiteral("Maximized");

bool liesOnAScreen(const QRect &frame)
{
    const auto screens = QGuiApplication::screens();
    return std::any_of(screens.begin(), screens.end(), [&frame](const QScreen *screen) {
        return screen->availableGeometry().intersects(frame);
    });
}

// Works from the available area: a window of 800 by 600 on an area of 1920 by 1040 at the origin
// lands at 560, 220. One larger than the area starts at its top left corner instead of a negative
// offset. Without a screen the result is 0, 0.
QPoint centredOnPrimaryScreen(QSize size)
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return {};
    const QRect area = screen->availableGeometry();
    return area.topLeft() + QPoint(std::max(0, (area.width() - size.width()) / 2),
                                   std::max(0, (area.height() - size.height()) / 2));
}

} // namespace

// The default QSize is -1 by -1, so it is raised to 0 by 0, meaning no minimum.
TWindowPlacement::TWindowPlacement(TSettingsStore &store, const QString &key, QSize minimumSize)
    : m_store(store), m_key(key), m_minimumSize(minimumSize.expandedTo(QSize(0, 0)))
{}

// Width and height grow separately: 300 by 900 with a minimum of 400 by 300 becomes 400 by 900.
QSize TWindowPlacement::clampedSize(QSize size) const
{
    return size.expandedTo(m_minimumSize);
}

bool TWindowPlacement::restore(QWidget &window) const
{
    window.setMinimumSize(window.minimumSize().expandedTo(m_minimumSize));
    // Both sizes must be stored; a missing position merely reads as 0, 0.
    if (!m_store.valueExists(m_key, widthName) || !m_store.valueExists(m_key, heightName)) {
        window.resize(clampedSize(window.size()));
        return false;
    }
    const QSize size = clampedSize(
        QSize(m_store.readInteger(m_key, widthName, 0), m_store.readInteger(m_key, heightName, 0)));
    QPoint position(m_store.readInteger(m_key, leftName, 0),
                    m_store.readInteger(m_key, topName, 0));
    if (!liesOnAScreen(QRect(position, size)))
        position = centredOnPrimaryScreen(size);
    window.resize(size);
    window.move(position);
    // Maximised last, so that the size and position set above remain the ones the window returns
    // to.
    if (m_store.readBool(m_key, maximizedName, false))
        window.setWindowState(window.windowState() | Qt::WindowMaximized);
    return true;
}

void TWindowPlacement::save(const QWidget &window)
{
    // A maximised window keeps the size it had before, so that un-maximising restores it.
    const QRect normal = window.isMaximized() ? window.normalGeometry() : window.geometry();
    const QPoint position = window.isMaximized() ? normal.topLeft() : window.pos();
    m_store.writeInteger(m_key, leftName, position.x());
    m_store.writeInteger(m_key, topName, position.y());
    m_store.writeInteger(m_key, widthName, normal.width());
    m_store.writeInteger(m_key, heightName, normal.height());
    m_store.writeBool(m_key, maximizedName, window.isMaximized());
}
