// Construction: the Depot rule, the Yard, Turret and Refinery rules,
// ai_build's placement around the base, the Refinery beside a well and the
// expansion to a free gold field.
#include <gtest/gtest.h>

#include <cmath>

#include "ai/rules.h"
#include "ai_fixture.h"
#include "sim/rng.h"
#include "sim/tables.h"

using namespace brunvalder;
using namespace brunvalder::test;

namespace {

// The state of the generator after n more draws from `state`.
uint64_t after_draws(uint64_t state, int n) {
  const uint64_t keep = rng_state();
  rng_seed(state);
  for (int i = 0; i < n; ++i) rng_draw();
  const uint64_t out = rng_state();
  rng_seed(keep);
  return out;
}

AiSettings quiet_settings() {
  AiSettings a;
  a.defend = 0;
  a.expand = 0;
  return a;
}

}  // namespace

TEST(DepotRule, OrdersADepotWhenSupplyRunsShort) {
  struct Case {
    int32_t used, cap;
    int yards;           // complete Yards
    int sites;           // unfinished Depots
    int orders;          // prepaid Depot orders already given
    size_t new_orders;   // Depot orders this step adds
  };
  const Case cases[] = {
      {8, 12, 0, 0, 0, 1},    // 8 + 0 + 4 >= 12
      {7, 12, 0, 0, 0, 0},    // 11 < 12
      {8, 12, 0, 1, 0, 0},    // one under way is enough with fewer than two Yards
      {8, 12, 0, 0, 1, 0},    // a prepaid order counts as under way
      {8, 12, 2, 1, 0, 1},    // two may be under way with two Yards
      {8, 12, 2, 1, 1, 0},
      {10, 20, 2, 0, 0, 1},   // 10 + 6 + 4 >= 20
      {10, 20, 1, 0, 0, 0},   // 10 + 3 + 4 < 20
      {199, 200, 0, 0, 0, 0}, // the cap is at its maximum
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.used << "/" << c.cap << " yards " << c.yards << " sites "
                                    << c.sites << " orders " << c.orders);
    Sim s = ai_scene({{}});
    s.ai_settings = quiet_settings();
    s.players[0].gold = 1000.0f;
    s.players[0].supply_used = c.used;
    s.players[0].supply_cap = c.cap;
    building(s, 0, kind::Hq, 0, 0);
    for (int i = 0; i < c.yards; ++i) building(s, 0, kind::Yard, -200.0f + 40.0f * i, 200);
    for (int i = 0; i < c.sites; ++i) building(s, 0, kind::Depot, 200.0f, -200.0f + 30.0f * i, false);
    for (int i = 0; i < 5; ++i) unit(s, 0, kind::Worker, -20.0f, 4.0f * i);
    for (int i = 0; i < c.orders; ++i) {
      const Index w = unit(s, 0, kind::Worker, 100, 100);
      s.units[w].order = OrderBuild{std::nullopt, 150.0f, 150.0f + 30.0f * i, 100, kind::Depot};
    }
    think(s);
    EXPECT_EQ(build_orders(s, kind::Depot).size(), c.orders + c.new_orders);
  }
}

TEST(YardRules, BothRulesCanOrderInTheSameStep) {
  struct Case {
    float time;
    int workers;
    float gold;
    size_t yards;
  };
  // (A Worker for 50 is queued first.)
  for (const Case& c : {Case{100, 8, 1000, 1}, Case{100, 7, 1000, 0}, Case{201, 8, 1000, 2},
                        Case{201, 8, 200, 1}, Case{201, 2, 1000, 1}}) {
    SCOPED_TRACE(testing::Message() << "time " << c.time << " workers " << c.workers);
    Sim s = ai_scene({{}});
    s.ai_settings = quiet_settings();
    s.time = c.time;
    s.players[0].gold = c.gold;
    s.players[0].supply_cap = 200;
    building(s, 0, kind::Hq, 0, 0);
    for (int i = 0; i < c.workers; ++i) unit(s, 0, kind::Worker, -20.0f, 3.0f * i);
    think(s);
    const auto orders = build_orders(s, kind::Yard);
    EXPECT_EQ(orders.size(), c.yards);
    EXPECT_EQ(ai::count_kind(s, 0, kind::Yard), c.yards);
  }
}

TEST(AiBuild, PlacesAroundTheBaseWithTwoDrawsPerTry) {
  for (uint64_t seed = 1; seed <= 40; ++seed) {
    SCOPED_TRACE(seed);
    for (const UnitKind k : {kind::Lab, kind::Turret}) {
      Sim s = ai_scene({{}});
      fill_purse(s, 0, 1000.0f, 1000.0f);
      const Index hq = building(s, 0, kind::Hq, 120, -60);
      const Index w = unit(s, 0, kind::Worker, 100, -60);
      rng_seed(seed * 7919);
      const uint64_t before = rng_state();
      ai_build(s, 0, k, hq, k == kind::Turret);
      // An open map: the first try fits.
      EXPECT_EQ(rng_state(), after_draws(before, 2));
      const OrderBuild* b = build_order(s.units[w]);
      ASSERT_TRUE(b);
      EXPECT_EQ(b->kind, k);
      EXPECT_EQ(s.players[0].gold, 1000.0f - gold_cost(0, k));
      const float touching = 11.0f + kind_stats(k).radius + 5.0f;
      const float d = std::hypot(b->x - 120.0f, b->z + 60.0f);
      EXPECT_GE(d, touching - 1e-3f);
      EXPECT_LE(d, touching + (k == kind::Turret ? 40.0f : 34.0f) + 1e-3f);
      if (k == kind::Turret) {  // within 0.8 rad of the way to the map centre
        const float a0 = std::atan2(-120.0f, 60.0f);
        float off = std::atan2(b->x - 120.0f, b->z + 60.0f) - a0;
        off = std::remainder(off, 6.2831855f);
        EXPECT_LE(std::fabs(off), 0.8f + 1e-4f);
      }
    }
  }
}

TEST(AiBuild, FirstTryFollowsTheDrawsExactly) {
  Sim s = ai_scene({{}});
  s.players[0].gold = 1000.0f;
  const Index hq = building(s, 0, kind::Hq, 120, -60);
  const Index w = unit(s, 0, kind::Worker, 100, -60);
  rng_seed(99);
  const float r1 = rng_draw(), r2 = rng_draw();
  rng_seed(99);
  ai_build(s, 0, kind::Depot, hq, false);
  const float angle = r1 * 6.2831855f, dist = 11.0f + 5.0f + 5.0f + r2 * 34.0f;
  const OrderBuild* b = build_order(s.units[w]);
  ASSERT_TRUE(b);
  EXPECT_EQ(b->x, 120.0f + std::sin(angle) * dist);
  EXPECT_EQ(b->z, -60.0f + std::cos(angle) * dist);
}

TEST(AiBuild, NearestFreeWorkerBuildsAndSixtyFailedTriesOrderNothing) {
  Sim s = ai_scene({{}});
  s.players[0].gold = 1000.0f;
  const Index hq = building(s, 0, kind::Hq, 0, 0);
  add_node(s, 0, 90);
  const Index loaded = unit(s, 0, kind::Worker, 15, 0);  // 225 + 400
  s.units[loaded].carried = 4.0f;
  const Index busy = unit(s, 0, kind::Worker, 1, 1);
  s.units[busy].order = OrderConstruct{std::nullopt, hq};
  const Index gatherer = unit(s, 0, kind::Worker, 0, 20);  // 400
  s.units[gatherer].order = OrderGather{0, 0.0f, 1};
  ai_build(s, 0, kind::Yard, hq, false);
  ASSERT_TRUE(build_order(s.units[gatherer]));
  EXPECT_EQ(build_order(s.units[gatherer])->node, std::optional<Index>(0));

  // A poison swamp over the whole map: every try fails.
  s.swamps.push_back({0, 0, 1000});
  const Order kept = s.units[loaded].order;
  const uint64_t before = rng_state();
  ai_build(s, 0, kind::Depot, hq, false);
  EXPECT_EQ(s.units[loaded].order, kept);
  EXPECT_EQ(s.players[0].gold, 1000.0f - gold_cost(0, kind::Yard));
  EXPECT_EQ(rng_state(), after_draws(before, 120)) << "the draws of all sixty tries are spent";

  // Without the money nothing is tried at all.
  s.players[0].gold = 99.0f;
  const uint64_t poor = rng_state();
  ai_build(s, 0, kind::Depot, hq, false);
  EXPECT_EQ(rng_state(), poor);
}

TEST(RefineryRule, BesideTheNearestWellWithinReachFacingTheBase) {
  // Base at (0, 0), well at (60, 0): the first spot of the sweep is at
  // -1.375 rad from the way to the base, 5 + 4.8 + 4 from the well.
  auto spot = [](int i) {
    const float angle = (static_cast<float>(i) - 5.5f) * 0.25f;
    const float d = 5.0f + 4.8f + 4.0f + 2.0f * static_cast<float>(i % 3);
    return Vec2{60.0f - std::cos(angle) * d, -std::sin(angle) * d};
  };
  for (const bool blocked : {false, true}) {
    SCOPED_TRACE(blocked);
    Sim s = ai_scene({{}});
    s.players[0].gold = 75.0f;
    const Index hq = building(s, 0, kind::Hq, 0, 0);
    add_node(s, 60, 0, node_type::Oil, 5.0f);
    add_node(s, -30, 0, node_type::Gold);
    if (blocked) building(s, 0, kind::Turret, spot(0).x, spot(0).z);
    const Index w = unit(s, 0, kind::Worker, -10, 0);
    const uint64_t before = rng_state();
    ai_build_oil_depot(s, 0, hq);
    EXPECT_EQ(rng_state(), before) << "no random draws";
    const OrderBuild* b = build_order(s.units[w]);
    ASSERT_TRUE(b);
    // The Turret on the first spot also blocks the next three.
    const Vec2 want = spot(blocked ? 4 : 0);
    EXPECT_NEAR(b->x, want.x, 1e-4f);
    EXPECT_NEAR(b->z, want.z, 1e-4f);
  }
  {  // the only well lies 120 from the base: never used
    Sim s = ai_scene({{}});
    s.players[0].gold = 500.0f;
    const Index hq = building(s, 0, kind::Hq, 0, 0);
    add_node(s, 0, 120, node_type::Oil, 5.0f);
    const Index w = unit(s, 0, kind::Worker, 0, 100);
    ai_build_oil_depot(s, 0, hq);
    EXPECT_EQ(s.units[w].order.index(), order::Idle);
  }
}

namespace {

// Gold fields of three nodes each 26 around their centre.
void add_field(Sim& s, float x, float z, bool active = true) {
  GoldField f;
  f.cx = x;
  f.cz = z;
  for (float a : {0.0f, 2.1f, 4.2f}) {
    f.nodes.push_back(add_node(s, x + 26.0f * std::sin(a), z + 26.0f * std::cos(a)));
    s.nodes.back().active = active ? 1 : 0;
  }
  s.gold_fields.push_back(f);
}

// A player at (0, 0) ready to expand at 400 s; the caller adds fields.
Sim expansion_scene() {
  Sim s = ai_scene({{}, {faction::Orks, 1}});
  s.ai_settings.defend = 0;
  s.time = 400.0f;
  s.players[0].supply_cap = 200;
  s.players[0].gold = 600.0f;  // a second Yard (150) comes first, then the Hq (400)
  s.players[0].locked_kinds = 1u << kind::Worker;
  building(s, 0, kind::Hq, 0, 0);
  building(s, 0, kind::Yard, -40, -40);
  for (int i = 0; i < 4; ++i) unit(s, 0, kind::Worker, 20.0f, 3.0f * i);
  return s;
}

std::optional<Vec2> new_hq(const Sim& s) {
  const auto o = build_orders(s, kind::Hq);
  if (o.empty()) return std::nullopt;
  return Vec2{o[0].x, o[0].z};
}

}  // namespace

TEST(Expansion, TheNearestFreeGoldFieldOnly) {
  {  // equal distances: the earlier field
    Sim s = expansion_scene();
    add_field(s, 150, 0);
    add_field(s, -150, 0);
    think(s);
    EXPECT_EQ(new_hq(s), (Vec2{150, 0}));
    EXPECT_EQ(ai::count_kind(s, 0, kind::Hq), 2u);
    think(s);  // the order counts: no second one
    EXPECT_EQ(build_orders(s, kind::Hq).size(), 1u);
  }
  {  // an exhausted field and a field held by an enemy Hq are no candidates
    Sim s = expansion_scene();
    add_field(s, 120, 0, false);
    add_field(s, 0, 130);
    add_field(s, -180, 0);
    building(s, 1, kind::Hq, 0, 130.0f + 44.0f);
    think(s);
    EXPECT_EQ(new_hq(s), (Vec2{-180, 0}));
  }
  {  // the nearest field cannot take an Hq: the next is not tried
    Sim s = expansion_scene();
    add_field(s, 150, 0);
    add_field(s, -200, 0);
    s.moors.push_back({150, 0, 5});
    think(s);
    EXPECT_FALSE(new_hq(s));
  }
  {  // not before 380 s, not without the money, not with two main buildings
    Sim early = expansion_scene();
    early.time = 380.0f;
    add_field(early, 150, 0);
    think(early);
    EXPECT_FALSE(new_hq(early));
    Sim poor = expansion_scene();
    poor.players[0].gold = 549.0f;  // 399 after the Yard
    add_field(poor, 150, 0);
    think(poor);
    EXPECT_FALSE(new_hq(poor));
    Sim two = expansion_scene();
    building(two, 0, kind::Hq, 0, -150, false);
    add_field(two, 150, 0);
    think(two);
    EXPECT_FALSE(new_hq(two));
    Sim off = expansion_scene();
    off.ai_settings.expand = 0;
    add_field(off, 150, 0);
    think(off);
    EXPECT_FALSE(new_hq(off));
  }
}

TEST(TurretRules, WithDefendAfter150And330Seconds) {
  struct Case {
    uint8_t defend;
    float time;
    int existing;
    uint32_t turrets;
  };
  const Case cases[] = {
      {1, 150, 0, 0}, {1, 151, 0, 1},
      {1, 331, 0, 2},  // both rules in one step
      {1, 331, 2, 3}, {1, 331, 3, 3}, {0, 331, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.defend) << " at " << c.time << " with "
                                    << c.existing);
    Sim s = ai_scene({{}});
    s.ai_settings = quiet_settings();
    s.ai_settings.defend = c.defend;
    s.time = c.time;
    s.players[0].gold = 1000.0f;
    s.players[0].supply_cap = 200;
    building(s, 0, kind::Hq, 0, 0);
    building(s, 0, kind::Yard, -60, -60);
    building(s, 0, kind::Yard, -90, -60);
    for (int i = 0; i < c.existing; ++i) building(s, 0, kind::Turret, 150, 150.0f - 20.0f * i);
    for (int i = 0; i < 4; ++i) unit(s, 0, kind::Worker, 20.0f, 3.0f * i);
    think(s);
    EXPECT_EQ(ai::count_kind(s, 0, kind::Turret), c.turrets);
  }
}
