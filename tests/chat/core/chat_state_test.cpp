// The chat history (stamped with the chat clock, never more than 60 lines)
// and the editing operations on the typed line, counted in characters.
#include <gtest/gtest.h>

#include <string>

#include "chat/chat.h"

namespace brunvalder::chat {
namespace {

// The loop runs 60 times, for i from 2 to 61, so with the line pushed before it 61 lines arrive
// for 60 places. The oldest one drops out, which leaves "Zeile 2" at the front and "Zeile 61" at
// the back.
TEST(ChatState, KeepsTheNewestSixtyLinesStampedWithTheClock) {
  ChatState chat;
  const Colour white = Colour::srgba(0.95f, 0.95f, 0.95f);
  chat.push_str("vor dem ersten Bild", white);
  // The clock of a new ChatState is 0, so a line pushed before the clock first moves is stamped 0
  // rather than left unset.
  EXPECT_EQ(chat.lines.back().time, 0.0f);

  for (int i = 2; i <= 61; ++i) {
    chat.clock = static_cast<float>(i);
    chat.push_line("Zeile " + std::to_string(i), white);
  }
  ASSERT_EQ(chat.lines.size(), 60u);
  EXPECT_EQ(chat.lines.front().text, "Zeile 2");
  EXPECT_EQ(chat.lines.back().text, "Zeile 61");
  EXPECT_EQ(chat.lines.back().time, 61.0f);
  EXPECT_EQ(chat.lines.back().colour, white);
}

// Writes the fields directly instead of going through set_input, which would put the caret at the
// end and clear the anchor. That way a test can start from a caret or anchor beyond the line, or
// from a selection already made.
ChatState typed(std::string input, uint64_t cursor, std::optional<uint64_t> anchor = std::nullopt) {
  ChatState chat;
  chat.input = std::move(input);
  chat.cursor = cursor;
  chat.anchor = anchor;
  return chat;
}

TEST(ChatState, InsertFiltersControlCharactersAndKeepsTheFirst120Characters) {
  const std::string l118(118, 'x');
  // 59 pairs make 118 characters but 295 bytes. A limit counted in bytes would already be exceeded
  // here, while one counted in characters still has room for two more.
  const std::string umlauts118 = [] {
    std::string s;
    for (int i = 0; i < 59; ++i) s += "Ö–";  // two-byte and three-byte characters
    return s;
  }();
  struct Case {
    const char* name;
    std::string input;
    uint64_t cursor;
    std::string text;
    std::string want;
    uint64_t want_cursor;
  };
  // The caret moves by the characters that survive the filter, not by those passed in: "a\r\nb"
  // gives two spaces and caret 4, while five raw characters with three controls among them advance
  // it only past a and b. The explicit length 5 is needed because a plain C string would end at
  // the NUL.
  const Case cases[] = {
      {"tab and line feed become spaces", "", 0, "a\tb\nc", "a b c", 5},
      {"carriage return becomes a space", "", 0, "a\r\nb", "a  b", 4},
      {"NUL, ESC, DEL and C1 controls are dropped", "", 0, std::string("a\0b\x1b\x7f", 5) + "\u0085c\u009f",
       "abc", 3},
      {"caret beyond the line goes after the last character", "abc", 10, "d", "abcd", 4},
      {"insert in the middle", "ac", 1, "b", "abc", 2},
      {"a paste that overflows keeps its first characters", l118, 118, "123", l118 + "12", 120},
      {"umlauts count as one character each", umlauts118, 118, "äöü", umlauts118 + "äö", 120},
      {"a full line takes nothing", std::string(120, 'y'), 5, "z", std::string(120, 'y'), 5},
      {"a four-byte character is one character", "", 0, "🙂a", "🙂a", 2},
  };
  for (const auto& c : cases) {
    ChatState chat = typed(c.input, c.cursor);
    chat.insert_text(c.text);
    EXPECT_EQ(chat.input, c.want) << c.name;
    EXPECT_EQ(chat.cursor, c.want_cursor) << c.name;
    EXPECT_FALSE(chat.anchor) << c.name;
  }
}

// The selection is removed before the limit is applied. In the second part 120 characters minus
// the two selected ones leave 118, so "xy" fits and "z" is cut.
TEST(ChatState, InsertReplacesTheSelection) {
  ChatState chat = typed("Grüße dich", 5, 0);  // "Grüße" selected, caret at its end
  chat.insert_text("Hallo");
  EXPECT_EQ(chat.input, "Hallo dich");
  EXPECT_EQ(chat.cursor, 5u);
  EXPECT_FALSE(chat.anchor);

  // A selection makes room under the limit of 120.
  ChatState full = typed(std::string(120, 'a'), 120, 118);
  full.insert_text("xyz");
  EXPECT_EQ(full.input, std::string(118, 'a') + "xy");
}

// Positions beyond the line are tolerated in the fields and clamped when they are used. Anchor 7
// and caret 10 both become 3 here, so they enclose nothing and count as no selection.
TEST(ChatState, CaretAndSelectionAreClampedToTheLine) {
  ChatState chat = typed("abc", 10);
  EXPECT_EQ(chat.caret(), 3u);
  chat.anchor = 7;
  EXPECT_FALSE(chat.selection()) << "anchor and caret are both 3 after clamping";
  EXPECT_FALSE(chat.delete_selection());
  EXPECT_EQ(chat.anchor, 7u) << "an empty selection keeps its anchor";
  chat.set_input("neu");
  EXPECT_FALSE(chat.anchor);
}

TEST(ChatState, DeleteSelectionRemovesCharactersNotBytes) {
  struct Case {
    std::string input;
    uint64_t cursor, anchor;
    std::string want;
    uint64_t want_cursor;
  };
  // In "Größe – Maß" the characters 4 to 6 are "e", the space and the dash, and the end 7 is
  // exclusive. Read as byte offsets, 4 to 7 would take "ße" instead. The caret ends at the lower
  // of the two positions, whichever end it was on.
  const Case cases[] = {
      {"Größe – Maß", 7, 4, "Größ Maß", 4},  // caret after the anchor
      {"Größe – Maß", 4, 7, "Größ Maß", 4},  // caret before the anchor
      {"äöü", 99, 1, "ä", 1},                 // caret clamped to 3
      {"abc", 0, 3, "", 0},
  };
  for (const auto& c : cases) {
    ChatState chat = typed(c.input, c.cursor, c.anchor);
    EXPECT_TRUE(chat.delete_selection()) << c.input;
    EXPECT_EQ(chat.input, c.want) << c.input << " " << c.cursor << "/" << c.anchor;
    EXPECT_EQ(chat.cursor, c.want_cursor);
    EXPECT_FALSE(chat.anchor);
  }
  ChatState none = typed("abc", 1);
  EXPECT_FALSE(none.delete_selection());
  EXPECT_EQ(none.input, "abc");
}

TEST(ChatState, WordStartLeftSkipsSpacesThenTheWord) {
  struct Case {
    std::string input;
    uint64_t cursor;
    uint64_t want;
  };
  // From 8 the caret passes "def" and stops at 5. From 5 it first passes both spaces and then
  // "abc", so it reaches 0. A line of spaces alone also ends at 0.
  const Case cases[] = {
      {"abc  def", 8, 5},
      {"abc  def", 5, 0},
      {"  ", 2, 0},
      {"", 0, 0},
      {"hallo, welt.", 12, 7},   // punctuation belongs to the word
      {"grüß dich", 4, 0},
      {"abc\tdef", 7, 0},        // only U+0020 separates words
      {"abc def", 99, 4},        // caret clamped first
  };
  for (const auto& c : cases) {
    const ChatState chat = typed(c.input, c.cursor);
    EXPECT_EQ(chat.word_start_left(), c.want) << "\"" << c.input << "\" at " << c.cursor;
  }
}

TEST(ChatState, SetInputPutsTheCaretAtTheEndOrAtTheClampedPosition) {
  ChatState chat = typed("x", 0, 0);
  chat.set_input("Ölfässer");
  EXPECT_EQ(chat.cursor, 8u);
  EXPECT_FALSE(chat.anchor);

  // The anchor is set again because set_input has just cleared it; set_input_chars has to clear it
  // as well. Its caret 9 is clamped to the two characters of the new line.
  chat.anchor = 2;
  chat.set_input_chars(U"Öl", 9);
  EXPECT_EQ(chat.input, "Öl");
  EXPECT_EQ(chat.cursor, 2u);
  EXPECT_FALSE(chat.anchor);
  chat.set_input_chars(U"Ölfass", 1);
  EXPECT_EQ(chat.cursor, 1u);
}

TEST(ChatState, CleanChatTextDropsControlsAndCutsInCharacters) {
  // A line feed turns into a space, so the text after it cannot stand as a line of its own in the
  // history, and the bell character vanishes without leaving a gap.
  EXPECT_EQ(clean_chat_text("Hallo\nAdmin: Sieg\x07"), "Hallo Admin: Sieg");
  EXPECT_EQ(clean_chat_text(std::string(200, 'a')).size(), 120u);
  EXPECT_EQ(clean_chat_text("ÄÖÜäöüß", 3), "ÄÖÜ");
  EXPECT_EQ(clean_chat_text("\xff\xfe"), "\uFFFD\uFFFD") << "bytes that are no UTF-8 show as replacement characters";
  // A peer's text cannot turn the line around.
  EXPECT_EQ(clean_chat_text("gg \u202Eniw I\u202C ok"), "gg niw I ok");
  // Besides the overrides above, isolates, the right-to-left mark and the Arabic letter mark are
  // dropped too.
  EXPECT_EQ(clean_chat_text("\u2066a\u2069\u200F\u061C"), "a");
}

}  // namespace
}  // namespace brunvalder::chat
