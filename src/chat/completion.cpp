// Tab completion of the console line.
#include "chat/completion.h"

#include <span>

#include "chat/commands.h"
#include "util/utf8.h"

namespace brunvalder::chat {

namespace {

using Words = std::span<const std::string_view>;

// The words that may follow the pieces before the one being completed.
Words candidates_for(size_t k, const std::string& command) {
  // Both unit commands take the same words: a type as their first argument and a faction as their
  // third.
  const bool unit_command = command == "spawn" || command == "gegner";
  if (k == 0) return kCommandWords;
  if (k == 1) {
    if (command == "ki") return kKiWords;
    if (unit_command) return kTypeWords;
    if (command == "nebel") return kNebelWords;
    if (command == "forschung") return kForschungWords;
    return {};
  }
  // The second argument of a unit command has no candidates, so Tab does nothing there.
  if (k == 3 && unit_command) return kFactionWords;
  return {};
}

// Pieces of `s` between single spaces; two spaces give an empty piece.
std::vector<std::string> split_at_spaces(std::string_view s) {
  std::vector<std::string> pieces;
  size_t from = 0;
  while (true) {
    const size_t at = s.find(' ', from);
    if (at == std::string_view::npos) break;
    pieces.emplace_back(s.substr(from, at - from));
    from = at + 1;
  }
  // The remainder is added even when empty, so the result has at least one piece and a trailing
  // space starts a new word: "ki " gives "ki" and "".
  pieces.emplace_back(s.substr(from));
  return pieces;
}

// `words` must not be empty. Comparing decoded characters keeps the cut from landing inside a
// UTF-8 sequence.
std::u32string common_beginning(const std::vector<std::string>& words) {
  std::u32string common = utf8::decode(words.front());
  for (const auto& w : words) {
    const std::u32string chars = utf8::decode(w);
    size_t n = 0;
    while (n < common.size() && n < chars.size() && common[n] == chars[n]) ++n;
    common.resize(n);
  }
  return common;
}

// A completion within the line's limit, which typing and pasting keep too;
// one that would grow the line past it is not made.
bool fits(std::string_view line) { return utf8::length(line) <= kMaxInputChars; }

}  // namespace

void complete_chat_command(ChatState& chat, bool backwards) {
  if (chat.completions && !chat.completions->candidates.empty()) {
    Completion& cycle = *chat.completions;
    const uint64_t n = cycle.candidates.size();
    // Adding n before subtracting keeps the unsigned value from wrapping: index 0 of 3 goes back
    // to (0 + 3 - 1) % 3 = 2.
    const uint64_t next = backwards ? (cycle.index + n - 1) % n : (cycle.index + 1) % n;
    std::string line = cycle.prefix + cycle.candidates[next] + " ";
    if (!fits(line)) return;
    // The index moves only once the line fits, so a refused press leaves the cycle where it was.
    cycle.index = next;
    chat.set_input(std::move(line));
    return;
  }

  // An empty line counts as "/", so the empty first word matches every command.
  const std::string line = chat.input.empty() ? "/" : chat.input;
  if (line[0] != '/') return;
  const std::vector<std::string> pieces = split_at_spaces(std::string_view(line).substr(1));
  const size_t k = pieces.size() - 1;
  const std::string word = utf8::lower(pieces.back());
  const std::string command = utf8::lower(pieces.front());
  // Earlier pieces go back as typed, double spaces included; lower case serves only the lookup.
  std::string base = "/";
  for (size_t i = 0; i < k; ++i) base += pieces[i] + " ";

  std::vector<std::string> matches;
  for (auto candidate : candidates_for(k, command))
    if (candidate.starts_with(word)) matches.emplace_back(candidate);
  if (matches.empty()) return;
  std::string first = base + matches.front() + " ";
  if (matches.size() == 1) {
    if (fits(first)) chat.set_input(std::move(first));
    return;
  }

  const std::u32string common = common_beginning(matches);
  // Matches "abcd" and "abef" for a typed "a" give "ab", without a space since the word is
  // unfinished. A further press gains nothing here and goes on to the list.
  if (common.size() > utf8::length(word)) {
    std::string longer = base + utf8::encode(common);
    if (fits(longer)) chat.set_input(std::move(longer));
    return;
  }
  if (!fits(first)) return;
  std::string list;
  for (const auto& m : matches) list += (list.empty() ? "" : ", ") + m;
  chat.push_line("Möglich: " + list, kNoticeColour);
  chat.set_input(std::move(first));
  // Stored last because it moves `base` and `matches`, which the lines above still read. Index 0
  // is the match just inserted.
  chat.completions = Completion{std::move(base), std::move(matches), 0};
}

}  // namespace brunvalder::chat
