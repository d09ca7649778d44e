// A new player's first steps on a slow machine: every frame lasts 150 ms,
// and the player's clicks and keys come from the X test extension (xdotool)
// against the game's window, so they take the whole way through the X server
// and SDL. Quick clicks and chords fall inside one frame: a click on the
// minimap moves the camera, Space brings it home, a double click on a worker
// selects every own worker on screen, Ctrl+2 stores them and 2 brings them
// back, an arrow key tapped once moves the camera.
#include <gtest/gtest.h>

#include "play_scene.h"
#include "private_display.h"
#include "xdotool.h"

namespace bvtest {
namespace {

using namespace brunvalder;

std::vector<Index> workers_on_screen(ecs::World& w) {
  const auto view = input::main_view(w);
  const auto& win = w.resource<engine::window::Window>();
  return view ? input::own_kind_on_screen(sim_of(w), *view, kind::Worker, win.width(), win.height())
              : std::vector<Index>{};
}

bool focus_near(ecs::World& w, float x, float z, float within) {
  const auto& cam = w.resource<input::CamState>();
  return std::hypot(cam.focus.x - x, cam.focus.z - z) < within;
}

TEST(NewPlayer, MinimapGroupAndDoubleClickWithFramesOf150Ms) {
  PrivateDisplay display;
  if (!display.why_not().empty()) GTEST_SKIP() << display.why_not();

  MatchDriver d({.name = "new_player",
                 .width = 1600,
                 .height = 900,
                 .frame_time = 0.15f,
                 .max_frames = 600,
                 .min_frame_seconds = 0.15f});
  play_settings(d.world(), 1.0f);
  d.start_match(play_match(23), kHome.x + 20.0f, kHome.z + 20.0f);
  Xdotool x;
  std::vector<Index> workers;
  const glm::vec2 enemy{kEnemyHome.x - 30.0f, kEnemyHome.z};

  d.until("the window takes input", [&](ecs::World&) { return x.find_window(); }, 20);
  d.act("zoom in", [&](ecs::World&) { x.at({600, 450}, {"click", "--repeat", "4", "--delay", "20", "4"}); }, 1);
  d.until("the zoom settled", [](ecs::World& w) {
    const auto& cam = w.resource<input::CamState>();
    return cam.target_distance < 300.0f && std::abs(cam.distance - cam.target_distance) < 0.5f;
  }, 80);

  // A plain click on the minimap: press and release inside one frame.
  d.act("click on the minimap", [&](ecs::World& w) { x.at(minimap_pixel(w, enemy.x, enemy.y), {"click", "1"}); }, 0);
  d.until("the camera looks at the enemy", [&](ecs::World& w) { return focus_near(w, enemy.x, enemy.y, 4.0f); }, 4);
  d.act("minimap", [&](ecs::World& w) {
    EXPECT_FALSE(w.resource<input::InputState>().minimap_drag);
    d.shot(w, "1_minimap");
  }, 0);

  // Space: back to the main building, where the workers are.
  d.act("Space", [&](ecs::World&) { x.key("space"); }, 0);
  d.until("the camera is home", [&](ecs::World& w) { return focus_near(w, kHome.x, kHome.z, 40.0f); }, 4);

  // A double click on a worker, both clicks inside one frame.
  d.until("double click on a worker", [&](ecs::World& w) {
    workers = workers_on_screen(w);
    const auto one = lone_unit(d, w, owned(sim_of(w), 0, kind::Worker), 0.0f);
    if (workers.size() < 3 || !one) return false;
    x.at(unit_on_screen(d, w, *one), {"click", "--repeat", "2", "--delay", "40", "1"});
    return true;
  }, 40);
  d.until("every own worker on screen selected", [&](ecs::World& w) {
    return input::own_selection(sim_of(w)) == workers_on_screen(w);
  }, 4);
  d.act("workers", [&](ecs::World& w) {
    workers = input::own_selection(sim_of(w));
    EXPECT_GE(workers.size(), 3u);
    d.shot(w, "2_double_click");
  }, 0);

  // Ctrl+2 as one quick chord, then a click on open ground clears the
  // selection and 2 brings the group back.
  d.act("Ctrl+2", [&](ecs::World&) { x.key("ctrl+2"); }, 0);
  d.until("group 2 stored", [&](ecs::World& w) { return w.resource<input::InputState>().groups[2] == workers; }, 4);
  d.act("click on open ground", [&](ecs::World& w) {
    const auto site = free_site(w, kind::Depot, {kHome.x + 20.0f, kHome.z + 20.0f});
    ASSERT_TRUE(site) << "no open ground in view";
    x.at(d.screen_of(w, ground(site->x, site->z)), {"click", "1"});
  }, 0);
  d.until("nothing selected", [](ecs::World& w) { return input::own_selection(sim_of(w)).empty(); }, 4);
  d.act("2", [&](ecs::World&) { x.key("2"); }, 0);
  d.until("the group is back", [&](ecs::World& w) { return input::own_selection(sim_of(w)) == workers; }, 4);
  d.act("group", [&](ecs::World& w) { d.shot(w, "3_group"); }, 0);

  // An arrow key tapped once, shorter than a frame.
  glm::vec3 before{};
  d.act("tap the up arrow", [&](ecs::World& w) {
    before = w.resource<input::CamState>().focus;
    x.key("Up");
  }, 0);
  d.until("the camera moved forward", [&](ecs::World& w) {
    return w.resource<input::CamState>().focus.z < before.z - 1.0f;
  }, 4);

  ASSERT_EQ(d.run(), 0);
}

}  // namespace
}  // namespace bvtest
