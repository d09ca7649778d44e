// The screens' one-line text fields: typing and Backspace over a selection,
// and the Ctrl shortcuts through a clipboard of the test's own, within the
// field's limit and character rule.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "settings/test_clipboard.h"
#include "settings/text_field.h"
#include "util/utf8.h"

namespace brunvalder::settings {
namespace {

// Runs field_type, field_erase and field_chord on a Rig, which owns the text, the selection flag
// and the clipboard. An edit goes through a TextField made for that call, and its effect is then
// read from the Rig and from the clipboard's list of copies. Two tests walk tables with a new Rig
// for each case; the Ctrl test keeps one Rig, so its steps build on each other and their order
// matters.
bool letters_and_digits(char32_t c) { return utf8::is_alnum(c); }

struct Rig {
  std::string text;
  bool selected = false;
  bvtest::TestClipboard clip;
  // Built from clip, so clip must be declared first. The clipboard's functions hold clip's
  // address: a copied Rig would still read and write the original's clip.
  Clipboard board = clip.board();
  // An edit through the returned field shows up in this Rig's text and selected, so the Rig must
  // outlive the field.
  TextField field() { return {text, selected, 6, letters_and_digits}; }
};

TEST(TextField, TypingAndBackspaceReplaceASelection) {
  struct Case {
    const char* name;
    std::string before;
    bool selected;
    // A plain function pointer, so the lambdas in the table cannot capture anything.
    bool (*edit)(TextField);
    std::string after;
    bool changed;
  };
  // Rule: from "c d!\n" only "cd" passes, so "ab" becomes "abcd". Limit: "abcd" leaves room for
  // two of six, so "xyz" adds "xy".
  const Case cases[] = {
      {"typing appends", "ab", false, [](TextField f) { return field_type(f, "cö"); }, "abcö", true},
      {"the rule drops what it does not take", "ab", false, [](TextField f) { return field_type(f, "c d!\n"); }, "abcd",
       true},
      {"the limit keeps the first characters", "abcd", false, [](TextField f) { return field_type(f, "xyz"); }, "abcdxy",
       true},
      {"typing replaces the selection", "abcd", true, [](TextField f) { return field_type(f, "x"); }, "x", true},
      {"a character the rule refuses still removes the selection", "abcd", true,
       [](TextField f) { return field_type(f, "!"); }, "", true},
      {"backspace removes one whole character", "aü", false, [](TextField f) { return field_erase(f); }, "a", true},
      {"backspace removes the selection", "abcd", true, [](TextField f) { return field_erase(f); }, "", true},
      {"backspace on nothing", "", false, [](TextField f) { return field_erase(f); }, "", false},
  };
  for (const Case& c : cases) {
    Rig r;
    r.text = c.before;
    r.selected = c.selected;
    EXPECT_EQ(c.edit(r.field()), c.changed) << c.name;
    EXPECT_EQ(r.text, c.after) << c.name;
    EXPECT_FALSE(r.selected) << c.name;
  }
}

TEST(TextField, CtrlSelectsCopiesCutsAndPastesWithinTheFieldsRules) {
  Rig r;
  r.text = "Anna";
  EXPECT_FALSE(field_chord(r.field(), 'C', true, r.board).changed);
  EXPECT_TRUE(r.clip.copied.empty()) << "nothing selected: the clipboard is not touched";
  field_chord(r.field(), 'A', true, r.board);
  EXPECT_TRUE(r.selected);
  field_chord(r.field(), 'C', true, r.board);
  EXPECT_EQ(r.clip.copied, std::vector<std::string>{"Anna"});
  EXPECT_EQ(r.text, "Anna");
  EXPECT_TRUE(r.selected) << "a copy keeps the selection";
  EXPECT_TRUE(field_chord(r.field(), 'X', true, r.board).changed);
  EXPECT_EQ(r.clip.copied.back(), "Anna");
  EXPECT_EQ(r.text, "");

  // The cut has ended the selection, so this paste appends. The rule leaves "cdefgh" of the
  // clipboard's text, and the limit takes the first four after "ab".
  r.text = "ab";
  r.clip.text = "c d\r\n!efgh";
  EXPECT_TRUE(field_chord(r.field(), 'V', true, r.board).changed);
  EXPECT_EQ(r.text, "abcdef") << "the rule and the limit of six";
  // The field is full at six characters; without this selection the next paste would have no room.
  field_chord(r.field(), 'A', true, r.board);
  r.clip.text = "Öl";
  field_chord(r.field(), 'V', true, r.board);
  EXPECT_EQ(r.text, "Öl") << "a paste replaces the selection";

  EXPECT_FALSE(field_chord(r.field(), 'B', true, r.board).changed) << "other letters do nothing";
  // The same letter that selects the whole text with Ctrl; the next line checks that it did not.
  EXPECT_FALSE(field_chord(r.field(), 'A', false, r.board).changed) << "Alt: nothing";
  EXPECT_FALSE(r.selected);
  EXPECT_EQ(r.text, "Öl");
  // The temporary Rig lives until the end of this statement, so the field stays valid during the
  // call.
  field_chord(Rig{}.field(), 'A', true, r.board);  // an empty field has nothing to select
}

TEST(TextField, ClipboardFailuresSayWhatWentWrongAndChangeNothing) {
  struct Case {
    const char* name;
    std::optional<std::string> clipboard;
    bool writable;
    char letter;
    std::string_view problem;
  };
  // A missing text, an empty one and undecodable bytes (0xFF never occurs in UTF-8) share one
  // message.
  const Case cases[] = {
      {"paste with no text there", std::nullopt, true, 'V', kClipboardHoldsNoText},
      {"paste of an empty text", std::string(), true, 'V', kClipboardHoldsNoText},
      {"paste of bytes that are no UTF-8", std::string("\xff\xfe"), true, 'V', kClipboardHoldsNoText},
      {"copy that fails", std::nullopt, false, 'C', kClipboardUnavailable},
      {"cut that fails deletes nothing", std::nullopt, false, 'X', kClipboardUnavailable},
  };
  for (const Case& c : cases) {
    Rig r;
    r.text = "abc";
    // Gives copy and cut something to take, and would expose a failed paste that removed the
    // selection first.
    r.selected = true;
    r.clip.text = c.clipboard;
    r.clip.writable = c.writable;
    const ChordOutcome out = field_chord(r.field(), c.letter, true, r.board);
    EXPECT_EQ(out.problem, c.problem) << c.name;
    EXPECT_FALSE(out.changed) << c.name;
    EXPECT_EQ(r.text, "abc") << c.name;
  }
  Rig none;  // a field without a clipboard at all
  none.text = "abc";
  none.selected = true;
  // A default Clipboard gives the same messages as one with no text and one that refuses the copy.
  EXPECT_EQ(field_chord(none.field(), 'V', true, Clipboard{}).problem, kClipboardHoldsNoText);
  EXPECT_EQ(field_chord(none.field(), 'C', true, Clipboard{}).problem, kClipboardUnavailable);
}

}  // namespace
}  // namespace brunvalder::settings
