#pragma once

#include <QStyledItemDelegate>

// The grids' cell delegate: a cell whose text does not fit its width (a long product name)
// shows the whole text as its tooltip; a cell shown whole has none.
class CutTextTipDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // True when the cell cannot show its whole text.
    static bool isCut(const QAbstractItemView *view, const QStyleOptionViewItem &option,
                      const QModelIndex &index);

    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override;
};
