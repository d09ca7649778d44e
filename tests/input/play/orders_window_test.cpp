// Orders in the real game window through SDL events: units selected by box,
// moved and sent to attack, a building placed and built, a unit trained by
// hotkey, and orders for foreign and dead units that do nothing. The
// screenshots show the selection circles, order lines and the placement.
#include <gtest/gtest.h>

#include "engine/png/png.h"
#include "input/card.h"
#include "play_scene.h"
#include "sim/combat.h"
#include "sim/commands.h"
#include "sim/tables.h"

namespace bvtest {
namespace {

using namespace brunvalder;

// Share of pixels near a colour (sRGB bytes).
double share_near(const engine::PngImage& img, int r, int g, int b, int tolerance) {
  size_t n = 0;
  for (size_t i = 0; i < img.rgba.size(); i += 4)
    n += std::abs(img.rgba[i] - r) < tolerance && std::abs(img.rgba[i + 1] - g) < tolerance &&
         std::abs(img.rgba[i + 2] - b) < tolerance;
  return static_cast<double>(n) / static_cast<double>(img.width * img.height);
}

bool all_have(const Sim& sim, const std::vector<Index>& units, size_t order_index) {
  return !units.empty() && std::all_of(units.begin(), units.end(), [&](Index i) {
    return sim.units[i].order.index() == order_index;
  });
}

TEST(OrdersInTheWindow, SelectMoveAttackBuildTrain) {
  BVTEST_NEEDS_DISPLAY();
  MatchDriver d({.name = "input_orders"});
  play_settings(d.world(), 8.0f);
  d.start_match(play_match(11), kHome.x + 25.0f, kHome.z + 15.0f);

  std::vector<Index> workers;
  Index intruder = 0, hq = 0, builder = 0, visitor = 0, doomed = 0;
  bv::Vec2 site{};
  size_t worker_count = 0;

  zoom_in(d, 8, {700, 450}, [&](ecs::World& w) {
    workers = owned(sim_of(w), 0, kind::Worker);
    hq = owned(sim_of(w), 0, kind::Hq).front();
  });

  // Box around the workers: they (and the hero, if inside) are selected,
  // the main building inside the box is not.
  d.drag("box around the workers", [&](ecs::World& w) { return screen_box(d, w, workers, 60.0f); });
  d.act("box selected", [&](ecs::World& w) {
    const auto sel = input::own_selection(sim_of(w));
    for (Index i : workers) EXPECT_NE(std::find(sel.begin(), sel.end(), i), sel.end()) << "worker " << i;
    for (Index i : sel) EXPECT_FALSE(sim_of(w).units[i].is_building());
    d.shot(w, "1_box_selection");
  });

  // Right click on the ground: a move for all of them.
  const bv::Vec2 dest{kHome.x + 45.0f, kHome.z + 55.0f};
  d.act("move", [&](ecs::World& w) { d.click(d.screen_of(w, ground(dest.x, dest.z)), SDL_BUTTON_RIGHT); }, 0);
  d.until("moving", [&](ecs::World& w) { return all_have(sim_of(w), input::selected_units(sim_of(w)), order::Move); }, 5);
  d.act("move lines", [&](ecs::World& w) { d.shot(w, "2_move_lines"); }, 3);

  // An intruder appears beside them; a right click on it is an attack.
  d.act("intruder", [&](ecs::World& w) {
    intruder = spawn_unit(sim_of(w), 1, faction::Orks, kind::Fighter, dest.x + 12.0f, dest.z - 18.0f);
  });
  d.until("intruder seen", [&](ecs::World& w) { return sim_of(w).units[intruder].visible != 0; }, 30);
  d.act("attack", [&](ecs::World& w) { d.click(unit_on_screen(d, w, intruder), SDL_BUTTON_RIGHT); }, 0);
  d.until("attacking", [&](ecs::World& w) {
    const Sim& sim = sim_of(w);
    const auto units = input::selected_units(sim);
    return all_have(sim, units, order::AttackUnit) &&
           std::get<OrderAttackUnit>(sim.units[units.front()].order).target == intruder;
  }, 5);
  d.act("attack marker", [&](ecs::World& w) { d.shot(w, "3_attack"); }, 0);
  d.until("intruder beaten", [&](ecs::World& w) { return !sim_of(w).units[intruder].alive; }, 600);

  // Back to work: a right click on a gold vein sends the workers gathering.
  right_click_vein(d);
  d.until("gathering", [&](ecs::World& w) {
    const Sim& sim = sim_of(w);
    std::vector<Index> sel = input::selected_units(sim);
    keep_workers(sim.units, sel);
    return all_have(sim, sel, order::Gather);
  }, 5);
  d.act("gather marker", [&](ecs::World& w) { d.shot(w, "3b_gather"); }, 0);

  // One worker builds a supply building, placed with the build hotkey.
  wait_for_gold(d, kind::Depot, 900);
  select_one(d, kind::Worker, builder);
  d.act("build hotkey", [&](ecs::World&) { d.tap(MatchDriver::letter('V')); }, 0);
  d.until("placing", [](ecs::World& w) { return w.resource<input::InputState>().build_kind == kind::Depot; }, 5);
  d.act("cursor over the site", [&](ecs::World& w) {
    const auto s = free_site(w, kind::Depot, {kHome.x + 10.0f, kHome.z + 10.0f});
    ASSERT_TRUE(s) << "no free site in view";
    site = *s;
    d.move_to(d.screen_of(w, ground(site.x, site.z)));
  }, 2);
  d.act("placement", [&](ecs::World& w) {
    const auto g = w.resource<input::InputState>().cursor_ground;
    ASSERT_TRUE(g);
    EXPECT_NEAR(g->x, site.x, 1.0f);
    EXPECT_NEAR(g->y, site.z, 1.0f);
    d.shot(w, "4_placement");
  });
  d.act("place", [&](ecs::World& w) { d.click(d.screen_of(w, ground(site.x, site.z))); }, 0);
  d.until("site laid", [&](ecs::World& w) { return !owned(sim_of(w), 0, kind::Depot).empty(); }, 600);
  d.act("site", [&](ecs::World& w) {
    EXPECT_EQ(w.resource<input::InputState>().build_kind, input::kNoPlacement);
    d.shot(w, "5_site");
  }, 0);
  d.until("building finished", [&](ecs::World& w) { return !owned(sim_of(w), 0, kind::Depot, true).empty(); }, 900);

  // The main building trains a worker by hotkey.
  d.act("click the main building", [&](ecs::World& w) {
    worker_count = owned(sim_of(w), 0, kind::Worker).size();
    d.click(unit_on_screen(d, w, hq));
  }, 0);
  d.until("main building selected", [&](ecs::World& w) { return input::own_selection(sim_of(w)) == std::vector<Index>{hq}; }, 5);
  wait_for_gold(d, kind::Worker, 600);
  d.act("train hotkey", [&](ecs::World&) { d.tap(MatchDriver::letter('R')); }, 0);
  d.until("queued", [&](ecs::World& w) { return !sim_of(w).units[hq].queue.empty(); }, 5);
  d.act("training", [&](ecs::World& w) { d.shot(w, "6_training"); }, 0);
  d.until("worker trained", [&](ecs::World& w) { return owned(sim_of(w), 0, kind::Worker).size() > worker_count; }, 600);

  // A foreign unit may be selected for viewing, but takes no orders.
  d.act("visitor", [&](ecs::World& w) {
    visitor = spawn_unit(sim_of(w), 1, faction::Orks, kind::Scout, kHome.x + 40.0f, kHome.z - 10.0f);
  });
  d.until("visitor seen", [&](ecs::World& w) { return sim_of(w).units[visitor].visible != 0; }, 30);
  d.act("select the visitor", [&](ecs::World& w) { d.click(unit_on_screen(d, w, visitor)); }, 0);
  d.until("visitor selected", [&](ecs::World& w) { return sim_of(w).selection == std::vector<Index>{visitor}; }, 5);
  d.act("order the visitor", [&](ecs::World& w) {
    EXPECT_TRUE(input::command_card(sim_of(w), w.resource<input::InputState>()).empty());
    d.click(d.screen_of(w, ground(kHome.x + 60.0f, kHome.z + 60.0f)), SDL_BUTTON_RIGHT);
    d.tap(MatchDriver::letter('X'));
  }, 4);
  d.act("visitor ignored", [&](ecs::World& w) {
    const Unit& v = sim_of(w).units[visitor];
    const auto* m = std::get_if<OrderMove>(&v.order);
    EXPECT_FALSE(m && std::abs(m->x - (kHome.x + 60.0f)) < 1.0f) << "a foreign unit took the order";
    d.shot(w, "7_foreign_selected");
  });

  // A dead unit in a control group takes no orders either.
  select_one(d, kind::Worker, doomed);
  d.act("group it", [&](ecs::World&) {
    d.key(SDL_SCANCODE_LCTRL, true);
    d.tap(SDL_SCANCODE_2);
  }, 1);
  d.act("it falls", [&](ecs::World& w) {
    d.key(SDL_SCANCODE_LCTRL, false);
    EXPECT_EQ(w.resource<input::InputState>().groups[2], std::vector<Index>{doomed});
    kill_unit(sim_of(w), doomed, false);
  });
  d.act("recall and order", [&](ecs::World&) { d.tap(SDL_SCANCODE_2); }, 1);
  d.act("right click", [&](ecs::World& w) {
    EXPECT_TRUE(sim_of(w).selection.empty()) << "the group holds only the fallen";
    d.click(d.screen_of(w, ground(kHome.x + 70.0f, kHome.z + 20.0f)), SDL_BUTTON_RIGHT);
  }, 3);
  d.act("nothing ordered", [&](ecs::World& w) {
    EXPECT_FALSE(std::holds_alternative<OrderMove>(sim_of(w).units[doomed].order));
  });

  ASSERT_EQ(d.run(), 0);

  // The pictures: green selection circles after the box, translucent green
  // lines while moving.
  std::string error;
  const auto boxed = engine::read_png(d.shot_path("1_box_selection").string(), &error);
  ASSERT_TRUE(boxed) << error;
  EXPECT_GT(share_near(*boxed, 89, 255, 140, 40), 0.0005) << "selection circles";
  const auto placing = engine::read_png(d.shot_path("4_placement").string(), &error);
  ASSERT_TRUE(placing) << error;
  EXPECT_GT(share_near(*placing, 89, 255, 140, 40), 0.0002) << "the footprint circle";
}

}  // namespace
}  // namespace bvtest
