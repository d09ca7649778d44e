// Selection-card order and the same-kind filter.
#include <gtest/gtest.h>

#include "ui/selection_order.h"

namespace brunvalder::ui {
namespace {

// A unit table where unit i has kinds[i].
std::vector<Unit> units_of(std::initializer_list<UnitKind> kinds) {
  std::vector<Unit> out;
  for (UnitKind k : kinds) {
    Unit u;
    u.kind = k;
    out.push_back(u);
  }
  return out;
}

// The sort key is building or not, then kind, then index. The hero is kind 20 and the tower kind
// 14, so comparing kinds alone would put unit 7 before unit 6; the building flag has to come first
// to give 1, 4, 6, 7.
TEST(SelectionOrder, UnitsThenBuildingsByKindThenIndex) {
  struct Case {
    const char* what;
    std::vector<Index> list, want;
  };
  // Units 0..8: a hq, workers, a kind-9 unit, a hero, a tower, a lab.
  const auto units = units_of({10, 0, 0, 10, 9, 0, 20, 14, 15});
  const std::vector<Case> cases = {
      {"workers by index, the kind-9 unit, then the building", {2, 0, 5, 4}, {2, 5, 4, 0}},
      {"the hero after every other unit, before buildings", {7, 6, 4, 1}, {1, 4, 6, 7}},
      {"buildings by kind, then by index", {8, 3, 7, 0}, {0, 3, 7, 8}},
      {"one entry stays", {6}, {6}},
      {"an empty list stays", {}, {}},
  };
  for (const auto& c : cases) {
    std::vector<Index> list = c.list;
    sort_selection_card(list, units);
    EXPECT_EQ(list, c.want) << c.what;
  }
}

TEST(SelectionOrder, TheExampleOfAWorkerHqWorkerAndKindNine) {
  // Indices 7, 3, 5, 4 holding a worker, a hq, a worker and a kind-9 unit.
  std::vector<Unit> units(8);
  units[7].kind = 0;
  units[3].kind = 10;
  units[5].kind = 0;
  units[4].kind = 9;
  std::vector<Index> list = {7, 3, 5, 4};
  sort_selection_card(list, units);
  EXPECT_EQ(list, (std::vector<Index>{5, 7, 4, 3}));
}

TEST(SelectionOrder, LongListsSortTheSameWay) {
  // 200 units of mixed kinds in a shuffled order: the merge sort path.
  std::vector<Unit> units(200);
  std::vector<Index> list;
  for (Index i = 0; i < 200; ++i) {
    // Multiples of 7 modulo 21 yield just the kinds 0, 7 and 14, so many entries tie on kind and
    // have to be ordered by index.
    units[i].kind = UnitKind((i * 7) % 21);
    // 37 and 200 share no factor, so each index from 0 to 199 turns up exactly once. The strict
    // comparison below needs that, because a repeated index would give two equal keys.
    list.push_back((i * 37) % 200);
  }
  sort_selection_card(list, units);
  for (size_t k = 1; k < list.size(); ++k) {
    const Unit &a = units[list[k - 1]], &b = units[list[k]];
    const auto key = [](const Unit& u, Index i) { return std::tuple(is_building(u.kind), u.kind, i); };
    EXPECT_LT(key(a, list[k - 1]), key(b, list[k])) << k;
  }
}

// The table ends at index 2, so 7 and 99 have no kind to compare. They follow even the building at
// index 1, in ascending order.
TEST(SelectionOrder, IndicesOutsideTheTableGoLastAndNeverCrash) {
  const auto units = units_of({0, 10, 3});
  std::vector<Index> list = {99, 1, 7, 0, 2};
  sort_selection_card(list, units);
  EXPECT_EQ(list, (std::vector<Index>{0, 2, 1, 7, 99}));
}

// The result keeps the order of the selection instead of sorting it: {3, 5, 1, 0, 2} filtered for
// kind 14 gives 5, 0, 2. Units outside the list are not looked for, so unit 3 of kind 12 does not
// turn up for {1, 4}.
TEST(KeepSelectedOfKind, KeepsTheKindInOrderBuildingsIncluded) {
  const auto units = units_of({14, 0, 14, 12, 0, 14});
  struct Case {
    const char* what;
    std::vector<Index> list;
    UnitKind kind;
    std::vector<Index> want;
  };
  const std::vector<Case> cases = {
      {"every selected tower, nothing else", {3, 5, 1, 0, 2}, 14, {5, 0, 2}},
      {"a selection of only that kind stays unchanged", {4, 1}, 0, {4, 1}},
      {"indices outside the table are dropped", {1, 40, 4}, 0, {1, 4}},
      {"no unit of the kind", {1, 4}, 12, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(keep_selected_of_kind(c.list, units, c.kind), c.want) << c.what;
}

}  // namespace
}  // namespace brunvalder::ui
