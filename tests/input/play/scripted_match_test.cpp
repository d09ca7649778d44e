// A short match played only through mouse and keyboard events: the workers
// are sent to the gold, a barracks is placed and finished, fighters are
// trained by hotkey, selected by double click and grouped, the camera jumps
// to the enemy base on the minimap, and an attack-move sends the fighters
// there, where they fight.
#include <gtest/gtest.h>

#include "input/orders.h"
#include "play_scene.h"
#include "sim/commands.h"
#include "sim/tables.h"

namespace bvtest {
namespace {

using namespace brunvalder;

// True once at least one living member of the army has a target owned by player 1. A target is an
// index into sim.units, so it is checked against the size before it is used to read the owner.
bool fighting(const Sim& sim, const std::vector<Index>& army) {
  return std::any_of(army.begin(), army.end(), [&](Index i) {
    const Unit& u = sim.units[i];
    return u.alive && u.target && *u.target < sim.units.size() && sim.units[*u.target].owner == 1;
  });
}

// The body lines up steps with the driver and d.run() at the end plays them. Each step sends input
// or polls the simulation, and later steps rely on what earlier ones stored in the locals below.
TEST(ScriptedMatch, GatherBuildTrainAttack) {
  BVTEST_NEEDS_DISPLAY();
  MatchDriver d({.name = "input_match", .width = 1280, .height = 720});
  play_settings(d.world(), 8.0f);
  d.start_match(play_match(23), kHome.x + 25.0f, kHome.z + 15.0f);

  constexpr size_t kArmy = 3;
  // Shared between steps: the lambdas capture these by reference, one step fills them and later
  // ones read them. They must live until d.run() has returned, so they belong to the test body and
  // not to a narrower scope.
  std::vector<Index> army;
  Index yard = 0, builder = 0;
  bv::Vec2 site{};

  zoom_in(d, 6, {500, 400});

  // Every worker to the gold.
  d.drag("box around the workers",
         [&](ecs::World& w) { return screen_box(d, w, owned(sim_of(w), 0, kind::Worker), 60.0f); });
  right_click_vein(d);
  d.until("workers gather", [&](ecs::World& w) {
    const Sim& sim = sim_of(w);
    const auto workers = owned(sim, 0, kind::Worker);
    return std::all_of(workers.begin(), workers.end(),
                       [&](Index i) { return std::holds_alternative<OrderGather>(sim.units[i].order); });
  }, 5);
  d.act("gathering", [&](ecs::World& w) { d.shot(w, "1_gathering"); }, 0);

  // A barracks.
  wait_for_gold(d, kind::Yard, 900);
  select_one(d, kind::Worker, builder);
  d.act("build hotkey", [&](ecs::World&) { d.tap(MatchDriver::letter('B')); }, 0);
  // The next click only places a building while build_kind is set, so the script must not go on
  // before the hotkey has been taken.
  d.until("placing", [](ecs::World& w) { return w.resource<input::InputState>().build_kind == kind::Yard; }, 5);
  d.act("place the barracks", [&](ecs::World& w) {
    const auto s = free_site(w, kind::Yard, {kHome.x + 30.0f, kHome.z + 30.0f});
    // Inside a lambda ASSERT_TRUE leaves only that lambda. It still keeps the empty optional from
    // being dereferenced on the next line.
    ASSERT_TRUE(s) << "no free site in view";
    site = *s;
    d.click(d.screen_of(w, ground(site.x, site.z)));
  }, 0);
  d.until("site laid", [&](ecs::World& w) {
    const auto sites = owned(sim_of(w), 0, kind::Yard);
    // No site yet means poll again. Once one exists its index is kept in yard, and the wait for
    // completion, the selection and the training all refer to that same unit.
    if (sites.empty()) return false;
    yard = sites.front();
    return true;
  }, 600);
  d.act("construction", [&](ecs::World& w) { d.shot(w, "2_construction"); }, 0);
  d.until("barracks finished", [&](ecs::World& w) { return sim_of(w).units[yard].complete != 0; }, 900);

  // Fighters, trained by hotkey.
  d.act("click the barracks", [&](ecs::World& w) { d.click(unit_on_screen(d, w, yard)); }, 0);
  // The training hotkey acts on the selection, so this waits until the barracks alone is selected.
  d.until("barracks selected", [&](ecs::World& w) { return input::own_selection(sim_of(w)) == std::vector<Index>{yard}; }, 5);
  for (size_t i = 0; i < kArmy; ++i) {
    wait_for_gold(d, kind::Fighter, 900);
    d.act("train hotkey", [&](ecs::World&) { d.tap(MatchDriver::letter('J')); }, 0);
    // i is captured by value because the loop is over, and its variable gone, by the time the step
    // runs.
    d.until("queued", [&, i](ecs::World& w) {
      const Sim& sim = sim_of(w);
      // A finished fighter leaves the queue, so trained and queued ones are added up. For i = 1
      // the sum must reach 2, which one standing fighter and one in the queue satisfy.
      return sim.units[yard].queue.size() + owned(sim, 0, kind::Fighter).size() >= i + 1;
    }, 5);
  }
  d.act("training", [&](ecs::World& w) { d.shot(w, "3_training"); }, 0);
  d.until("fighters trained", [&](ecs::World& w) { return owned(sim_of(w), 0, kind::Fighter).size() >= kArmy; }, 1500);

  // Double click on one selects every fighter in view; Ctrl+1 keeps them.
  Index clicked = 0;
  // The condition also does the work: while no fighter stands alone enough to click, it returns
  // false and is tried again, and on success it clicks once and ends the wait.
  d.until("click a fighter", [&](ecs::World& w) {
    const auto any = lone_unit(d, w, owned(sim_of(w), 0, kind::Fighter), 0.0f);
    if (!any) return false;
    clicked = *any;
    d.click(unit_on_screen(d, w, clicked));
    return true;
  }, 120);
  // The position is worked out afresh, since the fighter may have moved between the two clicks.
  d.act("and again", [&](ecs::World& w) { d.click(unit_on_screen(d, w, clicked)); }, 0);
  d.until("all fighters selected", [&](ecs::World& w) {
    // The army is read again at each poll, and the last reading is what the later steps use. The
    // comparison is between vectors, so the order of the indices counts too.
    army = owned(sim_of(w), 0, kind::Fighter);
    return input::own_selection(sim_of(w)) == army;
  }, 5);
  d.act("group", [&](ecs::World&) {
    // Ctrl goes down here and up only in the next step, so that the 1 is tapped while it is held.
    // Without Ctrl the same key recalls the group.
    d.key(SDL_SCANCODE_LCTRL, true);
    d.tap(SDL_SCANCODE_1);
  }, 1);
  d.act("grouped", [&](ecs::World& w) {
    d.key(SDL_SCANCODE_LCTRL, false);
    EXPECT_EQ(w.resource<input::InputState>().groups[1], army);
    d.shot(w, "4_army");
  });

  // The camera to the enemy base by the minimap, then attack-move there.
  d.act("minimap press", [&](ecs::World& w) {
    d.move_to(minimap_pixel(w, kEnemyHome.x - 30.0f, kEnemyHome.z));
    d.button(SDL_BUTTON_LEFT, true);
  }, 0);
  d.act("minimap release", [&](ecs::World&) { d.button(SDL_BUTTON_LEFT, false); }, 0);
  d.until("camera at the enemy", [&](ecs::World& w) {
    const auto& cam = w.resource<input::CamState>();
    // The same point as the minimap press, 30 units short of the enemy home on x, with a tolerance
    // of 4 units.
    return std::hypot(cam.focus.x - (kEnemyHome.x - 30.0f), cam.focus.z - kEnemyHome.z) < 4.0f;
  }, 5);
  d.act("recall the group", [&](ecs::World&) { d.tap(SDL_SCANCODE_1); }, 1);
  d.act("attack-move hotkey", [&](ecs::World& w) {
    EXPECT_EQ(input::own_selection(sim_of(w)), army);
    d.tap(MatchDriver::letter('F'));
  }, 0);
  d.until("armed", [](ecs::World& w) { return w.resource<input::InputState>().attack_move_armed; }, 5);
  // About 7 units from the camera's new focus (5 on each axis), so the point lies in view when it
  // is turned into a screen position.
  const bv::Vec2 target{kEnemyHome.x - 25.0f, kEnemyHome.z + 5.0f};
  d.act("attack-move click", [&](ecs::World& w) { d.click(d.screen_of(w, ground(target.x, target.z))); }, 0);
  d.until("marching", [&](ecs::World& w) {
    const Sim& sim = sim_of(w);
    return std::all_of(army.begin(), army.end(), [&](Index i) {
      // A fighter that has already picked a target counts as well, whatever its order is by then.
      return std::holds_alternative<OrderAttackMove>(sim.units[i].order) || sim.units[i].target;
    });
  }, 5);
  d.act("march", [&](ecs::World& w) {
    EXPECT_FALSE(w.resource<input::InputState>().attack_move_armed);
    d.shot(w, "5_attack_move");
  }, 0);
  d.until("fighting at the enemy base", [&](ecs::World& w) {
    const Sim& sim = sim_of(w);
    // A target alone is not enough, as a fight could also break out at home. One living fighter
    // must also be within 70 units of the enemy home.
    if (!fighting(sim, army)) return false;
    // Near the enemy base, not at home.
    return std::any_of(army.begin(), army.end(), [&](Index i) {
      const Unit& u = sim.units[i];
      return u.alive && std::hypot(u.x - kEnemyHome.x, u.z - kEnemyHome.z) < 70.0f;
    });
  }, 900);
  d.act("fight", [&](ecs::World& w) { d.shot(w, "6_fight"); }, 0);
  d.until("blows land", [&](ecs::World& w) {
    const Sim& sim = sim_of(w);
    const bool hurt = std::any_of(sim.units.begin(), sim.units.end(), [](const Unit& u) {
      return u.owner == 1 && (!u.alive || u.hp < u.hp_max);
    });
    // The loss counter is a second sign of a hit, which does not depend on the dead unit still
    // being found in sim.units.
    return hurt || sim.stats[1].units_lost > 0;
  }, 300);
  d.act("fight on", [&](ecs::World& w) { d.shot(w, "7_fight_on"); }, 0);

  ASSERT_EQ(d.run(), 0);
}

}  // namespace
}  // namespace bvtest
