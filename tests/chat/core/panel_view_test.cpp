// The chat panel's contents: the last eight lines with their fade, and the
// typed line cut at the caret and the selection.
#include <gtest/gtest.h>

#include "chat/panel_view.h"

namespace brunvalder::chat {
namespace {

// The lines are pushed while the clock still stands at 0, and the clock is set afterwards, so its
// value is also the age of each line.
ChatState with_lines(size_t n, float clock = 0.0f) {
  ChatState chat;
  for (size_t i = 0; i < n; ++i) chat.push_line("Zeile " + std::to_string(i), kPeerColour);
  chat.clock = clock;
  return chat;
}

// An empty slot becomes "", so the result is as long as the view and shows where the gaps are.
std::vector<std::string> shown(const ChatPanelView& view) {
  std::vector<std::string> out;
  for (const auto& l : view.lines) out.push_back(l.line ? l.line->text : "");
  return out;
}

TEST(PanelView, ShowsTheLastEightLinesOldestAtTheTop) {
  EXPECT_EQ(shown(chat_panel_view(with_lines(3), false)),
            (std::vector<std::string>{"Zeile 0", "Zeile 1", "Zeile 2", "", "", "", "", ""}));
  // With 60 lines the first one shown is 60 - 8 = 52.
  EXPECT_EQ(shown(chat_panel_view(with_lines(60), false)),
            (std::vector<std::string>{"Zeile 52", "Zeile 53", "Zeile 54", "Zeile 55", "Zeile 56", "Zeile 57",
                                      "Zeile 58", "Zeile 59"}));
}

TEST(PanelView, ClosedLinesStayTenSecondsThenFadeOverTwo) {
  struct Case {
    float age;
    bool visible;
    float alpha;
  };
  // The alpha is (12 - age) / 2 between ten and twelve seconds: at 11.5 that gives 0.25. At
  // exactly 12 the line is gone rather than shown with alpha 0.
  const Case cases[] = {{0.0f, true, 1.0f},  {10.0f, true, 1.0f}, {11.0f, true, 0.5f},
                        {11.5f, true, 0.25f}, {12.0f, false, 0}, {300.0f, false, 0}};
  for (const auto& c : cases) {
    ChatState chat;
    chat.push_line("alt", kNoticeColour);  // stamped at 0
    chat.clock = c.age;
    const ChatPanelView view = chat_panel_view(chat, false);
    EXPECT_EQ(view.lines[0].line != nullptr, c.visible) << c.age;
    if (!c.visible) continue;
    Colour faded = kNoticeColour;
    faded.a = c.alpha;
    EXPECT_EQ(view.lines[0].colour, faded) << c.age;
  }
}

TEST(PanelView, AnOpenLineShowsEveryRecentLineOpaque) {
  // Ten lines fill the eight slots, and an age of 500 seconds is far past the fade, so nothing but
  // the open line can bring them back.
  ChatState chat = with_lines(10, 500.0f);
  chat.open = true;
  const ChatPanelView open = chat_panel_view(chat, false);
  for (const auto& l : open.lines) {
    ASSERT_TRUE(l.line);
    EXPECT_EQ(l.colour.a, 1.0f);
  }
  EXPECT_TRUE(open.box_shown);
  chat.open = false;
  const ChatPanelView closed = chat_panel_view(chat, false);
  for (const auto& l : closed.lines) EXPECT_FALSE(l.line);
  EXPECT_FALSE(closed.box_shown);
}

TEST(PanelView, TheMenuShowsNothing) {
  // These lines are fresh and the chat is open, so without the menu both the lines and the box
  // would show.
  ChatState chat = with_lines(3);
  chat.open = true;
  const ChatPanelView view = chat_panel_view(chat, true);
  for (const auto& l : view.lines) EXPECT_FALSE(l.line);
  EXPECT_FALSE(view.box_shown);
}

TEST(PanelView, TheCaretBlinksWithThePeriodOfHalfASecond) {
  struct Case {
    float clock;
    const char* caret;
  };
  // The bar stands for the first 0.3 seconds of each half second: 0.85 is 0.35 into its period and
  // blank, 1000.05 is 0.05 into its period and visible.
  const Case cases[] = {{0.0f, "|"},   {0.29f, "|"}, {0.3f, " "},   {0.49f, " "},
                        {0.5f, "|"},   {0.75f, "|"}, {0.85f, " "},  {1000.05f, "|"}};
  for (const auto& c : cases) EXPECT_EQ(caret_text(c.clock), c.caret) << c.clock;
}

TEST(PanelView, TheTypedLineIsCutAtTheCaretAndTheSelection) {
  struct Case {
    const char* name;
    std::string input;
    uint64_t cursor;
    std::optional<uint64_t> anchor;
    // Text before the selection, the selected text, and the text after it. The bar ends the first
    // piece or begins the third, depending on which end of the selection the caret is at.
    std::array<std::string, 3> pieces;
  };
  const Case cases[] = {
      {"empty line", "", 0, std::nullopt, {"|", "", ""}},
      {"caret inside", "Grüße", 3, std::nullopt, {"Grü|", "", "ße"}},
      {"caret beyond the end", "ab", 9, std::nullopt, {"ab|", "", ""}},
      {"all selected, caret at the end", "abc", 3, 0, {"", "abc", "|"}},
      {"caret at the selection's start", "abcdef", 1, 4, {"a|", "bcd", "ef"}},
      {"caret at the selection's end", "Öl – Gold", 4, 1, {"Ö", "l –", "| Gold"}},
      {"anchor on the caret is no selection", "abc", 2, 2, {"ab|", "", "c"}},
  };
  for (const auto& c : cases) {
    // The clock stays at 0, where the caret is in its visible phase, so the bar can be expected in
    // each row.
    ChatState chat;
    chat.input = c.input;
    chat.cursor = c.cursor;
    chat.anchor = c.anchor;
    EXPECT_EQ(chat_panel_view(chat, false).pieces, c.pieces) << c.name;
  }
}

}  // namespace
}  // namespace brunvalder::chat
