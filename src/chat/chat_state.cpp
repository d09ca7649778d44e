// The chat history and the editing operations on the typed line.
#include <algorithm>

#include "chat/chat.h"
#include "util/utf8.h"

namespace brunvalder::chat {

namespace {

// Counts the bytes that do not continue a UTF-8 sequence (10xxxxxx), so valid text is counted in
// characters without decoding: "öl" is three bytes and gives 2.
uint64_t char_count(std::string_view s) {
  uint64_t n = 0;
  for (unsigned char b : s) n += (b & 0xC0) != 0x80;
  return n;
}

}  // namespace

bool is_bidi_control(char32_t c) {
  return c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

std::optional<char32_t> chat_char(char32_t c) {
  if (c == U'\t' || c == U'\n' || c == U'\r') return U' ';
  if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) return std::nullopt;
  return c;
}

std::string clean_chat_text(std::string_view text, size_t max_chars) {
  std::string out;
  size_t n = 0;
  for (char32_t c : utf8::decode(text)) {
    // Only kept characters count toward the limit; dropped control and direction characters use up
    // none of it.
    if (n >= max_chars) break;
    if (is_bidi_control(c)) continue;
    if (const auto k = chat_char(c)) {
      utf8::append(out, *k);
      ++n;
    }
  }
  return out;
}

void ChatState::push_line(std::string text, Colour colour) {
  // Taken before the append: a history of 60 grows to 61 for a moment and then loses its front
  // line.
  const bool full = lines.size() >= kMaxChatLines;
  lines.push_back(ChatLine{std::move(text), colour, clock});
  if (full) lines.pop_front();
}

uint64_t ChatState::caret() const { return std::min(cursor, char_count(input)); }

std::optional<std::pair<uint64_t, uint64_t>> ChatState::selection() const {
  if (!anchor) return std::nullopt;
  const uint64_t a = std::min(*anchor, char_count(input));
  const uint64_t c = caret();
  if (a == c) return std::nullopt;
  return std::pair{std::min(a, c), std::max(a, c)};
}

bool ChatState::delete_selection() {
  const auto sel = selection();
  if (!sel) return false;
  std::u32string chars = utf8::decode(input);
  // selection() has clamped both ends to the line, so this position is in range even when the
  // anchor or caret was stale.
  chars.erase(sel->first, sel->second - sel->first);
  input = utf8::encode(chars);
  cursor = std::min<uint64_t>(sel->first, chars.size());
  anchor.reset();
  return true;
}

void ChatState::insert_text(std::string_view text) {
  // The selection goes first and so makes room under the limit: a full line of 120 with 10
  // selected takes 10 new characters.
  delete_selection();
  std::u32string chars = utf8::decode(input);
  uint64_t j = std::min<uint64_t>(cursor, chars.size());
  for (char32_t c : utf8::decode(text)) {
    const auto k = chat_char(c);
    if (!k || chars.size() >= kMaxInputChars) continue;
    chars.insert(chars.begin() + static_cast<std::ptrdiff_t>(j), *k);
    ++j;
  }
  input = utf8::encode(chars);
  cursor = std::min<uint64_t>(j, chars.size());
  // delete_selection() keeps an anchor that equals the caret. Left set, it would select the text
  // just typed once the caret has moved on.
  anchor.reset();
}

void ChatState::set_input(std::string text) {
  input = std::move(text);
  cursor = char_count(input);
  anchor.reset();
}

void ChatState::set_input_chars(const std::u32string& chars, uint64_t position) {
  input = utf8::encode(chars);
  cursor = std::min<uint64_t>(position, chars.size());
  anchor.reset();
}

uint64_t ChatState::word_start_left() const {
  const std::u32string chars = utf8::decode(input);
  // Spaces before the caret are passed first, then the word: in "foo bar  " with the caret at 9,
  // the first loop stops at 7 and the second at 4.
  uint64_t p = std::min<uint64_t>(cursor, chars.size());
  while (p > 0 && chars[p - 1] == U' ') --p;
  while (p > 0 && chars[p - 1] != U' ') --p;
  return p;
}

}  // namespace brunvalder::chat
