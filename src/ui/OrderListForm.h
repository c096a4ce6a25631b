#pragma once

#include "order/OrderListPreview.h"

#include <QDialog>

#include <functional>

class QLabel;
class QPushButton;
class QTableView;
class OrderListPreviewModel;

// "Заказ из списка": the buyer's list, from a text file or the clipboard, shown line by line
// before anything changes. OK hands the found products to the caller; Cancel changes nothing.
class OrderListForm : public QDialog {
    Q_OBJECT
public:
    // build: the preview of a list's text against the catalog and the current order.
    OrderListForm(std::function<OrderListPreview(const QString &)> build, QWidget *parent);

    // Shows the preview of the text; source names where it came from.
    void showList(const QString &text, const QString &source);
    void openFile();
    void pasteClipboard();

    const OrderListPreview &preview() const { return m_preview; }
    QTableView *grid() const { return m_grid; }

private:
    std::function<OrderListPreview(const QString &)> m_build;
    OrderListPreview m_preview;
    OrderListPreviewModel *m_model = nullptr;
    QTableView *m_grid = nullptr;
    QLabel *m_source = nullptr;
    QLabel *m_summary = nullptr;
    QPushButton *m_ok = nullptr;
};
