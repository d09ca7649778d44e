/*
 * Checks what apply_command does to a match at the moment a command is given. No test here
 * advances the simulation, so the orders, queues, balances and notices read afterwards are the
 * direct result of the command. Most tests copy or build a Board, issue commands as player 0 and
 * look at single units; the refusal tests compare match_digest before and after instead.
 * every_command feeds the tests that sweep the command variants, and the last test calls the
 * selection helpers directly.
 */
#include "sim/commands.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "sim/digest.h"
#include "sim/tables.h"
#include "sim_fixture.h"

using namespace brunvalder;
using namespace brunvalder::test;

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Player 0 (local) and player 2 share team 0; player 1 is the enemy.
struct Board {
  // Initialised before the constructor body runs, which spawns the units, buildings and nodes into
  // it.
  Sim s = scene({{faction::Menschen, 0}, {faction::Orks, 1}, {faction::Elfen, 0}});
  Index worker, fighter, archer, dead, hero, hq, yard, yard2, dock, lab, site;
  Index foreign_worker, foreign_fighter, foreign_yard, foreign_site, capital, ally;
  Index gold, oil, dry;
  // Far above the number of units on the board, so a command that names it must be stopped by a
  // bounds check before the unit list is indexed.
  static constexpr Index kUnknown = 100000;

  Board() {
    s.players[0].gold = 5000;
    s.players[0].oil = 5000;
    s.players[1].gold = 5000;
    worker = unit(s, 0, kind::Worker, 10, 0);
    fighter = unit(s, 0, kind::Fighter, 12, 4);
    archer = unit(s, 0, kind::Frigate, 14, -4);
    dead = unit(s, 0, kind::Fighter, 8, 8);
    // The unit stays in the list and its index stays valid; only the flag tells a command to skip
    // it.
    s.units[dead].alive = 0;
    hero = unit(s, 0, kind::Hero, 0, 20);
    hq = building(s, 0, kind::Hq, -60, 0);
    yard = building(s, 0, kind::Yard, -60, 50);
    yard2 = building(s, 0, kind::Yard, -60, -50);
    dock = building(s, 0, kind::Dock, -110, 0);
    lab = building(s, 0, kind::Lab, -110, 50);
    // The last argument leaves this building unfinished, which makes it a target for HelpBuild and
    // AbortConstruction.
    site = building(s, 0, kind::Depot, -110, -50, false);
    foreign_worker = unit(s, 1, kind::Worker, 100, 0);
    foreign_fighter = unit(s, 1, kind::Fighter, 100, 10);
    foreign_yard = building(s, 1, kind::Yard, 150, 0);
    foreign_site = building(s, 1, kind::Depot, 150, 50, false);
    capital = unit(s, 1, kind::Capital, 60, 60);
    ally = unit(s, 2, kind::Fighter, 20, 20);
    gold = add_node(30, -30, node_type::Gold);
    oil = add_node(40, 40, node_type::Oil);
    dry = add_node(-20, -20, node_type::Gold);
    // The node keeps a valid index while inactive, so a command naming it has to look at the flag
    // as well as the bounds.
    s.nodes[dry].active = 0;
  }

  Index add_node(float x, float z, uint8_t type) {
    ResourceNode n;
    n.x = x;
    n.z = z;
    n.size = 3;
    n.amount = 500;
    n.type = type;
    s.nodes.push_back(n);
    return s.nodes.size() - 1;
  }

  // Each entry has to be rejected for a different reason: wrong owner (twice), not alive, and
  // index out of range.
  std::vector<Index> others() const { return {foreign_worker, foreign_fighter, dead, kUnknown}; }
  std::vector<Index> other_buildings() const { return {foreign_yard, foreign_site, kUnknown}; }
};

// Copies one unit into an otherwise empty Sim, so the digest reacts to that unit alone and not to
// own units that a command rightly changed.
uint64_t unit_digest(const Sim& s, Index i) {
  Sim one;
  one.units = {s.units[i]};
  return match_digest(one);
}

// Takes the first list by value, so the appended entries go into a copy and the caller's list is
// untouched.
std::vector<Index> with(std::vector<Index> a, const std::vector<Index>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Every command variant, each naming own units (or buildings) together with
// foreign, dead and unknown ones.
std::vector<Command> every_command(const Board& b) {
  const auto units = with({b.worker, b.fighter}, b.others());
  const auto buildings = with({b.yard, b.lab, b.site, b.hq}, b.other_buildings());
  // The order must follow the alternatives of Command, because the first test compares each
  // position with index(). A new command belongs at the position of its variant number.
  return {
      cmd::Move{units, 30, 30, 0},
      cmd::Attack{units, b.foreign_fighter},
      cmd::Gather{units, b.gold},
      cmd::GatherNearest{units},
      cmd::ResumeGathering{units, 30, -30},
      cmd::Stop{units},
      cmd::Hold{units},
      cmd::Build{units, kind::Turret, 60, -60},
      cmd::Train{buildings, kind::Fighter},
      cmd::Cancel{buildings},
      cmd::AbortConstruction{buildings},
      cmd::Rally{buildings, 5, 5, std::nullopt},
      cmd::HelpBuild{units, b.site},
      cmd::Research{buildings, 0},
      cmd::Patrol{units, 40, 0},
      cmd::HeroAbility{b.hero, 0},
  };
}

}  // namespace

// Reordering the alternatives of Command would still compile but change the numbers sent between
// players. For example, Patrol has to stay at 14 and HeroAbility at 15.
TEST(Commands, VariantNumbersAreTheNetworkNumbers) {
  Board b;
  const auto all = every_command(b);
  ASSERT_EQ(all.size(), 16u);
  for (size_t i = 0; i < all.size(); ++i) EXPECT_EQ(all[i].index(), i);
}

TEST(Commands, ForeignDeadAndUnknownUnitsAreNeverTouched) {
  Board base;
  // Gives the foreign Yard something to lose, so a Cancel that ignored ownership would show up in
  // its digest.
  base.s.units[base.foreign_yard].queue = {{kind::Scout, 50.0f}};
  for (const Command& c : every_command(base)) {
    Board b = base;
    b.s.units[b.foreign_yard].queue = {{kind::Scout, 50.0f}};
    // Filled in the same unit order as the checking loop below, which pairs the entries through k.
    std::vector<uint64_t> before;
    for (Index i : {b.foreign_worker, b.foreign_fighter, b.dead, b.foreign_yard, b.foreign_site})
      before.push_back(unit_digest(b.s, i));
    // A copy taken before the command. A refund or charge booked to the wrong player would leave
    // the foreign units alone and show up only in this balance.
    const Player enemy = b.s.players[1];
    apply_command(b.s, 0, c);
    size_t k = 0;
    for (Index i : {b.foreign_worker, b.foreign_fighter, b.dead, b.foreign_yard, b.foreign_site})
      EXPECT_EQ(unit_digest(b.s, i), before[k++]) << "command " << c.index() << " unit " << i;
    EXPECT_EQ(b.s.players[1].gold, enemy.gold) << c.index();
  }
}

// With no usable unit named, the whole match must keep its digest, not just the foreign units. The
// targets are mostly valid ones, such as an own living Fighter or an active gold node, so it is
// the unit filter that has to refuse. Build and Research are not in the list: both can post a
// notice without a usable unit, as later tests show.
TEST(Commands, OnlyForeignDeadOrUnknownUnitsChangeNothing) {
  Board base;
  const auto others = base.others();
  const auto other_b = base.other_buildings();
  const std::vector<Command> cmds = {
      cmd::Move{others, 30, 30, 1},
      cmd::Attack{others, base.fighter},
      cmd::Gather{others, base.gold},
      cmd::GatherNearest{others},
      cmd::ResumeGathering{others, 0, 0},
      cmd::Stop{others},
      cmd::Hold{others},
      cmd::Train{other_b, kind::Scout},
      cmd::Cancel{other_b},
      cmd::AbortConstruction{other_b},
      cmd::Rally{other_b, 1, 1, base.gold},
      cmd::HelpBuild{others, base.foreign_site},
      cmd::Patrol{others, 5, 5},
      cmd::HeroAbility{base.foreign_fighter, 0},
      cmd::HeroAbility{Board::kUnknown, 1},
  };
  for (const Command& c : cmds) {
    Board b = base;
    const uint64_t d = match_digest(b.s);
    apply_command(b.s, 0, c);
    EXPECT_EQ(match_digest(b.s), d) << c.index();
    EXPECT_TRUE(b.s.notices.empty()) << c.index();
    EXPECT_TRUE(b.s.events.empty()) << c.index();
  }
  // An unknown player's commands reach no unit.
  for (const Command& c : every_command(base)) {
    Board b = base;
    const uint64_t d = match_digest(b.s);
    // The board has three players, so 77 must be refused before it is used to index the player
    // list.
    apply_command(b.s, 77, c);
    EXPECT_EQ(match_digest(b.s), d) << c.index();
  }
}

TEST(Commands, NonFiniteNumbersChangeNothing) {
  Board base;
  base.s.local_player = 0;
  // One bad coordinate in x, one in z, then both, so a check that looks at a single coordinate
  // would fail here.
  for (auto [x, z] : {std::pair{kNaN, 0.0f}, {0.0f, kInf}, {-kInf, kNaN}}) {
    const std::vector<Index> units = {base.worker, base.fighter};
    const std::vector<Index> buildings = {base.yard, base.hq, base.dock};
    const std::vector<Command> cmds = {
        cmd::Move{units, x, z, 0},
        cmd::Move{units, x, z, 1},
        cmd::ResumeGathering{units, x, z},
        cmd::Build{units, kind::Depot, x, z},
        cmd::Rally{buildings, x, z, base.gold},
        cmd::Patrol{units, x, z},
    };
    for (const Command& c : cmds) {
      Board b = base;
      const uint64_t d = match_digest(b.s);
      apply_command(b.s, 0, c);
      EXPECT_EQ(match_digest(b.s), d) << c.index();
      // A rally_kind of 2 is the state of a building without a rally; a point sets 0 and a node
      // sets 1.
      for (Index i : buildings) EXPECT_EQ(b.s.units[i].rally_kind, 2u);
      EXPECT_TRUE(b.s.notices.empty()) << c.index();
    }
  }
}

TEST(Commands, MoveStopHoldAndPatrol) {
  Board b;
  // Set by hand so that clearing it through the move can be observed.
  b.s.units[b.fighter].target = b.foreign_fighter;
  apply_command(b.s, 0, cmd::Move{{b.fighter, b.foreign_fighter}, 30, 30, 1});
  // The foreign Fighter is filtered out, and the single remaining unit gets the exact point. The
  // flag 1 in the command selects the attack move.
  EXPECT_EQ(b.s.units[b.fighter].order, Order(OrderAttackMove{30, 30, 0}));
  EXPECT_FALSE(b.s.units[b.fighter].target);
  apply_command(b.s, 0, cmd::Hold{{b.fighter}});
  EXPECT_EQ(b.s.units[b.fighter].order.index(), order::Hold);
  // The move above cleared the target, so it is set again to show that Stop clears it too.
  b.s.units[b.fighter].target = b.foreign_fighter;
  apply_command(b.s, 0, cmd::Stop{{b.fighter}});
  EXPECT_EQ(b.s.units[b.fighter].order.index(), order::Idle);
  EXPECT_FALSE(b.s.units[b.fighter].target);
  apply_command(b.s, 0, cmd::Patrol{{b.fighter}, 40, 0});
  // The patrol starts from where the unit stands, (12, 4) on the board, and runs to the commanded
  // point (40, 0).
  EXPECT_EQ(b.s.units[b.fighter].order, Order(OrderPatrol{12, 4, 40, 0, 1}));
  // Buildings and Drones are no movers.
  apply_command(b.s, 0, cmd::Move{{b.hq}, 30, 30, 0});
  EXPECT_EQ(b.s.units[b.hq].order.index(), order::Idle);
}

TEST(Commands, AttackOwnAlliedAndFlyingTargets) {
  Board b;
  // The ally is named both as attacker and as target: player 0 may order an attack on it but may
  // not give it orders.
  apply_command(b.s, 0, cmd::Attack{{b.fighter, b.archer, b.ally}, b.ally});
  EXPECT_EQ(b.s.units[b.fighter].order, Order(OrderAttackUnit{b.ally}));
  EXPECT_EQ(b.s.units[b.fighter].target, b.ally);
  EXPECT_EQ(b.s.units[b.ally].order.index(), order::Idle);  // not ours
  // A unit named as attacker and target never attacks itself.
  apply_command(b.s, 0, cmd::Attack{{b.fighter, b.archer}, b.fighter});
  // The order from the previous command survives, so being its own target leaves the unit alone
  // instead of resetting it.
  EXPECT_EQ(b.s.units[b.fighter].order, Order(OrderAttackUnit{b.ally}));
  EXPECT_EQ(b.s.units[b.archer].order, Order(OrderAttackUnit{b.fighter}));
  // A flyer: archers attack, the others walk to where it is.
  apply_command(b.s, 0, cmd::Attack{{b.fighter, b.archer, b.worker}, b.capital});
  EXPECT_EQ(b.s.units[b.archer].order, Order(OrderAttackUnit{b.capital}));
  EXPECT_EQ(b.s.units[b.fighter].order.index(), order::Move);
  EXPECT_EQ(b.s.units[b.worker].order.index(), order::Move);
  // The Fighter still held the ally as target from the first command; falling back to a walk has
  // to drop it.
  EXPECT_FALSE(b.s.units[b.fighter].target);
  // Dead or unknown targets change nothing.
  const uint64_t d = match_digest(b.s);
  apply_command(b.s, 0, cmd::Attack{{b.fighter}, b.dead});
  apply_command(b.s, 0, cmd::Attack{{b.fighter}, Board::kUnknown});
  EXPECT_EQ(match_digest(b.s), d);
}

TEST(Commands, GatheringCommands) {
  Board b;
  // A load makes new gather orders start in state 2, delivering first, where an empty worker would
  // start in state 0.
  b.s.units[b.worker].carried = 5.0f;
  apply_command(b.s, 0, cmd::Gather{{b.worker, b.fighter}, b.oil});
  EXPECT_EQ(b.s.units[b.worker].order, Order(OrderGather{b.oil, 0, 2}));
  EXPECT_EQ(b.s.units[b.fighter].order.index(), order::Idle);
  apply_command(b.s, 0, cmd::Gather{{b.worker}, b.dry});
  apply_command(b.s, 0, cmd::Gather{{b.worker}, 999});
  // Neither the inactive node nor the unknown index replaces the running order.
  EXPECT_EQ(b.s.units[b.worker].order, Order(OrderGather{b.oil, 0, 2}));
  apply_command(b.s, 0, cmd::GatherNearest{{b.worker}});
  EXPECT_EQ(b.s.units[b.worker].order, Order(OrderGather{b.gold, 0, 2}));  // gold only
  // Resume: the same active node again, else gold within 80 of the point.
  b.s.units[b.worker].carried = 0.0f;
  // An order in the middle of loading, with 1.5 seconds left. Resuming restarts it at state 0 with
  // the timer cleared, and the far point (500, 500) does not matter because the ordered node is
  // still active.
  b.s.units[b.worker].order = OrderGather{b.gold, 1.5f, 1};
  apply_command(b.s, 0, cmd::ResumeGathering{{b.worker}, 500, 500});
  EXPECT_EQ(b.s.units[b.worker].order, Order(OrderGather{b.gold, 0, 0}));
  b.s.units[b.worker].order = OrderHold{};
  // From (200, 200) the gold at (30, -30) is about 286 away, beyond 80, so the Hold order stays.
  apply_command(b.s, 0, cmd::ResumeGathering{{b.worker}, 200, 200});
  EXPECT_EQ(b.s.units[b.worker].order.index(), order::Hold);
  // The gold is 70 away and within reach. The oil at (40, 40) is only about 10 away but is not
  // considered.
  apply_command(b.s, 0, cmd::ResumeGathering{{b.worker}, 30, 40});
  EXPECT_EQ(b.s.units[b.worker].order, Order(OrderGather{b.gold, 0, 0}));
}

TEST(Commands, BuildPicksTheNearestFreeWorker) {
  Board b;
  // About 7 from the building place, against about 78 for the board's worker. The Fighter is
  // listed first but cannot build.
  const Index near = unit(b.s, 0, kind::Worker, 55, -55);
  apply_command(b.s, 0, cmd::Build{{b.fighter, b.worker, near}, kind::Turret, 60, -60});
  EXPECT_EQ(b.s.units[near].order.index(), order::Build);
  EXPECT_EQ(b.s.units[b.worker].order.index(), order::Idle);
  // The price is taken when the order is given, not when the worker arrives.
  EXPECT_EQ(b.s.players[0].gold, 5000 - 125.0f);
  // The next building goes to the other worker, who is free.
  apply_command(b.s, 0, cmd::Build{{near, b.worker}, kind::Depot, 60, 60});
  EXPECT_EQ(b.s.units[b.worker].order.index(), order::Build);
  // Both busy: the nearest is re-ordered and its earlier order refunded first.
  apply_command(b.s, 0, cmd::Build{{b.worker, near}, kind::Turret, 80, 60});
  EXPECT_EQ(std::get<OrderBuild>(b.s.units[b.worker].order).kind, kind::Turret);
  // Two Turrets at 125 each remain paid; the Depot's price has come back.
  EXPECT_EQ(b.s.players[0].gold, 5000 - 125.0f - 125.0f);
}

TEST(Commands, BuildChecksKindPrerequisiteAndPlace) {
  Sim s = scene({{}});
  s.players[0].gold = 1000;
  const Index w = unit(s, 0, kind::Worker, 0, 0);
  apply_command(s, 0, cmd::Build{{w}, kind::Fighter, 50, 0});  // no building kind
  apply_command(s, 0, cmd::Build{{w}, kind::Depot, 50, 0});    // no main building yet
  EXPECT_EQ(s.units[w].order.index(), order::Idle);
  // A wrong kind or a missing prerequisite is refused without a notice, unlike a bad place further
  // down.
  EXPECT_TRUE(s.notices.empty());
  building(s, 0, kind::Hq, -100, 0, false);
  apply_command(s, 0, cmd::Build{{w}, kind::Depot, 50, 0});  // unfinished does not count
  EXPECT_EQ(s.units[w].order.index(), order::Idle);
  building(s, 0, kind::Hq, -100, 100);
  apply_command(s, 0, cmd::Build{{w}, kind::Lab, 50, 0});  // a Lab needs a Yard
  EXPECT_EQ(s.units[w].order.index(), order::Idle);
  // The place is judged before a worker is looked for, so an empty list still yields the notice.
  apply_command(s, 0, cmd::Build{{}, kind::Depot, 295, 0});  // no workers: place still checked
  EXPECT_EQ(notice_texts(s), std::vector<std::string>{"Hier kann nicht gebaut werden"});
  apply_command(s, 0, cmd::Build{{}, kind::Depot, 50, 0});
  // A good place without workers does nothing and adds no second notice.
  EXPECT_EQ(s.notices.size(), 1u);
  apply_command(s, 0, cmd::Build{{w}, kind::Hq, 120, 0});  // an Hq needs nothing
  EXPECT_EQ(s.units[w].order.index(), order::Build);
}

TEST(Commands, TrainGoesToTheShortestQueueAndCancelToTheLongest) {
  Board b;
  b.s.units[b.yard].queue = {{kind::Scout, 50}, {kind::Scout, 50}};
  b.s.units[b.yard2].queue = {{kind::Scout, 50}};
  // The Hq has the shortest queue of the three but does not train Fighters, so unsuitable
  // buildings must be dropped before queue lengths are compared. Of the Yards, yard2 wins with 1
  // entry against 2.
  apply_command(b.s, 0, cmd::Train{{b.yard, b.yard2, b.hq}, kind::Fighter});
  EXPECT_EQ(b.s.units[b.yard2].queue.size(), 2u);
  apply_command(b.s, 0, cmd::Train{{b.yard, b.yard2}, kind::Fighter});  // equal: first listed
  EXPECT_EQ(b.s.units[b.yard].queue.size(), 3u);
  apply_command(b.s, 0, cmd::Train{{b.dock, b.lab}, kind::Fighter});  // nobody trains it
  apply_command(b.s, 0, cmd::Train{{b.hq}, kind::Worker});
  EXPECT_EQ(b.s.units[b.hq].queue.size(), 1u);
  // Read after the training charges, so the difference below is the refund alone.
  const float gold = b.s.players[0].gold;
  // The queues now hold 2 and 3 entries; the longer one is picked although it is listed second,
  // and one entry is refunded.
  apply_command(b.s, 0, cmd::Cancel{{b.yard2, b.yard}});
  EXPECT_EQ(b.s.units[b.yard].queue.size(), 2u);
  EXPECT_EQ(b.s.players[0].gold, gold + 75.0f);
  apply_command(b.s, 0, cmd::Cancel{{b.dock}});  // nothing to cancel
  EXPECT_EQ(b.s.players[0].gold, gold + 75.0f);
}

TEST(Commands, RallyHelpBuildAbortAndResearch) {
  Board b;
  apply_command(b.s, 0, cmd::Rally{{b.hq, b.lab, b.yard}, 7, 8, b.dry});
  // The named node is inactive, so the rally falls back to the point instead of being refused.
  EXPECT_EQ(b.s.units[b.hq].rally_kind, 0u);
  EXPECT_EQ(b.s.units[b.hq].rally_point, (Vec2{7, 8}));
  // A Lab trains nothing and ignores the rally.
  EXPECT_EQ(b.s.units[b.lab].rally_kind, 2u);
  apply_command(b.s, 0, cmd::Rally{{b.yard}, 9, 9, b.gold});
  EXPECT_EQ(b.s.units[b.yard].rally_kind, 1u);
  EXPECT_EQ(b.s.units[b.yard].rally_node, b.gold);
  apply_command(b.s, 0, cmd::Rally{{b.yard}, 9, 9, Index{999}});
  // An unknown node also falls back to the point, and this replaces the node rally set just
  // before.
  EXPECT_EQ(b.s.units[b.yard].rally_kind, 0u);

  apply_command(b.s, 0, cmd::HelpBuild{{b.worker, b.fighter}, b.foreign_site});
  apply_command(b.s, 0, cmd::HelpBuild{{b.worker}, b.hq});  // complete: no site
  EXPECT_EQ(b.s.units[b.worker].order.index(), order::Idle);
  apply_command(b.s, 0, cmd::HelpBuild{{b.worker, b.fighter}, b.site});
  // The first field is the node to return to after building; the worker was idle, so there is
  // none.
  EXPECT_EQ(b.s.units[b.worker].order, Order(OrderConstruct{std::nullopt, b.site}));
  EXPECT_EQ(b.s.units[b.fighter].order.index(), order::Idle);

  // The finished Hq is named first and must survive; aborting applies to the unfinished site.
  apply_command(b.s, 0, cmd::AbortConstruction{{b.hq, b.site}});
  EXPECT_TRUE(b.s.units[b.hq].alive);
  EXPECT_FALSE(b.s.units[b.site].alive);

  // Neither unit can research, and the player gets the same notice as when the Labs are busy.
  apply_command(b.s, 0, cmd::Research{{b.fighter, b.yard}, 0});
  EXPECT_EQ(notice_texts(b.s).back(), "Alle gewählten Forschungsbauten sind beschäftigt");
  apply_command(b.s, 0, cmd::Research{{b.yard, b.lab}, 0});
  EXPECT_TRUE(b.s.units[b.lab].researching);
  // The Lab is already occupied, so the second request must not overwrite the running research,
  // whose kind stays 0.
  apply_command(b.s, 0, cmd::Research{{b.lab}, 3});
  EXPECT_EQ(b.s.units[b.lab].research_kind, 0);
  EXPECT_EQ(notice_texts(b.s).back(), "Alle gewählten Forschungsbauten sind beschäftigt");
}

TEST(Commands, HeroAbilityOnlyForTheOwnLivingHero) {
  Board b;
  apply_command(b.s, 0, cmd::HeroAbility{b.fighter, 0});
  EXPECT_TRUE(b.s.events.empty());
  apply_command(b.s, 1, cmd::HeroAbility{b.hero, 0});
  EXPECT_TRUE(b.s.events.empty());
  // The number 3 is not refused; it ends up in slot 1, which gets the 45 second cooldown.
  apply_command(b.s, 0, cmd::HeroAbility{b.hero, 3});
  EXPECT_EQ(b.s.events.size(), 1u);
  EXPECT_EQ(b.s.units[b.hero].ability_cooldown[1], 45.0f);
  b.s.units[b.hero].alive = 0;
  // Ability 0 has not been cast successfully before, so it is the hero's death that stops it and
  // not a cooldown.
  apply_command(b.s, 0, cmd::HeroAbility{b.hero, 0});
  EXPECT_EQ(b.s.events.size(), 1u);
}

TEST(Commands, ReplacingAPrepaidBuildOrderRefundsIt) {
  // The values are the variant numbers of the commands chosen below: Move, Gather, Stop, Hold and
  // Patrol.
  for (int variant : {0, 2, 5, 6, 14}) {
    Board b;
    // A Dock costs both gold and oil, so a refund that forgets one of them is noticed.
    apply_command(b.s, 0, cmd::Build{{b.worker}, kind::Dock, 60, -60});
    // Without this check, a refused Build would leave the balances full and the refund checks
    // would pass for the wrong reason.
    ASSERT_EQ(b.s.units[b.worker].order.index(), order::Build);
    const std::vector<Index> w = {b.worker};
    const Command c = variant == 0   ? Command(cmd::Move{w, 0, 50, 0})
                      : variant == 2 ? Command(cmd::Gather{w, b.gold})
                      : variant == 5 ? Command(cmd::Stop{w})
                      : variant == 6 ? Command(cmd::Hold{w})
                                     : Command(cmd::Patrol{w, 0, 50});
    apply_command(b.s, 0, c);
    EXPECT_EQ(b.s.players[0].gold, 5000.0f) << variant;
    EXPECT_EQ(b.s.players[0].oil, 5000.0f) << variant;
  }
}

TEST(CommandHelpers, FilterSortAndPick) {
  Board b;
  const auto& u = b.s.units;
  // The last argument selects between units and buildings. The input order is kept and duplicates
  // are not removed: the worker named twice comes back twice.
  EXPECT_EQ(command_units(u, 0, {b.hq, b.worker, b.dead, b.foreign_worker, 9999, b.worker}, false),
            (std::vector<Index>{b.worker, b.worker}));
  EXPECT_EQ(command_units(u, 0, {b.hq, b.worker, b.foreign_yard}, true),
            (std::vector<Index>{b.hq}));
  std::vector<Index> list = {b.fighter, b.worker, b.hero};
  keep_workers(u, list);
  EXPECT_EQ(list, (std::vector<Index>{b.worker}));
  std::vector<Index> sorted = {b.hero, b.fighter, b.worker};
  // Seen from (10, 0) the worker is at distance 0, the Fighter at about 4.5 and the Hero at about
  // 22.4.
  sort_by_distance(u, sorted, 10, 0);
  EXPECT_EQ(sorted, (std::vector<Index>{b.worker, b.fighter, b.hero}));
  EXPECT_EQ(trainable_kinds(kind::Hq), (std::vector<UnitKind>{kind::Worker, kind::Hero}));
  EXPECT_TRUE(trainable_kinds(kind::Lab).empty());
}
