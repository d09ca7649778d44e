// The in-match chat: the typed line with its caret and selection, the history
// the chat panel shows, the sent lines for recall, the Tab-completion cycle
// and the clock that stamps each line.
//
// Every system that edits the typed line goes through the operations below;
// positions are character indices (Unicode scalar values), never bytes.
//
// Other systems learn from `open` that the line takes the keyboard: while it
// is set, the in-match input does nothing and the camera takes no keyboard,
// wheel or screen-edge control.
//
// Headless: the chat systems and the panel live in chat/systems.h.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace brunvalder::chat {

// A line colour: sRGB-encoded components with straight alpha.
struct Colour {
  float r = 0.0f, g = 0.0f, b = 0.0f, a = 1.0f;

  static constexpr Colour srgba(float r, float g, float b, float a = 1.0f) { return {r, g, b, a}; }
  friend constexpr bool operator==(const Colour&, const Colour&) = default;
};

// The four colours every chat line is made with.
inline constexpr Colour kTextColour = Colour::srgba(0.95f, 0.95f, 0.95f);    // own lines, command echo
inline constexpr Colour kNoticeColour = Colour::srgba(1.0f, 0.85f, 0.45f);   // replies, hints, host notices
inline constexpr Colour kPeerColour = Colour::srgba(0.55f, 0.85f, 1.0f);     // chat of other players
inline constexpr Colour kErrorColour = Colour::srgba(1.0f, 0.45f, 0.40f);    // refusals and errors

inline constexpr size_t kMaxChatLines = 60;
inline constexpr size_t kMaxInputChars = 120;

struct ChatLine {
  std::string text;
  Colour colour;
  float time = 0.0f;  // the chat clock when the line was added
};

// An active Tab-completion cycle.
struct Completion {
  std::string prefix;  // the line up to its last space; a candidate and " " follow
  std::vector<std::string> candidates;
  uint64_t index = 0;  // the candidate now in the line
};

// One resource for the whole run; nothing resets it between matches.
struct ChatState {
  std::optional<uint64_t> anchor;     // other end of a selection, in characters
  std::optional<uint64_t> recall;     // index into `sent` of the recalled line
  std::string input;                  // the line being typed (UTF-8)
  std::deque<ChatLine> lines;         // history, oldest first, at most 60
  std::vector<std::string> sent;      // submitted lines, oldest first
  std::string draft;                  // the input as it was when recall began
  std::optional<Completion> completions;
  uint64_t cursor = 0;                // caret, in characters; may exceed the line (see caret())
  float clock = 0.0f;                 // application seconds, copied in every frame
  bool open = false;                  // the input line is open and takes the keyboard

  // Appends a line stamped with `clock`; the oldest goes when 60 were held.
  void push_line(std::string text, Colour colour);
  void push_str(std::string_view text, Colour colour) { push_line(std::string(text), colour); }

  // The caret clamped to the number of characters of `input`.
  uint64_t caret() const;
  // The selection [first, second) when `anchor` is set and differs from the
  // caret after both are clamped.
  std::optional<std::pair<uint64_t, uint64_t>> selection() const;

  // Deletes the selected characters; true when something was deleted. An
  // anchor equal to the caret stays as it is.
  bool delete_selection();
  // Inserts typed or pasted text at the caret, replacing a selection: tab and
  // line breaks become spaces, other control characters are dropped, and
  // characters beyond the 120th of the line are skipped.
  void insert_text(std::string_view text);
  // Replaces the line; the caret goes to its end, the selection is cleared.
  void set_input(std::string text);
  // Replaces the line with these characters; the caret goes to `position`
  // (clamped), the selection is cleared.
  void set_input_chars(const std::u32string& chars, uint64_t position);
  // Where the word before the caret begins; only U+0020 separates words.
  uint64_t word_start_left() const;
};

// The characters a chat line may hold: tab and line breaks become spaces,
// other C0 and C1 control characters are dropped.
std::optional<char32_t> chat_char(char32_t c);

// Direction marks, embeddings, overrides and isolates: in a text from someone
// else they would turn the rest of a line, or the line after it, around.
bool is_bidi_control(char32_t c);

// `text` from a peer or a server as one line: characters filtered as above,
// bidirectional formatting characters dropped, at most `max_chars`.
std::string clean_chat_text(std::string_view text, size_t max_chars = kMaxInputChars);

}  // namespace brunvalder::chat
