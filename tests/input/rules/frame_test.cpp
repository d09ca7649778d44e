// The input system's frame order over synthetic keys, buttons and cursor:
// guards, pause, Escape, hotkeys and card presses, the cursor, the minimap,
// the HUD region, drags and right clicks; and slow frames that hold whole
// clicks and chords.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "input/card.h"
#include "input/frame.h"
#include "input/orders.h"
#include "input_fixture.h"
#include "sim/step_driver.h"

namespace brunvalder::input {
namespace {

using namespace test;
using engine::window::KeyCode;
using engine::window::MouseButton;

// Stands in for the window layer and the main loop. A test queues key and mouse events, then calls
// frame(), which runs input_frame once on everything queued. The simulation, the input state, the
// camera and the pause flag live here across frames, so drags, armed modes and held keys carry
// over from one frame to the next.
struct Harness {
  Sim sim = explored({{faction::Menschen, 0}, {faction::Orks, 1}});
  InputState input;
  CamState cam;
  bool paused = false;
  engine::window::Keys keys;
  engine::window::MouseButtons mouse;
  // Empty means there is no cursor; events stamped by at() then carry position (0, 0).
  std::optional<glm::vec2> cursor = glm::vec2(100, 100);
  uint8_t net_mode = 0;
  // The defaults are the state in which input acts; a guard test flips one of them.
  bool playing = true, settings_open = false, chat_open = false;
  float now = 1.0f;  // the frame clock; presses carry their own times on it
  float step = 0.1f;  // frame time
  // Tests aim with screen_of, which gives the pixel of a ground point under this view: a cursor at
  // screen_of(30, 40) reads back as ground (30, 40).
  View view = top_down();

  // One frame with what was pressed since the last one.
  void frame() {
    // Built anew each frame, so flags a test changed in between take effect. What input_frame does
    // to the simulation, the input, the camera and the pause flag is read back from the harness
    // members.
    FrameState f{sim, input, cam, paused, net_mode, playing, settings_open, chat_open};
    input_frame(f, Devices{keys, mouse, cursor, 1600.0f, 900.0f}, view);
    // Ends the frame for keys and buttons only after input_frame has read them. Keys still down
    // stay held, which is why a Ctrl or Shift pressed once covers several taps or clicks.
    keys.end_frame();
    mouse.end_frame();
    // The clock moves on after the frame, so events queued from here on are stamped relative to
    // the start of the next one.
    now += step;
  }
  // An event of the coming frame, `after` seconds into it, at the cursor,
  // with the modifiers held (as the window layer stamps it).
  engine::window::EventInfo at(float after = 0.0f) const {
    // The modifiers are those held at the moment of the call, not at now + after. Events must
    // therefore be queued in the order of their times: a Shift press has to come before the click
    // it should modify.
    return {keys.held_modifiers(), now + after, cursor.value_or(glm::vec2(0.0f))};
  }
  // A key or button going down or up `after` seconds into the coming frame;
  // mouse events at `where`.
  void key(KeyCode k, bool down, float after) { down ? keys.press(k, at(after)) : keys.release(k, at(after)); }
  void button(glm::vec2 where, bool down, float after, MouseButton b = MouseButton::Left) {
    auto i = at(after);
    // Replaces the resting cursor position, so an event can happen at one place while the cursor
    // is read at another.
    i.position = where;
    down ? mouse.press(b, i) : mouse.release(b, i);
  }
  void tap(KeyCode k) {
    keys.press(k, at());
    frame();
    // Let go only after the frame, so the key counts as held while its frame runs and the release
    // falls into the next one.
    keys.release(k, at());
  }
  void click(glm::vec2 where, MouseButton b = MouseButton::Left) {
    // The cursor stays here after the click and is the position of later events until a test moves
    // it.
    cursor = where;
    mouse.press(b, at());
    mouse.release(b, at());
    frame();
  }
};

TEST(InputFrame, NothingHappensBehindTheGuards) {
  struct Case {
    const char* name;
    // A plain function pointer is enough because the lambdas capture nothing; they reach their
    // state through the parameter.
    void (*set)(Harness&);
  };
  // Each case closes exactly one guard. The simulation has players 0 and 1 only, so local player 5
  // names nobody.
  const Case cases[] = {
      {"chat open", [](Harness& h) { h.chat_open = true; }},
      {"settings open", [](Harness& h) { h.settings_open = true; }},
      {"menu or game over", [](Harness& h) { h.playing = false; }},
      {"no local player", [](Harness& h) { h.sim.local_player = 5; }},
  };
  for (const Case& c : cases) {
    Harness h;
    const Index w = unit(h.sim, 0, kind::Worker, 0, 0);
    set_selection(h.sim, {w});
    // A drag began before the guard closed.
    h.cursor = screen_of(-20, -20);
    h.mouse.press(MouseButton::Left, h.at());
    h.frame();
    // Without a running drag the last check of the loop would pass for no reason, so the test
    // stops here if none began.
    ASSERT_TRUE(h.input.drag_start) << c.name;
    c.set(h);
    // The following input would all act in an open frame: a pause, a stop for the selected worker,
    // a group recall, the end of a box and a right-click move. All of it is queued for a single
    // guarded frame.
    h.keys.press(KeyCode::KeyI);  // pause
    h.keys.press(KeyCode::KeyX);  // stop
    h.keys.press(KeyCode::Digit1);
    h.cursor = screen_of(20, 20);
    h.mouse.release(MouseButton::Left, h.at());
    h.mouse.press(MouseButton::Right, h.at());
    h.frame();
    EXPECT_FALSE(h.paused) << c.name;
    EXPECT_TRUE(h.input.pending.empty()) << c.name;
    EXPECT_EQ(h.sim.selection, UnitList{w}) << c.name;
    // The case without a local player is left out: whether its drag survives is not settled here.
    if (std::string(c.name) != "no local player") EXPECT_FALSE(h.input.drag_start) << c.name << ": the drag is dropped";
  }
}

TEST(InputFrame, PauseKeyAndEscape) {
  Harness h;
  const Index w = unit(h.sim, 0, kind::Worker, 0, 0);
  set_selection(h.sim, {w});
  h.tap(KeyCode::KeyI);
  EXPECT_TRUE(h.paused);
  // Set directly, because a hotkey could not arm anything while the game is paused.
  h.input.build_kind = kind::Depot;
  h.input.attack_move_armed = true;
  h.tap(KeyCode::Escape);
  EXPECT_EQ(h.input.build_kind, kNoPlacement) << "Escape works while paused";
  EXPECT_FALSE(h.input.attack_move_armed);
  h.tap(KeyCode::KeyX);
  h.tap(KeyCode::Space);
  h.click(screen_of(100, 100));
  EXPECT_TRUE(h.input.pending.empty()) << "nothing else while paused";
  // The click on empty ground at (100, 100) would have changed the selection if it had reached the
  // map.
  EXPECT_EQ(h.sim.selection, UnitList{w});
  h.tap(KeyCode::KeyI);
  EXPECT_FALSE(h.paused) << "the same key ends the pause";

  // In both network modes the key leaves the flag alone and gives the player a notice instead.
  for (uint8_t mode : {net_mode::HostGame, net_mode::ClientGame}) {
    Harness lan;
    lan.net_mode = mode;
    lan.tap(KeyCode::KeyI);
    EXPECT_FALSE(lan.paused);
    EXPECT_EQ(notice_texts(lan.sim), std::vector<std::string>{"Im LAN-Spiel gibt es keine Pause."});
  }
  Harness digit;
  settings::set_key({settings::KeyKind::Pause}, U'5');  // no letter: no key
  digit.tap(KeyCode::KeyI);
  digit.tap(KeyCode::Digit5);
  EXPECT_FALSE(digit.paused);
  // The key settings are shared by the whole process, not held by the harness. Left changed, they
  // would break later tests that press the default letters.
  settings::set_default_keys();
}

TEST(InputFrame, HotkeysPressTheFirstMatchingEntryUnlessCtrlIsHeld) {
  Harness h;
  const Index yard = building(h.sim, 0, kind::Yard, 0, 0);
  set_selection(h.sim, {yard});
  // Two entries of the yard's card now share J. One press must give a single order, for the
  // earlier entry, kind 2.
  settings::set_key(settings::KeyAction::train(kind::Frigate), U'J');  // same letter as Train(2)
  h.tap(KeyCode::KeyJ);
  EXPECT_EQ(texts(h.input.pending), std::vector<std::string>{"train [" + std::to_string(yard) + "] 2"});
  h.input.pending.clear();
  // Stays down through the tap and the card press below, so the same modifier blocks the hotkey
  // but not the clicked entry.
  h.keys.press(KeyCode::ControlLeft);
  h.tap(KeyCode::KeyJ);
  EXPECT_TRUE(h.input.pending.empty()) << "Ctrl held";
  CardButton stop;
  stop.action = CardAction::Cancel;
  h.input.card_press = stop;
  h.frame();
  EXPECT_EQ(texts(h.input.pending), std::vector<std::string>{"cancel [" + std::to_string(yard) + "]"})
      << "a clicked entry works with Ctrl held";
  // The frame consumes the press; if it stayed set, the entry would fire again in every following
  // frame.
  EXPECT_FALSE(h.input.card_press);
  settings::set_default_keys();
}

// A press a text field took is its own, and while a field holds the
// keyboard no key is an order; the presses around them still act.
TEST(InputFrame, PressesOfATextFieldAreNoOrders) {
  Harness h;
  const Index hq = building(h.sim, 0, kind::Hq, 0, 0);
  set_selection(h.sim, {hq});
  // The last field of the event info is a number that names the press, and take() below uses it.
  // Presses 1 (R) and 2 (I) are taken, so only press 3 remains: one training order and no pause.
  h.keys.press(KeyCode::KeyR, {{}, h.now, {}, 1});
  h.keys.release(KeyCode::KeyR);
  h.keys.press(KeyCode::KeyI, {{}, h.now, {}, 2});
  h.keys.release(KeyCode::KeyI);
  h.keys.press(KeyCode::KeyR, {{}, h.now, {}, 3});
  h.keys.release(KeyCode::KeyR);
  h.keys.take(1);
  h.keys.take(2);
  h.frame();
  EXPECT_EQ(texts(h.input.pending), std::vector<std::string>{"train [" + std::to_string(hq) + "] 0"});
  EXPECT_FALSE(h.paused);
  h.input.pending.clear();
  // Called again before the second tap, so each of the two frames runs with the keyboard held for
  // text.
  h.keys.hold_for_text();
  h.tap(KeyCode::KeyR);
  h.keys.hold_for_text();
  h.tap(KeyCode::KeyI);
  EXPECT_TRUE(h.input.pending.empty());
  EXPECT_FALSE(h.paused);
}

TEST(InputFrame, ControlGroupKeys) {
  Harness h;
  const Index a = unit(h.sim, 0, kind::Fighter, 10, 10);
  set_selection(h.sim, {a});
  h.keys.press(KeyCode::ControlRight);
  // Both digits are tapped with Ctrl still down. Group 0 stays empty and the list of notices holds
  // group 3 alone, so Ctrl with 0 is passed over without a message.
  h.tap(KeyCode::Digit3);
  h.tap(KeyCode::Digit0);
  h.keys.release(KeyCode::ControlRight);
  EXPECT_EQ(h.input.groups[3], UnitList{a});
  EXPECT_TRUE(h.input.groups[0].empty());
  EXPECT_EQ(notice_texts(h.sim), std::vector<std::string>{"Gruppe 3 gespeichert"});
  set_selection(h.sim, {});
  h.tap(KeyCode::Digit0);
  EXPECT_TRUE(h.sim.selection.empty()) << "Digit0 does nothing";
  h.tap(KeyCode::Digit3);
  EXPECT_EQ(h.sim.selection, UnitList{a});
  // The first tap recalled the group; a second one this soon after also moves the camera to it.
  // The unit's ground position (10, 10) becomes x and z of the focus.
  h.tap(KeyCode::Digit3);  // 0.1 s later
  EXPECT_EQ(h.cam.focus, glm::vec3(10, 0, 10));
}

TEST(InputFrame, CursorGroundAndHudRegion) {
  Harness h;
  h.cursor = screen_of(30, 40);
  h.frame();
  EXPECT_EQ(h.input.cursor_ground, glm::vec2(30, 40));
  EXPECT_FALSE(h.input.over_hud);
  // Pixel x = 1187 at mid height already belongs to the HUD, and so does y = 39 below; either
  // region alone is enough.
  h.cursor = glm::vec2(1600 - 413, 500);
  h.frame();
  EXPECT_TRUE(h.input.over_hud);
  h.cursor = glm::vec2(500, 39);
  h.frame();
  EXPECT_TRUE(h.input.over_hud);
  h.cursor.reset();
  h.frame();
  // The ground point is cleared, not kept from the last frame, so nothing can aim at a stale
  // place.
  EXPECT_FALSE(h.input.cursor_ground);
  h.tap(KeyCode::KeyI);
  EXPECT_TRUE(h.paused) << "keys still work without a cursor";
}

TEST(InputFrame, ClicksOverTheHudDoNotReachTheMap) {
  Harness h;
  const Index w = unit(h.sim, 0, kind::Worker, 0, 0);
  // With a worker selected, a right click reaching the map would queue an order and a left click
  // on empty ground would drop the selection, so both checks at the end can fail.
  set_selection(h.sim, {w});
  h.click({1500, 600});  // side panel, below the minimap
  h.click({1500, 600}, MouseButton::Right);
  h.click({600, 20});    // top bar
  h.click({600, 20}, MouseButton::Right);
  EXPECT_EQ(h.sim.selection, UnitList{w});
  EXPECT_TRUE(h.input.pending.empty());
}

TEST(InputFrame, DragsBoxAndClickSelect) {
  Harness h;
  const Index a = unit(h.sim, 0, kind::Fighter, 0, 0);
  const Index b = unit(h.sim, 0, kind::Fighter, 20, 20);
  unit(h.sim, 0, kind::Fighter, 100, 100);
  h.cursor = screen_of(-10, -10);
  h.mouse.press(MouseButton::Left, h.at());
  h.frame();
  // Drag corners are kept in screen pixels, not ground coordinates.
  EXPECT_EQ(h.input.drag_start, screen_of(-10, -10));
  h.cursor = screen_of(30, 30);
  h.frame();
  EXPECT_EQ(h.input.drag_now, screen_of(30, 30));
  // This point lies over the side panel. A drag that began on the map has to survive passing over
  // the HUD.
  h.cursor = glm::vec2(1500, 800);  // the release may be anywhere
  h.frame();
  h.cursor = screen_of(30, 30);
  h.mouse.release(MouseButton::Left, h.at());
  h.frame();
  EXPECT_FALSE(h.input.drag_start);
  // The box from (-10, -10) to (30, 30) holds the fighters at (0, 0) and (20, 20) but not the one
  // at (100, 100).
  EXPECT_EQ(h.sim.selection, (UnitList{a, b}));

  h.click(screen_of(20, 20));
  EXPECT_EQ(h.sim.selection, UnitList{b}) << "press and release in one frame: a click";
  // The order names unit 1, the fighter the click before selected, which shows that a selection
  // made in one frame is what the next frame's orders use.
  h.click(screen_of(60, 60), MouseButton::Right);
  EXPECT_EQ(texts(h.input.pending), std::vector<std::string>{"move [1] 60 60"});
}

TEST(InputFrame, ArmedModesTakeTheLeftClick) {
  Harness h;
  const Index a = unit(h.sim, 0, kind::Fighter, 0, 0);
  set_selection(h.sim, {a});
  // Armed by hand to test the click alone; the hotkey that arms it is covered by the slow-frame
  // cases.
  h.input.attack_move_armed = true;
  h.click(screen_of(50, 50));
  EXPECT_EQ(texts(h.input.pending), std::vector<std::string>{"move [0] 50 50 attack"});
  EXPECT_FALSE(h.input.drag_start) << "an order click begins no drag";
  EXPECT_EQ(h.sim.selection, UnitList{a});
  h.input.pending.clear();
  h.input.patrol_armed = true;
  // With Shift held the patrol mode outlives its click, so the second click gives another patrol
  // order instead of selecting.
  h.keys.press(KeyCode::ShiftLeft);
  h.click(screen_of(50, 60));
  h.click(screen_of(50, 70));
  EXPECT_EQ(texts(h.input.pending), (std::vector<std::string>{"patrol [0] 50 60", "patrol [0] 50 70"}));
  EXPECT_TRUE(h.input.patrol_armed);
  // Shift is still down here, so it is the empty selection that ends the mode, in the next frame
  // and without any click.
  set_selection(h.sim, {});
  h.frame();
  EXPECT_FALSE(h.input.patrol_armed) << "disarmed without units";
}

TEST(InputFrame, Minimap) {
  Harness h;
  const Index a = unit(h.sim, 0, kind::Fighter, 0, 0);
  set_selection(h.sim, {a});
  const float w = 1600.0f;
  // The minimap's centre is at x = 1393, so this is x = 1443. 200 pixels span 870 units of ground,
  // which puts the focus at 50 * 870 / 200 = 217.5.
  h.cursor = glm::vec2(w - 157, 150);  // 50 px right of the centre
  h.mouse.press(MouseButton::Left, h.at());
  h.frame();
  EXPECT_NEAR(h.cam.focus.x, 50.0f * 870.0f / 200.0f, 1e-3f);
  EXPECT_TRUE(h.input.minimap_drag);
  // x = 1200 is 193 pixels left of the centre, or about -840 on the ground; the camera stops at
  // -300.
  h.cursor = glm::vec2(w - 400, 150);  // left of the minimap, still held
  h.frame();
  EXPECT_EQ(h.cam.focus.x, -300.0f) << "follows outside the area, clamped";
  EXPECT_FALSE(h.input.drag_start);
  h.mouse.release(MouseButton::Left, h.at());
  h.frame();
  EXPECT_FALSE(h.input.minimap_drag);
  // 100 pixels right of the centre is 100 * 870 / 200 = 435. The camera's limit of 300 does not
  // apply to orders given on the minimap.
  h.click(glm::vec2(w - 107, 150), MouseButton::Right);
  EXPECT_EQ(texts(h.input.pending), std::vector<std::string>{"move [0] 435 0"}) << "beyond the clamp limit";
}

// Frames of 150 ms: a whole click, double click or chord falls inside one
// frame, and the cursor rests elsewhere when the frame reads it. Each press
// counts once, at its own moment, place and modifiers, and in its order: on
// what the presses before it left (selection, armed modes, pause).
TEST(InputFrame, SlowFramesKeepEveryPressWithItsOwnMomentPlaceAndModifiers) {
  // The shared map for all cases. Its helpers queue events with times inside one frame of 150 ms;
  // click() leaves running the frame to the case, while keys() runs it itself.
  struct Scene {
    Harness h;
    Index w1, w2, fighter, yard, hq, far;
    Scene() {
      h.step = 0.15f;
      w1 = unit(h.sim, 0, kind::Worker, 0, 0);
      w2 = unit(h.sim, 0, kind::Worker, 40, 40);
      // Has no name because no case expects it; it would show up as an extra index if the double
      // click also took workers hidden by the panel.
      unit(h.sim, 0, kind::Worker, 450, 0);  // under the side panel: not on screen
      fighter = unit(h.sim, 0, kind::Fighter, -40, 0);
      yard = building(h.sim, 0, kind::Yard, -80, -80);
      hq = building(h.sim, 0, kind::Hq, -100, 100);
      far = unit(h.sim, 0, kind::Fighter, 100, -100);
      h.cursor = glm::vec2(700, 700);  // where the cursor rests when the frame is read
    }
    void click(glm::vec2 p, float after) {
      h.button(p, true, after);
      h.button(p, false, after + 0.02f);
    }
    // Key presses 12 ms apart inside one frame, each let go 5 ms later.
    void keys(std::initializer_list<KeyCode> ks) {
      // Three keys go down at 10, 22 and 34 ms and up at 15, 27 and 39 ms, so no two overlap and
      // all fall well inside the frame.
      float t = 0.01f;
      for (KeyCode k : ks) {
        h.key(k, true, t);
        h.key(k, false, t + 0.005f);
        t += 0.012f;
      }
      h.frame();
    }
    // The text that texts() gives for a training order; kind numbers are written as they are.
    std::string train(Index at, int k) const { return "train [" + std::to_string(at) + "] " + std::to_string(k); }
  };
  using K = KeyCode;
  struct Case {
    const char* name;
    void (*run)(Scene&);
  };
  const Case cases[] = {
      {"Ctrl+2 inside one frame stores the group, 2 later recalls it",
       [](Scene& s) {
         set_selection(s.h.sim, {s.w1, s.fighter});
         s.h.key(KeyCode::ControlLeft, true, 0.01f);
         s.h.key(KeyCode::Digit2, true, 0.03f);
         s.h.key(KeyCode::Digit2, false, 0.06f);
         s.h.key(KeyCode::ControlLeft, false, 0.08f);
         s.h.frame();
         EXPECT_EQ(s.h.input.groups[2], (UnitList{s.w1, s.fighter}));
         EXPECT_EQ(notice_texts(s.h.sim), std::vector<std::string>{"Gruppe 2 gespeichert"});
         set_selection(s.h.sim, {});
         s.h.key(KeyCode::Digit2, true, 0.02f);
         s.h.key(KeyCode::Digit2, false, 0.05f);
         s.h.frame();
         EXPECT_EQ(s.h.sim.selection, (UnitList{s.w1, s.fighter}));
       }},
      {"a digit pressed before Ctrl went down recalls",
       [](Scene& s) {
         s.h.input.groups[2] = {s.w1};
         set_selection(s.h.sim, {s.fighter});
         s.h.key(KeyCode::Digit2, true, 0.01f);
         s.h.key(KeyCode::Digit2, false, 0.04f);
         // If the frame used the modifiers held at its end, the digit would store the fighter in
         // group 2. Judged by its own press it recalls the worker, and the group stays as it was.
         s.h.key(KeyCode::ControlLeft, true, 0.1f);  // still held when the frame is read
         s.h.frame();
         EXPECT_EQ(s.h.sim.selection, UnitList{s.w1});
         EXPECT_EQ(s.h.input.groups[2], UnitList{s.w1});
       }},
      {"a card hotkey pressed before Ctrl went down",
       [](Scene& s) {
         set_selection(s.h.sim, {s.yard});
         s.h.key(KeyCode::KeyJ, true, 0.01f);
         s.h.key(KeyCode::KeyJ, false, 0.04f);
         // Ctrl is down when the frame is read, which would block the hotkey if the press did not
         // carry its own modifiers.
         s.h.key(KeyCode::ControlRight, true, 0.1f);
         s.h.frame();
         EXPECT_EQ(texts(s.h.input.pending), std::vector<std::string>{"train [" + std::to_string(s.yard) + "] 2"});
       }},
      {"the Pause key twice inside one frame",
       [](Scene& s) {
         // The presses at 10 and 80 ms each toggle the flag, on and off again. Folding them into
         // one "was pressed" would leave the game paused.
         for (float t : {0.01f, 0.08f}) {
           s.h.key(KeyCode::KeyI, true, t);
           s.h.key(KeyCode::KeyI, false, t + 0.03f);
         }
         s.h.frame();
         EXPECT_FALSE(s.h.paused);
       }},
      {"a minimap click inside one frame moves the camera",
       [](Scene& s) {
         s.click({1600.0f - 157.0f, 150.0f}, 0.02f);  // 50 px right of the minimap's centre
         s.h.frame();
         EXPECT_NEAR(s.h.cam.focus.x, 50.0f * 870.0f / 200.0f, 1e-3f);
         EXPECT_EQ(s.h.cam.focus.z, 0.0f);
         // The press starts a minimap drag and the release in the same frame must end it, or the
         // camera would go on following the cursor.
         EXPECT_FALSE(s.h.input.minimap_drag);
         EXPECT_FALSE(s.h.input.drag_start);
         EXPECT_TRUE(s.h.sim.selection.empty()) << "no selection click";
       }},
      {"a double click inside one frame selects the own workers on screen",
       [](Scene& s) {
         s.click(screen_of(0, 0), 0.01f);
         s.click(screen_of(0, 0), 0.08f);
         s.h.frame();
         // Both named workers are taken, the one at (40, 40) without being clicked. The fighter is
         // on screen too but is of another kind.
         EXPECT_EQ(s.h.sim.selection, (UnitList{s.w1, s.w2}));
       }},
      {"two clicks 50 ms apart across a frame of 0.4 s are a double click",
       [](Scene& s) {
         s.click(screen_of(0, 0), 0.12f);
         s.h.frame();
         s.h.step = 0.4f;
         s.click(screen_of(0, 0), 0.02f - 0.15f);  // 50 ms after the first one's release
         s.h.frame();
         EXPECT_EQ(s.h.sim.selection, (UnitList{s.w1, s.w2}));
       }},
      {"the click picks where it happened, not where the cursor rests",
       [](Scene& s) {
         s.h.cursor = screen_of(40, 40);  // over the second worker
         // Using the resting cursor would pick the second worker instead.
         s.click(screen_of(0, 0), 0.02f);
         s.h.frame();
         EXPECT_EQ(s.h.sim.selection, UnitList{s.w1});
       }},
      {"Shift let go before the frame is read still makes a Shift-click",
       [](Scene& s) {
         set_selection(s.h.sim, {s.w1});
         s.h.key(KeyCode::ShiftLeft, true, 0.01f);
         s.click(screen_of(-40, 0), 0.03f);
         // The click lasts from 30 to 50 ms, inside the time Shift is down. The result adds the
         // fighter to the worker instead of replacing it.
         s.h.key(KeyCode::ShiftLeft, false, 0.09f);
         s.h.frame();
         EXPECT_EQ(s.h.sim.selection, (UnitList{s.w1, s.fighter}));
       }},
      {"R three times with the main building selected queues three workers",
       [](Scene& s) {
         set_selection(s.h.sim, {s.hq});
         s.keys({K::KeyR, K::KeyR, K::KeyR});
         EXPECT_EQ(texts(s.h.input.pending), std::vector<std::string>(3, s.train(s.hq, kind::Worker)));
       }},
      {"X twice cancels two orders",
       [](Scene& s) {
         // Two entries are queued so that each press has one to cancel. The frame only files the
         // orders; nothing here steps the simulation, so the queue itself stays full.
         s.h.sim.units[s.hq].queue = {{kind::Worker, 50.0f}, {kind::Worker, 50.0f}};
         set_selection(s.h.sim, {s.hq});
         s.keys({K::KeyX, K::KeyX});
         const std::string cancel = "cancel [" + std::to_string(s.hq) + "]";
         EXPECT_EQ(texts(s.h.input.pending), (std::vector<std::string>{cancel, cancel}));
       }},
      {"each train key acts on the group recalled before it",
       [](Scene& s) {
         s.h.input.groups[1] = {s.hq};
         s.h.input.groups[2] = {s.yard};
         // Each key needs the card of the selection at its own moment: R reads the main building's
         // card, G the yard's. With one card for the whole frame, one of the two orders would be
         // lost or go to the wrong building.
         s.keys({K::Digit1, K::KeyR, K::Digit2, K::KeyG});
         EXPECT_EQ(texts(s.h.input.pending),
                   (std::vector<std::string>{s.train(s.hq, kind::Worker), s.train(s.yard, kind::Scout)}));
       }},
      {"the train key, then Pause: the worker is queued and the game paused",
       [](Scene& s) {
         set_selection(s.h.sim, {s.hq});
         // The pause holds for presses after it, not for the whole frame: an order given 12 ms
         // earlier still counts. The next case has the reverse order.
         s.keys({K::KeyR, K::KeyI});
         EXPECT_EQ(texts(s.h.input.pending), std::vector<std::string>{s.train(s.hq, kind::Worker)});
         EXPECT_TRUE(s.h.paused);
       }},
      {"Pause, then the train key: nothing while paused",
       [](Scene& s) {
         set_selection(s.h.sim, {s.hq});
         s.keys({K::KeyI, K::KeyR});
         EXPECT_TRUE(s.h.input.pending.empty());
         EXPECT_TRUE(s.h.paused);
       }},
      {"attack-move armed, then Escape disarms it",
       [](Scene& s) {
         set_selection(s.h.sim, {s.fighter});
         s.keys({K::KeyF, K::Escape});
         EXPECT_FALSE(s.h.input.attack_move_armed);
       }},
      {"Escape, then attack-move stays armed",
       [](Scene& s) {
         set_selection(s.h.sim, {s.fighter});
         s.keys({K::Escape, K::KeyF});
         EXPECT_TRUE(s.h.input.attack_move_armed);
       }},
      {"a group, then Space centres on the group",
       [](Scene& s) {
         set_selection(s.h.sim, {s.fighter});
         s.h.input.groups[3] = {s.far};
         // Recalling the group replaces the fighter with the unit at (100, -100) before Space
         // reads the selection.
         s.keys({K::Digit3, K::Space});
         EXPECT_EQ(s.h.cam.focus, glm::vec3(100, 0, -100));
       }},
      {"Space, then a group centres on the selection before it",
       [](Scene& s) {
         set_selection(s.h.sim, {s.fighter});
         s.h.input.groups[3] = {s.far};
         s.keys({K::Space, K::Digit3});
         // The camera shows the fighter at (-40, 0) while the selection has moved on to the other
         // unit, so the two keys acted on different selections.
         EXPECT_EQ(s.h.cam.focus, glm::vec3(-40, 0, 0));
         EXPECT_EQ(s.h.sim.selection, UnitList{s.far});
       }},
      {"a box drawn inside one frame",
       [](Scene& s) {
         // No earlier frame saw this drag begin. The box must run from the press's place to the
         // release's place; it holds (-40, 0) and (0, 0) but not the worker at (40, 40).
         s.h.button(screen_of(-50, -10), true, 0.01f);
         s.h.button(screen_of(10, 10), false, 0.1f);
         s.h.frame();
         EXPECT_EQ(s.h.sim.selection, (UnitList{s.w1, s.fighter}));
         EXPECT_FALSE(s.h.input.drag_start);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new scene for each case, so groups, selection and clock do not leak into the next one.
    Scene s;
    c.run(s);
  }
}

// What a press or an entry did: the orders, the armed modes, the placement
// and the notices.
std::string effect_of(const Sim& sim, const InputState& in) {
  std::string out;
  for (const std::string& t : texts(in.pending)) out += t + "; ";
  out += "attack " + std::to_string(in.attack_move_armed) + " patrol " + std::to_string(in.patrol_armed) +
         " build " + std::to_string(in.build_kind);
  for (const std::string& n : notice_texts(sim)) out += " | " + n;
  return out;
}

// Every entry of every card is pressed by some key, Shift or not: workers
// with the heroine offer "Heiliges Licht" and "Ketchupsiederei" (both R by
// default) and "Schlachtruf" and "Wachturm" (both T), and the other factions
// the same pairs. Every letter with and without Shift is tried on each card.
TEST(InputFrame, EveryEntryOfEveryFactionsCardsIsPressedBySomeKey) {
  for (Faction f = 0; f < faction::Count; ++f) {
    // The opponent gets the next faction, wrapping around: faction 2 faces faction 0.
    Sim base = explored({{f, 0}, {static_cast<Faction>((f + 1) % 3), 1}});
    const Index hq = building(base, 0, kind::Hq, -100, -100);
    const Index yard = building(base, 0, kind::Yard, 100, -100);
    const Index dock = building(base, 0, kind::Dock, 100, 100);
    const Index lab = building(base, 0, kind::Lab, -100, 100);
    const Index w1 = unit(base, 0, kind::Worker, 0, 0), w2 = unit(base, 0, kind::Worker, 5, 0);
    const Index hero = unit(base, 0, kind::Hero, 10, 0);
    const Index fighter = unit(base, 0, kind::Fighter, 15, 0);
    const std::vector<std::pair<const char*, UnitList>> selections = {
        {"workers and the hero", {w1, w2, hero}}, {"workers, hero and a fighter", {w1, hero, fighter, w2}},
        {"the hero", {hero}},                     {"workers", {w1, w2}},
        {"main building", {hq}},                  {"barracks", {yard}},
        {"master hall", {dock}},                  {"research building", {lab}},
    };
    for (const auto& [name, selection] : selections) {
      SCOPED_TRACE(std::string(name) + ", faction " + std::to_string(f));
      Sim sim = base;
      set_selection(sim, selection);
      std::set<std::string> by_key;
      for (char32_t letter = U'A'; letter <= U'Z'; ++letter)
        for (bool shift : {false, true}) {
          // Each of the 52 tries runs on its own copy with fresh input state, since an earlier
          // key's order or armed mode would otherwise show up in the next effect.
          Sim s = sim;
          InputState in;
          CamState cam;
          bool paused = false;
          engine::window::Keys keys;
          engine::window::MouseButtons mouse;
          if (shift) keys.press(KeyCode::ShiftLeft);
          // Dereferenced without a check, so every letter from A to Z has to have a key.
          keys.press(*letter_key_of(letter));
          FrameState fs{s, in, cam, paused, 0, true, false, false};
          // There is no cursor, so nothing but the key can cause an effect.
          input_frame(fs, Devices{keys, mouse, std::nullopt, 1600.0f, 900.0f}, top_down());
          by_key.insert(effect_of(s, in));
        }
      // Built from the same selection and an untouched input state, matching what each key press
      // above started from.
      const Card card = command_card(sim, InputState{});
      std::set<std::string> by_entry;
      for (const CardSlot& slot : card) {
        if (!slot) continue;
        Sim s = sim;
        InputState in;
        // Presses the entry directly, past the key lookup, to get the effect that some key has to
        // reproduce.
        press_card_button(s, in, *slot);
        const std::string effect = effect_of(s, in);
        by_entry.insert(effect);
        EXPECT_TRUE(by_key.count(effect)) << "no key presses \"" << slot->label << "\"";
      }
      // Guards the check above: two entries with equal effects would merge in the set, and a key
      // that reaches only one of them would seem to cover both. The set must be as large as the
      // number of filled slots.
      EXPECT_EQ(by_entry.size(), static_cast<size_t>(std::count_if(card.begin(), card.end(), [](const CardSlot& e) {
                  return e.has_value();
                }))) << "the entries do different things";
    }
  }
}

}  // namespace
}  // namespace brunvalder::input
