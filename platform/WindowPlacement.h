#pragma once

#include <QSize>
#include <QString>

class QWidget;
class TSettingsStore;

// Keeps a window's position, size and maximised state under one key (a section) of the
// settings store. The window never becomes smaller than the minimum size, and a stored
// position that lies on no screen any more is moved onto the primary screen.
class TWindowPlacement
{
public:
    TWindowPlacement(TSettingsStore &store, const QString &key, QSize minimumSize = {});

    QString key() const { return m_key; }
    QSize minimumSize() const { return m_minimumSize; }

    // Applies the minimum size and the stored placement; false when nothing was stored (the
    // window keeps its own size, grown to the minimum).
    bool restore(QWidget &window) const;
    void save(const QWidget &window);

private:
    QSize clampedSize(QSize size) const;

    TSettingsStore &m_store;
    QString m_key;
    QSize m_minimumSize;
};
