// The in-match chat: the typed line with its caret and selection, the history
// the chat panel shows, the sent lines for recall, the Tab-completion cycle
// and the clock that stamps each line. The chat systems build on this record.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/color.h"

namespace brunvalder::chat {

using Colour = engine::ui::Color;

inline constexpr size_t kMaxChatLines = 60;

struct ChatLine {
  std::string text;
  Colour colour;
  float time = 0.0f;  // the chat clock when the line was added
};

// An active Tab-completion cycle.
struct Completion {
  std::string prefix;
  std::vector<std::string> candidates;
  uint64_t index = 0;
};

struct ChatState {
  std::optional<uint64_t> anchor;     // other end of a selection, in characters
  std::optional<uint64_t> recall;     // index into `sent` of the recalled line
  std::string input;                  // the line being typed (UTF-8)
  std::deque<ChatLine> lines;         // history, oldest first, at most 60
  std::vector<std::string> sent;      // submitted lines, oldest first
  std::string draft;                  // the input as it was when recall began
  std::optional<Completion> completions;
  uint64_t cursor = 0;                // caret, in characters (not bytes)
  float clock = 0.0f;                 // application seconds, copied in every frame
  bool open = false;                  // the input line is open

  // Appends a line stamped with `clock`; the oldest goes when 60 were held.
  void push_line(std::string text, Colour colour);
  void push_str(std::string_view text, Colour colour) { push_line(std::string(text), colour); }
};

}  // namespace brunvalder::chat
