/*
 * Casts hero abilities directly on small scenes and checks what they leave in the Sim: hit points,
 * effect end times, cooldowns, queued hits and events. No tick runs after a cast, so damage shows
 * as entries in pending_hits while the target's hit points stay put. Most tests start from one
 * shared field of friends, allies and enemies; the faction of player 0 and the slot number decide
 * what a cast does.
 */
#include "sim/abilities.h"

#include <gtest/gtest.h>

#include "sim_fixture.h"

using namespace brunvalder;
using namespace brunvalder::test;

namespace {

// Units are kept as indices into s.units, not as references, so they stay right when the whole
// Field is returned or copied with its Sim.
struct Field {
  Sim s;
  Index hero, friend_, ally, enemy, enemy_flyer, enemy_drone, own_building, far_enemy;
};

// Player 0 gets the faction under test and shares team 0 with player 1, so own units and an ally's
// can be told apart; players 2 and 3 are the enemies.
Field field(Faction f) {
  Field w{scene({{f, 0}, {faction::Orks, 0}, {faction::Menschen, 1}, {faction::Elfen, 1}})};
  Sim& s = w.s;
  // Effect ends are absolute times: with the clock at 100, a ten-second effect reads 110, and an
  // untouched stamp still reads 0.
  s.time = 100.0f;
  w.hero = unit(s, 0, kind::Hero, 0, 0);
  w.friend_ = unit(s, 0, kind::Fighter, 3, 0);
  w.ally = unit(s, 1, kind::Fighter, -3, 0);
  w.enemy = unit(s, 2, kind::Fighter, 0, 3);
  w.enemy_flyer = unit(s, 3, kind::Capital, 0, -5);
  w.enemy_drone = unit(s, 2, kind::Drone, 4, 4);
  w.own_building = building(s, 0, kind::Depot, 8, 0);
  w.far_enemy = unit(s, 2, kind::Fighter, 60, 0);
  // Everyone starts wounded, the building included, so that a heal shows and a skipped unit still
  // reads 50.
  for (Unit& u : s.units) u.hp = 50.0f;
  return w;
}

// Adds up the queued damage, so two hits on one unit count together and a unit that was spared
// gives 0.
float hits_on(const Sim& s, Index i) {
  float d = 0;
  for (const PendingHit& h : s.pending_hits)
    if (h.target == i) d += h.damage;
  return d;
}

}  // namespace

TEST(HeroAbility, EveryRowDoesWhatItSays) {
  {  // Heiliges Licht: allies + 150, capped; no buildings, no enemies.
    Field w = field(faction::Menschen);
    // Ten points short of full, so most of the 150 has to be cut off at the maximum.
    w.s.units[w.friend_].hp = w.s.units[w.friend_].hp_max - 10.0f;
    use_hero_ability(w.s, w.hero, 0);
    // The caster heals too: 50 + 150 = 200, the whole amount without the cap.
    EXPECT_EQ(w.s.units[w.hero].hp, 200.0f);
    EXPECT_EQ(w.s.units[w.friend_].hp, w.s.units[w.friend_].hp_max);
    EXPECT_EQ(w.s.units[w.ally].hp, w.s.units[w.ally].hp_max);  // an Orks ally, 94 at most
    EXPECT_EQ(w.s.units[w.enemy].hp, 50.0f);
    EXPECT_EQ(w.s.units[w.own_building].hp, 50.0f);
    EXPECT_EQ(w.s.units[w.hero].ability_cooldown[0], 30.0f);
  }
  {  // Schlachtruf
    Field w = field(faction::Menschen);
    use_hero_ability(w.s, w.hero, 1);
    EXPECT_EQ(w.s.units[w.ally].damage_boost_until, 110.0f);
    EXPECT_EQ(w.s.units[w.ally].speed_boost_until, 110.0f);
    EXPECT_EQ(w.s.units[w.enemy].damage_boost_until, 0.0f);
    EXPECT_EQ(w.s.units[w.hero].ability_cooldown[1], 45.0f);
  }
  {  // Erdstampfer: ground enemies slowed and hit for 120; flyers spared.
    Field w = field(faction::Orks);
    use_hero_ability(w.s, w.hero, 0);
    EXPECT_EQ(w.s.units[w.enemy].slow_until, 105.0f);
    EXPECT_EQ(hits_on(w.s, w.enemy), 120.0f);
    EXPECT_EQ(hits_on(w.s, w.enemy_drone), 120.0f);  // a Menschen Drone walks
    EXPECT_EQ(hits_on(w.s, w.enemy_flyer), 0.0f);
    EXPECT_EQ(w.s.units[w.enemy_flyer].slow_until, 0.0f);
    EXPECT_EQ(hits_on(w.s, w.ally), 0.0f);
    // Queued hits name the hero as attacker, which apply_hits needs for kill credit and
    // retaliation.
    EXPECT_EQ(w.s.pending_hits[0].attacker, w.hero);
  }
  {  // Kriegsgeheul
    Field w = field(faction::Orks);
    use_hero_ability(w.s, w.hero, 7);  // any value but 0 is the second ability
    EXPECT_EQ(w.s.units[w.friend_].haste_until, 110.0f);
    EXPECT_EQ(w.s.units[w.enemy].haste_until, 0.0f);
  }
  {  // Sternenregen: every enemy, flyers too, never allies.
    Field w = field(faction::Elfen);
    use_hero_ability(w.s, w.hero, 0);
    EXPECT_EQ(hits_on(w.s, w.enemy), 100.0f);
    EXPECT_EQ(hits_on(w.s, w.enemy_flyer), 100.0f);
    EXPECT_EQ(hits_on(w.s, w.ally), 0.0f);
    EXPECT_EQ(hits_on(w.s, w.far_enemy), 0.0f);
  }
  {  // Wurzelgriff
    Field w = field(faction::Elfen);
    use_hero_ability(w.s, w.hero, 1);
    EXPECT_EQ(w.s.units[w.enemy].root_until, 105.0f);
    EXPECT_EQ(w.s.units[w.enemy_flyer].root_until, 0.0f);
    EXPECT_EQ(w.s.units[w.hero].ability_cooldown[1], 40.0f);
    ASSERT_EQ(w.s.events.size(), 1u);
    const SimEvent& e = w.s.events[0];
    EXPECT_EQ(e.kind, SimEvent::Ability);
    // The event carries the slot in a, the caster's faction in b and the ability's radius in f[3].
    EXPECT_EQ(e.a, 1);
    EXPECT_EQ(e.b, faction::Elfen);
    EXPECT_EQ(e.f[1], -3.6f);
    EXPECT_EQ(e.f[3], 14.0f);
  }
}

TEST(HeroAbility, RefusalsChangeNothing) {
  Field w = field(faction::Elfen);
  // Even a hundredth of a second left on the cooldown refuses the cast.
  w.s.units[w.hero].ability_cooldown[0] = 0.01f;
  use_hero_ability(w.s, w.hero, 0);
  EXPECT_TRUE(w.s.pending_hits.empty());
  EXPECT_TRUE(w.s.events.empty());
  use_hero_ability(w.s, w.friend_, 0);  // not a hero
  use_hero_ability(w.s, 12345, 0);
  // With the cooldown cleared, death is the one reason left to refuse.
  w.s.units[w.hero].ability_cooldown[0] = 0.0f;
  w.s.units[w.hero].alive = 0;
  use_hero_ability(w.s, w.hero, 0);
  EXPECT_TRUE(w.s.events.empty());
  EXPECT_EQ(w.s.units[w.hero].ability_cooldown[0], 0.0f);
}

TEST(HeroAbility, RadiusCountsToTheUnitsEdgeAndAnEventComesEvenWithNoOneAround) {
  Sim s = scene({{faction::Elfen, 0}, {faction::Menschen, 1}});
  const Index h = unit(s, 0, kind::Hero, 0, 0);
  // 14 is the radius of the ability and 1.9 that of a Fighter. A centre at exactly 15.9 is still
  // hit; 0.01 farther is not.
  const Index in = unit(s, 1, kind::Fighter, 14.0f + 1.9f, 0);
  const Index out = unit(s, 1, kind::Fighter, 0, 14.0f + 1.9f + 0.01f);
  use_hero_ability(s, h, 0);
  EXPECT_EQ(hits_on(s, in), 100.0f);
  EXPECT_EQ(hits_on(s, out), 0.0f);
  Sim e = scene({{faction::Menschen}});
  const Index lone = unit(e, 0, kind::Hero, 0, 0);
  use_hero_ability(e, lone, 1);
  EXPECT_EQ(e.events.size(), 1u);
}

TEST(HeroAbility, UnitsWhoseDistanceRoundsToTheReachAreAffected) {
  // "Wurzelgriff" reaches 14 + 1.9 to a Fighter's centre. At these points the
  // float distance is at most the reach although its square, rounded, is
  // above the rounded square of the reach.
  struct Case {
    float x, z;
    bool rooted;
  };
  // The middle rows are the ones a comparison of squares would get wrong. In the last, the
  // distance is about 15.901, truly beyond 15.9.
  const Case cases[] = {
      {15.9f, 0.0f, true},
      {15.8999767f, 0.0270299874f, true},
      {15.8996325f, 0.10811916f, true},
      {15.898139f, 0.243260503f, true},
      {15.9f, 0.2f, false},
  };
  for (const Case& c : cases) {
    Sim s = scene({{faction::Elfen, 0}, {faction::Menschen, 1}});
    s.time = 10.0f;
    const Index h = unit(s, 0, kind::Hero, 0, 0);
    const Index f = unit(s, 1, kind::Fighter, c.x, c.z);
    use_hero_ability(s, h, 1);
    EXPECT_EQ(s.units[f].root_until == 15.0f, c.rooted) << c.x << " " << c.z;
  }
}

TEST(HeroAbility, StampsAreSetNotExtended) {
  Field w = field(faction::Menschen);
  use_hero_ability(w.s, w.hero, 1);
  w.s.time = 103.0f;
  // The first cast started a 45-second cooldown, which would refuse this one after three.
  w.s.units[w.hero].ability_cooldown[1] = 0.0f;
  use_hero_ability(w.s, w.hero, 1);
  // The new end is 103 + 10; adding to the running effect would give 120.
  EXPECT_EQ(w.s.units[w.ally].damage_boost_until, 113.0f);
}

TEST(HeroAbility, KeepGroundUnits) {
  Sim s = scene({{faction::Elfen}});
  const Index a = unit(s, 0, kind::Capital, 0, 0);
  // An Elfen Drone flies, unlike the Menschen one above, so it must go.
  const Index b = unit(s, 0, kind::Drone, 0, 0);
  const Index c = building(s, 0, kind::Hq, 0, 0);
  const Index d = unit(s, 0, kind::Fighter, 0, 0);
  std::vector<Index> list = {a, b, c, d};
  // The list is filtered in place: buildings count as ground, and the rest keep their order.
  keep_ground_units(s, list);
  EXPECT_EQ(list, (std::vector<Index>{c, d}));
}
