// Distance fields, the ring search for free cells and the path cache.
#include <cstdint>
#include <gtest/gtest.h>

#include "nav/nav.h"

using namespace brunvalder;

namespace {

// A free grid of the given side on a map whose cells are 5 wide.
Sim grid_sim(uint64_t side) {
  Sim s;
  s.nav_side = side;
  s.nav_cell_size = 5.0f;
  s.nav_origin = 2.5f * static_cast<float>(side);
  s.nav_cells.assign(side * side, 0);
  s.barriers.push_back({1e4f, 1e4f, 1e4f, 1e4f, 1});  // far away: keeps routing on
  return s;
}

uint64_t cell(const Sim& s, uint64_t row, uint64_t col) { return row * s.nav_side + col; }

// Relaxes every free cell from its neighbours until nothing changes: the
// fixed point the lazy search must reach for every cell it settles.
std::vector<float> relaxed_field(const Sim& s, uint64_t target) {
  const int64_t n = static_cast<int64_t>(s.nav_side);
  std::vector<float> d(n * n, kUnreached);
  d[target] = 0;
  auto blocked = [&](int64_t r, int64_t c) { return s.nav_cells[r * n + c] != 0; };
  for (bool changed = true; changed;) {
    changed = false;
    for (int64_t r = 0; r < n; ++r)
      for (int64_t c = 0; c < n; ++c) {
        if (blocked(r, c) || r * n + c == static_cast<int64_t>(target)) continue;
        float best = d[r * n + c];
        for (int dr = -1; dr <= 1; ++dr)
          for (int dc = -1; dc <= 1; ++dc) {
            const int64_t pr = r + dr, pc = c + dc;
            if ((dr == 0 && dc == 0) || pr < 0 || pr >= n || pc < 0 || pc >= n) continue;
            if (d[pr * n + pc] == kUnreached) continue;
            if (pr * n + pc != static_cast<int64_t>(target) && blocked(pr, pc)) continue;
            if (dr != 0 && dc != 0 && (blocked(r, pc) || blocked(pr, c))) continue;
            const float e = d[pr * n + pc] + (dr != 0 && dc != 0 ? 1.4142f : 1.0f);
            if (e < best) best = e;
          }
        if (best < d[r * n + c]) {
          d[r * n + c] = best;
          changed = true;
        }
      }
  }
  return d;
}

// A deterministic scatter of blocked cells plus a wall with one gap.
Sim maze_sim(uint64_t side, uint32_t seed) {
  Sim s = grid_sim(side);
  uint32_t x = seed;
  for (auto& c : s.nav_cells) {
    x = x * 1664525u + 1013904223u;
    c = (x >> 24) < 60 ? 1 : 0;
  }
  for (uint64_t col = 0; col < side; ++col)
    if (col != side / 3) s.nav_cells[cell(s, side / 2, col)] = 1;
  return s;
}

}  // namespace

TEST(DistanceField, StepCosts) {
  Sim s = grid_sim(10);
  DistanceField f = make_field(10, cell(s, 4, 4));
  expand_field(f, s.nav_cells, 10, cell(s, 0, 0));
  EXPECT_EQ(f.distance[cell(s, 4, 4)], 0.0f);
  EXPECT_EQ(f.distance[cell(s, 4, 5)], 1.0f);
  EXPECT_EQ(f.distance[cell(s, 3, 4)], 1.0f);
  EXPECT_EQ(f.distance[cell(s, 5, 5)], 1.4142f);
  EXPECT_EQ(f.distance[cell(s, 2, 2)], 1.4142f + 1.4142f);
  EXPECT_EQ(f.distance[cell(s, 4, 7)], 3.0f);
  EXPECT_EQ(f.distance[cell(s, 0, 0)], ((1.4142f + 1.4142f) + 1.4142f) + 1.4142f);
  EXPECT_EQ(f.settled[cell(s, 0, 0)], 1);
}

TEST(DistanceField, SettledCellsMatchTheRelaxedField) {
  for (uint32_t seed : {1u, 2u, 3u, 4u}) {
    SCOPED_TRACE(seed);
    Sim s = maze_sim(40, seed);
    const uint64_t target = cell(s, 35, 20);
    const std::vector<float> want = relaxed_field(s, target);

    // Lazily, a few cells at a time: settled cells are final, and so is every
    // cell cheaper than the asked one (what a descent from it reads).
    DistanceField f = make_field(40, target);
    for (uint64_t q : {cell(s, 30, 20), cell(s, 36, 21), cell(s, 5, 5), cell(s, 0, 39)}) {
      expand_field(f, s.nav_cells, 40, q);
      if (want[q] == kUnreached) continue;
      ASSERT_EQ(f.settled[q], 1);
      for (uint64_t k = 0; k < 1600; ++k) {
        if (f.settled[k] || want[k] < want[q] || f.distance[k] < f.distance[q]) {
          ASSERT_EQ(f.distance[k], want[k]) << k;
        }
        ASSERT_GE(f.distance[k], want[k]) << k;
      }
    }
    DistanceField full = make_field(40, target);
    s.nav_cells[cell(s, 0, 0)] = 1;
    expand_field(full, s.nav_cells, 40, cell(s, 0, 0));  // blocked: runs dry
    s.nav_cells[cell(s, 0, 0)] = 0;
    EXPECT_TRUE(full.open.empty());
    for (uint64_t k = 1; k < 1600; ++k) EXPECT_EQ(full.distance[k], want[k]) << k;
  }
}

TEST(DistanceField, EveryTargetOfSmallGridsGivesTheRelaxedField) {
  // Grids of side 1 to 6 put every cell at or next to an edge, where the
  // search may not read past the grid's ends.
  for (uint64_t side = 1; side <= 6; ++side)
    for (uint32_t seed : {0u, 5u}) {
      Sim s = seed == 0 ? grid_sim(side) : maze_sim(side, seed);
      const uint64_t cells = side * side;
      for (uint64_t target = 0; target < cells; ++target) {
        SCOPED_TRACE(testing::Message() << "side " << side << " seed " << seed << " target "
                                        << target);
        const std::vector<float> want = relaxed_field(s, target);
        DistanceField f = make_field(side, target);
        for (uint64_t q = cells; q-- > 0;) expand_field(f, s.nav_cells, side, q);
        EXPECT_EQ(f.distance, want);
      }
    }
}

TEST(DistanceField, LazyExpansionStopsAtTheAskedCell) {
  Sim s = grid_sim(40);
  DistanceField f = make_field(40, cell(s, 20, 20));
  expand_field(f, s.nav_cells, 40, cell(s, 20, 22));
  EXPECT_EQ(f.settled[cell(s, 20, 22)], 1);
  EXPECT_EQ(f.settled[cell(s, 0, 0)], 0);
  EXPECT_FALSE(f.open.empty());
  const size_t open = f.open.size();
  expand_field(f, s.nav_cells, 40, cell(s, 20, 21));  // already settled
  EXPECT_EQ(f.open.size(), open);
}

TEST(DistanceField, NoCornerCutting) {
  // Target at (0, 0); (0, 1) and (1, 0) blocked: (1, 1) touches it only at a corner.
  Sim s = grid_sim(3);
  s.nav_cells[cell(s, 0, 1)] = 1;
  s.nav_cells[cell(s, 1, 0)] = 1;
  DistanceField f = make_field(3, cell(s, 0, 0));
  expand_field(f, s.nav_cells, 3, cell(s, 1, 1));
  EXPECT_EQ(f.distance[cell(s, 1, 1)], kUnreached);
  EXPECT_EQ(f.settled[cell(s, 1, 1)], 0);
  EXPECT_TRUE(f.open.empty());

  // A wall corner in the open: the diagonal past it costs two straight steps.
  Sim t = grid_sim(5);
  t.nav_cells[cell(t, 2, 3)] = 1;
  DistanceField g = make_field(5, cell(t, 2, 2));
  expand_field(g, t.nav_cells, 5, cell(t, 0, 4));
  EXPECT_EQ(g.distance[cell(t, 3, 3)], 2.0f);
  EXPECT_EQ(g.distance[cell(t, 1, 3)], 2.0f);
  EXPECT_EQ(g.distance[cell(t, 2, 3)], kUnreached);
}

TEST(DistanceField, MoveMasksLeaveOutEdgesBlockedCellsAndCorners) {
  // Bits in the search's order: (+1, 0), (-1, 0), (0, +1), (0, -1), (+1, +1),
  // (+1, -1), (-1, +1), (-1, -1) as (column, row).
  struct Case {
    const char* name;
    std::vector<std::pair<uint64_t, uint64_t>> blocked;
    uint64_t row, col;
    uint8_t mask;
  };
  const Case cases[] = {
      {"open centre", {}, 1, 1, 0xFF},
      {"top left corner", {}, 0, 0, 0b00010101},
      {"bottom right corner", {}, 2, 2, 0b10001010},
      {"right edge", {}, 1, 2, 0b11001110},
      {"cell above blocked: its step and both diagonals past it", {{0, 1}}, 1, 1, 0b01010111},
      {"a blocked cell still leaves", {{1, 1}}, 1, 1, 0xFF},
      {"diagonal neighbour blocked", {{2, 2}}, 1, 1, 0b11101111},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Sim s = grid_sim(3);
    for (auto [r, col] : c.blocked) s.nav_cells[cell(s, r, col)] = 1;
    const NavMoves moves = nav_moves(s.nav_cells, 3);
    ASSERT_EQ(moves.mask.size(), 9u);
    EXPECT_EQ(moves.mask[cell(s, c.row, c.col)], c.mask);
  }
  EXPECT_TRUE(nav_moves(std::vector<uint8_t>(8, 0), 3).mask.empty()) << "sizes disagree";
}

TEST(DistanceField, TheTerrainBuildKeepsTheMoveMasksOfItsGrid) {
  maps::MapDef m;
  m.half_size = 300;
  m.walls = {{-200, 40, 150, 40, 12}, {0, -250, 0, -50, 9}};
  m.water = {{120, -120, 120, -120, 35}};
  Sim s;
  build_terrain(s, m);
  ASSERT_GT(s.nav_side, 0u);
  EXPECT_EQ(s.nav_moves.mask, nav_moves(s.nav_cells, s.nav_side).mask);

  // The Sim's search on those masks settles what the plain grid search does.
  const uint64_t target = cell(s, 10, 10), q = cell(s, s.nav_side - 5, s.nav_side - 8);
  s.path_cache.push_back(make_field(s.nav_side, target));
  expand_field(s, q);
  DistanceField plain = make_field(s.nav_side, target);
  expand_field(plain, s.nav_cells, s.nav_side, q);
  EXPECT_EQ(s.path_cache.front().distance, plain.distance);
  EXPECT_EQ(s.path_cache.front().settled, plain.settled);
}

TEST(DistanceField, BlockedTargetIsStillTheSource) {
  Sim s = grid_sim(5);
  s.nav_cells[cell(s, 2, 2)] = 1;
  DistanceField f = make_field(5, cell(s, 2, 2));
  expand_field(f, s.nav_cells, 5, cell(s, 0, 0));
  EXPECT_EQ(f.distance[cell(s, 2, 3)], 1.0f);
  EXPECT_EQ(f.distance[cell(s, 1, 1)], 1.4142f);
  EXPECT_EQ(f.distance[cell(s, 0, 0)], 1.4142f + 1.4142f);
}

TEST(DistanceField, BadCallsAreIgnored) {
  Sim s = grid_sim(5);
  expand_field(s, 3);  // empty cache
  DistanceField f = make_field(5, 0);
  expand_field(f, s.nav_cells, 5, 25);  // outside the grid
  EXPECT_EQ(f.open.size(), 1u);
  expand_field(f, s.nav_cells, 6, 3);  // field of another size
  EXPECT_EQ(f.open.size(), 1u);
}

TEST(RingSearch, FindsTheFirstFreeCellRingByRing) {
  struct Case {
    const char* name;
    std::vector<std::pair<uint64_t, uint64_t>> blocked;
    uint64_t row, col;                      // start
    std::optional<std::pair<uint64_t, uint64_t>> found;
  };
  std::vector<std::pair<uint64_t, uint64_t>> ring1_but_two;
  for (uint64_t r = 9; r <= 11; ++r)
    for (uint64_t c = 9; c <= 11; ++c)
      if (!(r == 10 && c == 11) && !(r == 11 && c == 9)) ring1_but_two.push_back({r, c});
  std::vector<std::pair<uint64_t, uint64_t>> block3;
  for (uint64_t r = 9; r <= 11; ++r)
    for (uint64_t c = 9; c <= 11; ++c) block3.push_back({r, c});
  const Case cases[] = {
      {"only the target blocked", {{10, 10}}, 10, 10, std::pair<uint64_t, uint64_t>{9, 9}},
      {"side cells before the bottom row", ring1_but_two, 10, 10,
       std::pair<uint64_t, uint64_t>{10, 11}},
      {"second ring, top left", block3, 10, 10, std::pair<uint64_t, uint64_t>{8, 8}},
      {"corner start skips cells outside", {{0, 0}, {1, 1}}, 0, 0,
       std::pair<uint64_t, uint64_t>{0, 1}},
      {"bottom right corner", {{19, 19}, {18, 18}, {18, 19}}, 19, 19,
       std::pair<uint64_t, uint64_t>{19, 18}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Sim s = grid_sim(20);
    for (auto [r, col] : c.blocked) s.nav_cells[cell(s, r, col)] = 1;
    const auto got = nearest_free_cell(s, cell(s, c.row, c.col));
    ASSERT_EQ(got.has_value(), c.found.has_value());
    if (got) {
      EXPECT_EQ(*got, cell(s, c.found->first, c.found->second));
    }
  }
}

TEST(RingSearch, NothingFreeOrTooSmall) {
  Sim s = grid_sim(20);
  s.nav_cells.assign(400, 1);
  EXPECT_FALSE(nearest_free_cell(s, cell(s, 3, 17)).has_value());
  s.nav_cells[cell(s, 19, 0)] = 0;  // the far corner is the last ring
  EXPECT_EQ(nearest_free_cell(s, cell(s, 0, 19)), cell(s, 19, 0));
  Sim one = grid_sim(1);
  one.nav_cells[0] = 1;
  EXPECT_FALSE(nearest_free_cell(one, 0).has_value());
  EXPECT_FALSE(nearest_free_cell(s, 400).has_value());
}

TEST(PathCache, MostRecentlyUsedFirstAndBoundedTo24) {
  Sim s = grid_sim(30);
  for (uint64_t t = 0; t < 24; ++t) path_field(s, t);
  ASSERT_EQ(s.path_cache.size(), 24u);
  EXPECT_EQ(s.path_cache.front().target, 23u);
  EXPECT_EQ(s.path_cache.back().target, 0u);

  // A hit moves its field to the front, the others keep their order.
  expand_field(path_field(s, 5), s.nav_cells, 30, 100);
  EXPECT_EQ(s.path_cache.front().target, 5u);
  EXPECT_EQ(s.path_cache[1].target, 23u);
  EXPECT_EQ(s.path_cache.back().target, 0u);
  EXPECT_EQ(s.path_cache.size(), 24u);

  // The 25th distinct target drops the one used longest ago (0).
  path_field(s, 24);
  ASSERT_EQ(s.path_cache.size(), 24u);
  EXPECT_EQ(s.path_cache.front().target, 24u);
  EXPECT_EQ(s.path_cache.back().target, 1u);
  for (const auto& f : s.path_cache) EXPECT_NE(f.target, 0u);

  // The expansion done for target 5 is kept.
  EXPECT_EQ(path_field(s, 5).settled[100], 1);
}

TEST(PathCache, AFieldTakingOverADroppedOnesRoomStartsFresh) {
  // Every cached field expanded a long way, so the dropped one leaves full
  // buffers behind; the new field must look exactly like a new one.
  Sim s = maze_sim(30, 7);
  for (uint64_t t = 0; t < 24; ++t) expand_field(path_field(s, 40 + t), s.nav_cells, 30, 899);
  const DistanceField& f = path_field(s, 100);
  const DistanceField want = make_field(30, 100);
  ASSERT_EQ(s.path_cache.size(), 24u);
  EXPECT_EQ(f.target, 100u);
  EXPECT_EQ(f.distance, want.distance);
  EXPECT_EQ(f.settled, want.settled);
  EXPECT_EQ(f.open.size(), 1u);
  EXPECT_EQ(f.open.lowest, 0u);
  // It expands like a new field too.
  DistanceField again = make_field(30, 100);
  expand_field(s, 899);
  expand_field(again, s.nav_cells, 30, 899);
  EXPECT_EQ(s.path_cache.front().distance, again.distance);
  EXPECT_EQ(s.path_cache.front().settled, again.settled);
  EXPECT_EQ(s.path_cache.front().open.size(), again.open.size());
}
