/*
 * Checks the scene that setup_model_show builds: the order of its unit records, its two player
 * records, and that it keeps looping without a winner. The first test pins the index layout, the
 * second compares two setups and ticks one of them for a simulated minute, and the third reads the
 * player fields. Sites and Construct orders refer to units by index, so inserting a record early
 * shifts what the later ones must point to.
 */
#include "sim/model_show.h"

#include <gtest/gtest.h>

#include "sim/tables.h"
#include "sim/tick.h"

using namespace brunvalder;

TEST(ModelShow, HoldsTheRowsInOrder) {
  const Sim s = setup_model_show();
  // 160 is 3 × 20 row records, 21 looping sites, 7 builders and 72 colour samples.
  ASSERT_EQ(s.units.size(), 160u);
  EXPECT_EQ(s.player_names, (std::vector<std::string>{"Modellschau", "–"}));
  ASSERT_EQ(s.players.size(), 2u);
  EXPECT_EQ(s.players[0].gold, 99999.0f);
  EXPECT_EQ(s.players[1].gold, 0.0f);
  EXPECT_EQ(s.players[1].faction, faction::Elfen);
  EXPECT_EQ(s.players[0].team, s.players[1].team);
  EXPECT_TRUE(s.showcase);
  EXPECT_FALSE(s.ai_enabled);
  EXPECT_TRUE(s.ai.empty());
  EXPECT_EQ(s.stats.size(), 2u);
  for (const Unit& u : s.units) EXPECT_EQ(u.owner, 0u);
  const Unit& first = s.units[0];
  EXPECT_EQ(first.kind, kind::Drone);
  EXPECT_EQ(first.faction, faction::Menschen);
  EXPECT_FLOAT_EQ(first.x, -245.1f);
  EXPECT_EQ(first.z, -170.0f);
  EXPECT_EQ(first.facing, 0.0f);
  // Per faction: 14 units then 6 buildings (indices 0..19, 20..39, 40..59).
  const UnitKind units[14] = {9, 0, 1, 2, 3, 6, 20, 17, 5, 18, 4, 19, 7, 8};
  const UnitKind buildings[6] = {14, 11, 15, 10, 12, 13};
  for (Faction f = 0; f < 3; ++f) {
    for (int k = 0; k < 14; ++k) EXPECT_EQ(s.units[20 * f + k].kind, units[k]);
    for (int k = 0; k < 6; ++k) {
      const Unit& b = s.units[20 * f + 14 + k];
      EXPECT_EQ(b.kind, buildings[k]);
      EXPECT_TRUE(b.complete);
      // Buildings stand 50 behind their faction's unit row, and factions are 125 apart: z is -120,
      // 5 and 130.
      EXPECT_EQ(b.z, -170.0f + 125.0f * f + 50.0f);
    }
    EXPECT_EQ(s.units[20 * f].faction, f);
  }
  // Looping sites (21) and faction-0 builders (7).
  ASSERT_EQ(s.showcase_sites.size(), 21u);
  int builders = 0;
  for (size_t i = 0; i < 21; ++i) {
    const Unit& site = s.units[s.showcase_sites[i].unit];
    EXPECT_FALSE(site.complete);
    // The phases run from 0 to 4.8 in steps of 0.8 and start again at sites 7 and 14, so the seven
    // sites of a group are out of step with each other.
    EXPECT_FLOAT_EQ(s.showcase_sites[i].phase, static_cast<float>(i % 7) * 0.8f);
  }
  for (const Unit& u : s.units)
    if (const auto* c = std::get_if<OrderConstruct>(&u.order)) {
      ++builders;
      EXPECT_EQ(s.units[c->site].faction, faction::Menschen);
    }
  EXPECT_EQ(builders, 7);
  // Colour samples: the last 72 records.
  int samples = 0;
  for (const Unit& u : s.units) samples += u.colour_override;
  EXPECT_EQ(samples, 72);
  EXPECT_EQ(s.units.back().kind, kind::Turret);
  EXPECT_EQ(s.units.back().colour_index, 7);
  EXPECT_EQ(s.units.back().faction, faction::Elfen);
  ASSERT_EQ(s.notices.size(), 1u);
  EXPECT_EQ(s.notices[0].text.substr(0, 12), "Modellschau:");
  for (uint8_t c : s.fog.cells) EXPECT_EQ(c, 2);
}

TEST(ModelShow, SameEveryTimeAndLoopsForever) {
  const Sim a = setup_model_show();
  Sim b = setup_model_show();
  // The second setup runs after the first in the same process, so equal phases mean that it does
  // not depend on random state left behind.
  for (size_t i = 0; i < a.units.size(); ++i) EXPECT_EQ(a.units[i].bob_phase, b.units[i].bob_phase);
  // 1200 steps of 0.05 s make 60 s, long enough for a site that failed to restart to show up as
  // complete.
  for (int k = 0; k < 1200; ++k) tick(b, 0.05f);
  for (const ShowcaseSite& site : b.showcase_sites) {
    EXPECT_FALSE(b.units[site.unit].complete);
    EXPECT_EQ(b.units[site.unit].hp, b.units[site.unit].hp_max);
  }
  size_t alive = 0;
  // Drones are left out whether alive or not, so the check binds just the other 157 records.
  for (const Unit& u : b.units) alive += u.alive && u.kind != kind::Drone;
  EXPECT_EQ(alive, 160u - 3u);  // every record but the three Drones
  EXPECT_FALSE(b.players[0].defeated);
  // With a single team an ordinary match ends, as the bare map in the new game tests does with
  // winner 0; the show must not.
  EXPECT_FALSE(b.winner);
}

TEST(ModelShow, PlayerRecords) {
  const Sim s = setup_model_show();
  ASSERT_EQ(s.players.size(), 2u);
  const Player& show = s.players[0];
  EXPECT_EQ(show.oil, 0.0f);
  EXPECT_EQ(show.income, 1.0f);
  EXPECT_EQ(show.supply_used, 0);
  EXPECT_EQ(show.supply_cap, 200);
  EXPECT_EQ(show.alert_time, -99.0f);
  EXPECT_EQ(show.faction, faction::Menschen);
  EXPECT_FALSE(show.computer);
  const Player& other = s.players[1];
  EXPECT_EQ(other.supply_used, 0);
  EXPECT_EQ(other.supply_cap, 0);
  EXPECT_EQ(other.income, 1.0f);
  EXPECT_EQ(other.alert_time, -99.0f);
  EXPECT_FALSE(other.computer);
}
