/*
 * Draws a horizontal header with an extra row on top, where one caption spans several sections.
 * setBands gives the captions and the band of each section; sizeHint makes room for the row,
 * paintSection moves the sections below it, and paintEvent then draws the bands over rectangles
 * joined from the current section geometry. Mouse input in the band row is kept from the base
 * class. Measured section sizes are kept until the style, a font or the screen changes. Without
 * captions the row has no height and the header looks like a plain one.
 */
#include "platform/BandHeader.h"

#include <QEvent>
#include <QIcon>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QStyleOptionHeader>

#include <algorithm>

TBandHeader::TBandHeader(QWidget *parent) : QHeaderView(Qt::Horizontal, parent)
{
    // A band covers the union of its sections, so a section moved away would stretch it over
    // sections of other bands.
    setSectionsMovable(false);
    setSectionsClickable(false);
    setSortIndicatorShown(false);
    setHighlightSections(false);
    setDefaultAlignment(Qt::AlignCenter);
    // A resize repaints only the sections it touches, but a band above spans several.
    connect(this, &QHeaderView::sectionResized, this, [this] { viewport()->update(); });
}

void TBandHeader::setBands(const QStringList &captions, const QList<int> &bandOfSection)
{
    m_captions = captions;
    m_bandOfSection = bandOfSection;
    // The height hint changes when captions appear or go, so the layout has to ask for it again.
    updateGeometry();
    viewport()->update();
}

int TBandHeader::bandHeight() const
{
    // The base class's hint is named explicitly: the own sizeHint calls this method and would
    // recurse. A plain header of 24 thus becomes 48 high.
    return m_captions.isEmpty() ? 0 : QHeaderView::sizeHint().height();
}

QSize TBandHeader::sizeHint() const
{
    QSize hint = QHeaderView::sizeHint();
    hint.rheight() += bandHeight();
    return hint;
}

// Measuring is costly with many columns, so sections with the same text, font, icon and sort
// indicator share one kept size.
QSize TBandHeader::sectionSizeFromContents(int logicalIndex) const
{
    // Polishing can change the font, which goes into the key below.
    ensurePolished();
    const QAbstractItemModel *source = model();
    if (!source || logicalIndex < 0)
        return QHeaderView::sectionSizeFromContents(logicalIndex);
    // A size the model gives is the model's to change at any time: it is not kept.
    if (source->headerData(logicalIndex, orientation(), Qt::SizeHintRole).isValid())
        return QHeaderView::sectionSizeFromContents(logicalIndex);
    TSectionKey key;
    key.text = source->headerData(logicalIndex, orientation(), Qt::DisplayRole).toString();
    const QVariant font = source->headerData(logicalIndex, orientation(), Qt::FontRole);
    key.font =
        font.isValid() && font.canConvert<QFont>() ? qvariant_cast<QFont>(font) : this->font();
    const QVariant decoration = source->headerData(logicalIndex, orientation(), Qt::DecorationRole);
    if (decoration.isValid()) {
        const QIcon icon = qvariant_cast<QIcon>(decoration);
        // A decoration that yields no icon is tried as a pixmap.
        key.icon = icon.isNull() ? qvariant_cast<QPixmap>(decoration).cacheKey() : icon.cacheKey();
    }
    key.sortIndicator = isSortIndicatorShown();
    const auto kept = m_sectionSizes.constFind(key);
    if (kept != m_sectionSizes.constEnd())
        return *kept;
    const QSize size = QHeaderView::sectionSizeFromContents(logicalIndex);
    // Changing captions would let the store grow without end; at 1024 entries it starts over.
    if (m_sectionSizes.size() >= 1024)
        m_sectionSizes.clear();
    m_sectionSizes.insert(key, size);
    return size;
}

bool TBandHeader::event(QEvent *event)
{
    // What the kept sizes were measured with: the style, the fonts and the screen.
    switch (event->type()) {
    case QEvent::StyleChange:
    case QEvent::FontChange:
    case QEvent::ApplicationFontChange:
    case QEvent::ScreenChangeInternal:
        // Emptied before the base class handles the event, so sizes it asks for are measured anew.
        m_sectionSizes.clear();
        break;
    default:
        break;
    }
    return QHeaderView::event(event);
}

// Sections of band 0 at 0 with size 50 and at 50 with size 70 give one rectangle 120 wide. Hidden,
// empty and unassigned sections are left out; a band without a visible section keeps a null
// rectangle, which paintEvent skips.
QList<QRect> TBandHeader::bandRects(const QList<TBandSection> &sections, int bandCount, int height)
{
    QList<QRect> rects(std::max(0, bandCount));
    for (const TBandSection &section : sections) {
        if (section.hidden || section.size <= 0 || section.band < 0 || section.band >= bandCount)
            continue;
        const QRect sectionRect(section.position, 0, section.size, height);
        QRect &band = rects[section.band];
        band = band.isNull() ? sectionRect : band.united(sectionRect);
    }
    return rects;
}

QList<TBandSection> TBandHeader::sectionsInVisualOrder() const
{
    QList<TBandSection> sections;
    for (int visual = 0; visual < count(); ++visual) {
        const int logical = logicalIndex(visual);
        TBandSection section;
        // The map goes by logical index; a section beyond its end belongs to no band.
        section.band = m_bandOfSection.value(logical, -1);
        // Relative to the viewport, so the bands follow horizontal scrolling.
        section.position = sectionViewportPosition(logical);
        section.size = sectionSize(logical);
        section.hidden = isSectionHidden(logical);
        sections.append(section);
    }
    return sections;
}

QList<QRect> TBandHeader::bandRects() const
{
    return bandRects(sectionsInVisualOrder(), m_captions.size(), bandHeight());
}

void TBandHeader::paintEvent(QPaintEvent *event)
{
    // The base class paints first and is done with its painter before another one is opened on the
    // same viewport.
    QHeaderView::paintEvent(event);
    if (m_captions.isEmpty())
        return;
    QPainter painter(viewport());
    const QList<QRect> rects = bandRects();
    for (int band = 0; band < rects.size(); ++band) {
        if (!rects.at(band).isNull())
            paintBand(painter, rects.at(band), m_captions.at(band));
    }
}

void TBandHeader::paintBand(QPainter &painter, const QRect &rect, const QString &caption) const
{
    QStyleOptionHeader option;
    initStyleOption(&option);
    // Set after initStyleOption, which fills in values for the whole widget.
    option.rect = rect;
    option.section = 0;
    option.position = QStyleOptionHeader::Middle;
    option.text = caption;
    option.textAlignment = Qt::AlignCenter;
    option.state |= QStyle::State_Raised;
    if (isEnabled())
        option.state |= QStyle::State_Enabled;
    style()->drawControl(QStyle::CE_Header, &option, &painter, this);
}

void TBandHeader::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    // The column captions take the lower part; the band row is painted above them.
    QHeaderView::paintSection(painter, rect.adjusted(0, bandHeight(), 0, 0), logicalIndex);
}

bool TBandHeader::inBandRow(const QPoint &position) const
{
    return position.y() < bandHeight();
}

// Swallowed so that a press in the band row does not start resizing the section below it.
void TBandHeader::mousePressEvent(QMouseEvent *event)
{
    if (inBandRow(event->position().toPoint())) {
        event->accept();
        return;
    }
    QHeaderView::mousePressEvent(event);
}

// With a button down the move still goes to the base class, so a resize begun below continues when
// the mouse strays into the band row.
void TBandHeader::mouseMoveEvent(QMouseEvent *event)
{
    // No resize cursor over the band row: a band has no edge of its own to drag.
    if (event->buttons() == Qt::NoButton && inBandRow(event->position().toPoint())) {
        // Takes back the resize cursor that the base class may have set over a section edge.
        unsetCursor();
        event->accept();
        return;
    }
    QHeaderView::mouseMoveEvent(event);
}

void TBandHeader::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (inBandRow(event->position().toPoint())) {
        event->accept();
        return;
    }
    QHeaderView::mouseDoubleClickEvent(event);
}
