/*
 * Calls complete_research directly, without a lab or payment, and checks what it changes on units
 * that already exist, which notice it gives and which upgrade bit it sets. Several tests first
 * write round numbers into a unit, so the expected value shows the factor alone. The last test
 * checks the cost and prerequisite tables.
 */
#include "sim/research.h"

#include <gtest/gtest.h>

#include "sim_fixture.h"

using namespace brunvalder;
using namespace brunvalder::test;

TEST(CompleteResearch, WeaponsScaleDamageStepByStep) {
  Sim s = scene({{}});
  const Index u = unit(s, 0, kind::Fighter, 0, 0);
  s.units[u].damage = 10.0f;
  complete_research(s, 0, research::Weapons1);
  EXPECT_FLOAT_EQ(s.units[u].damage, 11.5f);
  // The bonuses add up and do not multiply: the unit goes from 1.15 to 1.30 times its base, so
  // 11.5 becomes 13.0. Multiplying by 1.15 again would give 13.225.
  complete_research(s, 0, research::Weapons2);
  EXPECT_FLOAT_EQ(s.units[u].damage, 13.0f);
}

TEST(CompleteResearch, ArmourScalesUnitsButNotBuildings) {
  Sim s = scene({{}});
  const Index u = unit(s, 0, kind::Fighter, 0, 0);
  const Index b = building(s, 0, kind::Hq, 50, 0);
  // A wounded unit at half health. Current and maximum values grow by the same 1.15, to 57.5 of
  // 115, so the wound stays at one half.
  s.units[u].hp = 50.0f;
  s.units[u].hp_max = 100.0f;
  s.units[u].shield = 10.0f;
  s.units[u].shield_max = 20.0f;
  const float bhp = s.units[b].hp;
  complete_research(s, 0, research::Armour1);
  EXPECT_FLOAT_EQ(s.units[u].hp, 57.5f);
  EXPECT_FLOAT_EQ(s.units[u].hp_max, 115.0f);
  EXPECT_FLOAT_EQ(s.units[u].shield, 11.5f);
  EXPECT_FLOAT_EQ(s.units[u].shield_max, 23.0f);
  EXPECT_EQ(s.units[b].hp, bhp);
}

TEST(CompleteResearch, FactionResearchesOfKindNineAndTen) {
  {  // Runenschild: Orks shields × 1.35, hit points stay.
    Sim s = scene({{faction::Orks}});
    const Index u = unit(s, 0, kind::Fighter, 0, 0);
    const float hp = s.units[u].hp, sh = s.units[u].shield_max;
    complete_research(s, 0, research::FactionA);
    EXPECT_EQ(s.units[u].hp, hp);
    EXPECT_FLOAT_EQ(s.units[u].shield_max, sh * 1.35f);
    EXPECT_EQ(notice_texts(s).back(), "Forschung abgeschlossen: Runenschild");
  }
  for (Faction f : {faction::Menschen, faction::Elfen}) {  // kind 9 changes no unit
    Sim s = scene({{f}});
    const Index u = unit(s, 0, kind::Fighter, 0, 0);
    const Unit before = s.units[u];
    complete_research(s, 0, research::FactionA);
    EXPECT_EQ(s.units[u].shield_max, before.shield_max);
    EXPECT_EQ(s.units[u].hp, before.hp);
  }
  {  // Fernrohre: Menschen range × 1.2, towers too.
    Sim s = scene({{}});
    const Index t = building(s, 0, kind::Turret, 0, 0);
    const float r = s.units[t].range;
    complete_research(s, 0, research::FactionB);
    EXPECT_FLOAT_EQ(s.units[t].range, r * 1.2f);
  }
  {  // Blutrausch: Orks Heavy damage from W to W + 0.25; other kinds stay.
    Sim s = scene({{faction::Orks}});
    const Index h = unit(s, 0, kind::Heavy, 0, 0);
    const Index f = unit(s, 0, kind::Fighter, 5, 0);
    // Without weapon research W is 1, so 10 becomes 10 * 1.25 = 12.5.
    s.units[h].damage = 10.0f;
    s.units[f].damage = 10.0f;
    complete_research(s, 0, research::FactionB);
    EXPECT_FLOAT_EQ(s.units[h].damage, 12.5f);
    EXPECT_EQ(s.units[f].damage, 10.0f);
  }
}

TEST(CompleteResearch, SpeedOnlyForUnitsAndOnlyOnce) {
  Sim s = scene({{faction::Elfen}, {faction::Elfen, 1}});
  const Index u = unit(s, 0, kind::Fighter, 0, 0);
  const Index other = unit(s, 1, kind::Fighter, 0, 0);
  const Index dead = unit(s, 0, kind::Fighter, 0, 0);
  s.units[dead].alive = 0;
  const float v = s.units[u].speed;
  complete_research(s, 0, research::ForcedMarch);
  // The second call must see the upgrade bit and stop, or speed would reach 1.15 * 1.15 = 1.3225
  // times its base and a second notice would appear.
  complete_research(s, 0, research::ForcedMarch);
  EXPECT_FLOAT_EQ(s.units[u].speed, v * 1.15f);
  EXPECT_EQ(s.units[other].speed, v);
  EXPECT_EQ(s.units[dead].speed, v);
  EXPECT_EQ(s.notices.size(), 1u);
  // A new unit gets the same from its spawn formulas.
  const Index fresh = unit(s, 0, kind::Fighter, 0, 0);
  // Old units are scaled once when the research ends, new ones at spawn from the owner's upgrades.
  // Both ways must agree, or units of one kind would differ by age.
  EXPECT_FLOAT_EQ(s.units[fresh].speed, s.units[u].speed);
}

TEST(CompleteResearch, NoticeNamesAndBadInput) {
  Sim s = scene({{faction::Elfen}});
  complete_research(s, 0, research::Armour1);
  EXPECT_EQ(notice_texts(s).back(), "Forschung abgeschlossen: Rindenhaut I");
  complete_research(s, 7, research::Armour1);  // no such player
  // 40 - 32 = 8, so the bit and the name are both those of kind 8.
  complete_research(s, 0, 40);                 // bit 8 by wrap-around, named "Blutrausch"
  EXPECT_EQ(notice_texts(s).back(), "Forschung abgeschlossen: Blutrausch");
  EXPECT_TRUE(s.players[0].has_upgrade(8));
}

TEST(ResearchTables, CostsAndPrerequisites) {
  const float gold[13] = {100, 175, 250, 100, 175, 250, 150, 150, 300, 200, 225, 200, 250};
  const float oil[13] = {50, 100, 150, 50, 100, 150, 75, 50, 150, 100, 150, 125, 150};
  for (ResearchKind r = 0; r < 13; ++r) {
    EXPECT_EQ(research_cost(r).gold, gold[r]);
    EXPECT_EQ(research_cost(r).oil, oil[r]);
  }
  // Here -1 stands for no prerequisite. The chains are 0-1-2, 3-4-5, 7-8 and 9-10, each kind
  // naming only the one directly before it.
  const int needs[13] = {-1, 0, 1, -1, 3, 4, -1, -1, 7, -1, 9, -1, -1};
  for (ResearchKind r = 0; r < 13; ++r) {
    const auto p = research_prerequisite(r);
    EXPECT_EQ(p ? static_cast<int>(*p) : -1, needs[r]) << int(r);
  }
  // One past the table still answers with kind 9; research_status builds its text for kind 13 from
  // this.
  EXPECT_EQ(research_prerequisite(13), research::FactionA);
}
