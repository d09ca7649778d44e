// The editor's per-frame systems: name typing, button presses, map clicks
// and the panel update.
#include <cmath>

#include "editor_ui/editor_ui.h"
#include "engine/ecs/app.h"
#include "engine/render/camera.h"
#include "engine/ui/ui.h"
#include "engine/window/window.h"
#include "input/system/systems.h"
#include "maps/map_list.h"
#include "phase/phase.h"
#include "settings_ui/nodes.h"
#include "settings_ui/settings_ui.h"
#include "ui/click_guard.h"
#include "ui/ui_state.h"
#include "world/main_cam.h"

namespace brunvalder::editor {

using namespace palette;
namespace win = engine::window;

// Connects the panel and the mouse to the editor state, frame by frame. Keys, button presses and
// map clicks change the state through the headless editor functions, and the panel update then
// reads it back into texts and colours. Whether the editor is open is not stored anywhere: it
// follows from the phase and from the preview flag in the running game, so replacing the game can
// close the editor in the middle of a frame. A map click that changes something rebuilds the
// preview match.
bool editor_open(ecs::World& world) {
  return world.resource<Phase>() == Phase::Playing && world.resource<GameRes>().sim.editor_preview != 0;
}

void EditorKeys::operator()(ecs::World& world) {
  auto* events = world.try_resource<ecs::Events<win::KeyboardInput>>();
  if (!events) return;  // no keyboard without a window
  auto* state = &world.resource<EditorState>();
  auto* keys = world.try_resource<win::Keys>();
  const bool open = editor_open(world);
  // Leaving the editor ends typing, so that the name field does not still hold the keyboard when
  // the editor opens again.
  if (!open) state->naming = false;
  // Decided once per frame: an Enter does not stop later keys of the frame,
  // which are the name field's too and never reach the camera or the orders.
  const bool typing = open && state->naming;
  // Events are read even while nobody types. The read position moves past them, and old keys do
  // not turn up in the name once typing begins.
  events->read(cursor_, [&](const win::KeyboardInput& ev) {
    if (!typing || !ev.pressed) return;
    // Takes the key for the name field before it is handled, by its serial, so this one press is
    // meant and not the key in general.
    if (keys) keys->take(ev.serial);
    editor_key(settings::key_press(ev), *state, clipboard_);
  });
  // Looks at `naming` as the keys of this frame left it, unlike `typing`: after an Enter that
  // ended the name, the keyboard is no longer held.
  if (keys && state->naming) keys->hold_for_text();
}

void editor_buttons(ecs::World& world) {
  auto* state = &world.resource<EditorState>();
  auto* game = &world.resource<GameRes>();
  auto* list = &world.resource<maps::MapList>();
  auto* ui_state = &world.resource<brunvalder::ui::UiState>();
  auto* cam = &world.resource<input::CamState>();
  auto* input = &world.resource<input::InputState>();
  const auto* s = &world.resource<settings::Settings>();
  const bool open = editor_open(world);
  for (const ecs::Entity e : engine::ui::changed_buttons(world)) {
    const auto* tag = world.get<EBtn>(e);
    const auto* in = world.get<engine::ui::Interaction>(e);
    // The list holds buttons whose interaction changed, which includes hovering and release, and
    // buttons of other screens. Just presses on tagged ones go on.
    if (!tag || !in || in->state != engine::ui::InteractionState::Pressed) continue;
    // "LÖSCHEN" becomes "SICHER?": the second click of a double click must not confirm it.
    const bool changes = tag->kind == EditorButtonKind::Delete || tag->kind == EditorButtonKind::Mirror;
    // Tells the click guard what a press would do now. For deletion it is 0 while the press would
    // ask and 1 once it would confirm; for mirror it is the present setting. Buttons whose press
    // keeps its meaning pass 0.
    const uint64_t meaning = !changes ? 0 : tag->kind == EditorButtonKind::Delete ? state->confirm_delete : state->mirror;
    if (!brunvalder::ui::click_admitted(world, e, meaning)) continue;
    // A test game started by an earlier press of this frame closes the editor.
    if (!open || game->sim.editor_preview == 0) continue;
    const ecs::Time& time = world.resource<ecs::Time>();
    // Built anew for each press, so a second press in the frame starts from what the first one
    // left behind.
    EditorContext ctx{*game,
                      list->maps,
                      ui_state->map_index,
                      ui_state->local_faction,
                      ui_state->test_opponent,
                      *s,
                      *cam,
                      *input,
                      time.elapsed,
                      list->folders};
    editor_press(tag->kind, tag->param, *state, ctx);
  }
}

void editor_mouse(ecs::World& world) {
  // No mouse without a window.
  const auto* mouse = world.try_resource<win::MouseButtons>();
  const auto* window = world.try_resource<win::Window>();
  // The settings screen blocks map clicks even though the match behind it is still the preview.
  if (!mouse || !window || !editor_open(world) || world.resource<settings::SettingsOpen>().open) return;
  EditorState& state = world.resource<EditorState>();
  GameRes& game = world.resource<GameRes>();
  // If both buttons went down in the same frame, the right one wins and the left press is dropped.
  const bool right = mouse->just_pressed(win::MouseButton::Right);
  const auto press = mouse->last_press(right ? win::MouseButton::Right : win::MouseButton::Left);
  if (!press) return;
  // Where the button went down: the cursor may have moved on in a slow frame.
  const glm::vec2 logical = press->position;
  // The right and bottom edges are outside: in a window 800 wide, x = 799.5 counts and 800 does
  // not.
  if (logical.x < 0.0f || logical.y < 0.0f || logical.x >= window->width() || logical.y >= window->height()) return;
  // Stops clicks meant for the panel before they are projected onto the ground beneath it.
  if (!click_reaches_map(logical.x, logical.y, window->width())) return;
  const auto camera = world.query<brunvalder::world::MainCam>().single();
  if (!camera) return;
  const auto ground = input::cursor_ground_point(world, *camera, logical);
  if (!ground) return;
  // Rebuilding makes the whole match again, so it is left out when the click changed nothing in
  // the map.
  if (editor_click(state, right, ground->x, ground->y)) rebuild_preview(state, game);
}

namespace {

void colour_buttons(ecs::World& world, const EditorState& st) {
  world.query<EBtn, engine::ui::BackgroundColor, engine::ui::BorderColor>().each(
      [&](ecs::Entity, EBtn& tag, engine::ui::BackgroundColor& bg, engine::ui::BorderColor& border) {
        // `param` is compared for tool buttons alone; elsewhere it is 0 and would match the first
        // tool.
        const bool active = (tag.kind == EditorButtonKind::NameField && st.naming) ||
                            (tag.kind == EditorButtonKind::Mirror && st.mirror) ||
                            (tag.kind == EditorButtonKind::Tool && tag.param == static_cast<uint64_t>(st.tool));
        ui::Color background = kPanelDark.with_alpha(0.92f), edge = kAccent.with_alpha(0.55f);
        if (active) background = kAccent.with_alpha(0.25f), edge = kAccent;
        // Comes after the active colours so that the red warning overrides them while a deletion
        // waits for its confirmation.
        if (tag.kind == EditorButtonKind::Delete && st.confirm_delete)
          background = kWarningRed.with_alpha(0.85f), edge = kAccent;
        screens::set_colour(bg, background);
        screens::set_colour(border, edge);
      });
}

}  // namespace

void editor_ui(ecs::World& world) {
  const auto* state = &world.resource<EditorState>();
  const bool open = editor_open(world);
  // Runs before the early return below, because closing the editor must still hide the panel. The
  // node is written when the value differs, so an unchanged frame leaves it untouched.
  world.query<ERoot, engine::ui::Node>().each([&](ecs::Entity, ERoot&, engine::ui::Node& node) {
    const auto want = open ? engine::ui::Display::Flex : engine::ui::Display::None;
    if (node.display != want) node.display = want;
  });
  if (!open) return;
  world.query<EText, engine::ui::Text>().each([&](ecs::Entity, EText& tag, engine::ui::Text& text) {
    engine::ui::set_text_if_changed(text.value, editor_text(tag.kind, *state));
    if (tag.kind == EditorTextKind::Name) {
      // A selected name is shown by its text colour. Both flags are needed: a selection left over
      // after typing has ended does not colour it.
      const ui::Color colour = state->naming && state->name_selected ? ui::kTextSelection : ui::Color::white();
      if (!(text.style.color == colour)) text.style.color = colour;
    }
  });
  colour_buttons(world, *state);
}

// The key system is an object that carries its read position and clipboard from frame to frame;
// the others are plain functions and keep their state in the world.
std::vector<ecs::System> editor_ui_systems() {
  return {
      {"brunvalder::editor::setup_editor_ui", setup_editor_ui},
      {"brunvalder::editor::editor_keys", EditorKeys{}},
      {"brunvalder::editor::editor_buttons", editor_buttons},
      {"brunvalder::editor::editor_mouse", editor_mouse},
      {"brunvalder::editor::editor_ui", editor_ui},
  };
}

}  // namespace brunvalder::editor
