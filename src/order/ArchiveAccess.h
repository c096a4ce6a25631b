#pragma once

#include "data/SqlRowSource.h"
#include "order/OrderArchive.h"
#include "order/OrderArchiveAccess.h"

#include <QList>
#include <QStringList>
#include <QVariantList>

// The archive window's view of the order archive: the saved orders and the lines of the
// selected one. The orders are read afresh at every opening (there are few of them); the lines
// are Doc's rows of the selected order, each read by its ID when the window shows it.
class ArchiveAccess : public OrderArchiveAccess {
public:
    explicit ArchiveAccess(OrderArchive &archive);

    void reopen() override;
    const TableRowSource &headers() const override { return m_headerRows; }
    const TableRowSource &lines() const override { return m_lineRows; }
    void selectHeader(int row) override;
    bool loadSelected() override;
    bool deleteSelected() override;
    void printSelected() override {}

private:
    // The saved orders as field values by field name.
    class Headers : public TableRowSource {
    public:
        QList<QVariantList> rows;
        int rowCount() const override { return int(rows.size()); }
        QVariantList rowValues(int row, const QStringList &wanted) const override;
    };

    OrderArchive &m_archive;
    QList<OrderArchive::Header> m_headers;
    int m_selected = -1;
    Headers m_headerRows;
    SqlRowSource m_lineRows;
};
