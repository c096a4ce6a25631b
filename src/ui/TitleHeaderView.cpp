/*
 * Paints a horizontal header whose titles may split at the first "|" into an upper band shared by
 * neighbouring sections and a lower cell of their own. Each section is painted on its own by
 * paintSection. Its lower cell, or its whole cell in one-level mode, is drawn through the style,
 * with a grey fill and a marker when it is m_sorted. Its part of the upper band is filled by hand,
 * with the text centred over the span that upperSpan finds and clipped to this section.
 * setTwoLevel and setSortedSection only store state and ask for a repaint.
 */
#include "ui/TitleHeaderView.h"

#include <QPainter>
#include <QStyleOptionHeader>

TitleHeaderView::TitleHeaderView(QWidget *parent) : QHeaderView(Qt::Horizontal, parent)
{
    setSectionsClickable(true);
    setHighlightSections(false);
    setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

void TitleHeaderView::setTwoLevel(bool on)
{
    m_twoLevel = on;
    // The height hint depends on m_twoLevel, so the layout has to ask for it again.
    updateGeometry();
    viewport()->update();
}

void TitleHeaderView::setSortedSection(int section)
{
    m_sorted = section;
    viewport()->update();
}

QSize TitleHeaderView::sizeHint() const
{
    QSize size = QHeaderView::sizeHint();
    // One text line plus 6 pixels of padding, doubled in two-level mode; a 16-pixel font gives 22
    // or 44.
    const int line = fontMetrics().height() + 6;
    size.setHeight(m_twoLevel ? 2 * line : line);
    return size;
}

QString TitleHeaderView::titleOf(int logicalIndex) const
{
    return model() ? model()->headerData(logicalIndex, orientation(), Qt::DisplayRole).toString()
                   : QString();
}

QRect TitleHeaderView::upperSpan(int section, const QString &upper) const
{
    // Neighbours in visual order with the same upper title share one upper band.
    int first = visualIndex(section);
    int last = first;
    // The upper title at a visual position; a hidden or missing section, or a title without "|",
    // gives an empty text, which ends the span of any non-empty upper title.
    auto upperAt = [&](int visual) {
        const int logical = logicalIndex(visual);
        if (logical < 0 || isSectionHidden(logical))
            return QString();
        const QString t = titleOf(logical);
        const qsizetype bar = t.indexOf(u'|');
        return bar < 0 ? QString() : t.left(bar);
    };
    while (first > 0 && upperAt(first - 1) == upper)
        --first;
    while (last + 1 < count() && upperAt(last + 1) == upper)
        ++last;
    // The span runs from the first section's left edge to the last one's right edge in viewport
    // pixels, over the top half of the header; two 80-pixel sections starting at 0 give a width of
    // 160.
    const int left = sectionViewportPosition(logicalIndex(first));
    const int right = sectionViewportPosition(logicalIndex(last)) + sectionSize(logicalIndex(last));
    return QRect(left, 0, right - left, height() / 2);
}

void TitleHeaderView::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    const QString title = titleOf(logicalIndex);
    const qsizetype bar = title.indexOf(u'|');
    const Qt::Alignment alignment = m_centred ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignVCenter;

    auto paintCell = [&](const QRect &cell, const QString &text, bool sorted) {
        QStyleOptionHeader opt;
        initStyleOption(&opt);
        opt.rect = cell;
        opt.section = logicalIndex;
        // The style draws only the frame and background; the text is drawn below so it can be
        // elided and kept clear of the marker.
        opt.text = QString();
        opt.textAlignment = alignment;
        opt.sortIndicator = sorted ? QStyleOptionHeader::SortUp : QStyleOptionHeader::None;
        painter->save();
        style()->drawControl(QStyle::CE_HeaderSection, &opt, painter, this);
        if (sorted) {
            // The sorted title stands out on the grey-text colour.
            painter->fillRect(cell.adjusted(1, 1, -1, -1),
                              palette().color(QPalette::Disabled, QPalette::Text));
        }
        QRect textRect = cell.adjusted(3, 0, -3, 0);
        if (sorted) {
            QStyleOptionHeader arrow = opt;
            // The marker is a square no taller than the cell less 6 and no wider than markerRoom -
            // 5 = 9 pixels, set 3 pixels from the right edge; the text then ends 2 pixels before
            // it.
            const int side = qMin(cell.height() - 6, markerRoom - 5);
            arrow.rect = QRect(cell.right() - side - 3, cell.center().y() - side / 2, side, side);
            style()->drawPrimitive(QStyle::PE_IndicatorHeaderArrow, &arrow, painter, this);
            textRect.setRight(arrow.rect.left() - 2);
        }
        painter->setPen(palette().color(QPalette::ButtonText));
        painter->drawText(textRect, int(alignment) | Qt::TextSingleLine,
                          fontMetrics().elidedText(text, Qt::ElideRight, textRect.width()));
        painter->restore();
    };

    if (!m_twoLevel || bar < 0) {
        paintCell(rect, title, logicalIndex == m_sorted);
        return;
    }
    const QString upper = title.left(bar);
    const QString lower = title.mid(bar + 1);
    // The upper half gets the height halved and rounded down, and the lower half gets the rest, so
    // a 45-pixel header splits into 22 and 23.
    const QRect upperRect(rect.left(), rect.top(), rect.width(), rect.height() / 2);
    const QRect lowerRect(rect.left(), upperRect.bottom() + 1, rect.width(),
                          rect.height() - upperRect.height());
    paintCell(lowerRect, lower, logicalIndex == m_sorted);

    // The upper band: this section's share of it, with the shared text clipped to it and no
    // dividing line inside the span.
    const QRect span = upperSpan(logicalIndex, upper);
    painter->save();
    painter->fillRect(upperRect, palette().color(QPalette::Button));
    painter->setPen(palette().color(QPalette::Mid));
    painter->drawLine(upperRect.bottomLeft(), upperRect.bottomRight());
    // The right divider is drawn only at the span's last section, so the sections inside a span
    // show no line in the upper band.
    if (upperRect.right() >= span.right() - 1)
        painter->drawLine(upperRect.topRight(), upperRect.bottomRight());
    // Each section draws the whole centred text but keeps only its own slice, so the slices line
    // up into one title across the span.
    painter->setClipRect(upperRect);
    painter->setPen(palette().color(QPalette::ButtonText));
    painter->drawText(span, Qt::AlignCenter | Qt::TextSingleLine, upper);
    painter->restore();
}
