// What the chat panel shows, as a pure function of the chat state: which of
// the last eight history lines are visible and how far they have faded, and
// the typed line cut into the text before the caret or selection, the
// selection and the text after, with the blinking caret. Headless.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "chat/chat.h"

namespace brunvalder::chat {

inline constexpr size_t kPanelLines = 8;
inline constexpr float kLineOpaqueFor = 10.0f;  // seconds a closed line stays fully visible
inline constexpr float kLineGoneAt = 12.0f;     // ... and when it has faded out

struct PanelLine {
  const ChatLine* line = nullptr;  // none: the slot is empty
  Colour colour;                   // the line's colour with its fade as alpha
};

struct ChatPanelView {
  std::array<PanelLine, kPanelLines> lines;  // slot 0 is the top line
  std::array<std::string, 3> pieces;         // before, selected, after (the caret in 0 or 2)
  bool box_shown = false;
};

// "|" for 0.3 s of every 0.5 s of the chat clock, else a space.
std::string_view caret_text(float clock);

ChatPanelView chat_panel_view(const ChatState& chat, bool in_menu);

}  // namespace brunvalder::chat
