/*
 * Checks the lookup functions for prices, attack classes, ranges, names and build times. They take
 * faction and kind as plain numbers and keep no state, so the tests call them directly and in any
 * order. Some tests compare chosen rows with worked values, others loop over all factions and
 * kinds to hold general rules. Numbers outside the tables must yield defined fallbacks.
 */
#include "sim/tables.h"
#include <cmath>

#include <gtest/gtest.h>

using namespace brunvalder;

// The last two fields are the expected prices after faction factor and rounding.
struct CostCase {
  Faction f;
  UnitKind k;
  float gold, oil;
};

TEST(Tables, CostsAreRoundedToMultiplesOfFiveWithFactionFactors) {
  // A price is base times faction factor, divided by 5, rounded and multiplied by 5. The Orks
  // frigate fixes how halves round: 32.5 goes up to 33 and gives 165, whereas rounding to even
  // would give 160.
  const CostCase cases[] = {
      {faction::Orks, kind::Heavy, 260, 90},         // 200×1.3; oil 75×1.2
      {faction::Elfen, kind::Worker, 40, 0},         // 50×0.8
      {faction::Elfen, kind::Frigate, 100, 20},      // oil 21.25 → 4.25 → 4 → 20
      {faction::Orks, kind::Hero, 520, 120},         // oil 100×1.2
      {faction::Menschen, kind::Drone, 5, 0},        // base 0 → minimum 5
      {faction::Menschen, kind::Frigate, 125, 25},
      {faction::Orks, kind::Frigate, 165, 30},       // 162.5 → 32.5 → 33 → 165
      {faction::Elfen, kind::Carrier, 360, 130},     // oil 127.5 → 25.5 → 26
      {faction::Orks, kind::Hq, 440, 0},             // buildings use their own row
      {faction::Elfen, kind::Refinery, 60, 0},
      {faction::Orks, kind::Dock, 275, 120},
      {faction::Elfen, kind::Capital, 720, 255},     // oil 300×0.85
      {faction::Orks, kind::Cruiser, 730, 210},      // 728 → 145.6 → 146
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "faction " << int(c.f) << " kind " << int(c.k));
    EXPECT_EQ(gold_cost(c.f, c.k), c.gold);
    EXPECT_EQ(oil_cost(c.f, c.k), c.oil);
  }
}

TEST(Tables, EveryPriceIsAMultipleOfFiveAndAtLeastFive) {
  for (Faction f = 0; f < 3; ++f)
    for (UnitKind k = 0; k < kind::Count; ++k) {
      const float g = gold_cost(f, k);
      EXPECT_GE(g, 5.0f);
      EXPECT_EQ(std::fmod(g, 5.0f), 0.0f);
      const float o = oil_cost(f, k);
      EXPECT_EQ(std::fmod(o, 5.0f), 0.0f);
      // The minimum of 5 must not turn free oil into a charge, and rounding must not make a small
      // oil price vanish.
      EXPECT_EQ(o == 0.0f, base_oil_cost(k) == 0.0f);
    }
}

TEST(Tables, AttackClassesAndRanges) {
  EXPECT_EQ(kind_class(faction::Orks, kind::Bomber), 2);
  EXPECT_FLOAT_EQ(attack_range(faction::Orks, kind::Bomber), 4.3f);
  // The same kind can differ by faction: the Orks bomber fights at close range, the Menschen
  // bomber reaches 30.
  EXPECT_EQ(attack_range(faction::Menschen, kind::Bomber), 30.0f);
  EXPECT_EQ(attack_range(faction::Menschen, kind::Worker), 2.6f);
  EXPECT_EQ(attack_range(faction::Elfen, kind::Drone), 1.9f);  // class 1
  EXPECT_EQ(kind_class(faction::Elfen, kind::Hero), 3);
  EXPECT_EQ(kind_class(faction::Orks, kind::Torpedo), 5);
  for (Faction f = 0; f < 3; ++f) {
    // Numbers past the last kind get class 9, the same as buildings without an attack.
    EXPECT_EQ(kind_class(f, 21), 9);
    EXPECT_EQ(kind_class(f, 255), 9);
    EXPECT_EQ(kind_class(f, kind::Drone), 1);
    EXPECT_EQ(kind_class(f, kind::Escort), 0);
    // The loop relies on the building kinds being numbered without a gap from Hq to Refinery;
    // Turret is the one left out.
    for (UnitKind k = kind::Hq; k <= kind::Refinery; ++k)
      if (k != kind::Turret) {
        EXPECT_EQ(kind_class(f, k), 9);
      }
  }
}

TEST(Tables, NamesAndFallbacks) {
  EXPECT_EQ(unit_name(faction::Menschen, kind::Worker), "Tagelöhner");
  EXPECT_EQ(unit_name(faction::Orks, kind::Hero), "Häuptling Grubnak");
  EXPECT_EQ(unit_name(faction::Elfen, kind::Yard), "Klingenhain");
  EXPECT_EQ(class_name(kind::Refinery), "Ketchup-Öl-Lager");
  EXPECT_EQ(unit_kind_name(kind::Cruiser), "Cruiser");
  EXPECT_EQ(research_name(faction::Menschen, 3), "Plattenrüstung I");
  EXPECT_EQ(research_name(faction::Elfen, 10), "Lebenssaft");
  for (Faction f = 0; f < 3; ++f) EXPECT_EQ(research_name(f, 13), "Blutrausch");
  // An unknown faction still gets a general research name, while unit_name answers with a question
  // mark.
  EXPECT_EQ(research_name(7, 0), "Waffen I");
  EXPECT_EQ(unit_name(3, 0), "?");
  EXPECT_EQ(unit_name(0, 21), "?");
  // An unknown kind yields a record with 0 hit points instead of a read past the table.
  EXPECT_EQ(kind_stats(200).hp, 0.0f);
}

TEST(Tables, BuildTimesUseTheElfenBuildingRow) {
  // This value stands in a row of its own, while the worker's time and the Orks Hq's time are base
  // times a faction factor.
  EXPECT_EQ(build_time(faction::Elfen, kind::Depot), 15.4f);
  EXPECT_EQ(build_time(faction::Elfen, kind::Worker), 11.0f * 0.85f);
  EXPECT_EQ(build_time(faction::Orks, kind::Hq), 70.0f * 1.15f);
  EXPECT_EQ(build_time(faction::Menschen, kind::Capital), 80.0f);
}
