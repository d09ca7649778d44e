/*
 * Runs ticks over buildings whose queue or research is filled in by hand, and checks when work
 * starts, waits and ends. Writing the queue directly skips the payment and the checks of
 * queue_training, so only the production step is tested. Progress is a fraction from 0 to 1, and
 * tests set it just below 1 to make the work finish in the next tick. Units are found by index, in
 * the order they were spawned.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "sim/research.h"
#include "sim/tables.h"
#include "sim/tick_phases.h"
#include "sim_fixture.h"

using namespace brunvalder;
using namespace brunvalder::test;

TEST(Production, WaitsForSupplyWithANoticeEveryEightSeconds) {
  Sim s = scene({{faction::Orks}});
  const Index yard = building(s, 0, kind::Yard, 0, 0);
  building(s, 0, kind::Hq, 80, 80);  // 10 supply
  // Nine Scouts use 9 of the 10 supply. The Heavy needs 3, and 9 + 3 = 12 is over the cap, so it
  // waits until the Depot raises it.
  for (int i = 0; i < 9; ++i) unit(s, 0, kind::Scout, -50, 5.0f * i);
  s.units[yard].queue = {{kind::Heavy, 260.0f}};
  s.time = 100.0f;  // the notice waits 8 s from its last time (0 at the start)
  tick(s, 0.05f);
  EXPECT_FALSE(s.units[yard].producing);
  EXPECT_EQ(notice_texts(s), (std::vector<std::string>{"Fressen erreicht – baue Schweinepferch"}));
  run(s, 7.9f);
  EXPECT_EQ(s.notices.size(), 1u);
  run(s, 0.2f);
  EXPECT_EQ(s.notices.size(), 2u);
  EXPECT_EQ(s.units[yard].queue[0].paid_gold, 260.0f);
  // A supply building completes: training starts and advances in that tick.
  building(s, 0, kind::Depot, -80, 80);
  tick(s, 0.05f);
  EXPECT_TRUE(s.units[yard].producing);
  // The starting tick already counts: 0.05 s of a 29.9 s training time. The Heavy's 3 supply is
  // taken from the start of training, not from its end.
  EXPECT_FLOAT_EQ(s.units[yard].progress, 0.05f / (26.0f * 1.15f));
  EXPECT_EQ(s.players[0].supply_used, 9 + 3);
}

TEST(Production, SupplyWordsPerFaction) {
  const char* expect[3] = {"Nahrung erreicht – baue Gehöft",
                           "Fressen erreicht – baue Schweinepferch",
                           "Quellkraft erreicht – baue Quellbrunnen"};
  for (Faction f = 0; f < 3; ++f) {
    Sim s = scene({{f}});
    const Index yard = building(s, 0, kind::Yard, 0, 0);
    s.units[yard].queue = {{kind::Fighter, 75.0f}};
    // Without an Hq there is no supply. One long tick takes the clock from 0 past the 8 s wait,
    // and a single production step can give just one notice.
    tick(s, 8.5f);
    EXPECT_EQ(notice_texts(s), std::vector<std::string>{expect[f]});
  }
}

TEST(Production, AHeroWaitsWhileSupplyIsOverTheCap) {
  Sim s = scene({{}});
  const Index hq = building(s, 0, kind::Hq, 0, 0);
  for (int i = 0; i < 11; ++i) unit(s, 0, kind::Worker, -40, 3.0f * i);
  s.units[hq].queue = {{kind::Hero, 400.0f}};
  tick(s, 0.05f);
  EXPECT_FALSE(s.units[hq].producing);
  // Index 1 is the first Worker, as the Hq took 0. That leaves 10 of 10 supply used, and the Hero
  // starts at a full cap; only being over it holds him back.
  s.units[1].alive = 0;
  tick(s, 0.05f);
  EXPECT_TRUE(s.units[hq].producing);
}

TEST(Production, FinishedUnitsStepOutTowardTheRallyTarget) {
  Sim s = scene({{}});
  ResourceNode vein;
  vein.x = 0;
  vein.z = -40;
  vein.amount = 100;
  vein.size = 3;
  s.nodes.push_back(vein);
  const Index hq = building(s, 0, kind::Hq, 0, 0);
  const Index yard = building(s, 0, kind::Yard, 100, 0);
  // No rally target, at the centre: out along +z; a worker goes to gold within 80.
  s.units[hq].queue = {{kind::Worker, 50.0f}};
  s.units[hq].producing = 1;
  s.units[hq].progress = 0.9999f;
  tick(s, 0.05f);
  ASSERT_EQ(s.units.size(), 3u);
  // Spawning can grow the unit list and move it, so this reference is read only before the next
  // tick.
  const Unit& w = s.units[2];
  EXPECT_FLOAT_EQ(w.x, 0.0f);
  EXPECT_FLOAT_EQ(w.z, 11.0f + 3.0f);
  EXPECT_EQ(w.facing, 0.0f);
  EXPECT_EQ(w.order, Order(OrderGather{0, 0, 0}));
  EXPECT_TRUE(s.units[hq].queue.empty());
  EXPECT_FALSE(s.units[hq].producing);
  EXPECT_EQ(s.units[hq].progress, 0.0f);
  // A rally point: the unit walks there.
  s.units[yard].rally_kind = 0;
  s.units[yard].rally_point = {100, 50};
  s.units[yard].queue = {{kind::Fighter, 75.0f}, {kind::Scout, 50.0f}};
  s.units[yard].producing = 1;
  s.units[yard].progress = 0.9999f;
  tick(s, 0.05f);
  const Unit& f = s.units[3];
  EXPECT_FLOAT_EQ(f.x, 100.0f);
  EXPECT_FLOAT_EQ(f.z, 12.0f);
  EXPECT_EQ(f.order, Order(OrderMove{100, 50, 0}));
  EXPECT_EQ(s.units[yard].queue.size(), 1u);
  EXPECT_FALSE(s.units[yard].producing);  // the next one starts next tick
  // A worker with a rally node that ran dry walks to the point instead.
  s.units[hq].rally_kind = 1;
  s.units[hq].rally_node = 0;
  s.units[hq].rally_point = {-30, 0};
  s.nodes[0].active = 0;
  s.units[hq].queue = {{kind::Worker, 50.0f}};
  s.units[hq].producing = 1;
  s.units[hq].progress = 0.9999f;
  tick(s, 0.05f);
  EXPECT_EQ(s.units.back().order, Order(OrderMove{-30, 0, 0}));
  // Facing is atan2(dx, dz), so 0 looks along +z and a target at -x gives minus a quarter turn.
  EXPECT_FLOAT_EQ(s.units.back().facing, std::atan2(-30.0f, 0.0f));
}

TEST(Production, WorkersWithoutGoldNearbyStayIdle) {
  Sim s = scene({{}});
  ResourceNode vein;
  // One unit beyond the 80 within which a new worker looks for gold.
  vein.x = 81;
  vein.amount = 100;
  s.nodes.push_back(vein);
  const Index hq = building(s, 0, kind::Hq, 0, 0);
  s.units[hq].queue = {{kind::Worker, 50.0f}};
  s.units[hq].producing = 1;
  s.units[hq].progress = 0.9999f;
  tick(s, 0.05f);
  EXPECT_EQ(s.units.back().order.index(), order::Idle);
}

TEST(Research, FinishingEndsTheBuildingsStepAndRescalesItToo) {
  Sim s = scene({{}});
  s.notice_players = {};
  const Index lab = building(s, 0, kind::Lab, 0, 0);
  const Index yard = building(s, 0, kind::Yard, 50, 0);
  // Gives supply, so that the lab's queued Worker is held back by the finishing research and not
  // by the cap.
  building(s, 0, kind::Hq, -50, 0);
  s.units[lab].researching = 1;
  s.units[lab].research_kind = research::Weapons1;
  // Kind 0 takes 30 s, so 0.001 of it is 0.03 s, less than one tick.
  s.units[lab].progress = 0.999f;
  s.units[lab].queue = {{kind::Worker, 50.0f}};  // never trained in that tick
  const Index f = unit(s, 0, kind::Fighter, 0, 40);
  const float dmg = s.units[f].damage;
  tick(s, 0.05f);
  EXPECT_FALSE(s.units[lab].researching);
  EXPECT_EQ(s.units[lab].progress, 0.0f);
  EXPECT_FALSE(s.units[lab].producing);
  EXPECT_TRUE(s.players[0].has_upgrade(0));
  EXPECT_FLOAT_EQ(s.units[f].damage, dmg * 1.15f);
  EXPECT_EQ(notice_texts(s).back(), "Forschung abgeschlossen: Waffen I");
  (void)yard;
}

TEST(Research, TimesPerKind) {
  const float times[13] = {30, 40, 50, 30, 40, 50, 35, 35, 60, 45, 50, 45, 50};
  for (ResearchKind r = 0; r < 13; ++r) EXPECT_EQ(research_time(r), times[r]);
  Sim s = scene({{}});
  const Index lab = building(s, 0, kind::Lab, 0, 0);
  s.units[lab].researching = 1;
  s.units[lab].research_kind = research::Siegecraft;
  ASSERT_TRUE(run_until(s, 40.0f, [&] { return !s.units[lab].researching; }));
  // The tolerance is a little over one 0.05 s tick, since the end is seen only at a tick's end and
  // the clock adds up rounded steps.
  EXPECT_NEAR(s.time, 35.0f, 0.06f);
}
