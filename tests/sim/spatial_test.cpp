// The position lookups of target search, look-ahead avoidance and separation
// must give exactly what the plain scans over every unit give.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "sim/combat.h"
#include "sim/digest.h"
#include "sim/rng.h"
#include "sim/tick_phases.h"
#include "sim/unit_grid.h"
#include "sim_fixture.h"

using namespace brunvalder;
using namespace brunvalder::test;

namespace {

// A crowded random scene: six players in three teams, every kind, some dead
// or docked units, units on shared spots (equal scores), units beyond the
// map edge, and poison swamps.
Sim random_scene(uint64_t seed, int count) {
  // The generator is shared by the whole program. Seeding it here makes the scene repeatable, and
  // also fixes the numbers a test draws afterwards.
  rng_seed(seed);
  // Each pair is faction, then team. Each team has two players of different factions, so a lookup
  // that told friend from foe by faction or by owner would give wrong targets.
  Sim s = scene({{0, 0}, {1, 1}, {2, 2}, {0, 1}, {1, 2}, {2, 0}});
  s.half_size = 300.0f;
  for (int k = 0; k < 3; ++k)
    s.swamps.push_back({rng_draw() * 400 - 200, rng_draw() * 400 - 200, 10 + 30 * rng_draw()});
  for (int i = 0; i < count; ++i) {
    // The modulo keeps the index valid if the product is rounded up to 6.
    const Index p = static_cast<Index>(rng_draw() * 6) % 6;
    const UnitKind k = static_cast<UnitKind>(rng_draw() * 21) % 21;
    float x = rng_draw() * 660 - 330, z = rng_draw() * 660 - 330;
    // The list holds i units at this point, so the draw below picks one that exists. Equal
    // distances force both searches to break ties in the same way.
    if (i > 10 && rng_draw() < 0.1f) {  // on the spot of an earlier unit
      const Unit& o = s.units[static_cast<size_t>(rng_draw() * i) % i];
      x = o.x;
      z = o.z;
    }
    const Index u =
        is_building(k) ? building(s, p, k, x, z, rng_draw() < 0.8f) : unit(s, p, k, x, z);
    Unit& r = s.units[u];
    // Dead units stay in the list, so indexes do not shift and the searches have to skip them.
    if (rng_draw() < 0.08f) r.alive = 0;
    if (rng_draw() < 0.05f) r.docked = 1;
    if (rng_draw() < 0.15f) r.damage = 0.0f;
    r.velocity = {rng_draw() * 24 - 12, rng_draw() * 24 - 12};
  }
  return s;
}

// Takes each unit as seeker, the dead and docked ones too. The reaches run from 0 to 900, more
// than the map's diagonal of about 849, so the indexed search is also tried where it can leave
// nothing out. A failed ASSERT leaves only this helper; the calling test goes on.
void expect_same_targets(const Sim& s, const TargetIndex& index) {
  for (const Unit& seeker : s.units)
    for (float reach : {0.0f, 3.0f, 25.0f, 72.0f, 150.0f, 900.0f})
      ASSERT_EQ(find_target_near(s, index, seeker, reach), find_target(s, seeker, reach))
          << "seeker at " << seeker.x << "," << seeker.z << " reach " << reach;
}

}  // namespace

TEST(Spatial, TargetSearchMatchesTheScanOnRandomScenes) {
  for (uint64_t seed = 1; seed <= 12; ++seed) {
    Sim s = random_scene(seed, 300);
    // The index stores positions as they are now. After a unit moves, update() has to be called
    // for it, or the search would look in its old place.
    TargetIndex index(s);
    expect_same_targets(s, index);
    // Units move and new ones appear, as during the unit loop.
    for (int m = 0; m < 80; ++m) {
      const Index i = static_cast<Index>(rng_draw() * 300) % 300;
      s.units[i].x += rng_draw() * 60 - 30;
      s.units[i].z += rng_draw() * 60 - 30;
      index.update(i, s.units[i]);
    }
    for (int a = 0; a < 20; ++a) {
      // These units did not exist when the index was built, so update() must also accept indexes
      // past its first size.
      const Index i = unit(s, static_cast<Index>(a % 6), kind::Capital, rng_draw() * 500 - 250,
                           rng_draw() * 500 - 250);
      index.update(i, s.units[i]);
    }
    expect_same_targets(s, index);
  }
}

TEST(Spatial, TargetSearchMatchesTheScanWithNonFinitePositions) {
  Sim s = random_scene(99, 200);
  // NaN and infinity belong to no cell, and comparisons with NaN are false. The index must still
  // treat such units just as the plain scan does.
  s.units[3].x = std::numeric_limits<float>::quiet_NaN();
  s.units[7].z = std::numeric_limits<float>::infinity();
  s.units[9].x = -std::numeric_limits<float>::infinity();
  TargetIndex index(s);
  expect_same_targets(s, index);
}

TEST(Spatial, AvoidanceAndSeparationMatchTheScan) {
  for (uint64_t seed = 1; seed <= 8; ++seed) {
    Sim a = random_scene(seed, 400);
    for (int i = 0; i < 40; ++i)
      a.nodes.push_back({rng_draw() * 500 - 250, rng_draw() * 500 - 250});
    // Copied after the nodes are added, so both modes start from the same state. Each copy then
    // runs avoidance before separation, which works on what avoidance left.
    Sim b = a;
    lookahead_avoidance(a, SearchMode::Auto);
    lookahead_avoidance(b, SearchMode::Scan);
    separate_units(a, SearchMode::Auto);
    separate_units(b, SearchMode::Scan);
    for (size_t i = 0; i < a.units.size(); ++i) {
      const Unit& u = a.units[i];
      const Unit& v = b.units[i];
      // Comparing bits is stricter than ==: it tells 0.0 from -0.0, so even a different order of
      // additions can show up.
      ASSERT_EQ(std::bit_cast<uint32_t>(u.push_velocity.x),
                std::bit_cast<uint32_t>(v.push_velocity.x))
          << i;
      ASSERT_EQ(std::bit_cast<uint32_t>(u.push_velocity.z),
                std::bit_cast<uint32_t>(v.push_velocity.z))
          << i;
      ASSERT_EQ(u.push_hold, v.push_hold) << i;
      ASSERT_EQ(u.hover_offset, v.hover_offset) << i;
      ASSERT_EQ(std::bit_cast<uint32_t>(u.x), std::bit_cast<uint32_t>(v.x)) << i;
      ASSERT_EQ(std::bit_cast<uint32_t>(u.z), std::bit_cast<uint32_t>(v.z)) << i;
    }
  }
}

TEST(Spatial, DenseCrowdsSeparateAsTheScanDoes) {
  // Many units pressed into a small circle: units are pushed more than once
  // per turn, so the neighbour lists must be gathered again.
  rng_seed(5);
  Sim a = scene({{}, {1, 1}});
  for (int i = 0; i < 300; ++i) {
    // The square root spreads the units evenly over the circle's area; without it they would crowd
    // at the centre.
    const float r = 12.0f * std::sqrt(rng_draw()), t = 6.2831855f * rng_draw();
    const Index u = unit(a, static_cast<Index>(i % 2), i % 7 == 0 ? kind::Carrier : kind::Fighter,
                         r * std::cos(t), r * std::sin(t));
    a.units[u].velocity = {rng_draw() * 4 - 2, rng_draw() * 4 - 2};
  }
  Sim b = a;
  // Each turn starts from the positions the last one left, so a small difference has five turns to
  // grow. The digest then compares the whole match at once.
  for (int k = 0; k < 5; ++k) {
    separate_units(a, SearchMode::Auto);
    separate_units(b, SearchMode::Scan);
  }
  EXPECT_EQ(match_digest(a), match_digest(b));
}

TEST(Spatial, WholeTicksMatchTheScan) {
  for (uint64_t seed : {3u, 4u}) {
    Sim a = random_scene(seed, 400);
    Sim b = a;
    // Seeded again before each run, because ticks may draw from the shared generator; otherwise
    // the second run would go on with other numbers and differ for that reason alone.
    rng_seed(seed);
    for (int k = 0; k < 60; ++k) tick_with(a, 0.05f, SearchMode::Auto);
    rng_seed(seed);
    for (int k = 0; k < 60; ++k) tick_with(b, 0.05f, SearchMode::Scan);
    EXPECT_EQ(match_digest(a), match_digest(b)) << seed;
    // Shows that shots were fired in these 3 s, so the equal digests cover combat as well.
    EXPECT_GT(a.next_projectile_id, 0u);
  }
}

TEST(Spatial, GridGathersEveryUnitInABoxAfterMovesAndNothingFarAway) {
  rng_seed(17);
  UnitGrid grid(300.0f, 8.0f);
  std::vector<Vec2> at(500);
  for (Index i = 0; i < at.size(); ++i) {
    at[i] = {rng_draw() * 700 - 350, rng_draw() * 700 - 350};  // some beyond the edge
    grid.insert(i, at[i].x, at[i].z);
  }
  at[7] = {std::numeric_limits<float>::quiet_NaN(), 0};
  // Unit 7 was already inserted at a finite place. This second insert has to replace that entry,
  // since a box that listed it twice would fail the check below.
  grid.insert(7, at[7].x, at[7].z);
  for (int round = 0; round < 4; ++round) {
    for (Index i = 0; i < at.size(); i += 3) {  // moves within and across cells
      if (i == 7) continue;
      at[i].x += rng_draw() * 40 - 20;
      at[i].z += rng_draw() * 40 - 20;
      grid.move(i, at[i].x, at[i].z);
    }
    for (int q = 0; q < 50; ++q) {
      const float x0 = rng_draw() * 600 - 300, z0 = rng_draw() * 600 - 300;
      const float x1 = x0 + rng_draw() * 80, z1 = z0 + rng_draw() * 30;
      std::vector<Index> got;
      ASSERT_TRUE(grid.gather_box(x0, z0, x1, z1, got));
      // The grid promises no order, while the duplicate check and the binary search both need a
      // sorted list.
      std::sort(got.begin(), got.end());
      ASSERT_TRUE(std::adjacent_find(got.begin(), got.end()) == got.end()) << "listed twice";
      for (Index i = 0; i < at.size(); ++i) {
        const bool inside = at[i].x >= x0 && at[i].x <= x1 && at[i].z >= z0 && at[i].z <= z1;
        // Within a cell of the box, both taken onto the map.
        auto near_axis = [](float v, float lo, float hi) {
          // Points past the edge count as lying on it. For a box from 295 to 310, a point at 340
          // becomes 300 and the limits become 287 and 308, so it may be listed though it is 30
          // away.
          v = std::clamp(v, -300.0f, 300.0f);
          return v >= std::clamp(lo, -300.0f, 300.0f) - 8.0f &&
                 v <= std::clamp(hi, -300.0f, 300.0f) + 8.0f;
        };
        const bool near = near_axis(at[i].x, x0, x1) && near_axis(at[i].z, z0, z1);
        const bool listed = std::binary_search(got.begin(), got.end(), i);
        // A box may list too many units but must not miss one. Unit 7 has no place, so it has to
        // appear in each box, and callers must test distances themselves.
        if (inside || i == 7) {
          EXPECT_TRUE(listed) << i;
        }
        if (listed && i != 7) {
          EXPECT_TRUE(near) << i << " is far from the box";
        }
      }
    }
  }
  std::vector<Index> none;
  // With a centre that is not finite there is no box to search: the call returns false and leaves
  // the list untouched.
  EXPECT_FALSE(grid.gather(std::numeric_limits<float>::infinity(), 0, 5, none));
  EXPECT_TRUE(none.empty());
}

TEST(Spatial, FixedGridVisitsEveryPointInABoxOnceAndNothingFarAway) {
  rng_seed(23);
  std::vector<Vec2> at(600);
  for (Vec2& p : at) p = {rng_draw() * 700 - 350, rng_draw() * 700 - 350};
  at[11] = {0, std::numeric_limits<float>::infinity()};
  FixedGrid grid(300.0f, 8.0f);
  // The grid asks for positions by number through this callback. Point 11 fits no cell and is kept
  // apart as a loose one.
  grid.build(at.size(), [&](size_t k) { return at[k]; });
  EXPECT_TRUE(grid.has_loose());
  for (int q = 0; q < 200; ++q) {
    const float x0 = rng_draw() * 600 - 300, z0 = rng_draw() * 600 - 300;
    const float x1 = x0 + rng_draw() * 60, z1 = z0 + rng_draw() * 60;
    std::vector<Index> got;
    ASSERT_TRUE(grid.visit_box(x0, z0, x1, z1, [&](size_t k) { got.push_back(k); }));
    // Checked before sorting, which would destroy the order of the visits.
    ASSERT_EQ(got.back(), 11u) << "the point off the map comes last";
    std::sort(got.begin(), got.end());
    ASSERT_TRUE(std::adjacent_find(got.begin(), got.end()) == got.end()) << "visited twice";
    for (Index i = 0; i < at.size(); ++i) {
      if (i == 11) continue;
      const bool inside = at[i].x >= x0 && at[i].x <= x1 && at[i].z >= z0 && at[i].z <= z1;
      const bool listed = std::binary_search(got.begin(), got.end(), i);
      auto near_axis = [](float v, float lo, float hi) {
        v = std::clamp(v, -300.0f, 300.0f);
        return v >= std::clamp(lo, -300.0f, 300.0f) - 8.0f &&
               v <= std::clamp(hi, -300.0f, 300.0f) + 8.0f;
      };
      if (inside) {
        EXPECT_TRUE(listed) << i;
      }
      if (listed) {
        EXPECT_TRUE(near_axis(at[i].x, x0, x1) && near_axis(at[i].z, z0, z1)) << i;
      }
    }
  }
  // Rebuilt with fewer points, nothing of the old contents is left.
  grid.build(3, [&](size_t k) { return at[k]; });
  // The sum is 3 only if points 0, 1 and 2 are visited once each; one leftover point would add
  // 100. The box reaches past the points' range of 350.
  size_t n = 0;
  grid.visit_box(-400, -400, 400, 400, [&](size_t k) { n += k < 3 ? 1 : 100; });
  EXPECT_EQ(n, 3u);
  EXPECT_FALSE(grid.has_loose());
  EXPECT_FALSE(grid.visit_box(0, 0, std::numeric_limits<float>::quiet_NaN(), 1, [](size_t) {}));
}

TEST(Spatial, ACarryingWorkerFindsARefineryFinishedEarlierInTheSameTick) {
  Sim a = scene({{faction::Orks}});
  a.half_size = 300.0f;
  for (int i = 0; i < 70; ++i) unit(a, 0, kind::Fighter, -200.0f + 3.0f * (i % 10), 200.0f + 3.0f * (i / 10));
  building(a, 0, kind::Hq, -100, -100);
  // The site finishes in this tick, before the worker's turn.
  const Index site = building(a, 0, kind::Refinery, 50, 0, false);
  a.units[site].build_progress = 0.9999f;
  ResourceNode well;
  well.x = 70;
  well.size = 5.0f;
  well.amount = 500.0f;
  well.type = node_type::Oil;
  a.nodes.push_back(well);
  const Index w = unit(a, 0, kind::Worker, 60, 0);
  a.units[w].order = OrderGather{0, 0.0f, 2};
  a.units[w].carried = 6.0f;
  a.units[w].carried_type = node_type::Oil;
  Sim b = a;
  tick_with(a, 0.05f, SearchMode::Auto);
  tick_with(b, 0.05f, SearchMode::Scan);
  EXPECT_TRUE(a.units[site].complete);
  // The worker keeps gathering only if a place to drop its oil was found.
  EXPECT_EQ(a.units[w].order.index(), order::Gather) << "no drop building found";
  EXPECT_EQ(match_digest(a), match_digest(b));
}

TEST(Spatial, AvoidanceAndSeparationMatchTheScanWithNonFinitePositions) {
  for (uint64_t seed = 20; seed <= 23; ++seed) {
    Sim a = random_scene(seed, 300);
    a.units[5].x = std::numeric_limits<float>::quiet_NaN();
    a.units[9].z = std::numeric_limits<float>::infinity();
    a.units[14].velocity = {std::numeric_limits<float>::infinity(), 1.0f};
    a.units[20].velocity.x = std::numeric_limits<float>::quiet_NaN();
    ResourceNode odd;
    odd.x = std::numeric_limits<float>::quiet_NaN();
    odd.size = 4.0f;
    a.nodes.push_back(odd);
    Sim b = a;
    lookahead_avoidance(a, SearchMode::Auto);
    lookahead_avoidance(b, SearchMode::Scan);
    separate_units(a, SearchMode::Auto);
    separate_units(b, SearchMode::Scan);
    // NaN is not equal to itself, so a plain comparison would fail even where both modes agree;
    // the bits can match.
    for (size_t i = 0; i < a.units.size(); ++i) {
      const Unit& u = a.units[i];
      const Unit& v = b.units[i];
      for (auto [p, q] : {std::pair{u.x, v.x}, {u.z, v.z}, {u.push_velocity.x, v.push_velocity.x},
                          {u.push_velocity.z, v.push_velocity.z}, {u.hover_offset, v.hover_offset}})
        ASSERT_EQ(std::bit_cast<uint32_t>(p), std::bit_cast<uint32_t>(q)) << seed << " unit " << i;
    }
  }
}

TEST(Spatial, SeparationOfAUnitPushedToANonFinitePlaceReachesEveryLaterUnitItMeets) {
  // A Fighter meets a gathering worker at a non-finite place and is pushed
  // there too; from then on it acts on every later mover it looks at, also
  // one too far off to touch it before: the second worker, which the first
  // one leaves alone (two gathering workers never push each other).
  Sim s = scene({{0, 0}, {1, 1}});
  s.half_size = 300.0f;
  // This crowd stands at least 150 away from the three units below and plays no part in their
  // pushes.
  for (int i = 0; i < 70; ++i)
    unit(s, 0, i == 0 ? kind::Cruiser : kind::Fighter, -250.0f + 20.0f * (i % 10),
         150.0f + 20.0f * static_cast<float>(i / 10));
  // The order of creation matters: the Fighter has to meet the lost worker first and become
  // non-finite itself before it looks at the far one, 7 away.
  const Index a = unit(s, 0, kind::Fighter, 0.0f, 0.0f);
  const Index lost = unit(s, 1, kind::Worker, std::numeric_limits<float>::quiet_NaN(), 0.0f);
  const Index far = unit(s, 1, kind::Worker, 7.0f, 0.0f);
  s.units[lost].order = OrderGather{};
  s.units[far].order = OrderGather{};
  for (SearchMode mode : {SearchMode::Auto, SearchMode::Scan}) {
    // A fresh copy for each mode, since separation moves the units.
    Sim t = s;
    separate_units(t, mode);
    EXPECT_TRUE(std::isnan(t.units[a].x)) << static_cast<int>(mode);
    EXPECT_TRUE(std::isnan(t.units[far].x)) << static_cast<int>(mode);
  }
}
