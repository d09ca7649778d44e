// The economic rules: idle workers, unattended sites, worker training,
// workers sent to "Ketchup-Öl", research.
#include <gtest/gtest.h>

#include "ai/rules.h"
#include "ai_fixture.h"

using namespace brunvalder;
using namespace brunvalder::test;

TEST(WorkerTraining, TargetByMainBuildings) {
  struct Case {
    size_t mains, target;
  };
  for (const Case& c : {Case{0, 2}, Case{1, 17}, Case{2, 32}, Case{3, 40}, Case{5, 40}})
    EXPECT_EQ(ai::worker_target(c.mains), c.target) << c.mains;
}

TEST(WorkerTraining, QueuesWhileWorkersAndQueueStayBelowTheTarget) {
  struct Case {
    size_t mains;
    size_t workers;
    size_t queued;  // Workers already in every main building's queue
    float gold;
    size_t after;   // queue length of every main building after the step
  };
  const Case cases[] = {
      {1, 15, 1, 1000, 2},  // 15 + 1 < 17
      {1, 16, 1, 1000, 1},  // 17 is not below 17
      {1, 10, 2, 1000, 2},  // the queue is full for this rule
      {1, 16, 0, 1000, 1},
      {1, 16, 0, 49, 0},    // a Worker costs 50
      {2, 30, 0, 1000, 1},
      {2, 31, 0, 1000, 1},  // counts are not updated in the loop: both queue
      {2, 32, 0, 1000, 0},
      {3, 39, 0, 1000, 1},
      {4, 40, 0, 1000, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.mains << " mains, " << c.workers << " workers, "
                                    << c.queued << " queued");
    Sim s = ai_scene({{}});
    s.players[0].gold = c.gold;
    s.players[0].supply_cap = 200;  // no Depot wanted
    std::vector<Index> mains;
    for (size_t m = 0; m < c.mains; ++m) {
      mains.push_back(building(s, 0, kind::Hq, -200.0f + 100.0f * m, 200));
      for (size_t q = 0; q < c.queued; ++q) s.units[mains.back()].queue.push_back({kind::Worker, 50});
    }
    for (size_t w = 0; w < c.workers; ++w) unit(s, 0, kind::Worker, -100.0f + 4.0f * w, 0);
    think(s);
    for (Index m : mains) EXPECT_EQ(s.units[m].queue.size(), c.after);
  }
}

TEST(WorkerTraining, UnfinishedMainBuildingsCountButDoNotTrain) {
  Sim s = ai_scene({{}});
  fill_purse(s, 0);
  const Index site = building(s, 0, kind::Hq, 100, 0, false);
  const Index hq = building(s, 0, kind::Hq, -100, 0);
  for (int w = 0; w < 20; ++w) unit(s, 0, kind::Worker, 4.0f * w, 50);
  think(s);  // 20 < 32 with two main buildings
  EXPECT_TRUE(s.units[site].queue.empty());
  EXPECT_EQ(s.units[hq].queue.size(), 1u);
}

TEST(IdleWorkers, GoToTheNearestActiveGoldAndBringBackALoadFirst) {
  Sim s = ai_scene({{}});
  building(s, 0, kind::Hq, 0, 0);
  const Index far = add_node(s, 0, 60);
  const Index exhausted = add_node(s, 30, 10);
  s.nodes[exhausted].active = 0;
  add_node(s, 31, 0, node_type::Oil, 5.0f);  // nearest, but no gold
  const Index first = add_node(s, 40, 0);
  const Index second = add_node(s, 40, 0);  // as near as the first
  const Index empty = unit(s, 0, kind::Worker, 20, 0);
  const Index carrying = unit(s, 0, kind::Worker, 20, 2);
  s.units[carrying].carried = 8.0f;
  s.units[carrying].target = 0;
  const Index moving = unit(s, 0, kind::Worker, 20, 4);
  s.units[moving].order = OrderMove{-50, 0, 0};
  think(s);
  ASSERT_TRUE(gather_order_of(s.units[empty]));
  EXPECT_EQ(*gather_order_of(s.units[empty]), (OrderGather{first, 0.0f, 0}));
  ASSERT_TRUE(gather_order_of(s.units[carrying]));
  EXPECT_EQ(gather_order_of(s.units[carrying])->state, 2);
  EXPECT_FALSE(s.units[carrying].target);
  EXPECT_EQ(s.units[moving].order, Order{(OrderMove{-50, 0, 0})});
  (void)far;
  (void)second;
}

TEST(UnattendedSites, OnlyFactionZeroSitesWithoutABuilderGetTheNearestFreeWorker) {
  Sim s = ai_scene({{}, {faction::Orks, 0}});
  building(s, 0, kind::Hq, -150, 0);
  const Index site_a = building(s, 0, kind::Yard, 0, 0, false);
  const Index site_b = building(s, 0, kind::Depot, 60, 0, false);
  const Index served = building(s, 0, kind::Depot, 0, 80, false);
  // Another player's worker builds there: the site is served.
  const Index helper = unit(s, 1, kind::Worker, 0, 70);
  s.units[helper].order = OrderConstruct{std::nullopt, served};
  // Carrying a load counts 400 in squared distance: 15 away carrying (625)
  // loses to 20 away empty (400).
  const Index loaded = unit(s, 0, kind::Worker, 15, 0);
  s.units[loaded].carried = 5.0f;
  const Index near = unit(s, 0, kind::Worker, 0, 20);
  const Index builder = unit(s, 0, kind::Worker, 0, 12);
  s.units[builder].order = OrderBuild{std::nullopt, -100, -100, 100, kind::Depot};
  think(s);
  const auto* a = std::get_if<OrderConstruct>(&s.units[near].order);
  ASSERT_TRUE(a);
  EXPECT_EQ(a->site, site_a);
  // The next site takes the next free worker: the loaded one.
  const auto* b = std::get_if<OrderConstruct>(&s.units[loaded].order);
  ASSERT_TRUE(b);
  EXPECT_EQ(b->site, site_b);
  EXPECT_EQ(s.units[builder].order.index(), order::Build);

  Sim o = ai_scene({{faction::Orks}});
  building(o, 0, kind::Hq, -150, 0);
  building(o, 0, kind::Yard, 0, 0, false);
  const Index w = unit(o, 0, kind::Worker, 0, 20);
  think(o);
  EXPECT_EQ(o.units[w].order.index(), order::Idle) << "Orks sites rise without builders";
}

namespace {

// Two complete Refineries, `on_oil` workers on the well at (120, 0), and
// the gold workers given (position, carrying).
struct OilScene {
  Sim s = ai_scene({{}});
  Index well = 0, gold = 0;
  std::vector<Index> gold_workers;

  OilScene(int on_oil, std::vector<std::pair<Vec2, bool>> gatherers, bool refineries_done = true) {
    s.players[0].supply_cap = 200;
    building(s, 0, kind::Hq, 0, 0);
    const Index site = building(s, 0, kind::Refinery, 140, 20, refineries_done);
    building(s, 0, kind::Refinery, 140, -20, true);
    if (!refineries_done)  // with its builder, so no gatherer is taken off to build it
      s.units[unit(s, 0, kind::Worker, 150, 20)].order = OrderConstruct{std::nullopt, site};
    well = add_node(s, 120, 0, node_type::Oil, 5.0f);
    add_node(s, 400, 0, node_type::Oil, 5.0f);
    gold = add_node(s, -30, 0);
    for (int i = 0; i < on_oil; ++i) {
      const Index w = unit(s, 0, kind::Worker, 110, -10.0f + 3.0f * i);
      s.units[w].order = OrderGather{well, 1.0f, 1};
    }
    for (auto [p, carrying] : gatherers) {
      const Index w = unit(s, 0, kind::Worker, p.x, p.z);
      s.units[w].order = OrderGather{gold, 0.5f, 1};
      if (carrying) s.units[w].carried = 8.0f;
      gold_workers.push_back(w);
    }
  }
  bool on_oil(size_t k) const {
    const OrderGather* g = gather_order_of(s.units[gold_workers[k]]);
    return g && g->node == well;
  }
};

}  // namespace

TEST(WorkersToOil, OneGoldWorkerMovesWhileFewerThanThreePerRefinery) {
  {  // 5 < 6: the first gold worker that carries nothing moves to the well
    OilScene o(5, {{{-20, 0}, true}, {{-20, 5}, false}, {{-20, 10}, false}});
    think(o.s);
    EXPECT_FALSE(o.on_oil(0));
    EXPECT_TRUE(o.on_oil(1));
    EXPECT_EQ(*gather_order_of(o.s.units[o.gold_workers[1]]), (OrderGather{o.well, 0.0f, 0}));
    EXPECT_FALSE(o.on_oil(2)) << "at most one worker per step";
  }
  {  // the first eligible worker has no well within 160: nobody moves
    OilScene o(5, {{{-45, 0}, false}, {{100, 5}, false}});
    think(o.s);
    EXPECT_FALSE(o.on_oil(0));
    EXPECT_FALSE(o.on_oil(1));
  }
  {  // 6 on oil with two Refineries: enough
    OilScene o(6, {{{-20, 0}, false}});
    think(o.s);
    EXPECT_FALSE(o.on_oil(0));
  }
  {  // an unfinished Refinery does not count: 3 are enough for one
    OilScene o(3, {{{-20, 0}, false}}, false);
    think(o.s);
    EXPECT_FALSE(o.on_oil(0));
  }
}

TEST(Research, LabsTakeTheFixedOrderAndWaitForThePrice) {
  struct Case {
    float gold, oil;
    uint32_t done;         // upgrade bits
    uint32_t locked;       // locked research bits
    int labs;
    std::vector<int> want; // research started at each Lab, -1 none
  };
  const Case cases[] = {
      {149, 500, 0, 0, 1, {-1}},          // 7 costs 150: nothing, not a cheaper one
      {150, 50, 0, 0, 1, {7}},
      {1000, 1000, 0, 0, 2, {7, 0}},      // 7 runs at the first Lab
      {1000, 1000, 1u << 7 | 1u << 0 | 1u << 3, 0, 1, {8}},
      {1000, 1000, 0, 1u << 7, 2, {0, 3}},
      {1000, 1000, 0x7FF, 0, 1, {-1}},    // 0..10 done; 11 and 12 are never chosen
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "gold " << c.gold << " done " << c.done);
    Sim s = ai_scene({{}});
    s.players[0].supply_cap = 200;
    s.players[0].gold = c.gold;
    s.players[0].oil = c.oil;
    s.players[0].upgrades = c.done;
    s.players[0].locked_research = c.locked;
    std::vector<Index> labs;
    for (int i = 0; i < c.labs; ++i) labs.push_back(building(s, 0, kind::Lab, -60, 30.0f * i));
    think(s);
    for (int i = 0; i < c.labs; ++i) {
      const Unit& l = s.units[labs[i]];
      EXPECT_EQ(l.researching ? int(l.research_kind) : -1, c.want[i]) << "lab " << i;
    }
  }
}
