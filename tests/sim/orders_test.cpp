/*
 * Checks how training, build orders, construction and research spend gold and oil and give them
 * back. Tests set up a small match with scene(), call the order functions directly without running
 * a tick, then compare the purse, the unit's order or queue, and the latest notice. A new player
 * owns no gold and no oil, so unless a test fills the purse first, what is read after a refund is
 * the refund itself. Amounts are compared exactly, which works because they are whole numbers a
 * float holds without rounding.
 */
#include "sim/orders.h"

#include <gtest/gtest.h>

#include "sim/research.h"
#include "sim/tables.h"
#include "sim_fixture.h"

using namespace brunvalder;
using namespace brunvalder::test;

namespace {

struct Purse {
  float gold, oil;
  friend bool operator==(const Purse&, const Purse&) = default;
};
Purse purse(const Sim& s, Index p = 0) { return {s.players[p].gold, s.players[p].oil}; }

}  // namespace

TEST(QueueTraining, RefusalsNoticeAndChangeNothing) {
  // Each row breaks one rule. The field locked has one bit per unit kind, upgrades one bit per
  // research kind. The capital row owns research bit 7 and plenty of money, so that research alone
  // is shown not to be enough. The last two rows miss the Heavy's price by one: 259 of 260 gold,
  // then 89 of 90 oil.
  struct Case {
    const char* what;
    Faction f;
    UnitKind building, kind;
    float gold, oil;
    uint32_t locked;
    uint32_t upgrades;
    int queued;
    bool yard;  // a complete Yard stands
    bool hero_alive;
    const char* notice;
  };
  const Case cases[] = {
      {"locked", 0, kind::Yard, kind::Fighter, 999, 999, 1u << kind::Fighter, 0, 0, true, false,
       "In dieser Mission noch nicht verfügbar"},
      {"bomber", 0, kind::Yard, kind::Bomber, 999, 999, 0, 0, 0, true, false,
       "Benötigt Forschung: Belagerungskunst"},
      {"capital", 2, kind::Dock, kind::Capital, 9999, 999, 0, 1u << 7, 0, true, false,
       "Benötigt Forschung: Ruf der Lüfte"},
      {"full", 0, kind::Yard, kind::Fighter, 999, 999, 0, 0, 5, true, false,
       "Produktionsschleife voll"},
      {"no yard", 0, kind::Hq, kind::Hero, 999, 999, 0, 0, 0, false, false,
       "Der Held braucht eine Kaserne (Waffenhof)"},
      {"no yard orks", 1, kind::Hq, kind::Hero, 999, 999, 0, 0, 0, false, false,
       "Der Held braucht eine Kaserne (Kampfgrube)"},
      {"one hero", 2, kind::Hq, kind::Hero, 999, 999, 0, 0, 0, true, true,
       "Es kann nur einen Helden geben"},
      {"gold", 1, kind::Yard, kind::Heavy, 259, 999, 0, 0, 0, true, false, "Nicht genug Gold"},
      {"oil", 1, kind::Yard, kind::Heavy, 260, 89, 0, 0, 0, true, false, "Nicht genug Ketchup-Öl"},
  };
  for (const Case& c : cases) {
    Sim s = scene({{c.f}});
    s.players[0].gold = c.gold;
    s.players[0].oil = c.oil;
    s.players[0].locked_kinds = c.locked;
    s.players[0].upgrades = c.upgrades;
    const Index b = building(s, 0, c.building, 0, 0);
    if (c.yard) building(s, 0, kind::Yard, 50, 0);
    if (c.hero_alive) unit(s, 0, kind::Hero, 20, 20);
    // Filled directly and not through queue_training, so nothing is paid and the purse copied next
    // is still the starting one.
    for (int q = 0; q < c.queued; ++q) s.units[b].queue.push_back({kind::Scout, 50.0f});
    const Purse before = purse(s);
    queue_training(s, b, c.kind);
    EXPECT_EQ(notice_texts(s), std::vector<std::string>{c.notice}) << c.what;
    EXPECT_EQ(purse(s), before) << c.what;
    EXPECT_EQ(s.units[b].queue.size(), static_cast<size_t>(c.queued)) << c.what;
  }
}

TEST(QueueTraining, PaysNowAndQueuesTheGoldPaid) {
  Sim s = scene({{faction::Orks}});
  s.players[0].gold = 1000;
  s.players[0].oil = 100;
  const Index y = building(s, 0, kind::Yard, 0, 0);
  // Payment is taken at once: 1000 - 260 = 740 gold and 100 - 90 = 10 oil. The entry keeps the
  // 260.
  queue_training(s, y, kind::Heavy);
  EXPECT_EQ(purse(s), (Purse{740, 10}));
  ASSERT_EQ(s.units[y].queue.size(), 1u);
  EXPECT_EQ(s.units[y].queue[0], (QueueEntry{kind::Heavy, 260.0f}));
  EXPECT_TRUE(s.notices.empty());
  // A Hero waiting in any queue also blocks a second one.
  const Index hq = building(s, 0, kind::Hq, 60, 0);
  s.players[0].gold = 2000;
  s.players[0].oil = 1000;
  // The Yard above satisfies the Hero's need for one, so the first call succeeds and the second
  // fails on the queued Hero alone. Gold drops once.
  queue_training(s, hq, kind::Hero);
  queue_training(s, hq, kind::Hero);
  EXPECT_EQ(s.units[hq].queue.size(), 1u);
  EXPECT_EQ(notice_texts(s).back(), "Es kann nur einen Helden geben");
  EXPECT_EQ(s.players[0].gold, 2000 - gold_cost(1, kind::Hero));
}

TEST(OrderBuild, PaysRefundsAndRemembersTheNode) {
  Sim s = scene({{}});
  s.players[0].gold = 200;
  ResourceNode n;
  n.amount = 10;
  s.nodes.push_back(n);
  const Index w = unit(s, 0, kind::Worker, 0, 0);
  s.units[w].order = OrderGather{0, 1.0f, 1};
  // Node 0 of the gather order moves into the build order's first field, and the 100 gold paid
  // into its fourth, where a later refund finds it.
  order_build(s, w, kind::Depot, 30, 0);
  EXPECT_EQ(s.units[w].order, Order(OrderBuild{0, 30, 0, 100.0f, kind::Depot}));
  EXPECT_EQ(s.players[0].gold, 100.0f);
  // Re-ordered to a main building it cannot pay: the old order is refunded
  // and the worker stands idle.
  order_build(s, w, kind::Hq, 50, 0);
  EXPECT_EQ(s.units[w].order.index(), order::Idle);
  EXPECT_EQ(s.players[0].gold, 200.0f);
  EXPECT_EQ(notice_texts(s).back(), "Nicht genug Gold");
  // Oil short.
  s.players[0].gold = 1000;
  // Gold is plentiful now, so the oil decides: the player still has none.
  order_build(s, w, kind::Lab, 50, 0);
  EXPECT_EQ(notice_texts(s).back(), "Nicht genug Ketchup-Öl");
  EXPECT_EQ(s.units[w].order.index(), order::Idle);
  // A locked kind is refused silently and the order stays.
  s.units[w].order = OrderHold{};
  // Unlike a shortage, which leaves the worker idle, a lock must be noticed before the old order
  // is given up, or Hold would be lost.
  s.players[0].locked_kinds = 1u << kind::Turret;
  const size_t notices = s.notices.size();
  order_build(s, w, kind::Turret, 50, 0);
  EXPECT_EQ(s.units[w].order.index(), order::Hold);
  EXPECT_EQ(s.notices.size(), notices);
  EXPECT_EQ(s.players[0].gold, 1000.0f);
}

TEST(AssignToSite, KeepsTheRememberedNodeAndRefundsABuildOrder) {
  Sim s = scene({{}});
  const Index w = unit(s, 0, kind::Worker, 0, 0);
  s.units[w].target = 3;
  s.units[w].order = OrderGather{4, 0, 0};
  assign_to_site(s, w, 7);
  EXPECT_EQ(s.units[w].order, Order(OrderConstruct{4, 7}));
  EXPECT_FALSE(s.units[w].target);
  assign_to_site(s, w, 8);
  EXPECT_EQ(s.units[w].order, Order(OrderConstruct{4, 8}));
  // The order stores only the gold paid, 250; the 100 oil given back has to come from the price of
  // a Dock. Node 5 is not carried over, unlike the node of a gather or construct order.
  s.units[w].order = OrderBuild{5, 10, 10, 250.0f, kind::Dock};
  assign_to_site(s, w, 9);
  EXPECT_EQ(s.units[w].order, Order(OrderConstruct{std::nullopt, 9}));
  EXPECT_EQ(purse(s), (Purse{250, 100}));
}

TEST(Research, StatusTextsInOrder) {
  Sim s = scene({{faction::Orks}});
  s.players[0].upgrades = 1u << 0;
  s.players[0].locked_research = 1u << 6;
  const Index lab = building(s, 0, kind::Lab, 0, 0);
  // Running kind 3 blocks that kind only. Kind 1 still returns nullopt, meaning it may start,
  // because the status does not ask whether a lab is free.
  s.units[lab].researching = 1;
  s.units[lab].research_kind = 3;
  EXPECT_EQ(research_status(s, 0, 0), "Bereits erforscht");
  EXPECT_EQ(research_status(s, 0, 6), "In dieser Mission noch nicht verfügbar");
  EXPECT_EQ(research_status(s, 0, 2), "Benötigt: Waffen II");
  EXPECT_EQ(research_status(s, 0, 5), "Benötigt: Kriegsrunen II");
  EXPECT_EQ(research_status(s, 0, 3), "Wird bereits erforscht");
  EXPECT_EQ(research_status(s, 0, 1), std::nullopt);
  // Kind 13 lies past the last kind, 12, but still has a prerequisite, kind 9, which the Orks call
  // Runenschild.
  EXPECT_EQ(research_status(s, 0, 13), "Benötigt: Runenschild");
}

TEST(Research, StartPaysAndRefusals) {
  Sim s = scene({{}});
  s.players[0].gold = 1000;
  s.players[0].oil = 1000;
  const Index lab = building(s, 0, kind::Lab, 0, 0);
  const Index site = building(s, 0, kind::Lab, 50, 0, false);
  const Index yard = building(s, 0, kind::Yard, -50, 0);
  // Three silent refusals: an unfinished lab, a building that is no lab, and a kind past the
  // table.
  start_research(s, site, 0);
  start_research(s, yard, 0);
  start_research(s, lab, 13);
  EXPECT_EQ(purse(s), (Purse{1000, 1000}));
  EXPECT_TRUE(s.notices.empty());
  start_research(s, lab, 8);
  EXPECT_EQ(notice_texts(s).back(), "Benötigt: Belagerungskunst");
  start_research(s, lab, 7);
  EXPECT_TRUE(s.units[lab].researching);
  EXPECT_EQ(s.units[lab].research_kind, 7);
  EXPECT_EQ(purse(s), (Purse{850, 950}));
  start_research(s, lab, 0);  // busy: silent
  EXPECT_EQ(purse(s), (Purse{850, 950}));
  // One short of the 100 gold for kind 0. A second lab is needed because the first is busy and
  // would refuse silently, before the price matters.
  s.players[0].gold = 99;
  const Index lab2 = building(s, 0, kind::Lab, 0, 50);
  start_research(s, lab2, 0);
  EXPECT_EQ(notice_texts(s).back(), "Nicht genug Gold");
  EXPECT_FALSE(s.units[lab2].researching);
}

TEST(CancelAndAbort, RefundsAreExact) {
  Sim s = scene({{}});
  s.players[0].gold = 0;
  const Index lab = building(s, 0, kind::Lab, 0, 0);
  s.units[lab].researching = 1;
  s.units[lab].research_kind = 8;
  s.units[lab].progress = 0.5f;
  cancel_last_order(s, lab);
  EXPECT_EQ(purse(s), (Purse{300, 150}));
  EXPECT_FALSE(s.units[lab].researching);
  EXPECT_EQ(s.units[lab].progress, 0.0f);

  const Index dock = building(s, 0, kind::Dock, 60, 0);
  s.units[dock].queue = {{kind::Support, 150.0f}, {kind::Cruiser, 560.0f}};
  s.units[dock].producing = 1;
  s.units[dock].progress = 0.4f;
  // Takes the Cruiser from the back: 300 + 560 = 860 gold, 150 + 175 = 325 oil. The Support in
  // front is the one in training, so its progress stays.
  cancel_last_order(s, dock);
  EXPECT_EQ(purse(s), (Purse{860, 325}));
  EXPECT_TRUE(s.units[dock].producing);
  EXPECT_EQ(s.units[dock].progress, 0.4f);
  // Now the entry in training goes, so progress must return to 0, or the next unit queued would
  // begin with 0.4 already done.
  cancel_last_order(s, dock);
  EXPECT_EQ(purse(s), (Purse{1010, 375}));
  EXPECT_FALSE(s.units[dock].producing);
  EXPECT_EQ(s.units[dock].progress, 0.0f);
  cancel_last_order(s, dock);  // nothing left
  EXPECT_EQ(purse(s), (Purse{1010, 375}));

  struct Abort {
    Faction f;
    UnitKind k;
    Purse back;
  };
  // An abort returns only part of the price, in whole units: 75 oil for the Dock, whose full oil
  // price is 100.
  const Abort aborts[] = {{0, kind::Yard, {113, 0}},
                          {0, kind::Dock, {188, 75}},
                          {1, kind::Hq, {330, 0}},
                          {2, kind::Lab, {90, 49}}};
  for (const Abort& a : aborts) {
    Sim t = scene({{a.f}});
    const Index site = building(t, 0, a.k, 0, 0, false);
    abort_construction(t, site);
    EXPECT_EQ(purse(t), a.back) << int(a.f) << " " << int(a.k);
    EXPECT_FALSE(t.units[site].alive);
    ASSERT_EQ(t.events.size(), 1u);  // quiet death, one grey cloud
    EXPECT_EQ(t.events[0].f[1], -4.0f);
    EXPECT_EQ(t.events[0].f[3], 1.0f);
    EXPECT_EQ(t.events[0].f[4], 0.6f);
    abort_construction(t, site);  // a second abort gives nothing
    EXPECT_EQ(purse(t), a.back);
  }
}
