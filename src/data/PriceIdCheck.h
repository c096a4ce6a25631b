#pragma once

#include "data/PriceRows.h"

#include <QSet>

// Refuses the first line, in file order, whose ID an earlier line or a row already in the
// table took; a row is refused by its key only once it is complete, so a failed conversion
// counts only when no line before it repeats an ID. The second half's lines all come after the
// first's, and are looked at only when the whole first half was read. Both halves are in ID
// order, so equal IDs meet while the two are walked together.
// Raises ImportError for that line, or the first half's and then the second half's failed
// conversion when no repeated ID comes before it.
void CheckPriceIds(const ExportLines &lines, const PriceRows::PriceLinesRead &first,
                   const PriceRows::PriceLinesRead &second, const QSet<int> &oldIds);
