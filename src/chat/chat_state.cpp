// The chat history.
#include "chat/chat.h"

namespace brunvalder::chat {

void ChatState::push_line(std::string text, Colour colour) {
  const bool full = lines.size() >= kMaxChatLines;
  lines.push_back(ChatLine{std::move(text), colour, clock});
  if (full) lines.pop_front();
}

}  // namespace brunvalder::chat
