// Markers: selection circles and their colours, the inspected node, order
// and rally lines, and the placement footprint.
#include <gtest/gtest.h>

#include <cmath>

#include "input/markers.h"
#include "input_fixture.h"
#include "sim/commands.h"
#include "sim/tables.h"

namespace brunvalder::input {
namespace {

using namespace test;

// Keeps the order of the plan. The tests index into the result, so they also fix that selection
// circles follow the selection and that an order's target ring comes after the unit's own circle.
std::vector<Marker> rings(const std::vector<Marker>& all) {
  std::vector<Marker> out;
  for (const Marker& m : all)
    if (m.shape == Marker::Ring) out.push_back(m);
  return out;
}

std::vector<Marker> lines(const std::vector<Marker>& all) {
  std::vector<Marker> out;
  for (const Marker& m : all)
    if (m.shape == Marker::Line) out.push_back(m);
  return out;
}

TEST(Markers, SelectionCircles) {
  Sim sim = explored({{faction::Menschen, 0}, {faction::Orks, 1}});
  InputState input;
  const Index w = unit(sim, 0, kind::Worker, 10, 20);
  // A height other than zero shows that a unit's circle follows it: the ring lies 0.6 below, at -4
  // - 0.6 = -4.6. The building's ring further down is expected at y 0.3.
  sim.units[w].height = -4.0f;
  const Index hq = building(sim, 0, kind::Hq, -50, 0);
  const Index hidden = unit(sim, 1, kind::Fighter, 0, 0);
  set_selection(sim, {w, hq, hidden});
  const auto r = rings(plan_markers(sim, input));
  ASSERT_EQ(r.size(), 2u) << "a selected enemy out of sight gets none";
  EXPECT_EQ(r[0].a, glm::vec3(10, -4.6f, 20));
  EXPECT_FLOAT_EQ(r[0].radius, 2.16f);
  EXPECT_EQ(r[0].colour, kOwnGreen);
  EXPECT_EQ(r[1].a, glm::vec3(-50, 0.3f, 0));
  EXPECT_FLOAT_EQ(r[1].radius, 12.65f);

  // The unit was in the selection all along; its visible flag alone brings the third ring.
  sim.units[hidden].visible = 1;
  EXPECT_EQ(rings(plan_markers(sim, input)).size(), 3u);
  // Killed without updating the selection, so plan_markers itself has to skip dead entries: three
  // rings become two.
  sim.units[w].alive = 0;
  EXPECT_EQ(rings(plan_markers(sim, input)).size(), 2u);
}

TEST(Markers, FliersBobAndCompanionsInsideTheirCarrierAreSkipped) {
  Sim sim = explored({{faction::Elfen, 0}});
  InputState input;
  const Index flier = unit(sim, 0, kind::Capital, 0, 0);
  sim.units[flier].height = 20.0f;
  sim.units[flier].bob_phase = 0.5f;
  // Time and phase both enter the bobbing: sin(1.4 * 3 + 0.5) = sin(4.7) is about -1, so the ring
  // sits near 20 - 0.35 - 0.6 = 19.05.
  sim.time = 3.0f;
  const Index docked = unit(sim, 0, kind::Drone, 0, 0);
  // Docked units stay in the selection list but get no ring, which leaves the flier's as the
  // single one.
  sim.units[docked].docked = 1;
  set_selection(sim, {flier, docked});
  const auto r = rings(plan_markers(sim, input));
  ASSERT_EQ(r.size(), 1u);
  EXPECT_FLOAT_EQ(r[0].a.y, 20.0f + 0.35f * std::sin(1.4f * 3.0f + 0.5f) - 0.6f);
}

// An enemy's colour depends on its rank among the enemies in player order, not on its player
// index. Seen from player 0, player 2 is an ally and takes no rank, so player 3 gets palette entry
// 1. After the switch to player 1 the enemies are 0, 2 and 3, with entries 0, 1 and 2.
TEST(Markers, ColoursByTeamAndEnemyRank) {
  Sim sim = explored({{faction::Menschen, 0}, {faction::Orks, 1}, {faction::Elfen, 0}, {faction::Orks, 2}});
  EXPECT_EQ(owner_colour(sim, 0), kOwnGreen);
  EXPECT_EQ(owner_colour(sim, 1), kEnemyPalette[0]);
  EXPECT_EQ(owner_colour(sim, 2), kAllyBlue);
  EXPECT_EQ(owner_colour(sim, 3), kEnemyPalette[1]);
  sim.local_player = 1;  // now players 0 and 2 (team 0) and 3 are enemies
  EXPECT_EQ(owner_colour(sim, 0), kEnemyPalette[0]);
  EXPECT_EQ(owner_colour(sim, 2), kEnemyPalette[1]);
  EXPECT_EQ(owner_colour(sim, 3), kEnemyPalette[2]);
  // Nine players on nine teams: seen from player 0, players 1 to 8 have ranks 0 to 7, so player 8
  // is the first to reuse a colour.
  Sim many = explored({});
  for (int i = 0; i < 9; ++i) many.players.push_back(Player{.team = static_cast<uint8_t>(i)});
  EXPECT_EQ(owner_colour(many, 8), kEnemyPalette[0]) << "rank 7 wraps";
}

TEST(Markers, OrderLinesByOrder) {
  struct Case {
    const char* name;
    Order order;
    // Empty when the order must draw no line; the target in the next field is then unused.
    std::optional<glm::vec4> colour;
    glm::vec2 to;
  };
  const Case cases[] = {
      {"move", OrderMove{30, 40}, kMoveLine, {30, 40}},
      {"attack-move", OrderAttackMove{-30, 40, 0}, kAttackLine, {-30, 40}},
      {"attack-move started by itself", OrderAttackMove{-30, 40, 1}, {}, {}},
      {"build", OrderBuild{std::nullopt, 60, -10, 0, kind::Depot}, kOrderAmber, {60, -10}},
      {"patrol", OrderPatrol{0, 0, 50, 50, 1}, {}, {}},
      {"gather", OrderGather{0}, {}, {}},
      {"hold", OrderHold{}, {}, {}},
      {"idle", OrderIdle{}, {}, {}},
  };
  // A new scene per case, so that one order's markers cannot be counted in the next.
  for (const Case& c : cases) {
    Sim sim = explored({{faction::Menschen, 0}});
    const Index w = unit(sim, 0, kind::Worker, 5, 6);
    sim.units[w].order = c.order;
    set_selection(sim, {w});
    const auto all = plan_markers(sim, InputState{});
    const auto l = lines(all);
    // Has to be an ASSERT, because l[0] is read below and would be out of range on an empty list.
    ASSERT_EQ(l.size(), c.colour ? 1u : 0u) << c.name;
    if (!c.colour) continue;
    // The line runs from the unit at its own height to the target at y 0.3, just above the ground.
    EXPECT_EQ(l[0].a, glm::vec3(5, sim.units[w].height, 6)) << c.name;
    EXPECT_EQ(l[0].b, glm::vec3(c.to.x, 0.3f, c.to.y)) << c.name;
    EXPECT_EQ(l[0].colour, *c.colour) << c.name;
    const auto r = rings(all);
    // Ring 0 is the selection circle and ring 1 marks the target, at the end of the line and in
    // its colour.
    ASSERT_EQ(r.size(), 2u) << c.name;
    EXPECT_EQ(r[1].a, l[0].b);
    EXPECT_EQ(r[1].radius, 1.2f);
    EXPECT_EQ(r[1].colour, *c.colour);
  }
}

TEST(Markers, RallyLinesAndForeignUnits) {
  Sim sim = explored({{faction::Menschen, 0}, {faction::Orks, 1}});
  const Index yard = building(sim, 0, kind::Yard, 0, 0);
  set_selection(sim, {yard});
  EXPECT_TRUE(lines(plan_markers(sim, InputState{})).empty()) << "no rally point yet";
  // Sent through apply_command, so the rally point is stored by the simulation's own code and not
  // written into the building by the test.
  apply_command(sim, 0, cmd::Rally{{yard}, 40, 50, std::nullopt});
  const auto all = plan_markers(sim, InputState{});
  ASSERT_EQ(lines(all).size(), 1u);
  EXPECT_EQ(lines(all)[0].a, glm::vec3(0, -4, 0));
  EXPECT_EQ(lines(all)[0].b, glm::vec3(40, 0.3f, 50));
  EXPECT_EQ(rings(all).back().radius, 1.2f);
  EXPECT_EQ(rings(all).back().colour, kOrderAmber);

  const Index enemy = unit(sim, 1, kind::Fighter, 0, 0);
  sim.units[enemy].visible = 1;
  // The enemy is visible and has a move order, which would draw a line for an own unit. Ownership
  // is what suppresses it.
  sim.units[enemy].order = OrderMove{10, 10};
  set_selection(sim, {enemy});
  EXPECT_TRUE(lines(plan_markers(sim, InputState{})).empty()) << "a foreign unit never gets a line";
}

TEST(Markers, InspectedNodeAndPlacementFootprint) {
  Sim sim = explored({{faction::Menschen, 0}});
  InputState input;
  // With size 4 and offset 1 the ring lies at 1 - 1.6 = -0.6 and has radius 6.
  const Index n = node(sim, 100, 100, 4.0f);
  sim.nodes[n].y_offset = 1.0f;
  input.inspected = n;
  auto r = rings(plan_markers(sim, input));
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].a, glm::vec3(100, 1.0f - 1.6f, 100));
  EXPECT_EQ(r[0].radius, 6.0f);
  EXPECT_EQ(r[0].colour, kOrderAmber);
  sim.nodes[n].active = 0;
  EXPECT_TRUE(plan_markers(sim, input).empty());
  // The scene has a single node, so 99 is past the end of the list. A stale index must yield no
  // marker and no read beyond the nodes.
  input.inspected = 99;
  EXPECT_TRUE(plan_markers(sim, input).empty());

  // Ends the inspection, so the one ring expected next is the footprint. The node is active again
  // because it has to block the site at (100, 100) below.
  input.inspected.reset();
  sim.nodes[n].active = 1;
  input.build_kind = kind::Yard;
  input.cursor_ground = glm::vec2(-100, -100);
  r = rings(plan_markers(sim, input));
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].a, glm::vec3(-100, 0.2f, -100));
  EXPECT_EQ(r[0].radius, kind_stats(kind::Yard).radius);
  EXPECT_EQ(r[0].colour, kOwnGreen);
  input.cursor_ground = glm::vec2(100, 100);  // on the gold vein
  EXPECT_EQ(rings(plan_markers(sim, input))[0].colour, kInvalidRed);
  // Back to the spot that was green before, so the cleared fog is the one remaining reason for
  // red.
  input.cursor_ground = glm::vec2(-100, -100);
  std::fill(sim.fog.cells.begin(), sim.fog.cells.end(), uint8_t{0});
  EXPECT_EQ(rings(plan_markers(sim, input))[0].colour, kInvalidRed) << "unexplored, even though free";
  // Without a ground point there is no place for a footprint, although build_kind is still set.
  input.cursor_ground.reset();
  EXPECT_TRUE(plan_markers(sim, input).empty());
}

// The points start at +x, (1 + 5, 2, 3), and turn towards +z. Point 10 is a quarter turn on at (1,
// 2, 8), which fits 40 steps round. The last point falls on the first again, so drawing them in
// sequence closes the circle. Comparisons after the first point allow for rounding in the
// trigonometry.
TEST(Markers, RingPoints) {
  const auto p = ring_points({1, 2, 3}, 5.0f);
  EXPECT_EQ(p.front(), glm::vec3(6, 2, 3));
  EXPECT_NEAR(p.back().x, 6.0f, 1e-5f);
  EXPECT_NEAR(p.back().z, 3.0f, 1e-5f);
  EXPECT_NEAR(p[10].x, 1.0f, 1e-5f);
  EXPECT_NEAR(p[10].z, 8.0f, 1e-5f);
  for (const glm::vec3& q : p) EXPECT_NEAR(std::hypot(q.x - 1.0f, q.z - 3.0f), 5.0f, 1e-4f);
}

}  // namespace
}  // namespace brunvalder::input
