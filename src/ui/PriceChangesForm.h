#pragma once

#include "data/PriceChanges.h"

#include <QDialog>
#include <QList>

class PriceChangesModel;
class QComboBox;
class QLabel;
class QSortFilterProxyModel;
class QTableView;

// "Изменения прайса": what the last price update changed, filtered by kind and sorted by any
// column. A double click or Enter on a line makes its product the current one in the catalog.
// It does not block the main window: the buyer goes through the changes and the catalog at once.
class PriceChangesForm : public QDialog {
    Q_OBJECT
public:
    explicit PriceChangesForm(QWidget *parent = nullptr);

    // compared: whether any update has been compared yet.
    void setChanges(const QList<PriceChange> &changes, bool compared);

    QTableView *grid() const { return m_grid; }
    QComboBox *kindFilter() const { return m_kind; }
    // The product ID of a shown row.
    int idAt(int row) const;

signals:
    void productChosen(int priceId);

private:
    void filterChanged();

    QList<PriceChange> m_changes;
    PriceChangesModel *m_model = nullptr;
    QSortFilterProxyModel *m_proxy = nullptr;
    QTableView *m_grid = nullptr;
    QComboBox *m_kind = nullptr;
    QLabel *m_summary = nullptr;
};
