#pragma once

#include <QFont>
#include <QHash>
#include <QHeaderView>
#include <QList>
#include <QRect>
#include <QSize>
#include <QStringList>

// One header section as the band row sees it: in visual order, with its position in the
// header's viewport (scrolling included).
struct TBandSection
{
    int band = -1; // index into the band captions; -1 belongs to no band
    int position = 0;
    int size = 0;
    bool hidden = false;
};

// A column header with a band row above the column captions. Each band spans the shown
// sections placed in it; sections and bands cannot be moved by the user, and the band row
// takes no clicks.
class TBandHeader : public QHeaderView
{
    Q_OBJECT

public:
    explicit TBandHeader(QWidget *parent = nullptr);

    // bandOfSection: for each logical section, its band (an index into captions), or -1.
    void setBands(const QStringList &captions, const QList<int> &bandOfSection);
    QStringList bandCaptions() const { return m_captions; }
    int bandHeight() const;

    // The band rectangles in the header's coordinates, one per band caption; a band without
    // a shown section gets a null rectangle.
    QList<QRect> bandRects() const;

    // The same as a pure function: each band spans from the left edge of its first shown
    // section to the right edge of its last one.
    static QList<QRect> bandRects(const QList<TBandSection> &sections, int bandCount, int height);

    QSize sizeHint() const override;

protected:
    // A section's size from its caption is worked out once for each caption and font: a best
    // fit asks for every section's and each band row height for all of them, on every refill.
    QSize sectionSizeFromContents(int logicalIndex) const override;
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    QList<TBandSection> sectionsInVisualOrder() const;
    void paintBand(QPainter &painter, const QRect &rect, const QString &caption) const;
    bool inBandRow(const QPoint &position) const;

    // What a section's size from its contents is worked out from.
    struct TSectionKey
    {
        QString text;
        QFont font;
        qint64 icon = 0;
        bool sortIndicator = false;
        bool operator==(const TSectionKey &) const = default;
    };
    friend size_t qHash(const TSectionKey &key, size_t seed)
    {
        return qHashMulti(seed, key.text, key.font, key.icon, key.sortIndicator);
    }

    QStringList m_captions;
    QList<int> m_bandOfSection;
    mutable QHash<TSectionKey, QSize> m_sectionSizes;
};
