/*
 * Builds small maps in memory, turns them into the match the editor shows while a map is being
 * edited, and checks the resulting Sim. Test maps go either through rebuild_preview and edit_map,
 * which write the match into a GameRes and raise its match_counter by one per call, or through
 * preview_sim, which returns a Sim so that two can be compared. The edit_map tests also look at
 * the EditorState, part of which is reset when a map is opened and part of which is kept.
 */
#include <gtest/gtest.h>

#include "editor/editor.h"
#include "print.h"
#include "sim/fog.h"
#include "sim/rng.h"

using namespace brunvalder::editor;
using brunvalder::GameRes;
using brunvalder::Sim;
namespace kind = brunvalder::kind;
namespace maps = brunvalder::maps;

namespace {

// The count may be at most 8, the length of the table below, because the loop does not check it.
// The points are listed in opposite pairs, so an even count gives a point-symmetric set: 4 yields
// the four corners at 200.
maps::MapDef test_map(size_t starts) {
  maps::MapDef m;
  m.name = "Vorschau";
  const maps::StartPoint all[] = {{-200, -200}, {200, 200}, {-200, 200}, {200, -200},
                                  {0, 250},     {0, -250},  {250, 0},    {-250, 0}};
  for (size_t i = 0; i < starts; ++i) m.starts.push_back(all[i]);
  // The sizes 8 and 10 and the single oil source decide the node count expected below, 8 + 10 + 1
  // = 19. In the same way the one wall and the one water piece make the two barriers.
  m.gold_fields = {{-150, -150, 8, 1300, false}, {150, 150, 10, 1800, true}};
  m.oil_sources = {{0, 100, 2400}};
  m.walls = {{-50, 0, 50, 0, 10}};
  m.water = {{0, -100, 0, -100, 20}};
  m.moors = {{100, -100, 30}};
  m.swamps = {{-100, 100, 25}};
  m.half_size = 280;
  m.backdrop = maps::Backdrop::Winter;
  return m;
}

}  // namespace

TEST(Preview, IsAFrozenRevealedMatchWithOneMainBuildingPerStart) {
  EditorState st;
  st.map = test_map(2);
  GameRes game;
  const uint32_t before = game.match_counter;
  rebuild_preview(st, game);
  EXPECT_EQ(game.match_counter, before + 1);

  const Sim& sim = game.sim;
  EXPECT_EQ(sim.player_names, (std::vector<std::string>{"Karteneditor", "–"}));
  EXPECT_EQ(sim.map_name, "Vorschau");
  EXPECT_EQ(sim.editor_preview, 1);
  EXPECT_EQ(sim.reveal_all, 1);
  EXPECT_EQ(sim.ai_enabled, 0);
  EXPECT_FALSE(sim.mission);
  ASSERT_EQ(sim.players.size(), 2u);
  ASSERT_EQ(sim.stats.size(), 2u);
  const brunvalder::Faction factions[] = {0, 2};
  for (size_t p = 0; p < 2; ++p) {
    const brunvalder::Player& pl = sim.players[p];
    EXPECT_EQ(pl.gold, 0.0f);
    EXPECT_EQ(pl.oil, 0.0f);
    EXPECT_EQ(pl.income, 1.0f);
    EXPECT_EQ(pl.supply_used, 0);
    EXPECT_EQ(pl.supply_cap, 0);
    EXPECT_EQ(pl.alert_time, -99.0f);
    EXPECT_EQ(pl.team, 0);
    EXPECT_EQ(pl.faction, factions[p]);
    EXPECT_EQ(pl.computer, 0);
    EXPECT_EQ(pl.defeated, 0);
    // Joined by OR, the three masks give 0 just when none of them has a bit set.
    EXPECT_EQ(pl.upgrades | pl.locked_kinds | pl.locked_research, 0u);
    EXPECT_EQ(sim.stats[p].gold_gathered, 0.0f);
  }

  // Only the main buildings, complete, on the start points.
  ASSERT_EQ(sim.units.size(), 2u);
  // Units must come in the order of the start points, since the index serves as the expected owner
  // too.
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(sim.units[i].kind, kind::Hq);
    EXPECT_EQ(sim.units[i].owner, i);
    EXPECT_TRUE(sim.units[i].complete);
    EXPECT_EQ(sim.units[i].x, st.map.starts[i].x);
    EXPECT_EQ(sim.units[i].z, st.map.starts[i].z);
  }

  // The map's terrain and resources are loaded; the whole map is visible.
  EXPECT_EQ(sim.half_size, 280.0f);
  EXPECT_EQ(sim.backdrop, static_cast<uint8_t>(maps::Backdrop::Winter));
  EXPECT_EQ(sim.barriers.size(), 2u);
  EXPECT_EQ(sim.moors.size(), 1u);
  EXPECT_EQ(sim.swamps.size(), 1u);
  EXPECT_EQ(sim.gold_fields.size(), 2u);
  EXPECT_EQ(sim.nodes.size(), 8u + 10u + 1u);
  // Both points are inside the half size of 280 but more than 210 away from either start, so they
  // test the far parts of the map and not the ground around a main building.
  EXPECT_EQ(brunvalder::fog_at(sim.fog, 0, 270), 2);
  EXPECT_EQ(brunvalder::fog_at(sim.fog, -270, 10), 2);
}

TEST(Preview, ExtraStartsGetTheirOwnTeamsAndFactions) {
  struct Case {
    size_t starts;
    std::vector<uint8_t> teams;
    std::vector<brunvalder::Faction> factions;
  };
  // There are at least two players even when the map has fewer starts, while units follow the
  // starts exactly: 0 starts give 2 players and no unit. The first two players share team 0, later
  // ones get their own index as team, and from index 2 on the factions run 2, 1, 0 and repeat.
  const Case cases[] = {
      {0, {0, 0}, {0, 2}},
      {1, {0, 0}, {0, 2}},
      {3, {0, 0, 2}, {0, 2, 2}},
      {8, {0, 0, 2, 3, 4, 5, 6, 7}, {0, 2, 2, 1, 0, 2, 1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.starts);
    GameRes game;
    EditorState st;
    st.map = test_map(c.starts);
    rebuild_preview(st, game);
    const Sim& sim = game.sim;
    std::vector<uint8_t> teams;
    std::vector<brunvalder::Faction> factions;
    for (const auto& p : sim.players) teams.push_back(p.team), factions.push_back(p.faction);
    EXPECT_EQ(teams, c.teams);
    EXPECT_EQ(factions, c.factions);
    EXPECT_EQ(sim.stats.size(), sim.players.size());
    EXPECT_EQ(sim.player_names.size(), 2u);  // the extra players stay unnamed
    ASSERT_EQ(sim.units.size(), c.starts);
    for (size_t i = 0; i < c.starts; ++i) {
      EXPECT_EQ(sim.units[i].owner, i);
      EXPECT_EQ(sim.units[i].faction, c.factions[i]);
    }
  }
}

TEST(Preview, GoldVeinsDependOnTheMapTextOnly) {
  const maps::MapDef map = test_map(2);
  brunvalder::rng_seed(1);
  const Sim a = preview_sim(map);
  // The shared generator gets another seed and is moved on by one draw, so equal layouts show that
  // the preview does not depend on the generator's state.
  brunvalder::rng_seed(0xdeadbeef);
  brunvalder::rng_draw();
  const Sim b = preview_sim(map);
  // This has to stop the test on a mismatch, because the loop indexes both lists by the size of
  // the first.
  ASSERT_EQ(a.nodes.size(), b.nodes.size());
  for (size_t i = 0; i < a.nodes.size(); ++i) {
    EXPECT_EQ(a.nodes[i].x, b.nodes[i].x);
    EXPECT_EQ(a.nodes[i].z, b.nodes[i].z);
    EXPECT_EQ(a.nodes[i].size, b.nodes[i].size);
  }
  // Another text (only the description differs) lays them out anew.
  maps::MapDef other = map;
  other.description = "anders";
  const Sim c = preview_sim(other);
  bool differs = false;
  for (size_t i = 0; i < a.nodes.size(); ++i) differs |= a.nodes[i].x != c.nodes[i].x;
  EXPECT_TRUE(differs);
}

TEST(EditMap, OpensACopyWithMirrorAndMiddleBrush) {
  EditorState st;
  // Each field gets a value other than the one expected after opening, so a field that is reset
  // can be told from one that is kept.
  st.tool = EditorTool::River;
  st.pending = maps::Point{5, 5};
  st.naming = true;
  st.confirm_delete = true;
  st.brush = 2;
  st.status = "alt";
  GameRes game;
  const uint32_t before = game.match_counter;
  const maps::MapDef map = test_map(4);
  edit_map(st, game, map);
  EXPECT_EQ(st.map, map);
  EXPECT_TRUE(st.mirror);
  EXPECT_FALSE(st.naming);
  EXPECT_FALSE(st.confirm_delete);
  EXPECT_EQ(st.brush, 1u);
  EXPECT_EQ(st.status, "Linksklick setzt, Rechtsklick entfernt.");
  // The tool and a pending first click stay.
  EXPECT_EQ(st.tool, EditorTool::River);
  EXPECT_EQ(st.pending, (maps::Point{5, 5}));
  EXPECT_EQ(game.match_counter, before + 1);
  EXPECT_EQ(game.sim.units.size(), 4u);
  EXPECT_EQ(game.sim.editor_preview, 1);

  // An edit followed by a rebuild shows in the preview.
  st.tool = EditorTool::Start;
  // Opening the map switched mirror mode on. The click is about 188 from the nearest start, too
  // far to move it, so a pair is added and 4 starts become 6.
  apply_tool(st, 120, -30);
  rebuild_preview(st, game);
  EXPECT_EQ(game.sim.units.size(), 6u);
  EXPECT_EQ(game.match_counter, before + 2);
}

TEST(EditMap, OnTheEmptyMap) {
  EditorState st;
  GameRes game;
  // A default map has no starts and half size 0, which the preview replaces by 300.
  edit_map(st, game, maps::MapDef{});
  EXPECT_TRUE(game.sim.units.empty());
  EXPECT_EQ(game.sim.players.size(), 2u);
  EXPECT_EQ(game.sim.half_size, 300.0f);
  EXPECT_EQ(game.sim.map_name, "");
}
