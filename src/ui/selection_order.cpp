// Selection-card order and the same-kind filter.
#include "ui/selection_order.h"

#include <algorithm>
#include <tuple>

namespace brunvalder::ui {

namespace {

constexpr size_t kInsertionLimit = 20;

// The sort key: unit or building, kind, index. An index outside the table
// gets the group after the buildings.
std::tuple<int, unsigned, Index> card_key(Index i, const std::vector<Unit>& units) {
  if (i >= units.size()) return {2, 0u, i};
  const Unit& u = units[i];
  return {is_building(u.kind) ? 1 : 0, unsigned(u.kind), i};
}

}  // namespace

void sort_selection_card(std::vector<Index>& list, const std::vector<Unit>& units) {
  if (list.size() < 2) return;
  const auto before = [&](Index a, Index b) { return card_key(a, units) < card_key(b, units); };
  if (list.size() > kInsertionLimit) {
    std::stable_sort(list.begin(), list.end(), before);
    return;
  }
  for (size_t i = 1; i < list.size(); ++i) {
    const Index v = list[i];
    size_t j = i;
    for (; j > 0 && before(v, list[j - 1]); --j) list[j] = list[j - 1];
    list[j] = v;
  }
}

std::vector<Index> keep_selected_of_kind(std::vector<Index> list, const std::vector<Unit>& units,
                                         UnitKind kind) {
  std::erase_if(list, [&](Index i) { return i >= units.size() || units[i].kind != kind; });
  return list;
}

}  // namespace brunvalder::ui
