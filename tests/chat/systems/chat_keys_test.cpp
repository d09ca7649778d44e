// The chat key system on a world with synthetic keyboard events and a fake
// clipboard: opening and closing, every editing key, the Ctrl table, the
// clipboard, recall, sending, Tab and the gate.
#include <gtest/gtest.h>

#include "chat/chat.h"
#include "chat/submit.h"
#include "chat/system/systems.h"
#include "editor/editor.h"
#include "engine/ecs/app.h"
#include "engine/window/window.h"
#include "input/input.h"
#include "maps/maps.h"
#include "net/net.h"
#include "phase/phase.h"
#include "settings/settings.h"
#include "settings/test_clipboard.h"
#include "settings/test_env.h"
#include "sim/new_game.h"

namespace brunvalder::chat {
namespace {

using engine::window::Key;
using engine::window::KeyboardInput;
using engine::window::KeyCode;
using engine::window::Keys;

// One key press as the window layer delivers it, with the modifiers held.
struct K {
  // The key by its place on the keyboard. It tells the two Enter keys apart, which share one
  // logical key.
  KeyCode code;
  Key logical;
  // What the press types, in UTF-8; empty for keys that type nothing.
  std::string text;
  // Ctrl and Shift are not sent with the key by frame(); press() turns them into held keys first.
  // The repeat mark goes straight into the event.
  bool ctrl = false, shift = false, repeat = false;
};

const K kEnter{KeyCode::Enter, Key::Enter, ""};
const K kNumpadEnter{KeyCode::NumpadEnter, Key::Enter, ""};
const K kEscape{KeyCode::Escape, Key::Escape, ""};
const K kTab{KeyCode::Tab, Key::Tab, ""};
const K kLeft{KeyCode::ArrowLeft, Key::ArrowLeft, ""};
const K kRight{KeyCode::ArrowRight, Key::ArrowRight, ""};
const K kUp{KeyCode::ArrowUp, Key::ArrowUp, ""};
const K kDown{KeyCode::ArrowDown, Key::ArrowDown, ""};
const K kHome{KeyCode::Home, Key::Home, ""};
const K kEnd{KeyCode::End, Key::End, ""};
const K kBackspace{KeyCode::Backspace, Key::Backspace, ""};
const K kDelete{KeyCode::Delete, Key::Delete, ""};
const K kSpace{KeyCode::Space, Key::Space, " "};
// Shift as a press of its own, with an event. This differs from shift(), which just has Shift held
// during another key.
const K kShiftKey{KeyCode::ShiftLeft, Key::Shift, ""};

// Works on a copy, so the constants stay as they are and the helpers nest, as in
// ctrl(shift(kLeft)).
K shift(K k) {
  k.shift = true;
  return k;
}
K ctrl(K k) {
  k.ctrl = true;
  return k;
}
// The character must be one that letter_key() knows, since its result is used without a check.
K ctrl_letter(char c) {
  return ctrl(K{*engine::window::letter_key(static_cast<char32_t>(c)), Key::Character, std::string(1, c)});
}
// A character key; umlauts and signs come on keys of their own.
K ch(std::string text) {
  // Stays Unidentified for text of more than one byte, such as "ü", and for a single character
  // that letter_key() has no key for.
  KeyCode code = KeyCode::Unidentified;
  if (text.size() == 1)
    if (auto l = engine::window::letter_key(static_cast<char32_t>(text[0]))) code = *l;
  return K{code, Key::Character, std::move(text)};
}

// A world with every resource the key system reads, in a running match.
class Rig {
 public:
  // Declared before the key system, which is built from its board. Members are constructed in the
  // order of declaration, so moving this below the system would hand over a board that does not
  // exist yet.
  bvtest::TestClipboard clip;

  Rig() {
    w.insert_resource(ecs::Time{});
    // Supplies the held keys and the keyboard event queue that frame() and press() use.
    engine::window::add_window_resources(w);
    w.insert_resource(ChatState{});
    w.insert_resource(Phase::Playing);
    w.insert_resource(settings::SettingsOpen{});
    settings::Settings s;
    s.name = "Anna";
    // The console is on by default here, so plain chat sent offline is followed by the hint line.
    // Tests that count lines switch it off.
    s.konsole = true;
    w.insert_resource(s);
    GameRes game;
    game.sim = quick_start(0, 1, AiSettings{}, 5, maps::builtin_maps().front());
    w.insert_resource(std::move(game));
    // A fresh Net counts as offline; tests that need a network game set its mode themselves.
    w.insert_resource(net::Net{});
    w.insert_resource(input::CamState{});
    w.insert_resource(editor::EditorState{});
    w.insert_resource(ChatOutbox{});
  }
  // Without a copy constructor there is no implicit move either, so the system stays beside the
  // clipboard it was built from.
  Rig(const Rig&) = delete;

  ChatState& chat() { return w.resource<ChatState>(); }
  settings::Settings& settings() { return w.resource<settings::Settings>(); }
  Sim& sim() { return w.resource<GameRes>().sim; }

  // One frame with these presses (each followed by its release), under the
  // modifiers held now.
  void frame(const std::vector<K>& presses) {
    auto& events = w.resource<ecs::Events<KeyboardInput>>();
    // Read once, so the whole batch carries the same modifiers. A test that needs them to change
    // within a frame has to send its events by hand.
    const auto mods = w.resource<Keys>().held_modifiers();
    for (const K& k : presses) {
      events.send(KeyboardInput{k.code, k.logical, k.text, true, k.repeat, mods});
      // The release carries no text. It also comes between two Tab presses, so the key system must
      // not take it for a key that ends the completion cycle.
      events.send(KeyboardInput{k.code, k.logical, {}, false, false, mods});
    }
    run();
  }
  // One frame with one press, its modifiers held.
  void press(const K& k) {
    auto& keys = w.resource<Keys>();
    // Lets go of what the previous press held. Otherwise the Right after a Shift+Left would extend
    // the selection instead of dropping it.
    for (auto m : {KeyCode::ControlLeft, KeyCode::ShiftRight}) keys.release(m);
    if (k.ctrl) keys.press(KeyCode::ControlLeft);
    // The key is marked as held without any event for it. A Shift event would end a Tab cycle, as
    // kShiftKey does.
    if (k.shift) keys.press(KeyCode::ShiftRight);
    frame({k});
  }
  // One frame for each key, in contrast to frame(), which delivers its presses together.
  void keys(const std::vector<K>& presses) {
    for (const K& k : presses) press(k);
  }
  // Splits the text into whole UTF-8 characters by their first byte: "ü" begins with 0xC3, so two
  // bytes are taken, and "–" begins with 0xE2, so three. Each character gets a frame of its own,
  // and a blank arrives as a character key rather than as kSpace. As it goes through press(), Ctrl
  // and Shift from an earlier key are let go first.
  void type(std::string_view text) {
    size_t i = 0;
    while (i < text.size()) {
      size_t n = 1;
      const auto b = static_cast<unsigned char>(text[i]);
      if (b >= 0xF0) n = 4; else if (b >= 0xE0) n = 3; else if (b >= 0xC0) n = 2;
      press(ch(std::string(text.substr(i, n))));
      i += n;
    }
  }
  // Opens the line and types a text.
  void open_with(std::string_view text) {
    press(kEnter);
    type(text);
  }
  void run() {
    // The system reads the events before update_events() moves the queue on; the other order could
    // age them before they are seen.
    system(w);
    w.update_events();
  }

  ecs::World w;

 private:
  ChatKeys system{clip.board()};
};

// The text is typed into a freshly opened line, then the keys follow from the caret at its end.
// The last three fields are the state expected afterwards.
struct EditCase {
  const char* name;
  std::string typed;
  std::vector<K> keys;
  std::string input;
  // Counted in characters, not bytes: "Grüße – Öl" ends at 10.
  uint64_t cursor;
  // The fixed end of the selection, with the caret as the moving end. It may lie on either side:
  // Shift+Left twice in "abc" gives caret 1 and anchor 3, Ctrl+A gives the caret at the end and
  // anchor 0. No value means no selection.
  std::optional<uint64_t> anchor;
};

TEST(ChatKeys, EditingKeys) {
  // Plain arrows drop a selection and go to its near end instead of moving by one. Word jumps to
  // the right also pass the blanks behind the word: in "ab  cd" the first one lands on 4, the
  // second on the end at 6. Ctrl+Backspace leaves the blank before the deleted word, so "ab cd"
  // becomes "ab " and then empty.
  const EditCase cases[] = {
      {"typing umlauts and a dash", "Grüße – Öl", {}, "Grüße – Öl", 10, std::nullopt},
      {"space key", "a", {kSpace, kSpace}, "a  ", 3, std::nullopt},
      {"shift+left twice selects the last two letters", "abc", {shift(kLeft), shift(kLeft)}, "abc", 1, 3},
      {"right then goes to the selection's end", "abc", {shift(kLeft), shift(kLeft), kRight}, "abc", 3,
       std::nullopt},
      {"left with a selection goes to its start", "abc", {shift(kLeft), shift(kLeft), kHome, shift(kEnd), kLeft},
       "abc", 0, std::nullopt},
      {"shift+right extends from the anchor", "abc", {kHome, shift(kRight), shift(kRight)}, "abc", 2, 0},
      {"left stops at the start", "ab", {kHome, kLeft}, "ab", 0, std::nullopt},
      {"right stops at the end", "ab", {kRight, kRight}, "ab", 2, std::nullopt},
      {"shift+home selects to the start", "äöü", {shift(kHome)}, "äöü", 0, 3},
      {"backspace deletes the character before the caret", "Größe", {kLeft, kBackspace}, "Gröe", 3,
       std::nullopt},
      {"backspace at the start does nothing", "ab", {kHome, kBackspace}, "ab", 0, std::nullopt},
      {"backspace deletes a selection", "abcd", {shift(kLeft), shift(kLeft), kBackspace}, "ab", 2, std::nullopt},
      {"held backspace deletes one character per repeat", "abcde",
       {kBackspace, K{KeyCode::Backspace, Key::Backspace, "", false, false, true},
        K{KeyCode::Backspace, Key::Backspace, "", false, false, true}},
       "ab", 2, std::nullopt},
      {"delete removes the character at the caret", "aöb", {kHome, kRight, kDelete}, "ab", 1, std::nullopt},
      {"delete at the end does nothing", "ab", {kDelete}, "ab", 2, std::nullopt},
      {"delete removes a selection", "abcd", {kHome, shift(kRight), shift(kRight), kDelete}, "cd", 0,
       std::nullopt},
      {"typing replaces a selection", "abcd", {ctrl_letter('a'), ch("x")}, "x", 1, std::nullopt},
      {"ctrl+a selects all", "Öl ja", {kHome, ctrl_letter('a')}, "Öl ja", 5, 0},
      {"ctrl+backspace deletes the last word", "ab cd", {ctrl(kBackspace)}, "ab ", 3, std::nullopt},
      {"ctrl+backspace twice empties the line", "ab cd", {ctrl(kBackspace), ctrl(kBackspace)}, "", 0,
       std::nullopt},
      {"ctrl+backspace deletes a selection first", "ab cd", {shift(kLeft), ctrl(kBackspace)}, "ab c", 4,
       std::nullopt},
      {"ctrl+left jumps to the word start", "eins zwei", {ctrl(kLeft)}, "eins zwei", 5, std::nullopt},
      {"ctrl+shift+left selects the word", "eins zwei", {ctrl(shift(kLeft))}, "eins zwei", 5, 9},
      {"ctrl+right skips a word and its spaces", "ab  cd", {kHome, ctrl(kRight)}, "ab  cd", 4, std::nullopt},
      {"ctrl+right at the last word goes to the end", "ab  cd", {kHome, ctrl(kRight), ctrl(kRight)}, "ab  cd", 6,
       std::nullopt},
      {"ctrl with a letter types nothing", "ab", {ctrl_letter('b'), ctrl_letter('z'), ctrl(kSpace)}, "ab", 2,
       std::nullopt},
      {"escape with a selection only drops it", "abc", {shift(kLeft), kEscape}, "abc", 2, std::nullopt},
      {"the line holds 120 characters", std::string(125, 'x'), {}, std::string(120, 'x'), 120, std::nullopt},
      {"120 umlauts fill it too", [] {
         std::string s;
         // One more than fits. The limit counts characters: the 120 that are kept take 240 bytes.
         for (int i = 0; i < 121; ++i) s += "ü";
         return s;
       }(), {}, [] {
         std::string s;
         for (int i = 0; i < 120; ++i) s += "ü";
         return s;
       }(), 120, std::nullopt},
      {"text without a key (an input method) is typed", "", {K{KeyCode::Unidentified, Key::Character, "日本"}},
       "日本", 2, std::nullopt},
      {"a tab inside typed text becomes a space", "", {K{KeyCode::Unidentified, Key::Character, "a\tb"}}, "a b",
       3, std::nullopt},
  };
  for (const auto& c : cases) {
    // A new world for each case, so no held key, sent line or clipboard text carries over.
    Rig r;
    r.open_with(c.typed);
    r.keys(c.keys);
    const ChatState& chat = r.chat();
    EXPECT_TRUE(chat.open) << c.name;
    EXPECT_EQ(chat.input, c.input) << c.name;
    EXPECT_EQ(chat.cursor, c.cursor) << c.name;
    EXPECT_EQ(chat.anchor, c.anchor) << c.name;
  }
}

TEST(ChatKeys, EnterOpensAnEmptyLineAndOtherKeysWaitForIt) {
  Rig r;
  r.type("abc");
  EXPECT_FALSE(r.chat().open);
  EXPECT_TRUE(r.chat().input.empty()) << "keys of a closed line are ignored";

  // Leftovers set by hand, as a line closed from outside leaves them. Opening must clear them,
  // while the list of sent lines has to survive.
  r.chat().input = "Rest von vorhin";
  r.chat().cursor = 4;
  r.chat().anchor = 1;
  r.chat().recall = 0;
  r.chat().sent = {"alt"};
  r.frame({kEnter, ch("x")});  // the opening press is used up; the next already types
  EXPECT_TRUE(r.chat().open);
  EXPECT_EQ(r.chat().input, "x");
  EXPECT_FALSE(r.chat().recall);
  EXPECT_EQ(r.chat().sent, std::vector<std::string>{"alt"});

  Rig numpad;
  numpad.press(kNumpadEnter);
  EXPECT_TRUE(numpad.chat().open);

  Rig with_ctrl;
  with_ctrl.press(ctrl(kEnter));
  EXPECT_TRUE(with_ctrl.chat().open) << "a closed line opens on Enter with Ctrl held too";
  // Typing lets go of Ctrl first, so these letters are text and not shortcuts.
  with_ctrl.type("hi");
  // Once the line is open, Ctrl turns the same key that opened it into one that neither sends nor
  // closes.
  with_ctrl.keys({ctrl(kEnter), ctrl(kEscape)});
  EXPECT_TRUE(with_ctrl.chat().open) << "with Ctrl, Enter and Escape do nothing";
  EXPECT_EQ(with_ctrl.chat().input, "hi");
}

TEST(ChatKeys, EscapeClearsAndClosesAfterTheSelectionIsGone) {
  Rig r;
  r.open_with("abc");
  // The first Escape takes away the selection and keeps the text; it needs the second one below to
  // clear and close the line.
  r.keys({shift(kLeft), kEscape});
  EXPECT_TRUE(r.chat().open);
  EXPECT_EQ(r.chat().input, "abc");
  r.press(kEscape);
  EXPECT_FALSE(r.chat().open);
  EXPECT_TRUE(r.chat().input.empty());
  EXPECT_TRUE(r.chat().lines.empty()) << "nothing was sent";
}

TEST(ChatKeys, CopyCutAndPasteThroughTheClipboard) {
  Rig r;
  r.open_with("Grüße – Öl");
  r.press(ctrl_letter('c'));
  EXPECT_TRUE(r.clip.copied.empty()) << "nothing selected: the clipboard is not touched";
  EXPECT_TRUE(r.chat().lines.empty());

  // Four steps to the left cover the dash, the blank and the two letters. The copy leaves the
  // selection standing, which the cut below relies on.
  r.keys({shift(kLeft), shift(kLeft), shift(kLeft), shift(kLeft), ctrl_letter('c')});
  EXPECT_EQ(r.clip.copied, std::vector<std::string>{"– Öl"});
  EXPECT_EQ(r.chat().input, "Grüße – Öl");

  r.press(ctrl_letter('x'));
  EXPECT_EQ(r.clip.copied.back(), "– Öl");
  EXPECT_EQ(r.chat().input, "Grüße ");

  // Carriage return and line feed each become a blank, which is why two stand after the 1. The tab
  // becomes one as well, while the bell and U+0085 vanish.
  r.clip.text = "Zeile 1\r\nZeile\t2\x07\u0085!";
  r.press(ctrl_letter('v'));
  EXPECT_EQ(r.chat().input, "Grüße Zeile 1  Zeile 2!");
  EXPECT_TRUE(r.chat().lines.empty());

  // A paste that would overflow keeps its first characters.
  r.clip.text = std::string(200, 'z');
  r.press(ctrl_letter('v'));
  // The line already holds 23 characters, so 97 of the 200 fit below the limit of 120.
  EXPECT_EQ(r.chat().input, "Grüße Zeile 1  Zeile 2!" + std::string(97, 'z'));
}

// Each key counts with the modifiers of its own moment: in one slow frame
// Ctrl+V is typed and Ctrl let go before "a", then Ctrl goes down again
// after "b" and is still held when the frame is read.
TEST(ChatKeys, EachKeyWithTheModifiersOfItsOwnMoment) {
  Rig r;
  r.open_with("x");
  r.clip.text = "Öl";
  auto& events = r.w.resource<ecs::Events<KeyboardInput>>();
  // The first field is Ctrl, the third is Alt.
  const engine::window::Modifiers with_ctrl{true, false, false};
  // Sent directly, because frame() would stamp one set of modifiers on the whole batch.
  events.send(KeyboardInput{KeyCode::KeyV, Key::Character, "v", true, false, with_ctrl});
  events.send(KeyboardInput{KeyCode::KeyA, Key::Character, "a", true, false, {}});
  events.send(KeyboardInput{KeyCode::KeyB, Key::Character, "b", true, false, {}});
  // Held at the time the system runs. Code that looked at the held keys instead of the event's own
  // modifiers would take "a" and "b" for shortcuts, and the line would not end in "ab".
  r.w.resource<Keys>().press(KeyCode::ControlLeft);
  r.run();
  EXPECT_EQ(r.chat().input, "xÖlab");
}

// Alt with a letter is a shortcut and types nothing; AltGr (which SDL also
// reports as Alt) types its character, which the window layer tells apart.
TEST(ChatKeys, AltChordsTypeNothingButAltGrCharactersDo) {
  Rig r;
  r.open_with("x");
  auto& events = r.w.resource<ecs::Events<KeyboardInput>>();
  const engine::window::Modifiers with_alt{false, false, true};
  KeyboardInput alt_a{KeyCode::KeyA, Key::Character, "a", true, false, with_alt};
  // This flag is what marks the press as a shortcut. The "@" below carries the same Alt modifier
  // without the flag and is typed, so the modifier alone must not decide.
  alt_a.chord = true;
  KeyboardInput alt_space{KeyCode::Space, Key::Space, " ", true, false, with_alt};
  alt_space.chord = true;
  events.send(alt_a);
  events.send(alt_space);
  events.send(KeyboardInput{KeyCode::KeyQ, Key::Character, "@", true, false, with_alt});
  r.run();
  EXPECT_EQ(r.chat().input, "x@");
}

TEST(ChatKeys, ClipboardFailuresPostAnErrorAndChangeNothing) {
  struct Case {
    const char* name;
    // No value stands for a clipboard that holds no text; an empty string and bytes that are not
    // UTF-8 are reported the same way.
    std::optional<std::string> clipboard;
    // Whether the clipboard accepts a write, which matters for copy and cut.
    bool works;
    K key;
    const char* error;
  };
  const Case cases[] = {
      {"paste with no text on the clipboard", std::nullopt, true, ctrl_letter('v'),
       "Zwischenablage enthält keinen Text."},
      {"paste of an empty text", std::string(), true, ctrl_letter('v'), "Zwischenablage enthält keinen Text."},
      {"paste of bytes that are no UTF-8", std::string("\xff\xfe\xfd"), true, ctrl_letter('v'),
       "Zwischenablage enthält keinen Text."},
      {"copy that fails", std::nullopt, false, ctrl_letter('c'), "Zwischenablage nicht verfügbar."},
      {"cut that fails deletes nothing", std::nullopt, false, ctrl_letter('x'), "Zwischenablage nicht verfügbar."},
  };
  for (const auto& c : cases) {
    Rig r;
    r.clip.text = c.clipboard;
    r.clip.writable = c.works;
    r.open_with("abc");
    // Selecting everything first gives copy and cut something to write. It also shows that a
    // failed paste does not delete the selection it would have replaced.
    r.keys({ctrl_letter('a'), c.key});
    EXPECT_EQ(r.chat().input, "abc") << c.name;
    EXPECT_TRUE(r.chat().open) << c.name;
    // Exactly one error per failure; the assertion also guards the access to the first line below.
    ASSERT_EQ(r.chat().lines.size(), 1u) << c.name;
    EXPECT_EQ(r.chat().lines[0].text, c.error) << c.name;
    EXPECT_EQ(r.chat().lines[0].colour, kErrorColour) << c.name;
  }
}

TEST(ChatKeys, RecallWalksThroughSentLinesAndBackToTheDraft) {
  Rig r;
  r.open_with("erste");
  r.press(kEnter);
  r.open_with("zweite");
  r.press(kEnter);
  r.open_with("Entwurf");

  std::vector<std::string> seen;
  // The third Up is already at the oldest line and stays there. The second Down moves past the
  // newest sent line and brings back the unsent text.
  for (const K& k : {kUp, kUp, kUp, kDown, kDown}) {
    r.press(k);
    seen.push_back(r.chat().input);
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"zweite", "erste", "erste", "zweite", "Entwurf"}));
  // The caret returns to the end of the draft, after its seven characters.
  EXPECT_EQ(r.chat().cursor, 7u);
  EXPECT_FALSE(r.chat().recall);
  EXPECT_TRUE(r.chat().draft.empty());
  r.press(kDown);
  EXPECT_EQ(r.chat().input, "Entwurf") << "down without recall does nothing";

  // Editing a recalled line keeps the recall; moving on discards the edit.
  r.keys({kUp, kBackspace});
  EXPECT_EQ(r.chat().input, "zweit");
  r.press(kUp);
  EXPECT_EQ(r.chat().input, "erste");

  Rig none;
  none.open_with("x");
  none.press(kUp);
  EXPECT_EQ(none.chat().input, "x") << "nothing sent yet";
}

TEST(ChatKeys, EnterSendsTheTrimmedLineAndClosesIt) {
  Rig r;
  // Trimming leaves nothing, so Enter closes the line without sending it or remembering it.
  r.open_with("   ");
  r.press(kEnter);
  EXPECT_FALSE(r.chat().open);
  EXPECT_TRUE(r.chat().sent.empty());
  EXPECT_TRUE(r.chat().lines.empty());

  // Without the console there is no hint, so each message adds exactly one line and the count
  // below can be four.
  r.settings().konsole = false;
  for (const char* line : {"  hallo  ", "hallo", "anders", "hallo"}) {
    r.open_with(line);
    r.press(kEnter);
  }
  // The second "hallo" equals the entry just before it and is not stored again. The last one
  // follows "anders" and is stored, so just direct repeats are dropped.
  EXPECT_EQ(r.chat().sent, (std::vector<std::string>{"hallo", "anders", "hallo"}));
  EXPECT_EQ(r.chat().lines.front().text, "Anna: hallo");
  // The repeated line is missing from the recall list but was still sent and shown.
  EXPECT_EQ(r.chat().lines.size(), 4u);
  EXPECT_FALSE(r.chat().open);
  EXPECT_TRUE(r.chat().input.empty());
  EXPECT_EQ(r.chat().cursor, 0u);
}

TEST(ChatKeys, ACommandActsOnTheMatchAtTheCamera) {
  Rig r;
  // Away from the origin and different in x and z, so a swapped or forgotten coordinate would
  // show.
  r.w.resource<input::CamState>().focus = {30.0f, 0.0f, -40.0f};
  const size_t before = r.sim().units.size();
  // Without a number the command creates one unit.
  r.open_with("/spawn heiler");
  r.press(kEnter);
  // Asserted, as back() below is meant to be the new unit and not one from the start of the match.
  ASSERT_EQ(r.sim().units.size(), before + 1);
  EXPECT_EQ(r.sim().units.back().x, 30.0f);
  EXPECT_EQ(r.sim().units.back().z, -40.0f);
  ASSERT_EQ(r.chat().lines.size(), 2u);
  EXPECT_EQ(r.chat().lines[0].text, "> /spawn heiler");
  EXPECT_TRUE(r.w.resource<ChatOutbox>().pending.empty()) << "offline nothing goes out";

  // On a host in game, the reply goes to the other players from "Admin".
  r.w.resource<net::Net>().mode = net_mode::HostGame;
  // Neither the command nor its echo goes out, just the reply.
  r.open_with("/geld 10");
  r.press(kEnter);
  EXPECT_EQ(r.w.resource<ChatOutbox>().pending,
            (std::vector<OutgoingChat>{{"Admin", "+10 Gold gutgeschrieben."}}));
}

TEST(ChatKeys, TabCompletesOnlyWithTheConsoleOnAndShiftEndsTheCycle) {
  Rig off;
  off.settings().konsole = false;
  off.open_with("/sp");
  off.press(kTab);
  EXPECT_EQ(off.chat().input, "/sp");

  Rig r;
  r.press(kEnter);
  // On an empty line the first Tab puts in one command and the second replaces it with the next,
  // instead of completing the text that the first one left.
  r.keys({kTab, kTab});
  EXPECT_EQ(r.chat().input, "/geld ") << "Tab right after Tab continues the cycle";
  // The Shift event ends the cycle, so this Tab starts afresh from the text "/geld " and finds
  // nothing to complete.
  r.keys({kShiftKey, kTab});
  EXPECT_EQ(r.chat().input, "/geld ") << "a Shift press ends the cycle; \"/geld \" has no words to offer";

  Rig back;
  back.press(kEnter);
  // Shift is held here without an event of its own, so the cycle goes on between the two presses,
  // in the other direction.
  back.keys({shift(kTab), shift(kTab)});
  EXPECT_EQ(back.chat().input, "/name ") << "Shift held from before the first Tab";

  Rig ctrl_kept;
  ctrl_kept.press(kEnter);
  // The result is the same as for two Tabs in a row. Had Ctrl+A ended the cycle, the second Tab
  // would have started anew from the completed text.
  ctrl_kept.keys({kTab, ctrl_letter('a'), kTab});
  EXPECT_EQ(ctrl_kept.chat().input, "/geld ") << "keys with Ctrl leave the cycle alone";
}

TEST(ChatKeys, TheMenuTheSettingsAndTheEditorNameCloseTheLineAndSwallowKeys) {
  struct Case {
    const char* name;
    // Called with true to shut the gate and with false to open it again.
    std::function<void(Rig&, bool)> gate;
  };
  const Case cases[] = {
      {"menu", [](Rig& r, bool on) { r.w.resource<Phase>() = on ? Phase::Menu : Phase::Playing; }},
      {"settings", [](Rig& r, bool on) { r.w.resource<settings::SettingsOpen>().open = on; }},
      {"editor name", [](Rig& r, bool on) { r.w.resource<editor::EditorState>().naming = on; }},
  };
  for (const auto& c : cases) {
    Rig r;
    r.open_with("halb");
    c.gate(r, true);
    // All three keys come in one frame while the gate is shut. The Enter must neither send "halb"
    // nor open the line again.
    r.frame({ch("x"), kEnter, ch("y")});
    EXPECT_FALSE(r.chat().open) << c.name;
    EXPECT_EQ(r.chat().input, "halb") << c.name << ": the text stays until the line opens again";
    c.gate(r, false);
    // A frame without new events: had the system kept the Enter from before, the line would open
    // now.
    r.run();
    EXPECT_FALSE(r.chat().open) << c.name << ": the swallowed Enter never arrives";
    // Opening is what finally clears the old text, just as it does for any leftovers.
    r.press(kEnter);
    EXPECT_TRUE(r.chat().open) << c.name;
    EXPECT_TRUE(r.chat().input.empty()) << c.name;
  }
}

TEST(ChatKeys, TheGameOverScreenStillChats) {
  Rig r;
  r.w.resource<Phase>() = Phase::Over;
  r.open_with("gg");
  r.press(kEnter);
  // The first line and not the last, because offline with the console on the hint follows the
  // message.
  EXPECT_EQ(r.chat().lines.front().text, "Anna: gg");
}

TEST(ChatKeys, TheClockFollowsTheEngineClockEveryFrame) {
  Rig r;
  // 12.5 and 13.25 are exact in binary, so the comparisons with float values need no tolerance.
  r.w.resource<ecs::Time>().elapsed = 12.5;
  r.run();
  EXPECT_EQ(r.chat().clock, 12.5f);
  // The clock must be updated before the gate is checked. If it stood still in the menu, lines
  // posted meanwhile would get an old stamp, and the fade would start late for those already
  // there.
  r.w.resource<Phase>() = Phase::Menu;
  r.w.resource<ecs::Time>().elapsed = 13.25;
  r.run();
  EXPECT_EQ(r.chat().clock, 13.25f) << "also while the gate is shut";
  // A new line takes its stamp from the chat's own clock, which the frame above has just set.
  r.chat().push_str("gestempelt", kTextColour);
  EXPECT_EQ(r.chat().lines.back().time, 13.25f);
}

}  // namespace
}  // namespace brunvalder::chat
