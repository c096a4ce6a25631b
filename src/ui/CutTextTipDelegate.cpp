/*
 * Decides whether a cell's display text is wider than the text room its style gives it, and shows
 * the whole text as a tooltip only for such cut cells. helpEvent fills a style option for the
 * index and asks isCut. A cut cell gets the text as its tooltip; any other cell hides the tooltip.
 */
#include "ui/CutTextTipDelegate.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QStyle>
#include <QToolTip>

bool CutTextTipDelegate::isCut(const QAbstractItemView *view, const QStyleOptionViewItem &option,
                               const QModelIndex &index)
{
    const QString text = index.data(Qt::DisplayRole).toString();
    if (text.isEmpty())
        return false;
    QStyleOptionViewItem cell = option;
    cell.index = index;
    cell.text = text;
    cell.features |= QStyleOptionViewItem::HasDisplay;
    // The style comes from the view, or else from the option's widget. Without either, the text
    // counts as not cut.
    const QStyle *style = view ? view->style() : cell.widget ? cell.widget->style() : nullptr;
    if (!style)
        return false;
    const QRect room = style->subElementRect(QStyle::SE_ItemViewItemText, &cell, view);
    // The style keeps a margin on either side of the text inside that rectangle.
    const int margin =
        style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view ? view : cell.widget) + 1;
    return cell.fontMetrics.horizontalAdvance(text) > room.width() - 2 * margin;
}

bool CutTextTipDelegate::helpEvent(QHelpEvent *event, QAbstractItemView *view,
                                   const QStyleOptionViewItem &option, const QModelIndex &index)
{
    // Other help events, such as What's This, and invalid indexes go to the base delegate
    // unchanged.
    if (event->type() != QEvent::ToolTip || !index.isValid())
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    QStyleOptionViewItem cell = option;
    initStyleOption(&cell, index);
    if (!isCut(view, cell, index)) {
        QToolTip::hideText();
        // Returning true marks the event handled, so the base delegate's own tooltip for the cell
        // does not appear.
        return true;
    }
    // Passing the cell's rectangle hides the tooltip once the pointer leaves that cell.
    QToolTip::showText(event->globalPos(), index.data(Qt::DisplayRole).toString(), view,
                       view->visualRect(index));
    return true;
}
