#pragma once

#include "model/KTVForward.h"

#include <QList>
#include <QString>

#include <functional>

// The model's current object and field as the main window reads them, and the stack of
// bookmarks that saves and restores them around work that changes them. Nothing is copied:
// every question goes to the model.
class TCurrentObject
{
public:
    using RootSource = std::function<KTVPtr()>;

    explicit TCurrentObject(RootSource root);

    KTVDatabasePtr database() const;
    KTVTablePtr GetCurrentTable() const;
    KTVFieldPtr GetCurrentField() const;
    KTVChartPtr GetCurrentChart() const;

    // Pairs nest: each GotoBookmark restores the frame of the latest SetBookmark not yet undone.
    void SetBookmark();
    void GotoBookmark();
    int bookmarkDepth() const { return int(m_frames.size()); }

private:
    struct Frame
    {
        QString objectName;
        QString fieldName;
    };

    RootSource m_root;
    QList<Frame> m_frames;
};

// SetBookmark on construction, GotoBookmark on destruction, so the frame is popped also when
// the bracketed work throws.
class TBookmarkScope
{
public:
    explicit TBookmarkScope(TCurrentObject &current) : m_current(current)
    {
        m_current.SetBookmark();
    }
    ~TBookmarkScope();
    TBookmarkScope(const TBookmarkScope &) = delete;
    TBookmarkScope &operator=(const TBookmarkScope &) = delete;

private:
    TCurrentObject &m_current;
};
