// Typing the host address.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "settings/test_clipboard.h"
#include "ui/ip_typing.h"

namespace brunvalder::ui {
namespace {

using engine::window::Key;
using engine::window::KeyboardInput;

// The input's other fields keep their defaults, and the tests count on pressed being true by
// default: chars("1") has to type without further setup.
KeyboardInput chars(std::string text) {
  KeyboardInput k;
  k.logical = Key::Character;
  k.text = std::move(text);
  return k;
}
// Sets no text, so a case that uses it exercises the handling of the logical key alone. With
// pressed false it stands for the release of that key.
KeyboardInput named(Key key, bool pressed = true) {
  KeyboardInput k;
  k.logical = key;
  k.pressed = pressed;
  return k;
}

TEST(HostIp, DigitsAndDotsUpToTwentyOneCharacters) {
  struct Case {
    const char* what;
    std::string before;
    std::vector<KeyboardInput> keys;
    std::string after;
    bool connect;
  };
  KeyboardInput released = chars("7");
  released.pressed = false;
  KeyboardInput repeated = chars("4");
  repeated.repeat = true;
  // Each row starts from its own text and feeds its keys in order. The limit is 21 characters: in
  // the full field a further "2" is dropped, while a backspace first removes the final 1, so the
  // "2" then fits and the text ends in 902. Filtering works per character and not per key event,
  // which is why "1.2x3" loses only the x and leaves "1.23".
  const Case cases[] = {
      {"1 . 5", "192.168.", {chars("1"), chars("."), chars("5")}, "192.168.1.5", false},
      {"letters, blanks, colons and commas", "1", {chars("a"), chars(" "), chars(":"), chars(","), chars("ä")}, "1", false},
      {"full field", "123456789012345678901", {chars("2")}, "123456789012345678901", false},
      {"backspace frees a place", "123456789012345678901", {named(Key::Backspace), chars("2")},
       "123456789012345678902", false},
      {"backspace on nothing", "", {named(Key::Backspace)}, "", false},
      {"enter on an empty field", "", {named(Key::Enter)}, "", true},
      {"releases count for nothing", "1", {released, named(Key::Enter, false)}, "1", false},
      {"repeats count", "1", {repeated}, "14", false},
      {"several characters of one key", "", {chars("1.2x3")}, "1.23", false},
      {"other keys", "1", {named(Key::Tab), named(Key::Escape)}, "1", false},
  };
  for (const auto& c : cases) {
    std::string ip = c.before;
    bool connect = false, selected = false;
    // The braces hand over the three locals by reference, so the text left by one key is what the
    // next key works on.
    for (const auto& k : c.keys) type_host_ip({ip, selected, connect}, k);
    EXPECT_EQ(ip, c.after) << c.what;
    EXPECT_EQ(connect, c.connect) << c.what;
  }
}

// Chords type nothing; Ctrl+A selects the address, which typing or a paste
// replaces; a paste keeps the field's digits and full stops.
TEST(HostIp, ChordsSelectCopyAndPasteButTypeNothing) {
  using engine::window::KeyCode;
  // Builds a key press with exactly one modifier: Ctrl when the flag is true, Alt when it is
  // false. It still carries a character as text, so a handler that looked only at the text would
  // type it and the test would notice.
  const auto chord = [](KeyCode k, std::string fallback, bool ctrl) {
    KeyboardInput e = chars(std::move(fallback));
    e.key = k;
    e.chord = true;
    e.mods.ctrl = ctrl;
    e.mods.alt = !ctrl;
    return e;
  };
  bvtest::TestClipboard board{"10.0.0.7:47820"};
  const settings::Clipboard clipboard = board.board();
  std::string ip = "192.168.";
  bool connect = false, selected = false;
  const auto type = [&](const KeyboardInput& k) { type_host_ip({ip, selected, connect}, k, clipboard); };
  type(chord(KeyCode::Digit1, "1", false));  // Alt+1
  type(chord(KeyCode::KeyV, "v", false));    // Alt+V
  EXPECT_EQ(ip, "192.168.");
  type(chord(KeyCode::KeyA, "a", true));
  EXPECT_TRUE(selected);
  type(chord(KeyCode::KeyC, "c", true));
  // The list must hold exactly one entry, so the two Alt chords before may not have copied
  // anything either.
  EXPECT_EQ(board.copied, std::vector<std::string>{"192.168."});
  type(chars("5"));
  EXPECT_EQ(ip, "5");
  // The address is selected again because the typed 5 used up the first selection. A paste that
  // appended would give 510.0.0.747820 instead.
  type(chord(KeyCode::KeyA, "a", true));
  type(chord(KeyCode::KeyV, "v", true));
  EXPECT_EQ(ip, "10.0.0.747820") << "the colon is no address character";
  EXPECT_FALSE(connect);
}

}  // namespace
}  // namespace brunvalder::ui
