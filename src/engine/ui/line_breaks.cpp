// The break opportunities of wrapped text and their ranks.
#include "engine/ui/line_breaks.h"

#include "util/utf8.h"

namespace brunvalder::engine::ui::detail {

namespace {

// Longest parenthesis, its brackets included, that is kept on one line.
constexpr size_t kShortParenthesis = 24;

bool is_separator_dot(char32_t c) { return c == 0x00B7 || c == 0x2022; }
// Characters after which a line may break inside a word.
bool is_break_after(char32_t c) { return c == U'-' || c == 0x2013 || c == 0x2014 || c == U'/'; }
bool is_closing_punctuation(char32_t c) {
  switch (c) {
    case U'.': case U',': case U';': case U':': case U'!': case U'?': case U')': case U']': case U'"':
    case 0x201C: case 0x201D: case 0x2019:
      return true;
    default: return false;
  }
}
// What may follow a number as its unit: a word, "%", "‰", "°", "▲", "€".
bool starts_unit(char32_t c) {
  return utf8::is_letter(c) || c == U'%' || c == 0x2030 || c == 0x00B0 || c == 0x25B2 || c == 0x20AC;
}

struct Scan {
  std::u32string_view t;

  bool ends_word(size_t i) const { return i >= t.size() || t[i] == U'\n' || is_break_space(t[i]); }
  size_t word_end(size_t b) const {
    while (!ends_word(b)) ++b;
    return b;
  }
  size_t word_start(size_t a) const {
    while (a > 0 && t[a - 1] != U'\n' && !is_break_space(t[a - 1])) --a;
    return a;
  }
  // The word [b, e) without its closing punctuation.
  size_t core_end(size_t b, size_t e) const {
    while (e > b + 1 && is_closing_punctuation(t[e - 1])) --e;
    return e;
  }
  bool lone(size_t b, size_t e, char32_t c) const { return core_end(b, e) == b + 1 && t[b] == c; }
  bool roman(size_t b, size_t e) const {
    const size_t ce = core_end(b, e);
    if (ce - b > 4) return false;
    for (size_t i = b; i < ce; ++i)
      if (t[i] != U'I' && t[i] != U'V' && t[i] != U'X') return false;
    return true;
  }
};

// Marks the positions inside short parentheses.
std::vector<bool> short_parentheses(std::u32string_view t) {
  std::vector<bool> inside(t.size(), false);
  for (size_t i = 0; i < t.size(); ++i) {
    if (t[i] != U'(') continue;
    int depth = 0;
    for (size_t k = i; k < t.size() && k - i < kShortParenthesis && t[k] != U'\n'; ++k) {
      if (t[k] == U'(') ++depth;
      if (t[k] == U')' && --depth == 0) {
        for (size_t m = i; m <= k; ++m) inside[m] = true;
        break;
      }
    }
  }
  return inside;
}

}  // namespace

bool is_break_space(char32_t c) { return c == U' ' || c == U'\t' || c == 0x3000 || (c >= 0x2000 && c <= 0x200A); }

std::vector<BreakOpportunity> break_opportunities(std::u32string_view t) {
  std::vector<BreakOpportunity> out;
  const Scan s{t};
  const std::vector<bool> in_parenthesis = short_parentheses(t);
  const size_t n = t.size();
  for (size_t i = 0; i < n; ++i) {
    const char32_t c = t[i];
    if (is_break_after(c)) {
      // Inside a word only, and never next to a digit.
      if (i == 0 || s.ends_word(i - 1) || s.ends_word(i + 1)) continue;
      if (utf8::is_digit(t[i - 1]) || utf8::is_digit(t[i + 1])) continue;
      out.push_back({i + 1, i + 1, BreakRank::Normal});
      continue;
    }
    if (!is_break_space(c) || (i > 0 && is_break_space(t[i - 1]))) continue;
    // A run of spaces [a, b) between two words.
    const size_t a = i;
    size_t b = a;
    while (b < n && is_break_space(t[b])) ++b;
    if (a == 0 || t[a - 1] == U'\n' || b >= n || t[b] == U'\n') continue;
    // The spaces after a lone separator belong to the break before it.
    if (is_separator_dot(t[a - 1]) && (a == 1 || s.ends_word(a - 2))) continue;
    if (is_separator_dot(t[b]) && s.ends_word(b + 1)) {
      size_t next = b + 1;
      while (next < n && is_break_space(t[next])) ++next;
      if (next < n && t[next] != U'\n') out.push_back({a, next, BreakRank::Between});
      continue;
    }
    if (b - a >= 2) {
      out.push_back({a, b, BreakRank::Between});
      continue;
    }
    const size_t before = s.word_start(a), after_end = s.word_end(b);
    if (s.lone(before, a, U'/') || s.lone(b, after_end, U'/')) continue;
    const bool number_and_unit = utf8::is_digit(t[a - 1]) && starts_unit(t[b]);
    const bool numeral = utf8::is_letter(t[a - 1]) && s.roman(b, after_end);
    const bool glued = number_and_unit || numeral || in_parenthesis[a];
    out.push_back({a, b, glued ? BreakRank::LastResort : BreakRank::Normal});
  }
  return out;
}

}  // namespace brunvalder::engine::ui::detail
