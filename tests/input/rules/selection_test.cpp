// Selection rules: click versus box, double click, Shift variants, boxes,
// the pick rule and its ties, resource nodes in fog, control groups and
// centring.
#include <gtest/gtest.h>

#include "input/selection.h"
#include "input_fixture.h"
#include "sim/tables.h"

namespace brunvalder::input {
namespace {

using namespace test;

// Window size for release_selection. The right part of the width lies under the side panel, so a
// unit can be inside 1600 pixels and still not count as in view.
constexpr float kW = 1600.0f, kH = 900.0f;

// Starts without units, so each test controls all indices itself. Player 1 is an enemy whose units
// can be picked once their visible flag is set.
struct Scene {
  Sim sim = explored({{faction::Menschen, 0}, {faction::Orks, 1}});
  InputState input;
  CamState cam;
  View view = top_down();

  // Stands for a whole press, drag and release. Two clicks on the same unit with the default time
  // are 0 s apart, so tests that must avoid a double click pass their own times.
  void release(glm::vec2 start, glm::vec2 end, float now = 10.0f, bool shift = false) {
    release_selection(sim, input, view, start, end, now, shift, kW, kH);
  }
  void click(glm::vec2 at, float now = 10.0f, bool shift = false) { release(at, at, now, shift); }
  // Aims at the centre of the unit, which is then picked unless another candidate's centre is just
  // as close.
  void click_unit(Index u, float now = 10.0f, bool shift = false) {
    click(screen_of(sim.units[u].x, sim.units[u].z), now, shift);
  }
};

TEST(Selection, ClickAndBoxAreTellApartByTheSumOfTheMoves) {
  // A worker 5 px left of the press: a click picks it, a box around the
  // press point does not reach it.
  struct Case {
    glm::vec2 moved;
    bool click;
  };
  // The sum |dx| + |dy| decides: 6 is still a click, 7 is a box. Straight-line distance would not
  // explain these cases, as (4, 3) has length 5 and is a box while (0, 6) has length 6 and is a
  // click.
  for (const Case c : {Case{{3, 3}, true}, Case{{4, 3}, false}, Case{{0, 6}, true}, Case{{0, 7}, false}}) {
    Scene s;
    // Projects to pixel (395, 300). That is within picking reach of the press at (400, 300), but
    // outside any box here, since these extend only right and down.
    const Index w = unit(s.sim, 0, kind::Worker, -2.5f, 0.0f);
    const glm::vec2 press = screen_of(0.0f, 0.0f);
    s.release(press, press + c.moved);
    EXPECT_EQ(s.sim.selection == UnitList{w}, c.click) << c.moved.x << "," << c.moved.y;
    // A box must not leave a last_click behind, or the next click could count as the second half
    // of a double click.
    EXPECT_EQ(s.input.last_click.has_value(), c.click);
  }
}

TEST(Selection, DoubleClickSelectsTheOwnKindInsideTheView) {
  // 0.3 s counts as a double click, 0.35 s no longer does.
  for (const float gap : {0.3f, 0.35f}) {
    Scene s;
    const Index a = unit(s.sim, 0, kind::Worker, 0, 0);
    unit(s.sim, 0, kind::Fighter, 20, 0);
    const Index b = unit(s.sim, 0, kind::Worker, 40, 40);
    unit(s.sim, 0, kind::Worker, 450, 0);  // screen x 1300: under the side panel
    // Same kind and visible, so ownership is the only thing that keeps it out of the result. The
    // fighter, the worker under the panel and the dead one each test another condition.
    const Index enemy = unit(s.sim, 1, kind::Worker, -40, 0);
    s.sim.units[enemy].visible = 1;
    const Index dead = unit(s.sim, 0, kind::Worker, 10, 10);
    s.sim.units[dead].alive = 0;
    s.click_unit(a, 1.0f);
    s.click_unit(a, 1.0f + gap);
    EXPECT_EQ(s.sim.selection, (gap < 0.35f ? UnitList{a, b} : UnitList{a})) << gap;
    // The second click is recorded like the first, with its own time, whether or not it was a
    // double click.
    EXPECT_EQ(s.input.last_click, a);
    EXPECT_EQ(s.input.last_click_time, 1.0f + gap);
  }
}

TEST(Selection, DoubleClickOnABuildingSelectsOnlyIt) {
  Scene s;
  const Index hq = building(s.sim, 0, kind::Hq, 0, 0);
  // On screen at (520, 300), inside the view, so it would be selected if the rule for units also
  // applied to buildings.
  building(s.sim, 0, kind::Hq, 60, 0);
  s.click_unit(hq, 1.0f);
  s.click_unit(hq, 1.1f);
  EXPECT_EQ(s.sim.selection, UnitList{hq});
}

TEST(Selection, ShiftClickTogglesOwnUnitsAndReplacesForeignSelections) {
  Scene s;
  const Index a = unit(s.sim, 0, kind::Worker, 0, 0);
  const Index b = unit(s.sim, 0, kind::Fighter, 30, 0);
  const Index enemy = unit(s.sim, 1, kind::Fighter, -30, 0);
  // Without this flag the clicks on the enemy would hit nothing.
  s.sim.units[enemy].visible = 1;

  s.click_unit(enemy, 1.0f);  // a foreign unit may be selected for viewing
  EXPECT_EQ(s.sim.selection, UnitList{enemy});
  // The clicks are a second apart, so none of them can be taken for a double click.
  s.click_unit(a, 2.0f, true);
  EXPECT_EQ(s.sim.selection, UnitList{a}) << "a foreign selection is replaced";
  s.click_unit(b, 3.0f, true);
  EXPECT_EQ(s.sim.selection, (UnitList{a, b}));
  s.click_unit(a, 4.0f, true);
  EXPECT_EQ(s.sim.selection, UnitList{b}) << "an already selected unit is removed";
  // The flag on each unit mirrors the selection list, and both must change together.
  EXPECT_FALSE(s.sim.units[a].selected);
  EXPECT_TRUE(s.sim.units[b].selected);
  s.click_unit(enemy, 5.0f, true);
  EXPECT_EQ(s.sim.selection, UnitList{enemy}) << "Shift on a foreign unit selects it alone";
}

TEST(Selection, BoxesPreferUnitsOverBuildings) {
  Scene s;
  const Index w1 = unit(s.sim, 0, kind::Worker, 0, 0);
  const Index w2 = unit(s.sim, 0, kind::Worker, 10, 0);
  const Index yard = building(s.sim, 0, kind::Yard, 30, 30);
  // Visible and inside the first box, but never in a box result: boxes collect own units. The
  // drone below is inside as well and is left out too.
  const Index enemy = unit(s.sim, 1, kind::Worker, 5, 5);
  s.sim.units[enemy].visible = 1;
  const Index drone = unit(s.sim, 0, kind::Drone, 8, 0);
  (void)drone;

  s.release(screen_of(-5, -5), screen_of(35, 35));
  EXPECT_EQ(s.sim.selection, (UnitList{w1, w2})) << "workers and a barracks: only the workers";
  // Covers the yard's centre at (30, 30) and neither worker. A building is taken when no unit is
  // in the box.
  s.release(screen_of(25, 25), screen_of(35, 35));
  EXPECT_EQ(s.sim.selection, UnitList{yard}) << "the barracks alone";
  s.release(screen_of(-100, -100), screen_of(-90, -90), 10.0f, true);
  EXPECT_EQ(s.sim.selection, UnitList{yard}) << "an empty box with Shift changes nothing";
  // Ends at z 2, so the yard is not in this box and stays selected only because Shift keeps the
  // old list. Units and buildings can be mixed this way, with the new ones at the end.
  s.release(screen_of(-5, -5), screen_of(12, 2), 10.0f, true);
  EXPECT_EQ(s.sim.selection, (UnitList{yard, w1, w2})) << "Shift appends the new units";
  s.release(screen_of(-100, -100), screen_of(-90, -90));
  EXPECT_TRUE(s.sim.selection.empty()) << "an empty box clears";

  s.click_unit(enemy);
  // The enemy at z 5 is outside this box, so it disappears because a foreign selection is not
  // extended, not because it was toggled.
  s.release(screen_of(-5, -5), screen_of(12, 2), 10.0f, true);
  EXPECT_EQ(s.sim.selection, (UnitList{w1, w2})) << "Shift drops a foreign selection";
  s.sim.selection.clear();
  s.release(screen_of(-100, -100), screen_of(-90, -90), 10.0f, true);
  EXPECT_TRUE(s.sim.selection.empty());
}

// The centres lie at pixels 400, 408 and 416. A click at 402 is 2 from a and 6 from b; at 406 it
// is the other way round. At 412 both b and c are 4 away and b, created first, wins.
TEST(Selection, TheNearestScreenCentreWinsAndTiesKeepTheLowerIndex) {
  Scene s;
  const Index a = unit(s.sim, 0, kind::Fighter, 0, 0);
  const Index b = unit(s.sim, 0, kind::Fighter, 4, 0);
  const Index c = unit(s.sim, 0, kind::Fighter, 8, 0);  // mirrors a around b
  EXPECT_EQ(pick_unit(s.sim, s.view, screen_of(1, 0), true), (Pick{PickKind::Unit, a}));
  EXPECT_EQ(pick_unit(s.sim, s.view, screen_of(3, 0), true), (Pick{PickKind::Unit, b}));
  EXPECT_EQ(pick_unit(s.sim, s.view, screen_of(6, 0), true), (Pick{PickKind::Unit, b})) << "tie: lower index";
  EXPECT_EQ(pick_unit(s.sim, s.view, screen_of(7, 0), true), (Pick{PickKind::Unit, c}));
}

TEST(Selection, PickingReachAndCandidates) {
  Scene s;
  const Index hq = building(s.sim, 0, kind::Hq, 0, 0);  // radius 11: 22 px on screen
  // Same owner and kind as the next unit, but without the visible flag, so the two picks below
  // differ for that reason.
  const Index hidden = unit(s.sim, 1, kind::Fighter, 100, 0);
  const Index seen = unit(s.sim, 1, kind::Fighter, 100, 50);
  s.sim.units[seen].visible = 1;
  const Index docked = unit(s.sim, 0, kind::Drone, -100, 0);
  // Reach is 1.1 times the radius on screen: 1.1 * 2 * 11 = 24.2 pixels. The checks lie 0.1 to
  // either side of it.
  const float reach = 1.1f * 2.0f * s.sim.units[hq].radius;
  EXPECT_EQ(pick_unit(s.sim, s.view, screen_of(0, 0) + glm::vec2(reach - 0.1f, 0), true).kind, PickKind::Unit);
  EXPECT_EQ(pick_unit(s.sim, s.view, screen_of(0, 0) + glm::vec2(reach + 0.1f, 0), true).kind, PickKind::Nothing);
  // Small units are hit within 1.1 × 12 px at least.
  EXPECT_EQ(pick_unit(s.sim, s.view, screen_of(100, 50) + glm::vec2(13.1f, 0), true), (Pick{PickKind::Unit, seen}));
  EXPECT_EQ(pick_unit(s.sim, s.view, screen_of(100, 50) + glm::vec2(13.3f, 0), true).kind, PickKind::Nothing);
  EXPECT_EQ(pick_unit(s.sim, s.view, screen_of(100, 0), true).kind, PickKind::Nothing) << "an unseen enemy";
  EXPECT_EQ(pick_unit(s.sim, s.view, screen_of(-100, 0), true).kind, PickKind::Nothing) << "companions never";
  (void)hidden;
  (void)docked;
  // Behind the camera: not pickable.
  View blind = s.view;
  // A unit without a screen position must be skipped even when the click is where it would
  // normally be drawn.
  blind.to_screen = [](glm::vec3) { return std::optional<glm::vec2>(); };
  EXPECT_EQ(pick_unit(s.sim, blind, screen_of(0, 0), true).kind, PickKind::Nothing);
}

TEST(Selection, ResourceNodesArePickedOnlyWhereExplored) {
  Scene s;
  const Index w = unit(s.sim, 0, kind::Worker, 100, 100);
  set_selection(s.sim, {w});
  const Index vein = node(s.sim, -150, -150);
  // Unexplored ground must give no hint of the vein: the click acts as if it had hit empty land
  // and clears the selection.
  std::fill(s.sim.fog.cells.begin(), s.sim.fog.cells.end(), uint8_t{0});
  s.click(screen_of(-150, -150));
  EXPECT_FALSE(s.input.inspected);
  EXPECT_TRUE(s.sim.selection.empty()) << "a click on nothing clears";

  set_selection(s.sim, {w});
  std::fill(s.sim.fog.cells.begin(), s.sim.fog.cells.end(), uint8_t{1});
  s.click(screen_of(-150, -150), 10.0f, true);
  EXPECT_EQ(s.sim.selection, UnitList{w}) << "Shift on a node changes nothing";
  EXPECT_FALSE(s.input.inspected);
  // Same pixel, without Shift: the node becomes the inspected one and the units are deselected.
  s.click(screen_of(-150, -150));
  EXPECT_EQ(s.input.inspected, vein);
  EXPECT_TRUE(s.sim.selection.empty());
  // The last argument decides whether resource nodes are candidates at all.
  EXPECT_EQ(pick_unit(s.sim, s.view, screen_of(-150, -150), false).kind, PickKind::Nothing) << "without nodes";
  s.click_unit(w);
  EXPECT_FALSE(s.input.inspected) << "a selection click ends the inspection";
}

TEST(Selection, SetSelectionKeepsAliveUnitsOfAnyOwnerAndMovesTheFlags) {
  Scene s;
  const Index a = unit(s.sim, 0, kind::Worker, 0, 0);
  const Index enemy = unit(s.sim, 1, kind::Worker, 5, 0);
  const Index dead = unit(s.sim, 0, kind::Worker, 9, 0);
  s.sim.units[dead].alive = 0;
  // 99 is past the end of the units and dead is no longer alive; both are dropped, and the others
  // keep their order. The enemy stays, because foreign units may be viewed, but own_selection
  // leaves it out so that it receives no orders.
  set_selection(s.sim, {a, 99, dead, enemy});
  EXPECT_EQ(s.sim.selection, (UnitList{a, enemy}));
  EXPECT_TRUE(s.sim.units[enemy].selected);
  EXPECT_EQ(own_selection(s.sim), UnitList{a});
  // set_selection clears the flags of the old entries first, so it has to check their range too,
  // not just that of the new list.
  s.sim.selection.push_back(99);  // stale entries are skipped
  set_selection(s.sim, {});
  EXPECT_FALSE(s.sim.units[a].selected);
  EXPECT_FALSE(s.sim.units[enemy].selected);
}

TEST(Selection, CursorGroundPoint) {
  EXPECT_EQ(cursor_ground_point(Ray{{10, 50, 20}, {0, -1, 0}}), glm::vec2(10, 20));
  // The ray drops 0.8 per unit of length, so from y 10 it meets the ground after 12.5 units, at x
  // = 12.5 * 0.6 = 7.5.
  const auto slanted = cursor_ground_point(Ray{{0, 10, 0}, {0.6f, -0.8f, 0}});
  ASSERT_TRUE(slanted);
  EXPECT_NEAR(slanted->x, 7.5f, 1e-5f);
  // A direction with y 0 would mean dividing by zero; an upward one would meet the plane at a
  // negative distance. Neither gives a point.
  EXPECT_FALSE(cursor_ground_point(Ray{{0, 10, 0}, {1, 0, 0}})) << "along the plane";
  EXPECT_FALSE(cursor_ground_point(Ray{{0, 10, 0}, {0, 1, 0}})) << "plane behind";
  EXPECT_FALSE(cursor_ground_point(std::nullopt));
}

TEST(ControlGroups, StoringRecallingAndCentring) {
  Scene s;
  const Index a = unit(s.sim, 0, kind::Fighter, 10, 20);
  const Index b = unit(s.sim, 0, kind::Fighter, 30, 40);
  const Index c = unit(s.sim, 0, kind::Fighter, -50, 0);

  // The flag true stores, false recalls. Storing with nothing selected is allowed and leaves the
  // group empty.
  control_group_key(s.sim, s.input, s.cam, 3, true, 1.0f);
  EXPECT_TRUE(s.input.groups[3].empty());
  EXPECT_EQ(notice_texts(s.sim), std::vector<std::string>{"Gruppe 3 gespeichert"});
  set_selection(s.sim, {c});
  control_group_key(s.sim, s.input, s.cam, 3, false, 1.1f);
  EXPECT_TRUE(s.sim.selection.empty()) << "recalling an empty group clears";

  set_selection(s.sim, {a, b});
  control_group_key(s.sim, s.input, s.cam, 5, true, 2.0f);
  set_selection(s.sim, {c});
  control_group_key(s.sim, s.input, s.cam, 6, true, 2.1f);
  control_group_key(s.sim, s.input, s.cam, 5, false, 3.0f);
  EXPECT_EQ(s.sim.selection, (UnitList{a, b}));
  EXPECT_EQ(s.cam.focus, glm::vec3(0.0f)) << "the first press only selects";
  // The interval runs from the previous press, not the first one. This press is too slow after
  // 3.0, but the one at 3.8 comes 0.35 s after it and centres the camera on the mean of (10, 20)
  // and (30, 40), which is (20, 30).
  control_group_key(s.sim, s.input, s.cam, 5, false, 3.45f);
  EXPECT_EQ(s.cam.focus, glm::vec3(0.0f)) << "0.45 s: too slow";
  control_group_key(s.sim, s.input, s.cam, 5, false, 3.8f);
  EXPECT_EQ(s.cam.focus, glm::vec3(20.0f, 0.0f, 30.0f));
  // Only 0.1 s after the last press, but of another group, so the camera stays where it is.
  control_group_key(s.sim, s.input, s.cam, 6, false, 3.9f);
  EXPECT_EQ(s.cam.focus, glm::vec3(20.0f, 0.0f, 30.0f)) << "after another group: only selects";
  EXPECT_EQ(s.sim.selection, UnitList{c});

  // Dead members are filtered out at recall, not removed from the stored group.
  s.sim.units[a].alive = 0;
  control_group_key(s.sim, s.input, s.cam, 5, false, 5.0f);
  EXPECT_EQ(s.sim.selection, UnitList{b});
  EXPECT_EQ(s.input.groups[5], (UnitList{a, b})) << "the stored list stays";
  control_group_key(s.sim, s.input, s.cam, 0, true, 6.0f);
  // Three notices come from storing groups 3, 5 and 6. Slot 0 adds none.
  EXPECT_EQ(s.sim.notices.size(), 3u) << "slot 0 is never used";
}

TEST(Centring, SelectionOrNearestMainBuilding) {
  Scene s;
  const Index near_hq = building(s.sim, 0, kind::Hq, 100, 0);
  const Index far_hq = building(s.sim, 0, kind::Hq, -200, 0);
  // The enemy HQ is about 41 units from the first focus, nearer than the own one at 50, and must
  // still be ignored.
  building(s.sim, 1, kind::Hq, 10, 10);
  s.cam.focus = {50, 0, 0};
  centre_on_selection(s.sim, s.cam);
  EXPECT_EQ(s.cam.focus, glm::vec3(100, 0, 0));
  s.cam.focus = {-150, 0, 0};
  centre_on_selection(s.sim, s.cam);
  EXPECT_EQ(s.cam.focus, glm::vec3(-200, 0, 0));
  const Index a = unit(s.sim, 0, kind::Fighter, 10, 20);
  const Index b = unit(s.sim, 0, kind::Fighter, 30, 60);
  set_selection(s.sim, {a, b});
  centre_on_selection(s.sim, s.cam);
  // With units selected, the camera goes to their mean position: (10, 20) and (30, 60) give (20,
  // 40). The main buildings no longer matter.
  EXPECT_EQ(s.cam.focus, glm::vec3(20, 0, 40));
  set_selection(s.sim, {});
  // The enemy HQ is still standing, so this also shows that the camera does not fall back to a
  // foreign one.
  s.sim.units[near_hq].alive = s.sim.units[far_hq].alive = 0;
  centre_on_selection(s.sim, s.cam);
  EXPECT_EQ(s.cam.focus, glm::vec3(20, 0, 40)) << "no main building left: nothing moves";
}

}  // namespace
}  // namespace brunvalder::input
