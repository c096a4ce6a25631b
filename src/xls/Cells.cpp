/*
 * Finds a sheet's cells by position and reports the column bounds of the stored cells.
 */
#include "xls/Cells.h"

#include "xls/XLSError.h"

#include <algorithm>
#include <bit>

void TCell::throwTooLong()
{
    throw EXLSError(EXLSError::InvalidCellValue);
}

void TCells::throwBadPosition()
{
    throw EXLSError(EXLSError::InvalidRowOrColumn);
}

TCell &TCells::find(quint32 key, int row, int column)
{
    // Cells stored since the last look-up join the index now; the pending cell never does, as
    // m_indexed stops at m_stored.
    for (; m_indexed < m_stored; ++m_indexed) {
        const TCell &cell = m_cells[m_indexed];
        m_index.insert(keyOf(cell.row(), cell.column()), quint32(m_indexed));
    }
    const qint64 position = m_index.find(key);
    if (position >= 0)
        return m_cells[size_t(position)];
    return fresh(row, column);
}

int TCells::firstColumn() const
{
    // The column bitmap's 64-bit words are scanned in order; bit 3 of word 1 gives column 67, and
    // an empty bitmap gives 0xFF.
    for (int word = 0; word < 4; ++word)
        if (m_columnsUsed[word] != 0)
            return word * 64 + std::countr_zero(m_columnsUsed[word]);
    return 0xFF;
}

int TCells::lastColumn() const
{
    for (int word = 3; word >= 0; --word)
        if (m_columnsUsed[word] != 0)
            return word * 64 + 63 - std::countl_zero(m_columnsUsed[word]);
    return 0;
}
