// The army's make-up: the Yard's choice by deficit, the Dock's rule chain,
// training under the army cap, the hero's training and abilities.
#include <gtest/gtest.h>

#include <cmath>

#include "ai/rules.h"
#include "ai_fixture.h"

using namespace brunvalder;
using namespace brunvalder::test;

namespace {

// Repeated kinds add up, and extra_units raises only the total. army_of({{Support, 1}}, 15)
// therefore gives 16 units of which a single one has a known kind, so a test can set the army's
// size apart from its make-up.
ai::ArmyCounts army_of(std::initializer_list<std::pair<UnitKind, uint32_t>> kinds,
                       uint32_t extra_units = 0) {
  ai::ArmyCounts c;
  c.units = extra_units;
  for (auto [k, n] : kinds) {
    c.of_kind[k] += n;
    c.units += n;
  }
  return c;
}

// The masks hold one bit per kind or research number, built with bit(). Other fields keep the
// defaults of Player.
Player player_with(uint32_t locked, uint32_t upgrades) {
  Player p;
  p.locked_kinds = locked;
  p.upgrades = upgrades;
  return p;
}

// Serves both unit kinds and research numbers, so the caller must put the result into the matching
// mask. k has to lie in 0..31, as a wider shift of a 32-bit value is undefined.
constexpr uint32_t bit(int k) { return 1u << k; }

}  // namespace

// A kind is a candidate only if it is not locked, and Bomber also needs Siegecraft. The lock wins
// over the research. With no candidate left the answer falls back to Fighter, even though Fighter
// is locked too.
TEST(YardChoice, TheKindFurthestBelowItsShare) {
  using namespace kind;
  const ai::ArmyCounts nine = army_of({{Fighter, 4}, {Heavy, 2}, {Frigate, 1}, {Torpedo, 1}, {Scout, 1}});
  struct Case {
    const char* what;
    ai::ArmyCounts army;
    uint32_t locked, upgrades;
    UnitKind want;
  };
  // In the "only Scouts" row Scout is the sole candidate left and still wins although the army
  // holds nothing else, so a kind above its share can be chosen.
  const Case cases[] = {
      {"empty army", army_of({}), 0, 0, Fighter},
      // deficits 0.12, -0.02, -0.06, -0.02, 0.05; Bomber not allowed
      {"nine units", nine, 0, 0, Frigate},
      {"Bomber allowed", nine, 0, bit(research::Siegecraft), Bomber},
      {"Bomber locked", nine, bit(Bomber), bit(research::Siegecraft), Frigate},
      {"everything locked", army_of({}), bit(Fighter) | bit(Heavy) | bit(Frigate) | bit(Torpedo) |
                                             bit(Bomber) | bit(Scout), bit(research::Siegecraft), Fighter},
      {"only Scouts", army_of({{Scout, 5}}), bit(Fighter) | bit(Heavy) | bit(Frigate) | bit(Torpedo),
       0, Scout},
      {"equal deficits keep the earlier", army_of({}), bit(Fighter) | bit(Heavy) | bit(Frigate),
       bit(research::Siegecraft), Torpedo},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ai::yard_choice(c.army, player_with(c.locked, c.upgrades)), c.want) << c.what;
}

// Army size is tested before time. The rows from 500 s on hold at most five units and no Support,
// fewer than the seven that already skip the Support rule, so there only the time rules decide.
TEST(DockChoice, TheFirstRuleThatApplies) {
  using namespace kind;
  const uint32_t skies = bit(research::CallOfTheSkies);
  struct Case {
    const char* what;
    ai::ArmyCounts army;
    float time;
    uint32_t locked, upgrades;
    UnitKind want;
  };
  // Carrier is the answer when no rule applies, and a locked kind makes its rule drop through to
  // the next one. At 700 s with Cruiser locked the chain goes on to Capital, while at 500 s it
  // ends at Carrier.
  const Case cases[] = {
      {"16 with one Support", army_of({{Support, 1}}, 15), 300, 0, 0, Support},
      {"16, two Support, no Escort", army_of({{Support, 2}}, 14), 300, 0, 0, Escort},
      {"16, two Support, one Escort", army_of({{Support, 2}, {Escort, 1}}, 13), 300, 0, 0, Carrier},
      {"seven without Support", army_of({}, 7), 300, 0, 0, Carrier},
      {"Escort locked", army_of({{Support, 2}}, 8), 300, bit(Escort), 0, Carrier},
      {"500 s, one Carrier", army_of({{Carrier, 1}}), 500, 0, 0, Cruiser},
      {"500 s, no Carrier", army_of({}), 500, 0, 0, Carrier},
      {"500 s, Cruiser locked", army_of({{Carrier, 1}}), 500, bit(Cruiser), 0, Carrier},
      {"650 s, 1 < 1.77", army_of({{Carrier, 2}, {Cruiser, 1}}), 650, 0, 0, Cruiser},
      {"650 s, two Cruisers", army_of({{Carrier, 2}, {Cruiser, 2}}), 650, 0, skies, Capital},
      {"650 s, no research", army_of({{Carrier, 2}, {Cruiser, 2}}), 650, 0, 0, Carrier},
      {"650 s, Capital locked", army_of({{Carrier, 2}, {Cruiser, 2}}), 650, bit(Capital), skies,
       Carrier},
      {"700 s, Cruiser locked", army_of({{Carrier, 1}}), 700, bit(Cruiser), skies, Capital},
      {"1000 s, two Capitals", army_of({{Carrier, 1}, {Cruiser, 2}, {Capital, 2}}), 1000, 0, skies,
       Carrier},
      {"1000 s, one Capital", army_of({{Carrier, 1}, {Cruiser, 2}, {Capital, 1}}), 1000, 0, skies,
       Capital},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ai::dock_choice(c.army, player_with(c.locked, c.upgrades), c.time), c.want) << c.what;
}

TEST(ArmyTraining, EveryReadyYardAndDockTrainsWhileBelowTheCap) {
  // The army stands at 12 supply, so 12 is the cap just reached, 13 the smallest that still allows
  // training, and 200 is far away.
  for (const uint32_t army_max : {12u, 13u, 200u}) {
    SCOPED_TRACE(army_max);
    Sim s = ai_scene({{}});
    s.ai_settings.army_max = army_max;
    s.ai_settings.defend = 0;
    fill_purse(s, 0);
    s.players[0].supply_cap = 200;
    // Without the lock the main building would queue Workers and spend from the same purse.
    s.players[0].locked_kinds = bit(kind::Worker);
    building(s, 0, kind::Hq, 0, 0);
    const Index yard1 = building(s, 0, kind::Yard, -60, 0);
    const Index yard2 = building(s, 0, kind::Yard, -60, 40);
    const Index full = building(s, 0, kind::Yard, -60, 80);
    // Two entries are enough to keep a Yard from adding a third; a Dock already stops at one, as
    // busy_dock shows.
    s.units[full].queue = {{kind::Fighter, 75}, {kind::Fighter, 75}};
    const Index site = building(s, 0, kind::Yard, -60, -40, false);
    const Index dock = building(s, 0, kind::Dock, 60, 0);
    const Index busy_dock = building(s, 0, kind::Dock, 60, 40);
    s.units[busy_dock].queue = {{kind::Carrier, 450}};
    // Army supply 12: four Heavies of 3 and the hero of 0.
    for (int i = 0; i < 4; ++i) unit(s, 0, kind::Heavy, 20.0f, 4.0f * i);
    unit(s, 0, kind::Hero, 30.0f, 0.0f);
    think(s);
    // At a cap of 13 both Yards and the Dock still queue one unit each. The cap is compared with
    // the supply of the standing army, and orders given earlier in the same step do not use it up.
    const size_t want = army_max > 12 ? 1 : 0;
    EXPECT_EQ(s.units[yard1].queue.size(), want);
    EXPECT_EQ(s.units[yard2].queue.size(), want);
    EXPECT_EQ(s.units[full].queue.size(), 2u);
    EXPECT_TRUE(s.units[site].queue.empty());
    EXPECT_EQ(s.units[dock].queue.size(), want);
    EXPECT_EQ(s.units[busy_dock].queue.size(), 1u);
    // With the cap reached the queues are empty and have no element 0 to read.
    if (want) {
      // Four Heavies of five: the Fighter is furthest below its share.
      EXPECT_EQ(s.units[yard1].queue[0].kind, kind::Fighter);
      EXPECT_EQ(s.units[dock].queue[0].kind, kind::Carrier);
    }
  }
}

// Three Frigates of 2 make exactly 6. The comparison is strict, so training stops on reaching the
// cap and not only beyond it.
TEST(ArmyTraining, SupplyEqualToTheCapQueuesNothing) {
  Sim s = ai_scene({{}});
  s.ai_settings.army_max = 6;
  fill_purse(s, 0);
  s.players[0].supply_cap = 200;
  building(s, 0, kind::Hq, 0, 0);
  const Index yard = building(s, 0, kind::Yard, -60, 0);
  for (int i = 0; i < 3; ++i) unit(s, 0, kind::Frigate, 20.0f, 4.0f * i);
  think(s);
  EXPECT_TRUE(s.units[yard].queue.empty());
}

TEST(HeroTraining, AfterFourMinutesAtTheBaseOnly) {
  struct Case {
    const char* what;
    float time;
    bool locked, alive_hero, queued_hero, base_unfinished, yard_done;
    bool want;
  };
  // The first row meets all conditions, and each later row breaks exactly one of them.
  const Case cases[] = {
      {"ready", 241, false, false, false, false, true, true},
      {"at 240 s", 240, false, false, false, false, true, false},
      {"locked", 241, true, false, false, false, true, false},
      {"one alive", 241, false, true, false, false, true, false},
      {"one queued", 241, false, false, true, false, true, false},
      {"unfinished base", 241, false, false, false, true, true, false},
      {"no finished Yard", 241, false, false, false, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Sim s = ai_scene({{}});
    s.ai_settings.defend = 0;
    s.time = c.time;
    fill_purse(s, 0);
    s.players[0].supply_cap = 200;
    // A Worker queued first would take the front of the queue, where the check below looks for the
    // hero.
    s.players[0].locked_kinds = bit(kind::Worker) | (c.locked ? bit(kind::Hero) : 0u);
    const Index base = building(s, 0, kind::Hq, 0, 0, !c.base_unfinished);
    // This second main building is finished in each row. In the "unfinished base" row it could
    // train the hero but must not: only the first one counts as the base.
    const Index second = building(s, 0, kind::Hq, 150, 0);
    building(s, 0, kind::Yard, -60, 0, c.yard_done);
    if (c.alive_hero) unit(s, 0, kind::Hero, 20, 0);
    if (c.queued_hero) s.units[second].queue.push_back({kind::Hero, 400});
    think(s);
    const bool trained = !s.units[base].queue.empty() && s.units[base].queue[0].kind == kind::Hero;
    EXPECT_EQ(trained, c.want);
    // Counts heroes over all queues, so a second hero ordered at the other main building would
    // show up as 2.
    EXPECT_EQ(queued(s, kind::Hero), c.want || c.queued_hero ? 1u : 0u);
  }
}

namespace {

// A hero of player 0 at the origin with `friends` Fighters beside it and
// enemies of player 1 (another team) of kind `enemy` at distance `d`.
Sim hero_scene(Faction f, int friends, UnitKind enemy, int enemies, float d) {
  Sim s = ai_scene({{f, 0}, {faction::Menschen, 1}});
  // Creation order fixes the indices the tests rely on: the Hq is unit 0, the hero unit 1, the
  // friends follow from 2 and the enemies come last.
  building(s, 0, kind::Hq, -150, 0);
  unit(s, 0, kind::Hero, 0, 0);
  for (int i = 0; i < friends; ++i) unit(s, 0, kind::Fighter, -3.0f, -4.0f + 4.0f * i);
  // One direction per enemy, so at most four enemies can be placed.
  const Vec2 around[] = {{0, 1}, {1, 0}, {0, -1}, {-1, 0}};
  for (int i = 0; i < enemies; ++i) unit(s, 1, enemy, d * around[i].x, d * around[i].z);
  return s;
}

}  // namespace

TEST(HeroAbilities, ConditionsByFaction) {
  using namespace kind;
  struct Case {
    const char* what;
    Faction f;
    int friends;
    UnitKind enemy;
    int enemies;
    float d;  // distance of the enemies' centres
    bool ability0, ability1;
  };
  const float fighter = 1.9f, capital = 7.2f;  // radii
  // The hero is one of the three friends needed: two Fighters are enough, one is not. In that Orks
  // row the enemies' edges are 25 - 1.9 = 23.1 away, too far for the stomp, so only ability 1 is
  // wanted.
  const Case cases[] = {
      {"Menschen: friends and enemies", 0, 2, Fighter, 3, 29.99f + fighter, false, true},
      {"Menschen: enemies beyond 30", 0, 2, Fighter, 3, 30.01f + fighter, false, false},
      {"Menschen: too few friends", 0, 1, Fighter, 3, 10.0f, false, false},
      {"Orks: stomp ground enemies", 1, 0, Fighter, 3, 10.79f + fighter, true, false},
      {"Orks: just beyond", 1, 0, Fighter, 3, 10.81f + fighter, false, false},
      {"Orks: Capitals fly", 1, 0, Capital, 3, 5.0f, false, false},
      {"Orks: the hero counts as a friend", 1, 2, Fighter, 3, 25.0f, false, true},
      {"Elfen: stars hit flyers too", 2, 0, Capital, 3, 12.59f + capital, true, false},
      {"Elfen: just beyond", 2, 0, Fighter, 3, 12.61f + fighter, false, false},
      {"Elfen: roots hold ground units", 2, 0, Fighter, 3, 12.5f + fighter, true, true},
      {"Elfen: two are not enough", 2, 0, Fighter, 2, 5.0f, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Sim s = hero_scene(c.f, c.friends, c.enemy, c.enemies, c.d);
    EXPECT_EQ(ai::hero_ability_wanted(s, 1, 0), c.ability0);
    EXPECT_EQ(ai::hero_ability_wanted(s, 1, 1), c.ability1);
  }
}

TEST(HeroAbilities, HealingByWoundsAndCooldownsInTheThinkStep) {
  Sim s = hero_scene(faction::Menschen, 3, kind::Fighter, 3, 20.0f);
  // Friends within 16 have lost 299 hit points: no light yet.
  s.units[2].hp -= 80.0f;
  s.units[3].hp -= 80.0f;
  s.units[4].hp -= 80.0f;
  // The hero's own wounds count as well: 3 * 80 + 59 = 299.
  s.units[1].hp -= 59.0f;
  EXPECT_FALSE(ai::hero_ability_wanted(s, 1, 0));
  // The total is now 300, which is already enough.
  s.units[1].hp -= 1.0f;
  EXPECT_TRUE(ai::hero_ability_wanted(s, 1, 0));
  // Ability 0 still cooling down by a hair: only the battle cry is used.
  s.units[1].ability_cooldown[0] = 0.01f;
  think(s);
  // The think step does not run cooldowns down, so the value must be exactly the one set above.
  EXPECT_EQ(s.units[1].ability_cooldown[0], 0.01f);
  EXPECT_EQ(s.units[1].ability_cooldown[1], 45.0f);
  EXPECT_GT(s.units[2].damage_boost_until, 0.0f);
  s.units[1].ability_cooldown[0] = 0.0f;
  // The battle cry still has its 45 s to run, so this step can only use the light.
  think(s);
  EXPECT_EQ(s.units[1].ability_cooldown[0], 30.0f);
  // All 80 lost hit points are back, and the healing does not go past hp_max.
  EXPECT_EQ(s.units[2].hp, s.units[2].hp_max);
}
