// Key strokes through the assembled game's whole frame, fed the way the
// window layer feeds SDL's events (press, typed text, release): whatever a
// text field takes is the field's alone, no camera move, order, group or
// hotkey; the keys after a field let go act again; chords with Ctrl or Alt
// type nothing into any field.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "chat/chat.h"
#include "editor/editor.h"
#include "engine/window/window.h"
#include "input/input.h"
#include "input/selection.h"
#include "lobbychat/lobbychat.h"
#include "maps/maps.h"
#include "phase/phase.h"
#include "settings/settings.h"
#include "settings/test_env.h"
#include "shell/app.h"
#include "sim/new_game.h"
#include "sim/spawn.h"
#include "test_support/temp_dir.h"
#include "ui/ui_state.h"

namespace brunvalder::startup {
namespace {

namespace win = engine::window;
using win::Key;
using win::KeyCode;

// One stroke: the key goes down (with Ctrl or Alt held around it when asked),
// the layout types its text, the key comes up.
struct Stroke {
  KeyCode key;
  Key logical;
  std::string own;                    // the key's own character on the layout
  std::optional<std::string> typed;   // the text input SDL sends after the press
  bool ctrl = false, alt = false;
};

Stroke letter(char c) {
  const std::string s(1, c);
  return {*win::letter_key(static_cast<char32_t>(c)), Key::Character, s, s};
}
// Ctrl+letter: SDL sends no text for it.
Stroke ctrl(char c) {
  Stroke s = letter(c);
  s.typed.reset();
  s.ctrl = true;
  return s;
}
// Alt+letter: X11 still types the letter.
Stroke alt(char c) {
  Stroke s = letter(c);
  s.alt = true;
  return s;
}
Stroke named(KeyCode k, Key l) { return {k, l, "", std::nullopt}; }
const Stroke kEnter = named(KeyCode::Enter, Key::Enter);
const Stroke kEscape = named(KeyCode::Escape, Key::Escape);

class Game {
 public:
  Game() {
    bvtest::reset_keymap();
    AppOptions options;
    options.asset_root = BV_BINARY_DIR;
    options.facilities = false;
    assemble_app(app_, options);
    win::add_window_resources(w());
    app_.run_startup();
  }
  ~Game() { bvtest::reset_keymap(); }
  ecs::World& w() { return app_.world(); }
  Sim& sim() { return w().resource<GameRes>().sim; }
  input::InputState& input() { return w().resource<input::InputState>(); }
  input::CamState& cam() { return w().resource<input::CamState>(); }

  // A match of the local "Menschen" against passive "Orks", a fighter selected.
  Index start_match() {
    w().resource<GameRes>().replace(quick_start(faction::Menschen, faction::Orks, AiSettings{0, 60, 25, 10, 0, 0, 0},
                                                3, maps::builtin_maps().front()));
    w().insert_resource(Phase::Playing);
    Index fighter = spawn_fighter();
    input::set_selection(sim(), {fighter});
    return fighter;
  }
  // The settings panel open with the player name being typed.
  settings::Settings& type_player_name(std::string name) {
    w().resource<settings::SettingsOpen>().open = true;
    w().resource<settings::SettingsUi>().name_edit = true;
    auto& s = w().resource<settings::Settings>();
    s.name = std::move(name);
    return s;
  }
  // The editor open on the first built-in map, its name being typed.
  editor::EditorState& type_map_name(std::string name) {
    auto& editor = w().resource<editor::EditorState>();
    editor::edit_map(editor, w().resource<GameRes>(), maps::builtin_maps().front());
    editor.map.name = std::move(name);
    editor.naming = true;
    return editor;
  }
  Index spawn_fighter() {
    const Vec2 at = sim().starts.front();
    return spawn_unit(sim(), 0, faction::Menschen, kind::Fighter, at.x, at.z);
  }

  // One frame of 150 ms holding these strokes, in order.
  void frame(const std::vector<Stroke>& strokes) {
    auto& keys = w().resource<win::Keys>();
    keys.end_frame();
    w().resource<win::MouseButtons>().end_frame();
    win::KeyboardFeed feed(keys, serial_);
    const double t0 = w().resource<ecs::Time>().elapsed;
    double t = t0;
    const auto at = [&] { return win::EventInfo{{}, t += 0.01, {}}; };
    for (const Stroke& s : strokes) {
      if (s.ctrl) feed.down(KeyCode::ControlLeft, Key::Control, "", false, at());
      if (s.alt) feed.down(KeyCode::AltLeft, Key::Alt, "", false, at());
      feed.down(s.key, s.logical, s.own, false, at());
      if (s.typed) feed.text(*s.typed);
      feed.up(s.key, s.logical, at());
      if (s.alt) feed.up(KeyCode::AltLeft, Key::Alt, at());
      if (s.ctrl) feed.up(KeyCode::ControlLeft, Key::Control, at());
    }
    for (auto& k : feed.take()) w().send_event(std::move(k));
    app_.run_frame(0.15f);
  }
  void type(std::string_view text) {
    std::vector<Stroke> strokes;
    for (char c : text) strokes.push_back(letter(c));
    frame(strokes);
  }

 private:
  bvtest::TempDir appdata_;
  bvtest::EnvVar env_{"APPDATA", appdata_.path().string()};
  ecs::App app_;
  uint64_t serial_ = 0;
};

TEST(Keyboard, TypingTheEditorsMapNameLeavesTheCameraAndTheMatchAlone) {
  Game g;
  g.start_match();
  auto& editor = g.type_map_name("Karte");
  const input::CamState before = g.cam();
  const std::vector<Index> selected = g.sim().selection;
  g.type("eeeeeeee");
  EXPECT_EQ(g.cam().yaw, before.yaw) << "E turns the camera";
  g.type("ww");
  EXPECT_EQ(g.cam().focus, before.focus) << "W moves it";
  g.type("i1");
  EXPECT_FALSE(g.w().resource<Paused>().value) << "I pauses";
  EXPECT_EQ(g.sim().selection, selected) << "1 recalls an empty group";
  EXPECT_EQ(editor.map.name, "Karteeeeeeeeewwi1");

  // Enter ends the typing; the keys after it act again.
  g.frame({kEnter});
  EXPECT_FALSE(editor.naming);
  g.type("i");
  EXPECT_TRUE(g.w().resource<Paused>().value);
}

TEST(Keyboard, TheChatLinesKeysAreItsOwnAlsoInTheFrameThatClosesIt) {
  Game g;
  g.start_match();
  // H is "Halten", X "Stopp", I the pause: typed into the line, sent with
  // Enter, and nothing of it reaches the match.
  g.frame({kEnter, letter('h'), letter('x'), letter('i'), kEnter});
  auto& chat = g.w().resource<chat::ChatState>();
  EXPECT_FALSE(chat.open);
  EXPECT_EQ(chat.sent, std::vector<std::string>{"hxi"});
  EXPECT_TRUE(g.input().pending.empty());
  EXPECT_FALSE(g.w().resource<Paused>().value);

  // A key after the closing Enter of the same frame is an order again.
  const Index fighter = g.sim().selection.front();
  EXPECT_FALSE(std::holds_alternative<OrderHold>(g.sim().units[fighter].order));
  g.frame({kEnter, letter('x'), kEnter, letter('h')});
  EXPECT_TRUE(std::holds_alternative<OrderHold>(g.sim().units[fighter].order)) << "H: Halten";

  // The Escape that closes the line still ends the armed order mode.
  g.input().attack_move_armed = true;
  g.frame({kEnter, letter('x'), kEscape});
  EXPECT_FALSE(chat.open);
  EXPECT_FALSE(g.input().attack_move_armed);
}

TEST(Keyboard, ThePlayerNameTakesItsKeysUntilThePanelCloses) {
  Game g;
  g.start_match();
  auto& s = g.type_player_name("Anna");
  g.frame({letter('x'), letter('i'), kEscape, kEscape, letter('i')});
  EXPECT_EQ(s.name, "Annaxi");
  EXPECT_FALSE(g.w().resource<settings::SettingsOpen>().open);
  EXPECT_TRUE(g.w().resource<Paused>().value) << "the I after the panel closed pauses";
}

TEST(Keyboard, ChordsWithCtrlOrAltTypeNothingIntoAnyField) {
  Game g;
  g.start_match();
  // The player name.
  auto& s = g.type_player_name("Anna");
  g.frame({ctrl('a'), ctrl('c'), ctrl('v'), ctrl('x'), alt('q'), letter('b')});
  EXPECT_EQ(s.name, "b") << "Ctrl+A selected the name, which the typed b replaced";
  g.frame({kEscape, kEscape});

  // The editor's map name.
  auto& editor = g.type_map_name("Karte");
  g.frame({ctrl('v'), alt('e'), ctrl('e'), letter('n')});
  EXPECT_EQ(editor.map.name, "Karten");
  const input::CamState cam = g.cam();
  g.frame({kEnter});

  // The chat line: Alt types nothing; AltGr+Q types "@".
  g.frame({kEnter, alt('q'), letter('a'), {KeyCode::KeyQ, Key::Character, "q", "@", false, true}});
  EXPECT_EQ(g.w().resource<chat::ChatState>().input, "a@");
  g.frame({kEscape});
  EXPECT_EQ(g.cam().yaw, cam.yaw);

  // The host address, in the menu's LAN search.
  g.w().insert_resource(Phase::Menu);
  auto& ui_state = g.w().resource<ui::UiState>();
  ui_state.lobby_role = 2;
  g.frame({ctrl('a'), letter('1'), alt('2'), ctrl('v')});
  EXPECT_EQ(ui_state.host_ip, "1");
}

}  // namespace
}  // namespace brunvalder::startup
