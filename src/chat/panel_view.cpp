// The chat panel's contents.
#include "chat/panel_view.h"

#include <algorithm>
#include <cmath>

#include "util/utf8.h"

namespace brunvalder::chat {

// Doubling the clock makes one blink per unit of t: at 10.2 s the fraction of 20.4 is 0.4 and
// shows the bar, at 10.35 s that of 20.7 is 0.7 and shows the space.
std::string_view caret_text(float clock) {
  const float t = 2.0f * clock;
  return t - std::trunc(t) < 0.6f ? "|" : " ";
}

ChatPanelView chat_panel_view(const ChatState& chat, bool in_menu) {
  ChatPanelView view;
  const size_t shown = std::min(kPanelLines, chat.lines.size());
  const size_t first = chat.lines.size() - shown;
  for (size_t s = 0; s < shown && !in_menu; ++s) {
    const ChatLine& line = chat.lines[first + s];
    const float age = chat.clock - line.time;
    if (!chat.open && !(age < kLineGoneAt)) continue;
    // At age 11 the alpha is 0.5; the clamp holds younger lines at 1.
    const float alpha = chat.open ? 1.0f : std::clamp(1.0f - 0.5f * (age - kLineOpaqueFor), 0.0f, 1.0f);
    view.lines[s] = {&line, line.colour};
    view.lines[s].colour.a = alpha;
  }

  const std::u32string c = utf8::decode(chat.input);
  const std::string_view caret = caret_text(chat.clock);
  auto part = [&c](uint64_t from, uint64_t to) { return utf8::encode(std::u32string_view(c).substr(from, to - from)); };
  const uint64_t n = c.size();
  // A cursor past the end would make `substr` throw.
  const uint64_t p = std::min<uint64_t>(chat.cursor, n);
  if (const auto sel = chat.selection()) {
    const auto [s, e] = *sel;
    view.pieces[0] = part(0, s);
    view.pieces[1] = part(s, e);
    view.pieces[2] = part(e, n);
    // The caret sits at the edge of the selection where the cursor is.
    if (p == s)
      view.pieces[0] += caret;
    else
      view.pieces[2].insert(0, caret);
  } else {
    view.pieces[0] = part(0, p) + std::string(caret);
    view.pieces[2] = part(p, n);
  }
  view.box_shown = chat.open && !in_menu;
  return view;
}

}  // namespace brunvalder::chat
