// The order of the selection card (ordinary units first, then buildings; by
// kind, then by unit index) and the same-kind filter of a Ctrl-click on one
// of its entries.
#pragma once

#include <vector>

#include "sim/sim.h"

namespace brunvalder::ui {

// Sorts unit indices into selection-card order. Stable: up to 20 entries by
// insertion, longer lists by a merge sort. Indices outside the unit table
// sort after every valid one, by index.
void sort_selection_card(std::vector<Index>& list, const std::vector<Unit>& units);

// The entries of `list` whose unit has `kind`, in their order, in the list's
// own storage. Indices outside the unit table are dropped.
std::vector<Index> keep_selected_of_kind(std::vector<Index> list, const std::vector<Unit>& units,
                                         UnitKind kind);

}  // namespace brunvalder::ui
