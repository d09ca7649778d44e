/*
 * Runs the worker economy in small scenes: gathering and delivery, the walk to a building place,
 * and construction. An OrderGather moves through its states in a circle, from 0 (going to the
 * node) to 1 (loading) to 2 (bringing the load home) and back to 0. Build and construct orders can
 * remember a node, which lets the worker return to gathering afterwards. Tests often place a
 * worker at arrival distance or set its load by hand to enter the cycle at a chosen point.
 */
#include "sim/economy.h"

#include <gtest/gtest.h>

#include <cmath>

#include "sim/orders.h"
#include "sim/tables.h"
#include "sim/tick_phases.h"
#include "sim_fixture.h"

using namespace brunvalder;
using namespace brunvalder::test;

namespace {

// Size and y_offset depend on the type; the tests derive arrival positions from the size and
// expect the y_offset again in the explosion of an emptied node.
Index add_node(Sim& s, float x, float z, float amount, uint8_t type = node_type::Gold) {
  ResourceNode n;
  n.x = x;
  n.z = z;
  n.size = type == node_type::Oil ? 5.0f : 3.0f;
  n.amount = n.amount_start = amount;
  n.type = type;
  n.y_offset = type == node_type::Oil ? -4.0f : -3.5f;
  s.nodes.push_back(n);
  return s.nodes.size() - 1;
}

// Null when the unit has a different order. The pointer refers into the unit's current order, so
// it is fetched anew after each tick.
const OrderGather* gather_of(const Unit& u) { return std::get_if<OrderGather>(&u.order); }

}  // namespace

TEST(Gathering, OneLoadTakesTwoPointTwoSecondsAndIsDeliveredTimesIncome) {
  Sim s = scene({{}});
  // Makes the multiplier visible: a load of 8 arrives as 12 gold.
  s.players[0].income = 1.5f;
  building(s, 0, kind::Hq, 0, 0);
  const Index n = add_node(s, 20, 0, 1000);
  // The worker starts at the node, so it arrives in its first step.
  const Index w = unit(s, 0, kind::Worker, 20 - 3.0f - 1.6f - 1.0f, 0);
  s.units[w].order = OrderGather{n, 0, 0};
  tick(s, 0.05f);
  ASSERT_EQ(gather_of(s.units[w])->state, 1);
  // The arrival step sets the full time without using any of it, so 2.15 seconds later the worker
  // is still loading and 0.1 after that it is done.
  EXPECT_EQ(gather_of(s.units[w])->timer, 2.2f);
  run(s, 2.15f);
  EXPECT_EQ(gather_of(s.units[w])->state, 1);
  EXPECT_EQ(s.units[w].carried, 0.0f);
  run(s, 0.1f);
  EXPECT_EQ(gather_of(s.units[w])->state, 2);
  EXPECT_EQ(s.units[w].carried, 8.0f);
  // The node loses the plain load; income counts at delivery, not at the node.
  EXPECT_EQ(s.nodes[n].amount, 992.0f);
  ASSERT_TRUE(run_until(s, 10.0f, [&] { return s.units[w].carried == 0.0f; }));
  EXPECT_EQ(s.players[0].gold, 12.0f);
  EXPECT_EQ(s.stats[0].gold_gathered, 12.0f);
  EXPECT_EQ(gather_of(s.units[w])->state, 0);
  EXPECT_EQ(gather_of(s.units[w])->node, n);
}

TEST(Gathering, OilGoesOnlyToARefinery) {
  Sim s = scene({{faction::Orks}});
  building(s, 0, kind::Hq, 0, 0);
  const Index well = add_node(s, 25, 0, 500, node_type::Oil);
  const Index w = unit(s, 0, kind::Worker, 25 - 5 - 1.6f - 1, 0);
  s.units[w].order = OrderGather{well, 0, 0};
  ASSERT_TRUE(run_until(s, 5.0f, [&] { return s.units[w].carried > 0.0f; }));
  EXPECT_EQ(s.units[w].carried, 6.0f);
  // With a load but no Refinery the worker gives up, although a finished Hq is there. The Hq does
  // not take oil.
  tick(s, 0.05f);
  EXPECT_EQ(s.units[w].order.index(), order::Idle);
  EXPECT_EQ(s.units[w].carried, 6.0f);  // the load stays with the worker
  EXPECT_EQ(s.players[0].gold, 0.0f);
  // The notice names the Refinery as this player's faction calls it; another test expects a
  // different name.
  EXPECT_EQ(notice_texts(s).back(), "Für Ketchup-Öl wird ein Lager gebraucht (Ölgrube)");
  // With a Refinery the load is delivered as oil.
  building(s, 0, kind::Refinery, 40, 10);
  // The worker still has its load, so the new order starts with the delivery instead of another
  // trip to the well.
  s.units[w].order = gather_order(s.units[w], well);
  ASSERT_TRUE(run_until(s, 10.0f, [&] { return s.units[w].carried == 0.0f; }));
  EXPECT_EQ(s.players[0].oil, 6.0f);
  EXPECT_EQ(s.players[0].gold, 0.0f);
  EXPECT_EQ(s.stats[0].gold_gathered, 0.0f);
}

TEST(Gathering, AnOilLoadIsNeverDeliveredAsGold) {
  // A worker carrying oil that is sent to a gold vein brings its oil first.
  Sim s = scene({{}});
  building(s, 0, kind::Hq, 0, 0);
  const Index vein = add_node(s, 30, 0, 500);
  const Index w = unit(s, 0, kind::Worker, 14, 0);
  s.units[w].carried = 6.0f;
  // The drop-off follows the type of the load and not the type of the node the worker is sent to.
  s.units[w].carried_type = node_type::Oil;
  s.units[w].order = gather_order(s.units[w], vein);
  ASSERT_EQ(gather_of(s.units[w])->state, 2);
  tick(s, 0.05f);
  EXPECT_EQ(s.players[0].gold, 0.0f);
  EXPECT_EQ(s.units[w].order.index(), order::Idle);
  EXPECT_EQ(notice_texts(s).back(), "Für Ketchup-Öl wird ein Lager gebraucht (Ketchupsiederei)");
  building(s, 0, kind::Refinery, -10, 10);
  s.units[w].order = gather_order(s.units[w], vein);
  ASSERT_TRUE(run_until(s, 10.0f, [&] { return s.units[w].carried == 0.0f; }));
  EXPECT_EQ(s.players[0].oil, 6.0f);
  EXPECT_EQ(s.players[0].gold, 0.0f);
}

TEST(Gathering, GoldWithoutMainBuildingStopsSilently) {
  Sim s = scene({{}});
  const Index vein = add_node(s, 30, 0, 500);
  const Index w = unit(s, 0, kind::Worker, 0, 0);
  s.units[w].carried = 8.0f;
  s.units[w].order = gather_order(s.units[w], vein);
  // Unlike the missing Refinery, a missing drop for gold gives no notice.
  building(s, 0, kind::Hq, 50, 50, false);  // unfinished: no drop
  tick(s, 0.05f);
  EXPECT_EQ(s.units[w].order.index(), order::Idle);
  EXPECT_EQ(s.units[w].carried, 8.0f);
  EXPECT_TRUE(s.notices.empty());
}

TEST(Gathering, TheLastLoadEmptiesTheNodeAndWorkersMoveOn) {
  Sim s = scene({{}});
  building(s, 0, kind::Hq, 0, 0);
  // Holds less than a full oil load of 6, so the worker leaves with 4 and the node turns inactive.
  const Index well = add_node(s, 20, 0, 4, node_type::Oil);
  const Index next = add_node(s, 20, 80, 100, node_type::Oil);
  // Only 30 from the dried-up well, against 80 for the other oil node, so choosing by distance
  // alone would pick the wrong one.
  add_node(s, 20, -30, 100);  // gold: not the same type
  const Index w = unit(s, 0, kind::Worker, 20 - 5 - 1.6f - 1, 0);
  s.units[w].order = OrderGather{well, 0, 0};
  ASSERT_TRUE(run_until(s, 5.0f, [&] { return s.units[w].carried > 0.0f; }));
  EXPECT_EQ(s.units[w].carried, 4.0f);
  EXPECT_FALSE(s.nodes[well].active);
  EXPECT_EQ(notice_texts(s).back(), "Eine Ketchup-Öl-Quelle ist versiegt");
  const SimEvent& e = s.events.back();
  EXPECT_EQ(e.kind, SimEvent::Explosion);
  EXPECT_EQ(e.f[0], 20.0f);
  // The explosion takes its height from the node's y_offset.
  EXPECT_EQ(e.f[1], -4.0f);
  EXPECT_EQ(e.f[3], 1.2f);
  EXPECT_EQ(e.f[4], 0.6f);
  EXPECT_EQ(e.f[5], 0.53f);
  EXPECT_EQ(e.f[6], 0.46f);
  // A dried-up node in state 0 leads to the nearest node of its type within 90.
  s.units[w].carried = 0.0f;
  s.units[w].order = OrderGather{well, 0, 0};
  tick(s, 0.05f);
  EXPECT_EQ(gather_of(s.units[w])->node, next);
  // With the second well gone too, just the gold is left, and the worker stops instead of changing
  // type.
  s.nodes[next].active = 0;
  s.units[w].order = OrderGather{well, 0, 0};
  tick(s, 0.05f);
  EXPECT_EQ(s.units[w].order.index(), order::Idle);
}

TEST(BuildOrder, ArrivalPlacesTheSiteByFaction) {
  for (Faction f = 0; f < 3; ++f) {
    Sim s = scene({{f}});
    s.players[0].gold = 1000.0f;
    building(s, 0, kind::Hq, -60, 0);
    const Index vein = add_node(s, -60, 40, 500);
    const Index w = unit(s, 0, kind::Worker, 0, 0);
    // The gather order must be in place before order_build, which copies its node into the build
    // order.
    s.units[w].order = OrderGather{vein, 0, 0};
    order_build(s, w, kind::Depot, 20, 0);
    ASSERT_EQ(s.units[w].order.index(), order::Build);
    EXPECT_EQ(std::get<OrderBuild>(s.units[w].order).node, vein);
    // The Hq is unit 0 and the worker unit 1, so a third unit is the new site, at index 2.
    ASSERT_TRUE(run_until(s, 10.0f, [&] { return s.units.size() == 3; })) << int(f);
    const Unit& site = s.units[2];
    EXPECT_EQ(site.kind, kind::Depot);
    EXPECT_FALSE(site.complete);
    EXPECT_EQ(site.x, 20.0f);
    EXPECT_EQ(s.stats[0].buildings_started, 1u);
    if (f == faction::Menschen) {
      // This worker has to stay and build, and it keeps the vein for later.
      EXPECT_EQ(s.units[w].order, Order(OrderConstruct{vein, 2}));
    } else if (f == faction::Orks) {
      EXPECT_EQ(s.units[w].order, Order(OrderGather{vein, 0, 0}));  // back to its vein
    } else {
      EXPECT_FALSE(s.units[w].alive);  // used up, silently
      EXPECT_EQ(s.stats[0].units_lost, 0u);
    }
  }
}

TEST(BuildOrder, ABlockedSiteIsRefundedAndTheWorkerReleased) {
  Sim s = scene({{faction::Menschen}});
  s.players[0].gold = 1000.0f;
  s.players[0].oil = 500.0f;
  building(s, 0, kind::Hq, -100, 0);
  building(s, 0, kind::Yard, -60, 40);
  const Index vein = add_node(s, 40, 40, 500);
  const Index w = unit(s, 0, kind::Worker, 0, 0);
  order_build(s, w, kind::Dock, 40, 0);
  EXPECT_EQ(s.players[0].gold, 750.0f);
  EXPECT_EQ(s.players[0].oil, 400.0f);
  // Added after the order was accepted and paid, so the place has to be checked again on arrival.
  building(s, 0, kind::Depot, 45, 0);  // someone built in the way
  ASSERT_TRUE(run_until(s, 10.0f, [&] { return s.units[w].order.index() != order::Build; }));
  EXPECT_EQ(s.players[0].gold, 1000.0f);
  EXPECT_EQ(s.players[0].oil, 500.0f);
  EXPECT_EQ(notice_texts(s).back(), "Bauplatz blockiert – Kosten erstattet");
  // No remembered node: the nearest gold within 70.
  EXPECT_EQ(s.units[w].order, Order(OrderGather{vein, 0, 0}));
}

TEST(Construction, RatesByFactionAndBuilders) {
  struct Case {
    Faction f;
    int builders;
    float rate;
  };
  // For faction 0 the first builder gives rate 1 and each further one 0.5, capped at 2: three and
  // five builders both reach 2. The other factions build at rate 1 whatever the number of
  // builders.
  const Case cases[] = {{0, 0, 0.0f}, {0, 1, 1.0f}, {0, 2, 1.5f}, {0, 3, 2.0f},
                        {0, 5, 2.0f}, {1, 0, 1.0f}, {2, 0, 1.0f}, {1, 2, 1.0f}};
  for (const Case& c : cases) {
    Sim s = scene({{c.f}});
    const Index site = building(s, 0, kind::Yard, 0, 0, false);
    for (int b = 0; b < c.builders; ++b) {
      const Index w = unit(s, 0, kind::Worker, 9.0f + 2.5f, static_cast<float>(b));
      s.units[w].order = OrderConstruct{std::nullopt, site};
    }
    // One far away does not count.
    const Index far = unit(s, 0, kind::Worker, 30, 0);
    s.units[far].order = OrderConstruct{std::nullopt, site};
    EXPECT_EQ(count_builders(s.units, site), static_cast<uint32_t>(c.builders));
    // The step writes its progress into this copy, while the builders are counted from the units
    // in the Sim.
    Unit b = s.units[site];
    construction_step(s, b, site, 1.0f);
    const float bt = build_time(c.f, kind::Yard);
    EXPECT_FLOAT_EQ(b.build_progress, 1.0f / bt * c.rate) << int(c.f) << " " << c.builders;
    // A site starts at a tenth of its full hit points and gains the other nine tenths in step with
    // its progress.
    EXPECT_FLOAT_EQ(b.hp, 0.1f * b.hp_max + 0.9f * b.hp_max * 1.0f / bt * c.rate);
  }
}

TEST(Construction, ASiteCompletesWithItsNoticeAndFullShield) {
  Sim s = scene({{faction::Orks}});
  const Index site = building(s, 0, kind::Turret, 0, 0, false);
  ASSERT_TRUE(run_until(s, 40.0f, [&] { return s.units[site].complete != 0; }));
  // The 28 seconds are stretched to 32.2 for this faction; the tolerance allows for one tick of
  // 0.05.
  EXPECT_NEAR(s.time, 28.0f * 1.15f, 0.06f);
  EXPECT_EQ(s.units[site].build_progress, 1.0f);
  EXPECT_EQ(s.units[site].shield, s.units[site].shield_max);
  EXPECT_NEAR(s.units[site].hp, s.units[site].hp_max, 1.0f);
  EXPECT_EQ(notice_texts(s).back(), "Speerturm fertiggestellt");
  // Elfen buildings have their own times.
  Sim e = scene({{faction::Elfen}});
  const Index depot = building(e, 0, kind::Depot, 0, 0, false);
  ASSERT_TRUE(run_until(e, 40.0f, [&] { return e.units[depot].complete != 0; }));
  EXPECT_NEAR(e.time, 15.4f, 0.06f);
}

TEST(Construction, BuildersLeaveFinishedLostOrForeignSites) {
  Sim s = scene({{}, {faction::Menschen, 1}});
  const Index vein = add_node(s, 30, 30, 500);
  const Index site = building(s, 0, kind::Depot, 0, 0, false);
  const Index w = unit(s, 0, kind::Worker, 7, 0);
  s.units[w].order = OrderConstruct{vein, site};
  // Finished by hand while the worker is still on it, which must send it back to the vein it
  // remembers.
  s.units[site].complete = 1;
  tick(s, 0.05f);
  EXPECT_EQ(s.units[w].order, Order(OrderGather{vein, 0, 0}));
  // Neither a valid site nor a remembered node, so the worker has to search for gold itself.
  s.units[w].order = OrderConstruct{std::nullopt, 9999};
  tick(s, 0.05f);
  EXPECT_EQ(gather_of(s.units[w])->node, vein);  // nearest gold within 70
  const Index foreign = building(s, 1, kind::Depot, -40, 0, false);
  s.units[w].order = OrderConstruct{std::nullopt, foreign};
  // Removes the fallback, so leaving the foreign site ends in Idle.
  s.nodes[vein].active = 0;
  tick(s, 0.05f);
  EXPECT_EQ(s.units[w].order.index(), order::Idle);
}
