// A new player's keys on a slow machine: every frame lasts 150 ms, and the
// keys come from the X test extension (xdotool) against the game's window,
// so they take the whole way through the X server and SDL. Three quick
// presses of the train key inside one frame queue three workers; both
// entries on R and on T of the worker-and-hero card work by key (the
// building with Shift); Ctrl+A and Ctrl+V in the player name select and
// paste; typing "eeeeeeee" into the editor's map name leaves the camera
// still.
#include <gtest/gtest.h>

#include "editor/editor.h"
#include "editor_ui/editor_ui.h"
#include "engine/ui/ui.h"
#include "play_scene.h"
#include "private_display.h"
#include "settings_ui/settings_ui.h"
#include "xdotool.h"

namespace bvtest {
namespace {

using namespace brunvalder;

// Centre of the laid-out node with a tag `T` that `pick` accepts.
template <class T, class F>
std::optional<glm::vec2> centre_of(ecs::World& w, F pick) {
  std::optional<glm::vec2> at;
  w.query<T, engine::ui::ComputedNode>().each([&](ecs::Entity, T& tag, engine::ui::ComputedNode& cn) {
    if (pick(tag) && cn.visible) at = glm::vec2(cn.x + cn.w / 2, cn.y + cn.h / 2);
  });
  return at;
}

TEST(NewPlayer, KeysAndTextFieldsWithFramesOf150Ms) {
  PrivateDisplay display;
  if (!display.why_not().empty()) GTEST_SKIP() << display.why_not();

  MatchDriver d({.name = "new_player_keys",
                 .width = 1600,
                 .height = 900,
                 .frame_time = 0.15f,
                 .max_frames = 700,
                 .min_frame_seconds = 0.15f});
  play_settings(d.world(), 1.0f);
  Sim match = play_match(23);
  match.players[0].gold = 3000.0f;
  d.start_match(std::move(match), kHome.x + 20.0f, kHome.z + 20.0f);
  Xdotool x;
  Index hq = 0;

  d.until("the window takes input", [&](ecs::World&) { return x.find_window(); }, 20);

  // Three presses of R 12 ms apart, inside one frame.
  select_one(d, kind::Hq, hq);
  d.act("R R R", [&](ecs::World&) { x.run({"key", "--delay", "12", "r", "r", "r"}); }, 0);
  d.until("three workers queued", [&](ecs::World& w) { return sim_of(w).units[hq].queue.size() == 3; }, 6);
  d.act("queue", [&](ecs::World& w) { d.shot(w, "1_three_workers_queued"); }, 1);

  // The base boxed: workers and the heroine, whose card has two entries on R
  // and two on T.
  Index hero = 0;
  d.drag("box the base", [&](ecs::World& w) {
    std::vector<Index> base = owned(sim_of(w), 0, kind::Worker);
    hero = owned(sim_of(w), 0, kind::Hero).front();
    base.push_back(hero);
    return screen_box(d, w, base, 25.0f);
  });
  d.until("workers and the hero selected", [&](ecs::World& w) {
    const auto sel = input::own_selection(sim_of(w));
    return sel.size() > 1 && std::count(sel.begin(), sel.end(), hero) == 1;
  }, 6);
  d.act("card", [&](ecs::World& w) { d.shot(w, "2_worker_and_hero_card"); }, 1);
  d.act("R", [&](ecs::World&) { x.key("r"); }, 0);
  d.until("the first ability cast", [&](ecs::World& w) { return sim_of(w).units[hero].ability_cooldown[0] > 0.0f; }, 4);
  d.act("Shift+R", [&](ecs::World&) { x.key("shift+r"); }, 0);
  d.until("the refinery being placed", [](ecs::World& w) {
    return w.resource<input::InputState>().build_kind == kind::Refinery;
  }, 4);
  d.act("placing", [&](ecs::World& w) {
    d.move_to({600, 450});
    d.shot(w, "3_shift_r_places_the_refinery");
  }, 1);
  d.act("Escape, Shift+T", [&](ecs::World&) { x.run({"key", "--delay", "20", "Escape", "shift+t"}); }, 0);
  d.until("the tower being placed", [](ecs::World& w) {
    return w.resource<input::InputState>().build_kind == kind::Turret;
  }, 4);
  d.act("Escape, T", [&](ecs::World&) { x.run({"key", "--delay", "20", "Escape", "t"}); }, 0);
  d.until("the second ability cast", [&](ecs::World& w) {
    return sim_of(w).units[hero].ability_cooldown[1] > 0.0f &&
           w.resource<input::InputState>().build_kind == input::kNoPlacement;
  }, 4);

  // The player name: Ctrl+A selects it, Ctrl+V pastes from the clipboard.
  d.act("open the settings", [](ecs::World& w) { w.resource<settings::SettingsOpen>().open = true; }, 3);
  d.act("click the name field", [&](ecs::World& w) {
    const auto at = centre_of<settings::SBtn>(w, [](const settings::SBtn& b) { return b.kind == settings::SBtnKind::NameField; });
    ASSERT_TRUE(at) << "no name field";
    x.click(*at);
  }, 0);
  d.until("the name takes keys", [](ecs::World& w) { return w.resource<settings::SettingsUi>().name_edit; }, 4);
  d.act("Ctrl+A", [&](ecs::World&) {
    SDL_SetClipboardText("Ritterin Isolde");
    x.key("ctrl+a");
  }, 0);
  d.until("the name selected", [](ecs::World& w) { return w.resource<settings::SettingsUi>().name_selected; }, 4);
  d.act("selected", [&](ecs::World& w) {
    EXPECT_EQ(w.resource<settings::Settings>().name, "Tester") << "Ctrl+A typed nothing";
    d.shot(w, "4_name_selected");
  }, 1);
  d.act("Ctrl+V", [&](ecs::World&) { x.key("ctrl+v"); }, 0);
  d.until("the name pasted", [](ecs::World& w) { return w.resource<settings::Settings>().name == "Ritterin Isolde"; },
          4);
  d.act("pasted", [&](ecs::World& w) { d.shot(w, "5_name_pasted"); }, 1);
  d.act("Escape twice", [&](ecs::World&) { x.run({"key", "--delay", "20", "Escape", "Escape"}); }, 0);
  d.until("the panel closed", [](ecs::World& w) { return !w.resource<settings::SettingsOpen>().open; }, 4);

  // The editor's map name: eight e's leave the camera still (E turns it).
  float yaw = 0.0f;
  d.act("open the editor", [](ecs::World& w) {
    editor::edit_map(w.resource<editor::EditorState>(), w.resource<GameRes>(), maps::builtin_maps().front());
  }, 4);
  d.act("click the map name", [&](ecs::World& w) {
    const auto at = centre_of<editor::EBtn>(w, [](const editor::EBtn& b) {
      return b.kind == editor::EditorButtonKind::NameField;
    });
    ASSERT_TRUE(at) << "no name field";
    x.click(*at);
  }, 0);
  d.until("the map name takes keys", [](ecs::World& w) { return w.resource<editor::EditorState>().naming; }, 4);
  d.act("type eeeeeeee", [&](ecs::World& w) {
    yaw = w.resource<input::CamState>().yaw;
    x.run({"type", "--delay", "12", "eeeeeeee"});
  }, 0);
  d.until("the name typed", [](ecs::World& w) {
    return w.resource<editor::EditorState>().map.name.ends_with("eeeeeeee");
  }, 6);
  d.act("camera", [&](ecs::World& w) {
    EXPECT_EQ(w.resource<input::CamState>().yaw, yaw) << "the camera turned";
    d.shot(w, "6_editor_name_typed");
  }, 2);
  d.act("camera still", [&](ecs::World& w) { EXPECT_EQ(w.resource<input::CamState>().yaw, yaw); }, 0);

  ASSERT_EQ(d.run(), 0);
}

}  // namespace
}  // namespace bvtest
