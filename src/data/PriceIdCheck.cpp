/*
 * Finds the earliest repeated ID in each half of the price export and raises for it, ahead of that
 * half's kept conversion failure. The rows of both halves are walked together in ID order, one
 * group of equal IDs at a time, and each half remembers only its lowest taken line.
 */
#include "data/PriceIdCheck.h"

#include "data/CatalogTables.h"

#include <algorithm>
#include <limits>

void CheckPriceIds(const ExportLines &lines, const PriceRows::PriceLinesRead &first,
                   const PriceRows::PriceLinesRead &second, const QSet<int> &oldIds)
{
    const PriceRows::PriceRow *refused[2] = {nullptr, nullptr}; // the first taken line of each half
    const auto take = [&](const PriceRows::PriceRow &row, int half) {
        if (!refused[half] || row.line < refused[half]->line)
            refused[half] = &row;
    };
    const std::vector<PriceRows::PriceRow> &a = first.rows, &b = second.rows;
    size_t i = 0, k = 0;
    while (i < a.size() || k < b.size()) {
        // The next group's ID is the smaller of the two current ones; the loop condition
        // guarantees that the side read from is not exhausted.
        const int id = k == b.size() || (i < a.size() && a[i].id <= b[k].id) ? a[i].id : b[k].id;
        const size_t groupA = i, groupB = k;
        while (i < a.size() && a[i].id == id)
            ++i;
        while (k < b.size() && b[k].id == id)
            ++k;
        // Within the group the row of the lowest line keeps the ID, unless the table has it.
        const bool old = !oldIds.isEmpty() && oldIds.contains(id);
        int firstLine = std::numeric_limits<int>::max();
        for (size_t n = groupA; n < i; ++n)
            firstLine = std::min(firstLine, a[n].line);
        for (size_t n = groupB; n < k; ++n)
            firstLine = std::min(firstLine, b[n].line);
        for (size_t n = groupA; n < i; ++n) {
            if (old || a[n].line != firstLine)
                take(a[n], 0);
        }
        for (size_t n = groupB; n < k; ++n) {
            if (old || b[n].line != firstLine)
                take(b[n], 1);
        }
    }
    const auto refuse = [&](const PriceRows::PriceRow &row) {
        lines.failAt(
            row.line, QStringLiteral("ID"), row.idText,
            QStringLiteral("уже есть среди ID таблицы %1").arg(CatalogTables::price().name));
    };
    if (refused[0])
        refuse(*refused[0]);
    if (first.failure)
        std::rethrow_exception(first.failure);
    if (refused[1])
        refuse(*refused[1]);
    if (second.failure)
        std::rethrow_exception(second.failure);
}
