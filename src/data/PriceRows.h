#pragma once

#include "data/ExportLines.h"
#include "data/Product.h"
#include "data/RowFeed.h"

#include <QByteArray>
#include <QStringList>
#include <array>
#include <exception>
#include <functional>
#include <string_view>
#include <vector>

// The price export's lines converted into rows, kept until every line was read and checked,
// then handed to the engine in the table's order.
namespace PriceRows {

// One converted price line, kept until every line has been read. A million of them must fit
// beside the engine's own pages, so the fields are Product's (its one list of columns) but the
// texts are packed in one UTF-8 buffer rather than kept as a Product's strings.
struct PriceRow {
    // The texts kept: the product's, Product::Code to Product::Barcode in that order, then the
    // two search keys.
    enum Text { FullNameInd = Product::Barcode - Product::Code + 1, ArticulInd, Count };
    static constexpr int textOf(Product::Column column) { return column - Product::Code; }

    int line = 0;
    int id = 0;
    QStringView idText; // the ID field as the file holds it, for the message
    int kolTek = 0, st1 = 0, st2 = 0, st3 = 0, idGroup = 0, idSubGroup = 0;
    double nds = 0, cena = 0, maxDiscount = 0, wst3 = 0, vst3 = 0;
    bool isNew = false, isPhoto = false;
    QByteArray texts;              // the texts in UTF-8, one after the other
    std::array<int, Count> ends{}; // where each text ends in texts

    // Keeps the texts, in UTF-8, in one buffer.
    void setTexts(const std::array<QStringView, Count> &values);
    std::string_view text(int k) const
    {
        const int begin = k ? ends[k - 1] : 0;
        return {texts.constData() + begin, size_t(ends[k] - begin)};
    }
};

// The table's order: by ID, its row key.
inline bool storedBefore(const PriceRow &a, const PriceRow &b)
{
    return a.id < b.id;
}

// Field sizes of the texts of Price.
struct PriceTextSizes {
    int code, name, articul, tm, country, barcode;
    PriceTextSizes();
};

// The rows of one run of lines, converted and put in stored order; a line that fails its
// conversion ends the run, its error kept for after the rows before it were checked.
struct PriceLinesRead {
    std::vector<PriceRow> rows;
    std::exception_ptr failure;
};

// Converts the lines up to the end of `lines` (a line after another, each a price line: the
// file's numbers, flags and texts checked and cut to their fields' sizes); rowAdded is called
// after each.
PriceLinesRead readPriceLines(ExportLines &lines, const PriceTextSizes &sizes,
                              const std::function<void()> &rowAdded);

// The rows of both halves in stored order, as the engine reads them.
class MergedPriceRows : public RowFeed::Source {
public:
    MergedPriceRows(const std::vector<PriceRow> &a, const std::vector<PriceRow> &b)
        : m_a(a.data()), m_aEnd(a.data() + a.size()), m_b(b.data()), m_bEnd(b.data() + b.size())
    {
    }
    // The columns the rows give, in the order column() numbers them.
    static const QStringList &columns();
    bool next() override
    {
        if (m_a == m_aEnd && m_b == m_bEnd) {
            m_current = nullptr;
            return false;
        }
        if (m_b == m_bEnd || (m_a != m_aEnd && !storedBefore(*m_b, *m_a)))
            m_current = m_a++;
        else
            m_current = m_b++;
        if (++m_given % kRowsBetweenReports == 0 && rowsGiven)
            rowsGiven(m_given);
        return true;
    }
    // Told the number of rows given so far, every kRowsBetweenReports rows.
    static constexpr int kRowsBetweenReports = 65536;
    std::function<void(int given)> rowsGiven;
    void column(int index, RowFeed::Value &value) const override;
    // The file line of the row being read, 0 before the first.
    int currentLine() const { return m_current ? m_current->line : 0; }

private:
    const PriceRow *m_a, *m_aEnd, *m_b, *m_bEnd;
    const PriceRow *m_current = nullptr;
    int m_given = 0;
};

} // namespace PriceRows
