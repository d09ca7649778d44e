// Health bars: who gets one, its rows, colours, size and place, the bounds
// of the 3D view, and the pool of 160 slots driven by the system.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/render/camera.h"
#include "engine/render/transform.h"
#include "engine/window/window.h"
#include "ui/bars.h"
#include "ui/palette.h"
#include "ui_fixture.h"
#include "unit_record.h"
#include "world/main_cam.h"

namespace brunvalder::ui {
namespace {

namespace eui = engine::ui;

// A flat test camera: the world x axis runs right, a point's height lifts it
// up the screen, and z runs down the screen; points with z above 1000 lie
// behind the camera.
BarCamera flat_camera() {
  BarCamera cam;
  cam.to_screen = [](glm::vec3 p) -> std::optional<glm::vec2> {
    // An empty result means the point cannot be drawn. NaN compares false here and passes on into
    // the screen position, which the test of bad points needs.
    if (p.z > 1000.0f) return std::nullopt;
    // No perspective: one world unit is one pixel, so a radius in units is also its projected
    // radius. The origin lands at (600, 450), and a point at x = 30 at (630, 450).
    return glm::vec2{600.0f + p.x, 450.0f + p.z - p.y};
  };
  return cam;
}

// The local player 0 in team 0, an ally 1, and the enemies 2, 3, 4 in team 1.
Sim match() {
  Sim sim;
  sim.players.resize(5);
  sim.players[1].team = 0;
  // Enemy colours are looked up by place among the enemies, so players 2, 3 and 4 have places 0, 1
  // and 2.
  for (Index p = 2; p < 5; ++p) sim.players[p].team = 1;
  return sim;
}

// A visible ground unit with full health, the starting point that the cases vary. The damage cases
// count on a maximum health of 100.
Unit unit(Index owner, UnitKind k = 2) {
  Unit u = unit_record(owner, k);
  u.radius = 20.0f;
  u.base_height = -4.0f;
  u.visible = 1;
  return u;
}

template <class F>
Unit with(Unit u, F change) {
  // Changes its own copy, so one base unit can be varied inside an expression.
  change(u);
  return u;
}

TEST(Bars, WhoGetsABar) {
  // The two cases around the damage limit enclose it: 0.4 missing is undamaged, 0.6 missing is
  // damaged. Cases that name no progress value expect no progress row.
  const struct {
    const char* what;
    Unit unit;
    bool bar;
    bool progress = false;
  } cases[] = {
      {"an undamaged, unselected own unit", unit(0), false},
      {"selected", with(unit(0), [](Unit& u) { u.selected = 1; }), true},
      {"0.4 below its maximum is still undamaged", with(unit(0), [](Unit& u) { u.hp = 99.6f; }), false},
      {"0.6 below is damaged", with(unit(0), [](Unit& u) { u.hp = 99.4f; }), true},
      {"a dented shield",
       with(unit(0), [](Unit& u) { u.shield_max = 20.0f, u.shield = 19.0f; }), true},
      {"an own training building: health and progress",
       with(unit(0, 12), [](Unit& u) { u.queue.push_back({2, 0}); u.progress = 0.25f; }), true, true},
      {"an enemy's training building shows no progress row",
       with(unit(2, 12), [](Unit& u) { u.queue.push_back({2, 0}); u.selected = 1; }), true, false},
      {"an enemy's undamaged training building has no bar",
       with(unit(2, 12), [](Unit& u) { u.queue.push_back({2, 0}); }), false},
      {"a visible enemy construction site", with(unit(2, 14), [](Unit& u) { u.complete = 0; u.build_progress = 0.4f; }),
       true, true},
      {"an unseen enemy construction site", with(unit(2, 14), [](Unit& u) { u.complete = 0; u.visible = 0; }), false},
      {"a selected companion", with(unit(0, 9), [](Unit& u) { u.selected = 1; }), false},
      {"a damaged companion", with(unit(0, 9), [](Unit& u) { u.hp = 50.0f; }), true},
      {"an own unit not seen now", with(unit(0), [](Unit& u) { u.visible = 0; u.hp = 5.0f; }), true},
      {"an unseen damaged enemy", with(unit(2), [](Unit& u) { u.visible = 0; u.hp = 5.0f; }), false},
      {"dead", with(unit(0), [](Unit& u) { u.alive = 0; u.hp = 5.0f; }), false},
      {"docked", with(unit(0), [](Unit& u) { u.docked = 1; u.hp = 5.0f; }), false},
  };
  for (const auto& c : cases) {
    Sim sim = match();
    sim.units = {c.unit};
    const auto bars = collect_bars(sim, flat_camera());
    // Must stop on a mismatch, because the next line reads the first bar.
    ASSERT_EQ(bars.size(), c.bar ? 1u : 0u) << c.what;
    if (c.bar) EXPECT_EQ(bars[0].progress_shown, c.progress) << c.what;
  }
}

TEST(Bars, ColoursAndFractions) {
  Sim sim = match();
  auto damaged = [](Index owner, float hp) { return with(unit(owner), [hp](Unit& u) { u.hp = hp; }); };
  // Each of these units is damaged and so gets a bar, which keeps bars[i] in step with units[i].
  // The last one has negative health to try the clamping of the fraction.
  sim.units = {damaged(0, 80), damaged(0, 50), damaged(0, 20), damaged(1, 50),
               damaged(2, 50), damaged(3, 50), damaged(4, 50), damaged(0, -10)};
  // At full health, this unit gets its bar from the dented shield: 10 of 40 gives the fraction
  // 0.25.
  sim.units.push_back(with(unit(2), [](Unit& u) { u.faction = 2, u.shield_max = 40, u.shield = 10; }));
  const auto bars = collect_bars(sim, flat_camera());
  ASSERT_EQ(bars.size(), 9u);
  EXPECT_EQ(bars[0].health_colour, Color::srgba(0.3f, 1.0f, 0.45f));
  EXPECT_EQ(bars[1].health_colour, Color::srgba(1.0f, 0.82f, 0.25f));
  EXPECT_EQ(bars[2].health_colour, Color::srgba(1.0f, 0.3f, 0.25f));
  // The ally has the same 50 of 100 as the yellow bar of the local player, yet is blue: the owner
  // decides here, not the health.
  EXPECT_EQ(bars[3].health_colour, Color::srgba(0.35f, 0.72f, 1.0f)) << "an ally";
  // The index counts enemies, not players: bars 4 to 6 belong to players 2 to 4.
  for (size_t e = 0; e < 3; ++e) EXPECT_EQ(bars[4 + e].health_colour, enemy_colour(e)) << "enemy " << e;
  EXPECT_FLOAT_EQ(bars[1].health, 0.5f);
  EXPECT_FLOAT_EQ(bars[7].health, 0.0f) << "clamped";
  EXPECT_FALSE(bars[0].shield_shown);
  EXPECT_TRUE(bars[8].shield_shown);
  EXPECT_FLOAT_EQ(bars[8].shield, 0.25f);
  EXPECT_EQ(bars[8].shield_colour, faction_colour(2));
}

TEST(Bars, NoBarCoversAnother) {
  // A bar: head point x, y, width, building, shield.
  struct In {
    float x, y, width;
    bool building = false, shield = false;
  };
  struct Case {
    std::string what;
    std::vector<In> bars;
    std::vector<float> tops;  // expected tops, in bar order
  };
  // A plain bar is 7 px high, so a head point at 100 gives top 93. A bar that must give way ends 1
  // px above the other: 93 - 7 - 1 = 85. In the crowd the third has a shield and is 12 px high: 85
  // - 12 - 1 = 72. The building keeps its place although it comes second in the list, and the unit
  // moves. Touching edges, 80 to 120 and 120 to 160, do not count as covering.
  const Case cases[] = {
      {"apart", {{100, 100, 40}, {300, 100, 40}}, {93, 93}},
      {"beside, touching", {{100, 100, 40}, {140, 100, 40}}, {93, 93}},
      {"one head point", {{100, 100, 40}, {100, 100, 40}}, {93, 85}},
      {"a unit over a building keeps above it", {{100, 103, 40}, {110, 100, 60, true}}, {85, 93}},
      {"three in a crowd", {{100, 100, 40}, {105, 101, 40}, {95, 99, 40, false, true}}, {93, 85, 72}},
      {"two buildings stack too", {{100, 100, 80, true}, {110, 102, 80, true}}, {93, 85}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<BarEntry> bars;
    for (const In& in : c.bars) {
      // The progress row stays at its default, so the shield alone changes the height in these
      // cases.
      BarEntry b;
      b.x = in.x;
      b.y = in.y;
      b.width = in.width;
      b.building = in.building;
      b.shield_shown = in.shield;
      bars.push_back(b);
    }
    const std::vector<BarPlace> places = place_bars(bars);
    ASSERT_EQ(places.size(), bars.size());
    for (size_t i = 0; i < places.size(); ++i) {
      EXPECT_EQ(places[i].top, c.tops[i]) << "bar " << i;
      // The left edge must equal that of the bar placed alone, so crowding never shifts a bar
      // sideways.
      EXPECT_EQ(places[i].left, place_bar(bars[i]).left) << "bars move up only";
    }
  }
}

TEST(Bars, PlaceAndWidth) {
  // The slot's top lies above the head point by the rows above the health
  // row's bottom: 7 px, 12 with a shield, 6 more with a progress row.
  const struct {
    bool shield, progress;
    float offset;
  } offsets[] = {{false, false, 7}, {true, false, 12}, {false, true, 13}, {true, true, 18}};
  for (const auto& o : offsets) {
    BarEntry bar;
    // Fractions chosen so that rounding shows: the left edge is 300.4 - 28.5 = 271.9, so 272, and
    // the top without extra rows 200.6 - 7 = 193.6, so 194.
    bar.x = 300.4f;
    bar.y = 200.6f;
    bar.width = 57.0f;
    bar.shield_shown = o.shield;
    bar.progress_shown = o.progress;
    const BarPlace p = place_bar(bar);
    EXPECT_EQ(p.left, std::round(300.4f - 28.5f));
    EXPECT_EQ(p.top, std::round(200.6f - o.offset));
    EXPECT_EQ(p.width, 57.0f);
  }

  // The width is 1.9 times the projected radius, within 30..130 px.
  const struct {
    float radius, width;
  } widths[] = {{5, 30}, {30, 57}, {100, 130}};
  // Radius 5 would give 9.5 and is raised to 30, 30 gives 57, and 100 would give 190 and is cut to
  // 130.
  for (const auto& w : widths) {
    Sim sim = match();
    // Selected, as an undamaged unit would otherwise have no bar to measure.
    sim.units = {with(unit(0), [&](Unit& u) { u.radius = w.radius, u.selected = 1; })};
    const auto bars = collect_bars(sim, flat_camera());
    ASSERT_EQ(bars.size(), 1u);
    EXPECT_FLOAT_EQ(bars[0].width, w.width) << w.radius;
  }

  // Head heights: ground units above their base, buildings by their radius,
  // fliers bobbing with the game time.
  Sim sim = match();
  sim.time = 3.0f;
  sim.units = {with(unit(0), [](Unit& u) { u.selected = 1; u.radius = 2; }),
               with(unit(0, 10), [](Unit& u) { u.selected = 1; u.radius = 10; }),
               with(unit(0, 8), [](Unit& u) { u.selected = 1; u.radius = 6; u.base_height = 20; u.bob_phase = 0.5f; })};
  const auto bars = collect_bars(sim, flat_camera());
  ASSERT_EQ(bars.size(), 3u);
  // The unit's head is at -4 + 2 + 1.2 = -0.8, just below the ground plane, so the point lies at
  // 450.8 on the screen.
  EXPECT_FLOAT_EQ(bars[0].y, 450.0f - (-4.0f + 2.0f + 1.2f));
  // Buildings leave the base height out: 10 * 0.9 + 3 = 12 above the ground, although the record
  // has a base of -4.
  EXPECT_FLOAT_EQ(bars[1].y, 450.0f - (10.0f * 0.9f + 3.0f));
  // Time 3 and phase 0.5 give sin(4.7), nearly -1, so the flier is close to the lowest point of
  // its bob and the bob clearly shows in the sum.
  EXPECT_FLOAT_EQ(bars[2].y, 450.0f - (20.0f + 0.35f * std::sin(3.0f * 1.4f + 0.5f) + 6.0f + 1.2f));
}

TEST(Bars, OnlyInsideTheViewAndNeverForBadPoints) {
  const float kNaN = std::numeric_limits<float>::quiet_NaN();
  // The positions are screen limits turned back into world values by taking off 600 or 450. With
  // radius 2 the head lies 0.8 px below the unit's own point, so the 0.9 taken from z puts it 0.1
  // px above the limit: 43.9 against the top bar's 44, which is hidden, and 959.9 against 960,
  // which is still drawn. To the right the last place with a bar is 1600 - 418 = 1182.
  const struct {
    const char* what;
    float x, z;
    bool bar;
  } cases[] = {
      {"inside", 0, 0, true},
      {"60 px left of the window", -660, 0, true},
      {"61 px left", -661, 0, false},
      {"at the side panel's edge", 1600 - 418 - 600, 0, true},
      {"under the side panel", 1600 - 417 - 600, 0, false},
      {"under the top bar", 0, -450 + 44 - 0.9f, false},
      {"60 px below the window", 0, 510 - 0.9f, true},
      {"behind the camera", 0, 2000, false},
      {"not a number", kNaN, 0, false},
      {"infinitely far", std::numeric_limits<float>::infinity(), 0, false},
  };
  for (const auto& c : cases) {
    Sim sim = match();
    // Selected, so that the position alone decides whether there is a bar.
    sim.units = {with(unit(0), [&](Unit& u) { u.x = c.x, u.z = c.z, u.selected = 1, u.radius = 2; })};
    EXPECT_EQ(collect_bars(sim, flat_camera()).size(), c.bar ? 1u : 0u) << c.what;
  }
  Sim empty;
  EXPECT_TRUE(collect_bars(empty, flat_camera()).empty()) << "no players";
}

TEST(Bars, AtMostOneBarPerSlot) {
  Sim sim = match();
  // 200 units want a bar but the pool has kBarSlots places; those beyond it go without.
  sim.units.assign(200, with(unit(0), [](Unit& u) { u.selected = 1; }));
  EXPECT_EQ(collect_bars(sim, flat_camera()).size(), kBarSlots);
}

// The real system on the bar pool, with a camera looking down at the origin.
struct PoolWorld {
  UiWorld u;
  PoolWorld() {
    namespace render = engine::render;
    u.w.insert_resource(engine::window::Window{});
    render::Transform t;
    t.translation = {0, 300, 300};
    t.look_at({0, 0, 0}, {0, 1, 0});
    // The global transform is filled in from the same matrix by hand, because the tests call the
    // bar system alone and do not rely on another system to derive it.
    u.w.spawn_with(render::Camera{}, render::Projection{}, render::GlobalTransform{t.matrix()}, t, world::MainCam{});
    u.sim() = match();
    // Slots are hidden in the menu phase, so the drawing tests need a running match.
    u.res<Phase>() = Phase::Playing;
  }
  size_t shown_slots() {
    size_t n = 0;
    // The comparison adds 0 or 1, so n counts the slots whose own node is laid out.
    u.w.each<BarSlot, eui::Node>([&](ecs::Entity, BarSlot&, eui::Node& node) { n += node.display == eui::Display::Flex; });
    return n;
  }
  // Collects the tracks or fills that carry a slot number, each as a copy of the tag with its
  // entity; the list is empty when none match.
  template <class Tag>
  std::vector<std::pair<Tag, ecs::Entity>> of_slot(uint64_t slot) {
    std::vector<std::pair<Tag, ecs::Entity>> out;
    u.w.each<Tag>([&](ecs::Entity e, Tag& t) {
      if (t.slot == slot) out.emplace_back(t, e);
    });
    return out;
  }
};

TEST(BarPool, OneHundredSixtySlotsOfThreeRows) {
  PoolWorld p;
  size_t slots = 0;
  p.u.w.each<BarSlot>([&](ecs::Entity e, BarSlot& s) {
    ++slots;
    const auto& rows = p.u.w.get<ecs::Children>(e)->list;
    ASSERT_EQ(rows.size(), 3u);
    // The row number says what a row shows, not where it stands: 0 is health, 1 shield, 2
    // progress. The children are listed from the top, hence 1, 0, 2.
    const uint8_t order[3] = {1, 0, 2};  // shield, health, progress from the top
    // These heights explain the offsets used for placing: 7 for health alone, 4 + 1 more with a
    // shield, 5 + 1 more with a progress row.
    const float heights[3] = {4, 7, 5};
    for (size_t r = 0; r < 3; ++r) {
      const BarTrack* t = p.u.w.get<BarTrack>(rows[r]);
      ASSERT_TRUE(t);
      EXPECT_EQ(t->slot, s.slot);
      EXPECT_EQ(t->row, order[r]);
      EXPECT_EQ(p.u.w.get<eui::Node>(rows[r])->height, eui::px(heights[r]));
      const auto& fill = p.u.w.get<ecs::Children>(rows[r])->list;
      ASSERT_EQ(fill.size(), 1u);
      // The fill repeats the slot and row of its track, so it can be found by its own tag without
      // going through the parent.
      EXPECT_EQ(p.u.w.get<BarFill>(fill[0])->row, order[r]);
      EXPECT_EQ(p.u.w.get<BarFill>(fill[0])->slot, s.slot);
    }
  });
  EXPECT_EQ(slots, kBarSlots);
  // The system has not run yet, so the pool must start out hidden.
  EXPECT_EQ(p.shown_slots(), 0u);
}

TEST(BarPool, TheSystemFillsSlotsAndHidesTheRest) {
  PoolWorld p;
  Sim& sim = p.u.sim();
  // The first unit is to show health and progress without a shield, the second health and shield
  // without progress, so each optional row is seen both shown and hidden.
  sim.units = {with(unit(0, 12), [](Unit& u) { u.queue.push_back({2, 0}); u.progress = 0.25f; u.hp = 40; }),
               with(unit(2), [](Unit& u) { u.hp = 50, u.shield_max = 10, u.shield = 5, u.x = 30; })};
  bars_system(p.u.w);
  EXPECT_EQ(p.shown_slots(), 2u);
  auto track_shown = [&](uint64_t slot, uint8_t row) {
    for (auto [t, e] : p.of_slot<BarTrack>(slot))
      if (t.row == row) return p.u.displayed(e);
    return false;
  };
  // Returns width and colour together. Both returns must have the same pair type, as the lambda's
  // return type is deduced from them.
  auto fill = [&](uint64_t slot, uint8_t row) {
    for (auto [f, e] : p.of_slot<BarFill>(slot))
      if (f.row == row) return std::pair{p.u.w.get<eui::Node>(e)->width, p.u.w.get<eui::BackgroundColor>(e)->color};
    return std::pair{eui::Val{}, Color{}};
  };
  EXPECT_TRUE(track_shown(0, 0));
  EXPECT_FALSE(track_shown(0, 1));
  EXPECT_TRUE(track_shown(0, 2));
  // Units fill the slots in their order, so slot 0 is the building. Widths are percentages of the
  // track: health 40 of 100 gives 40, and progress 0.25 gives 25.
  EXPECT_EQ(fill(0, 0).first, eui::pct(40));
  EXPECT_EQ(fill(0, 2).first, eui::pct(25));
  EXPECT_EQ(fill(0, 2).second, Color::srgba(1.0f, 0.82f, 0.35f));
  EXPECT_EQ(fill(0, 1).first, eui::pct(0)) << "no shield: an empty white row";
  EXPECT_EQ(fill(0, 1).second, white(1.0f));
  EXPECT_TRUE(track_shown(1, 1));
  EXPECT_FALSE(track_shown(1, 2));
  // Shield 5 of 10. The colour below is that of the first enemy, since the owner is player 2.
  EXPECT_EQ(fill(1, 1).first, eui::pct(50));
  EXPECT_EQ(fill(1, 0).second, enemy_colour(0));
  EXPECT_FALSE(track_shown(2, 0)) << "tracks of unused slots are hidden";

  // Game over: still drawn. The menu: every slot hidden.
  p.u.res<Phase>() = Phase::Over;
  bars_system(p.u.w);
  EXPECT_EQ(p.shown_slots(), 2u);
  // The two slots are still shown from the last call, so the system has to hide them itself;
  // merely skipping the work would leave them on the screen.
  p.u.res<Phase>() = Phase::Menu;
  bars_system(p.u.w);
  EXPECT_EQ(p.shown_slots(), 0u);
}

}  // namespace
}  // namespace brunvalder::ui
