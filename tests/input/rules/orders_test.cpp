// Mouse orders: every right-click case of smart_order, placement with and
// without Shift, attack-move and patrol clicks, right-click cancelling,
// disarming and the minimap mapping.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "input/orders.h"
#include "input_fixture.h"
#include "sim/commands.h"
#include "sim/spawn.h"
#include "sim/tables.h"

namespace brunvalder::input {
namespace {

using namespace test;

// Player 0 gives the orders, player 1 is an enemy and player 2 shares team 0 with player 0. Every
// test builds its own Scene, because pending commands, events and notices pile up in it.
struct Scene {
  Sim sim = explored({{faction::Menschen, 0}, {faction::Orks, 1}, {faction::Elfen, 0}});
  InputState input;
  View view = top_down();
  Index w1 = 0, w2 = 0, s1 = 0, s2 = 0, s3 = 0;

  // The order of creation matters: workers become units 0 and 1, soldiers 2 to 4, and the
  // SmartOrder table uses these numbers directly. A unit inserted here would shift the objects
  // built after it as well.
  Scene() {
    w1 = unit(sim, 0, kind::Worker, 0, 0);
    w2 = unit(sim, 0, kind::Worker, 4, 0);
    s1 = unit(sim, 0, kind::Fighter, 8, 0);
    s2 = unit(sim, 0, kind::Fighter, 12, 0);
    s3 = unit(sim, 0, kind::Fighter, 16, 0);
  }
  // Filters the events in the order they were raised. Earlier markers stay in the list, so tests
  // with several clicks look at back() for the latest one.
  std::vector<SimEvent> markers() const {
    std::vector<SimEvent> out;
    for (const SimEvent& e : sim.events)
      if (e.kind == SimEvent::Marker) out.push_back(e);
    return out;
  }
};

// A marker event packs its data into one float array: position in 0 to 2, colour in 3 to 5.
// point_of takes entries 0 and 2, which are ground x and z.
glm::vec3 colour_of(const SimEvent& e) { return {e.f[3], e.f[4], e.f[5]}; }
glm::vec2 point_of(const SimEvent& e) { return {e.f[0], e.f[2]}; }

Command move(UnitList u, float x, float z, uint8_t attack = 0) { return cmd::Move{std::move(u), x, z, attack}; }

// One right-click case: selection, target, expected commands and marker.
struct SmartCase {
  const char* name;
  std::vector<int> selection;  // indices into the scene's units (see below)
  Pick pick;                   // Unit indices name scene objects as built below
  // Cases that pick a vein or unit often pass (0, 0) here as a decoy: the expected command must
  // use the target's position, not this point.
  std::optional<glm::vec2> ground;
  // In queue order: where a selection is split, the workers' command comes before the soldiers'
  // move.
  std::vector<Command> commands;
  // Empty means that no marker event may be raised, not that the colour is left unchecked.
  std::optional<glm::vec3> marker;  // colour, when one is expected
};

TEST(SmartOrder, EveryCase) {
  // Scene objects (indices): 0 w1, 1 w2, 2 s1, 3 s2, 4 s3, 5 own yard site,
  // 6 own complete HQ, 7 own HQ site, 8 enemy fighter, 9 ally fighter,
  // 10 own complete yard; node 0 a gold vein.
  const auto run = [](const SmartCase& c) {
    // Scene has to come first so that its five units take indices 0 to 4. The calls below then add
    // 5 to 10 in exactly the order listed above.
    Scene s;
    // The last argument tells a finished building (true) from a construction site (false).
    // smart_order treats the two differently, so both are present for the yard and the HQ.
    building(s.sim, 0, kind::Yard, 60, 0, false);
    building(s.sim, 0, kind::Hq, -60, 0, true);
    building(s.sim, 0, kind::Hq, 0, -60, false);
    const Index enemy = unit(s.sim, 1, kind::Fighter, 0, 60);
    s.sim.units[enemy].visible = 1;
    unit(s.sim, 2, kind::Fighter, 30, 60);
    building(s.sim, 0, kind::Yard, 100, 100, true);
    node(s.sim, -100, -100);
    set_selection(s.sim, UnitList(c.selection.begin(), c.selection.end()));
    // The pick is handed over ready-made, so these cases test the choice of order alone and do not
    // depend on pick_unit or the view.
    smart_order(s.sim, s.input, c.pick, c.ground);
    EXPECT_EQ(texts(s.input.pending), texts(c.commands)) << c.name;
    const auto m = s.markers();
    // A failing ASSERT leaves this lambda, not the whole test, so the remaining cases still run.
    // It also guards the access to m[0].
    ASSERT_EQ(m.size(), c.marker ? 1u : 0u) << c.name;
    if (c.marker) EXPECT_EQ(colour_of(m[0]), *c.marker) << c.name;
  };
  const Pick ground{};
  const auto at = [](Index i) { return Pick{PickKind::Unit, i}; };
  const Pick vein{PickKind::Node, 0};
  // The target decides first, then who is selected. On a vein, an own site or a finished HQ the
  // workers get their special command and the soldiers a plain move to the target. Units outrank
  // buildings in a mixed selection; a yard selected alone turns the click into a rally point, with
  // the node attached when a vein was hit. Foreign units take no orders. A finished HQ gives no
  // marker, nor does an HQ site clicked with soldiers only.
  const SmartCase cases[] = {
      {"nothing selected", {}, ground, glm::vec2(5, 5), {}, {}},
      {"ground: one move for all", {0, 1, 2, 3, 4}, ground, glm::vec2(50, 70), {move({0, 1, 2, 3, 4}, 50, 70)}, kMarkMove},
      {"ground without a point", {0, 2}, ground, std::nullopt, {}, {}},
      {"gold vein: workers gather, soldiers follow", {0, 1, 2}, vein, glm::vec2(0, 0),
       {cmd::Gather{{0, 1}, 0}, move({2}, -100, -100)}, kMarkGather},
      {"vein with soldiers only", {2}, vein, glm::vec2(0, 0), {move({2}, -100, -100)}, kMarkGather},
      {"own site with workers and soldiers", {0, 2, 3}, at(5), glm::vec2(0, 0),
       {cmd::HelpBuild{{0}, 5}, move({2, 3}, 60, 0)}, kMarkGather},
      {"own site with soldiers only", {2, 3}, at(5), glm::vec2(0, 0), {move({2, 3}, 60, 0)}, kMarkMove},
      {"own complete HQ with workers", {0, 1, 2}, at(6), glm::vec2(0, 0),
       {cmd::ResumeGathering{{0, 1}, -60, 0}, move({2}, -60, 0)}, {}},
      {"own HQ site with workers: help", {0}, at(7), glm::vec2(0, 0), {cmd::HelpBuild{{0}, 7}}, kMarkGather},
      {"own HQ site without workers", {2}, at(7), glm::vec2(0, 0), {move({2}, 0, -60)}, {}},
      {"own unit: move to it", {0, 2}, at(3), glm::vec2(0, 0), {move({0, 2}, 12, 0)}, kMarkMove},
      {"enemy unit: attack", {0, 2}, at(8), glm::vec2(0, 0), {cmd::Attack{{0, 2}, 8}}, kMarkAttack},
      {"allied unit: attack too", {2}, at(9), glm::vec2(0, 0), {cmd::Attack{{2}, 9}}, kMarkAttack},
      {"buildings ignored next to units", {2, 10}, ground, glm::vec2(1, 2), {move({2}, 1, 2)}, kMarkMove},
      {"barracks: rally at the ground", {10}, ground, glm::vec2(1, 2), {cmd::Rally{{10}, 1, 2, std::nullopt}},
       kMarkGather},
      {"barracks: rally at a vein", {10}, vein, std::nullopt, {cmd::Rally{{10}, -100, -100, Index{0}}}, kMarkGather},
      {"barracks: rally at a unit", {10}, at(8), std::nullopt, {cmd::Rally{{10}, 0, 60, std::nullopt}}, kMarkGather},
      {"barracks: ground without a point", {10}, ground, std::nullopt, {}, {}},
      {"only a foreign unit selected", {8}, ground, glm::vec2(1, 2), {}, {}},
  };
  for (const SmartCase& c : cases) run(c);
}

TEST(Placement, ChecksSiteFogAndMoneyAndKeepsTheModeWithShift) {
  struct Case {
    const char* name;
    float gold, oil;
    bool shift;
    uint8_t fog;
    glm::vec2 at;
    // Whether a build command is expected in pending.
    bool ordered;
    // Whether build_kind survives the click. Refused clicks keep it, so the player can try another
    // spot at once.
    bool stays;
    // A null pointer means that no notice at all may appear.
    const char* notice;
  };
  // Taken from the tables so that a price change does not break the cases. At 150 gold, Shift
  // keeps the mode with 300 and drops it with 299, since a second yard could not be paid; the
  // first is ordered either way.
  const float cost = gold_cost(faction::Menschen, kind::Yard);  // 150
  const Case cases[] = {
      {"placed", 1000, 0, false, 1, {80, 80}, true, false, nullptr},
      {"Shift, can pay twice", 2 * cost, 0, true, 1, {80, 80}, true, true, nullptr},
      {"Shift, cannot pay twice", 2 * cost - 1, 0, true, 1, {80, 80}, true, false, nullptr},
      {"blocked site at the map edge", 1000, 0, false, 1, {292, 0}, false, true,
       "Hier kann nicht gebaut werden – zu nah am Kartenrand"},
      {"unexplored", 1000, 0, false, 0, {80, 80}, false, true, "Unerforschtes Gebiet – erst erkunden"},
      {"gold short", cost - 1, 0, false, 1, {80, 80}, false, true, "Nicht genug Gold"},
      {"exactly the cost", cost, 0, false, 1, {80, 80}, true, false, nullptr},
  };
  for (const Case& c : cases) {
    Scene s;
    s.sim.players[0].gold = c.gold;
    s.sim.players[0].oil = c.oil;
    // Overrides the explored map of the fixture: 0 hides the whole map, 1 leaves it explored.
    std::fill(s.sim.fog.cells.begin(), s.sim.fog.cells.end(), c.fog);
    // The soldier stands between the two workers in the selection, so the expected command shows
    // that he is filtered out and the workers keep their order.
    set_selection(s.sim, {s.w1, s.s1, s.w2});
    s.input.build_kind = kind::Yard;
    s.input.cursor_ground = c.at;
    placement_click(s.sim, s.input, c.shift);
    if (c.ordered) {
      EXPECT_EQ(texts(s.input.pending), texts({cmd::Build{{s.w1, s.w2}, kind::Yard, c.at.x, c.at.y}})) << c.name;
      ASSERT_EQ(s.markers().size(), 1u) << c.name;
      EXPECT_EQ(colour_of(s.markers()[0]), kMarkMove);
    } else {
      EXPECT_TRUE(s.input.pending.empty()) << c.name;
    }
    // Compared as a truth value, because an accepted click without Shift must leave the mode while
    // a refused one must stay in it.
    EXPECT_EQ(s.input.build_kind == kind::Yard, c.stays) << c.name;
    EXPECT_EQ(notice_texts(s.sim), c.notice ? std::vector<std::string>{c.notice} : std::vector<std::string>{})
        << c.name;
    EXPECT_EQ(s.sim.players[0].gold, c.gold) << "nothing is paid here";
  }
}

// Beside an oil well or a gold vein, on blocked ground or by the map's edge,
// the refusal says what is in the way; the placement mode stays.
TEST(Placement, ARefusedPlaceSaysWhatBlocksIt) {
  struct Case {
    const char* name;
    // Runs on the finished scene just before the click, so each case adds one obstacle to
    // otherwise free ground.
    std::function<void(Sim&)> obstacle;  // near (80, 80)
    const char* why;
  };
  // Hides the fixture's node() inside this test, because the type matters here. The inner lambda
  // captures type by value, as it is called after this one has returned. The node at (90, 90) is
  // about 14 units from the site.
  const auto node = [](uint8_t type) {
    return [type](Sim& sim) {
      ResourceNode n;
      n.x = n.z = 90;
      n.size = 3;
      n.type = type;
      sim.nodes.push_back(n);
    };
  };
  // Mountain and river use the same segment, 10 units to the left of the site. They differ in
  // wall_count: with 1 the first barrier is reported as a mountain, with 0 as water. The circles
  // contain the site, about 7 units from their centre. The blocking building belongs to the other
  // player, so the owner makes no difference.
  const Case cases[] = {
      {"an oil well", node(node_type::Oil), "zu nah an einer Ketchup-Öl-Quelle"},
      {"a gold vein", node(node_type::Gold), "zu nah an einer Goldader"},
      {"a mountain", [](Sim& sim) { sim.barriers = {Segment{70, 60, 70, 100, 4}}, sim.wall_count = 1; },
       "zu nah an einem Gebirge"},
      {"a river", [](Sim& sim) { sim.barriers = {Segment{70, 60, 70, 100, 4}}; }, "zu nah am Wasser"},
      {"a poison swamp", [](Sim& sim) { sim.swamps = {Circle{85, 85, 10}}; }, "zu nah am Giftsumpf"},
      {"a moor", [](Sim& sim) { sim.moors = {Circle{85, 85, 10}}; }, "zu nah am Moor"},
      {"a building", [](Sim& sim) { spawn_building(sim, 1, faction::Orks, kind::Depot, 95, 80, true); },
       "zu nah an einem Gebäude"},
  };
  for (const Case& c : cases) {
    Scene s;
    s.sim.players[0].gold = 1000;
    std::fill(s.sim.fog.cells.begin(), s.sim.fog.cells.end(), 1);
    c.obstacle(s.sim);
    set_selection(s.sim, {s.w1});
    s.input.build_kind = kind::Yard;
    s.input.cursor_ground = glm::vec2(80, 80);
    placement_click(s.sim, s.input, false);
    EXPECT_TRUE(s.input.pending.empty()) << c.name;
    EXPECT_EQ(s.input.build_kind, kind::Yard) << c.name;
    // Compares the whole notice list, so a second message for the same click would fail too.
    EXPECT_EQ(notice_texts(s.sim), std::vector<std::string>{std::string("Hier kann nicht gebaut werden – ") + c.why})
        << c.name;
  }
}

TEST(Placement, OilShortAndNoGroundPoint) {
  Scene s;
  s.sim.players[0].oil = 0.0f;
  set_selection(s.sim, {s.w1});
  s.input.build_kind = kind::Lab;
  // Read from the tables, so the notice is checked only if the lab has an oil price.
  const bool lab_costs_oil = oil_cost(faction::Menschen, kind::Lab) > 0.0f;
  s.input.cursor_ground = glm::vec2(80, 80);
  placement_click(s.sim, s.input, false);
  if (lab_costs_oil) EXPECT_EQ(notice_texts(s.sim), std::vector<std::string>{"Nicht genug Ketchup-Öl"});
  // Drops the notice of the first click, so the check below sees only what the second one adds.
  s.sim.notices.clear();
  s.input.cursor_ground.reset();
  placement_click(s.sim, s.input, false);
  EXPECT_TRUE(s.sim.notices.empty());
  EXPECT_EQ(s.input.build_kind, kind::Lab) << "a click on the sky keeps the placement";
}

TEST(ArmedClicks, AttackMoveAndPatrol) {
  Scene s;
  set_selection(s.sim, {s.s1});
  // Differs on purpose from the clicked pixel, which lies over the soldier at (8, 0). The
  // resulting command shows which of the two positions was used.
  s.input.cursor_ground = glm::vec2(40, 50);
  s.input.attack_move_armed = true;
  // The clicked unit is the only one selected and cannot attack itself, so the click falls back to
  // an attack-move to the ground point (40, 50).
  attack_move_click(s.sim, s.input, s.view, screen_of(8, 0), false);
  EXPECT_EQ(texts(s.input.pending), texts({move({s.s1}, 40, 50, 1)})) << "not an attack on itself";
  EXPECT_FALSE(s.input.attack_move_armed);
  EXPECT_EQ(colour_of(s.markers().back()), kMarkAttack);

  s.input.pending.clear();
  set_selection(s.sim, {s.s1, s.s2});
  s.input.attack_move_armed = true;
  // Now s1 is the target and is taken out of the attackers, which leaves s2 alone. The marker sits
  // on the target at (8, 0), not at the cursor's ground point.
  attack_move_click(s.sim, s.input, s.view, screen_of(8, 0), true);
  EXPECT_EQ(texts(s.input.pending), texts({cmd::Attack{{s.s2}, s.s1}})) << "any owner may be the target";
  EXPECT_TRUE(s.input.attack_move_armed) << "Shift keeps the mode";
  EXPECT_EQ(point_of(s.markers().back()), glm::vec2(8, 0));

  s.input.pending.clear();
  s.input.attack_move_armed = false;
  s.input.patrol_armed = true;
  // Each click with Shift appends its own command, even at the same point: three clicks, three
  // patrols.
  for (int i = 0; i < 3; ++i) patrol_click(s.sim, s.input, true);
  EXPECT_EQ(s.input.pending.size(), 3u);
  EXPECT_EQ(command_text(s.input.pending[0]), command_text(cmd::Patrol{{s.s1, s.s2}, 40, 50}));
  EXPECT_TRUE(s.input.patrol_armed);
  EXPECT_EQ(colour_of(s.markers().back()), kMarkPatrol);
  // No ground point means no fourth command, but without Shift the mode ends all the same.
  s.input.cursor_ground.reset();
  patrol_click(s.sim, s.input, false);
  EXPECT_EQ(s.input.pending.size(), 3u);
  EXPECT_FALSE(s.input.patrol_armed) << "a click on the sky still drops the mode";
}

TEST(RightClick, CancelsPlacementThenModesThenOrders) {
  Scene s;
  set_selection(s.sim, {s.w1});
  s.input.cursor_ground = glm::vec2(40, 50);
  s.input.build_kind = kind::Depot;
  // Both are set at once to show the order: each right click undoes one thing. The first ends the
  // placement, the second the patrol mode, and the third finally gives a move order.
  s.input.patrol_armed = true;
  right_click(s.sim, s.input, s.view, screen_of(40, 50));
  EXPECT_EQ(s.input.build_kind, kNoPlacement);
  EXPECT_TRUE(s.input.patrol_armed);
  right_click(s.sim, s.input, s.view, screen_of(40, 50));
  EXPECT_FALSE(s.input.patrol_armed);
  EXPECT_TRUE(s.input.pending.empty());
  right_click(s.sim, s.input, s.view, screen_of(40, 50));
  EXPECT_EQ(texts(s.input.pending), texts({move({s.w1}, 40, 50)}));
}

TEST(Disarming, ModesNeedUnitsAndPlacementNeedsAWorkerAndGold) {
  Scene s;
  s.input.attack_move_armed = true;
  s.input.build_kind = kind::Depot;
  set_selection(s.sim, {s.w1});
  disarm(s.sim, s.input);
  EXPECT_TRUE(s.input.attack_move_armed);
  EXPECT_EQ(s.input.build_kind, kind::Depot);
  // One gold below the price is enough to end the placement, even with a worker selected.
  s.sim.players[0].gold = gold_cost(faction::Menschen, kind::Depot) - 1.0f;
  disarm(s.sim, s.input);
  EXPECT_EQ(s.input.build_kind, kNoPlacement);
  s.input.build_kind = kind::Depot;
  // Gold is restored so that the missing worker is the only reason left for dropping the
  // placement.
  s.sim.players[0].gold = 1000.0f;
  set_selection(s.sim, {s.s1});
  disarm(s.sim, s.input);
  EXPECT_EQ(s.input.build_kind, kNoPlacement) << "no worker";
  EXPECT_TRUE(s.input.attack_move_armed);
  // With nothing selected, neither mode has a unit to command, so both are dropped.
  set_selection(s.sim, {});
  s.input.patrol_armed = true;
  disarm(s.sim, s.input);
  EXPECT_FALSE(s.input.attack_move_armed);
  EXPECT_FALSE(s.input.patrol_armed);
}

// The minimap is a 200 pixel square from x = w - 307 to w - 107 and y = 50 to 250, with the edges
// included. Its centre, (w - 207, 150), maps to world (0, 0).
TEST(Minimap, AreaAndMapping) {
  const float w = 1600.0f;
  EXPECT_TRUE(in_minimap({w - 307, 50}, w));
  EXPECT_TRUE(in_minimap({w - 107, 250}, w));
  EXPECT_FALSE(in_minimap({w - 308, 100}, w));
  EXPECT_FALSE(in_minimap({w - 200, 251}, w));
  // Half size 300: 200 px cover 870 world units.
  const glm::vec2 corner = minimap_to_world({w - 107, 250}, w, 300.0f, 0.0f);
  EXPECT_FLOAT_EQ(corner.x, 435.0f);
  EXPECT_FLOAT_EQ(corner.y, 435.0f);
  // A half size of 0.5 gives the same corner as 300, so a tiny value counts as no map loaded.
  EXPECT_EQ(minimap_to_world({w - 107, 250}, w, 0.5f, 0.0f), corner) << "no map: half size 300";
  // 50 pixels right of the centre with a quarter turn: the offset of 50 * 2 * 420 * 1.45 / 200 =
  // 304.5 moves from +x to -z. The angle is rounded, hence the tolerance.
  const glm::vec2 turned = minimap_to_world({w - 157, 150}, w, 420.0f, 1.5707964f);
  EXPECT_NEAR(turned.x, 0.0f, 1e-3f);
  EXPECT_NEAR(turned.y, -50.0f * 2.0f * 420.0f * 1.45f / 200.0f, 1e-3f);
}

}  // namespace
}  // namespace brunvalder::input
