// Key names, button sets with their events, event times and the merging of
// key presses with typed text.
#include <gtest/gtest.h>

#include "engine/window/input.h"

namespace brunvalder::engine::window {
namespace {

// Casting each index to a KeyCode relies on the codes running without gaps from 0 to kKeyCodeCount
// - 1. Two codes sharing a name would fail here, since the lookup can return only one of them.
TEST(KeyCodeNames, RoundTripEveryCode) {
  for (size_t i = 0; i < kKeyCodeCount; ++i) {
    const auto k = static_cast<KeyCode>(i);
    const auto name = key_code_name(k);
    ASSERT_FALSE(name.empty());
    EXPECT_EQ(key_code_from_name(name), k) << name;
  }
  EXPECT_EQ(key_code_name(KeyCode::KeyA), "KeyA");
  EXPECT_EQ(key_code_name(KeyCode::Digit1), "Digit1");
  EXPECT_EQ(key_code_name(KeyCode::ShiftLeft), "ShiftLeft");
  EXPECT_EQ(key_code_name(KeyCode::NumpadEnter), "NumpadEnter");
  // Looking up a name is case-sensitive, whereas letter_key accepts both cases but has no key for
  // a letter outside A to Z such as ä.
  EXPECT_EQ(key_code_from_name("keya"), std::nullopt);
  EXPECT_EQ(letter_key(U'q'), KeyCode::KeyQ);
  EXPECT_EQ(letter_key(U'Z'), KeyCode::KeyZ);
  EXPECT_EQ(letter_key(U'ä'), std::nullopt);
}

TEST(ButtonInput, PressRepeatReleaseAndFocusLoss) {
  Keys k;
  k.press(KeyCode::KeyW);
  EXPECT_TRUE(k.pressed(KeyCode::KeyW));
  EXPECT_TRUE(k.just_pressed(KeyCode::KeyW));
  // Ending the frame drops the "just" marks and keeps the held state, so the next press of W meets
  // a key that is already down.
  k.end_frame();
  k.press(KeyCode::KeyW);  // still held: not a new press
  EXPECT_FALSE(k.just_pressed(KeyCode::KeyW));
  EXPECT_TRUE(k.pressed(KeyCode::KeyW));
  k.release(KeyCode::KeyW);
  EXPECT_TRUE(k.just_released(KeyCode::KeyW));
  EXPECT_FALSE(k.pressed(KeyCode::KeyW));
  k.end_frame();
  k.release(KeyCode::KeyW);  // not held: no second release
  EXPECT_FALSE(k.just_released(KeyCode::KeyW));

  // Pressed and released within one frame: both marks, not held.
  k.press(KeyCode::Space);
  k.release(KeyCode::Space);
  EXPECT_TRUE(k.just_pressed(KeyCode::Space));
  EXPECT_TRUE(k.just_released(KeyCode::Space));
  EXPECT_FALSE(k.pressed(KeyCode::Space));
  k.end_frame();

  k.press(KeyCode::ShiftLeft);
  k.press(KeyCode::KeyA);
  // The keys are now held from an earlier frame, as they would be when the focus goes away.
  // release_all must still mark each of them as just released, so that code waiting for a release
  // sees one.
  k.end_frame();
  k.release_all();
  EXPECT_FALSE(k.any_pressed());
  EXPECT_TRUE(k.just_released(KeyCode::ShiftLeft));
  EXPECT_TRUE(k.just_released(KeyCode::KeyA));
}

// Each press and release keeps the modifiers of its own moment, its time and
// place, in arrival order; a key set adds the modifiers it holds itself.
TEST(ButtonInput, EventsKeepTheirOwnModifiersTimeAndPlace) {
  Keys k;
  // The braces hold the modifiers, then the time. No modifiers are passed for the first four
  // events, so the Ctrl found on the Digit2 events can only come from the set's own held keys.
  k.press(KeyCode::ControlLeft, {{}, 1.0});
  k.press(KeyCode::Digit2, {{}, 1.01});
  k.release(KeyCode::Digit2, {{}, 1.02});
  // A key's release is applied before its modifiers are recorded, so this event no longer counts
  // Ctrl as down.
  k.release(KeyCode::ControlLeft, {{}, 1.03});
  // Modifiers are ordered ctrl, shift, alt. Shift is passed in here without any shift key held in
  // the set, and it must appear in the event but not in held_modifiers().
  k.press(KeyCode::KeyA, {{false, true, false}, 1.04});  // SDL's own modifiers count too
  ASSERT_EQ(k.events().size(), 5u);
  EXPECT_EQ(k.events()[1].button, KeyCode::Digit2);
  EXPECT_TRUE(k.events()[1].down);
  EXPECT_EQ(k.events()[1].info.mods, (Modifiers{true, false, false}));
  EXPECT_EQ(k.events()[2].info.mods, (Modifiers{true, false, false})) << "released while Ctrl was down";
  EXPECT_EQ(k.events()[3].info.mods, Modifiers{}) << "Ctrl's own release";
  EXPECT_EQ(k.last_press(KeyCode::Digit2)->time, 1.01);
  EXPECT_EQ(k.last_press(KeyCode::KeyA)->mods, (Modifiers{false, true, false}));
  // A key without a press in the frame gives an empty result, so callers must test it before
  // reading the time or place.
  EXPECT_FALSE(k.last_press(KeyCode::Digit3));
  EXPECT_TRUE(k.down_in_frame(KeyCode::Digit2)) << "pressed and released inside the frame";
  EXPECT_FALSE(k.pressed(KeyCode::Digit2));
  EXPECT_EQ(k.held_modifiers(), Modifiers{});

  MouseButtons m;
  m.press(MouseButton::Left, {{}, 2.0, {10, 20}});
  m.release(MouseButton::Left, {{}, 2.05, {12, 20}});
  m.press(MouseButton::Left, {{}, 2.1, {11, 21}});
  m.press(MouseButton::Left, {{}, 2.2, {99, 99}});  // still held: no new press
  // Four calls leave three events. The ignored press must not replace the stored place either, so
  // last_press still reports (11, 21) and not (99, 99).
  ASSERT_EQ(m.events().size(), 3u);
  EXPECT_EQ(m.last_press(MouseButton::Left)->position, glm::vec2(11, 21));
  // Left is the one button still held, so this adds a single release, and that event carries the
  // time and place given here.
  m.release_all({{}, 2.3, {50, 50}});
  ASSERT_EQ(m.events().size(), 4u);
  EXPECT_FALSE(m.events().back().down);
  EXPECT_EQ(m.events().back().info.position, glm::vec2(50, 50));
  m.end_frame();
  EXPECT_TRUE(m.events().empty());
  EXPECT_FALSE(m.down_in_frame(MouseButton::Left));
}

TEST(EventTime, TheFramesRealIntervalMapsOntoItsClockInterval) {
  // The stamp and the from/to bounds are in real milliseconds, and delta is the length in seconds
  // of the frame's clock interval, which starts at 10.0. The stamp's share of the real interval is
  // applied to delta: (1075 - 1000) / 150 = 0.5, and 10.0 + 0.5 * 0.15 = 10.075.
  struct Case {
    const char* name;
    uint32_t stamp;
    uint64_t from, to;
    float delta;
    double want;
  };
  // In the wrap case from is 2^32 - 10 and to is 2^32 + 20, while the 32-bit stamp 5 stands for
  // 2^32 + 5. That is 15 of 30 ms, so half of 0.04 is added. The empty interval has no length to
  // divide by and needs its own answer, the frame's end.
  const Case cases[] = {
      {"half way through a real frame", 1075, 1000, 1150, 0.15f, 10.075},
      {"at the poll", 1150, 1000, 1150, 0.15f, 10.15},
      {"a fixed frame time scales the spacing", 1075, 1000, 1150, 0.03f, 10.015},
      {"a stamp before the interval is held at its start", 990, 1000, 1150, 0.15f, 10.0},
      {"a stamp after the poll is held at its end", 1200, 1000, 1150, 0.15f, 10.15},
      {"an empty interval puts it at the frame's end", 1000, 1000, 1000, 0.15f, 10.15},
      {"SDL's 32-bit stamps wrap", 5, 0xFFFFFFF6ull, 0x100000014ull, 0.04f, 10.02},
  };
  // The delta is a float, so 0.15f differs slightly from 0.15 and an exact comparison would fail.
  for (const Case& c : cases) EXPECT_NEAR(event_time(c.stamp, c.from, c.to, 10.0, c.delta), c.want, 1e-6) << c.name;
}

// One scripted call to the merger. The kind decides which method is called and which of the other
// fields are read: an Up ignores text and repeat, and a Text uses the text alone.
struct Raw {
  enum Kind { Down, Up, Text } kind;
  KeyCode key = KeyCode::Unidentified;
  Key logical = Key::Unidentified;
  std::string text;  // fallback for Down, typed text for Text
  bool repeat = false;
};
Raw down(KeyCode k, Key l, std::string fallback = "", bool repeat = false) {
  return Raw{Raw::Down, k, l, std::move(fallback), repeat};
}
Raw up(KeyCode k, Key l) { return Raw{Raw::Up, k, l, "", false}; }
Raw typed(std::string t) { return Raw{Raw::Text, KeyCode::Unidentified, Key::Unidentified, std::move(t), false}; }

struct MergeCase {
  const char* name;
  std::vector<Raw> raw;
  // The initialisers below give key, logical key, text, pressed and repeat in that order.
  std::vector<KeyboardInput> want;
};

TEST(KeyEventMerger, MergesTextIntoPressesInOrder) {
  using K = KeyCode;
  // A press waits with its fallback text until it is known whether typed text follows. In the
  // first case KeyA waits with "a", the typed "A" replaces it, and one press with "A" comes out.
  // If a release or the end of the batch comes first, the fallback stays, as with Ctrl+C and
  // Numpad1. Space takes typed text like a character key, but Backspace does not, so the "1" after
  // it becomes an entry with an unidentified key.
  const std::vector<MergeCase> cases = {
      {"shifted letter takes the typed text",
       {down(K::ShiftLeft, Key::Shift), down(K::KeyA, Key::Character, "a"),
        typed("A"), up(K::KeyA, Key::Character)},
       {{K::ShiftLeft, Key::Shift, "", true, false}, {K::KeyA, Key::Character, "A", true, false},
        {K::KeyA, Key::Character, "", false, false}}},
      {"ctrl+c keeps the layout's letter",
       {down(K::KeyC, Key::Character, "c"), up(K::KeyC, Key::Character)},
       {{K::KeyC, Key::Character, "c", true, false}, {K::KeyC, Key::Character, "", false, false}}},
      {"space types once",
       {down(K::Space, Key::Space), typed(" ")},
       {{K::Space, Key::Space, " ", true, false}}},
      {"repeats keep their flag and text",
       {down(K::KeyX, Key::Character, "x"), typed("x"),
        down(K::KeyX, Key::Character, "x", true), typed("x")},
       {{K::KeyX, Key::Character, "x", true, false}, {K::KeyX, Key::Character, "x", true, true}}},
      {"dead key then letter gives the composed character",
       {down(K::Equal, Key::Unidentified), up(K::Equal, Key::Unidentified),
        down(K::KeyE, Key::Character, "e"), typed("é")},
       {{K::Equal, Key::Unidentified, "", true, false}, {K::Equal, Key::Unidentified, "", false, false},
        {K::KeyE, Key::Character, "é", true, false}}},
      {"text without a press of its own",
       {typed("ß"), down(K::Enter, Key::Enter)},
       {{K::Unidentified, Key::Character, "ß", true, false}, {K::Enter, Key::Enter, "", true, false}}},
      {"named keys carry no text; the following text stands alone",
       {down(K::Backspace, Key::Backspace), typed("1")},
       {{K::Backspace, Key::Backspace, "", true, false}, {K::Unidentified, Key::Character, "1", true, false}}},
      {"a waiting press is flushed at the end of the batch",
       {down(K::Numpad1, Key::Character, "1")},
       {{K::Numpad1, Key::Character, "1", true, false}}},
  };
  for (const auto& c : cases) {
    // A new merger for each case keeps a waiting press from reaching the next one.
    KeyEventMerger m;
    for (const auto& r : c.raw) {
      if (r.kind == Raw::Down) m.key_down(r.key, r.logical, r.text, r.repeat);
      if (r.kind == Raw::Up) m.key_up(r.key, r.logical);
      if (r.kind == Raw::Text) m.text(r.text);
    }
    const auto got = m.take();
    // Stops at a wrong count, because the loop below indexes the wanted list by the size of the
    // result.
    ASSERT_EQ(got.size(), c.want.size()) << c.name;
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].key, c.want[i].key) << c.name << " #" << i;
      EXPECT_EQ(got[i].logical, c.want[i].logical) << c.name << " #" << i;
      EXPECT_EQ(got[i].text, c.want[i].text) << c.name << " #" << i;
      EXPECT_EQ(got[i].pressed, c.want[i].pressed) << c.name << " #" << i;
      EXPECT_EQ(got[i].repeat, c.want[i].repeat) << c.name << " #" << i;
    }
  }
}

// Which presses are shortcuts rather than typing: Ctrl always; Alt when the
// layout typed the key's own letter (a shortcut's echo), not when it typed a
// character of its own (AltGr: SDL reports it as Alt); no modifier never.
TEST(KeyEventMerger, ChordsWithCtrlOrAltTypeNothingButAltGrTypes) {
  using K = KeyCode;
  const Modifiers none{}, ctrl{true, false, false}, alt{false, false, true}, shift_alt{false, true, true};
  struct Case {
    const char* name;
    std::string fallback;              // the key's own letter on the layout
    Modifiers mods;
    // Without a value text() is not called at all, which differs from typing an empty string.
    std::optional<std::string> typed;  // the text input that follows, if any
    bool chord;
    std::string text;
  };
  // With Alt the typed text is compared with the fallback, ignoring case: "A" against "a" is an
  // echo and so a chord, "@" against "q" is typing. A chord keeps its text, so a reader must check
  // the chord flag and not whether the text is empty.
  const Case cases[] = {
      {"a plain letter", "a", none, "a", false, "a"},
      {"Ctrl+A (no text input follows)", "a", ctrl, std::nullopt, true, "a"},
      {"Ctrl+A with a text input anyway", "a", ctrl, "a", true, "a"},
      {"Alt+A echoes its letter", "a", alt, "a", true, "a"},
      {"Shift+Alt+A echoes it in upper case", "a", shift_alt, "A", true, "A"},
      {"Alt+A without text input", "a", alt, std::nullopt, true, "a"},
      {"AltGr+Q types @", "q", alt, "@", false, "@"},
      {"AltGr+E types €", "e", alt, "€", false, "€"},
  };
  for (const Case& c : cases) {
    KeyEventMerger m;
    // The key code is KeyA in every row, even for Q and E, so the result has to come from the
    // fallback, the modifiers and the typed text. The 7 is the press's serial.
    m.key_down(K::KeyA, Key::Character, c.fallback, false, c.mods, 7);
    if (c.typed) m.text(*c.typed, c.mods);
    const auto got = m.take();
    ASSERT_EQ(got.size(), 1u) << c.name;
    EXPECT_EQ(got[0].chord, c.chord) << c.name;
    EXPECT_EQ(got[0].text, c.text) << c.name;
    EXPECT_EQ(got[0].serial, 7u) << c.name << ": the press keeps its serial";
  }
  // For named keys without any text the modifiers alone decide. Three presses in a row without
  // releases must also stay three entries, in order.
  KeyEventMerger m;
  m.key_down(K::Backspace, Key::Backspace, "", false, ctrl);
  m.key_down(K::Space, Key::Space, "", false, alt);
  m.key_down(K::Backspace, Key::Backspace, "", false, none);
  const auto named = m.take();
  ASSERT_EQ(named.size(), 3u);
  EXPECT_TRUE(named[0].chord) << "Ctrl+Backspace";
  EXPECT_TRUE(named[1].chord) << "Alt+Space";
  EXPECT_FALSE(named[2].chord);
}

// A press a text field took is no key action; a key held down from it stays
// the field's until it is pressed anew; while a field holds the keyboard no
// key is an action; the focus lasts one frame unless held again.
TEST(ButtonInput, TakenPressesAndTheTextFocusAreNoKeyActions) {
  Keys k;
  // The fourth value is the serial, by which take() finds the press.
  k.press(KeyCode::KeyE, {{}, 1.0, {}, 11});
  k.press(KeyCode::KeyW, {{}, 1.0, {}, 12});
  k.take(11);
  k.take(99);  // no such press: nothing
  k.take(0);   // no serial: nothing
  // Taking a press marks its event and does not remove it, so the list still shows that the key
  // went down.
  ASSERT_EQ(k.events().size(), 2u);
  EXPECT_TRUE(k.events()[0].taken);
  EXPECT_FALSE(k.events()[1].taken);
  EXPECT_FALSE(k.action_down(KeyCode::KeyE)) << "typed into a field";
  EXPECT_TRUE(k.action_down(KeyCode::KeyW));
  EXPECT_TRUE(k.down_in_frame(KeyCode::KeyE)) << "still down for the field";
  // The events are gone after this, so the set must remember for the held key itself that its
  // press was taken.
  k.end_frame();
  EXPECT_FALSE(k.action_down(KeyCode::KeyE)) << "held on from the typed press";
  k.release(KeyCode::KeyE);
  k.press(KeyCode::KeyE, {{}, 1.1, {}, 13});
  EXPECT_TRUE(k.action_down(KeyCode::KeyE)) << "pressed anew";

  // W is still held from a press nobody took. The text focus only hides it, so it counts as an
  // action again once the frame ends, without a new press.
  k.hold_for_text();
  EXPECT_TRUE(k.text_focus());
  EXPECT_FALSE(k.action_down(KeyCode::KeyW)) << "held while a field has the keyboard";
  k.end_frame();
  EXPECT_FALSE(k.text_focus());
  EXPECT_TRUE(k.action_down(KeyCode::KeyW));

  // Of two presses of one key in a frame, taking the first leaves the second.
  k.release(KeyCode::KeyW);
  k.end_frame();
  k.press(KeyCode::KeyW, {{}, 2.0, {}, 20});
  k.release(KeyCode::KeyW);
  k.press(KeyCode::KeyW, {{}, 2.01, {}, 21});
  // Press 21 is still untaken, so W remains an action. Only when both presses are taken does it
  // stop being one, although the key is still down.
  k.take(20);
  EXPECT_TRUE(k.action_down(KeyCode::KeyW));
  k.take(21);
  EXPECT_FALSE(k.action_down(KeyCode::KeyW));
}

}  // namespace
}  // namespace brunvalder::engine::window
