// The chat history: stamped with the chat clock, never more than 60 lines.
#include <gtest/gtest.h>

#include "chat/chat.h"

namespace brunvalder::chat {
namespace {

TEST(ChatState, KeepsTheNewestSixtyLinesStampedWithTheClock) {
  ChatState chat;
  const Colour white = Colour::srgba(0.95f, 0.95f, 0.95f);
  chat.push_str("vor dem ersten Bild", white);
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

}  // namespace
}  // namespace brunvalder::chat
