// UTF-8 decoding and the letter tables.
#include "util/utf8.h"

#include <algorithm>
#include <array>

namespace brunvalder::utf8 {

namespace {

// Decodes one sequence; returns false on malformed input.
bool decode_one(std::string_view s, size_t i, char32_t& cp, size_t& len) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  if (b0 < 0x80) {
    cp = b0;
    len = 1;
    return true;
  }
  size_t n;
  // The smallest code point that needs n bytes; a smaller result is an overlong form, such as C0
  // 80 for U+0000.
  char32_t min;
  if ((b0 & 0xE0) == 0xC0) {
    n = 2;
    cp = b0 & 0x1F;
    min = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    n = 3;
    cp = b0 & 0x0F;
    min = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    n = 4;
    cp = b0 & 0x07;
    min = 0x10000;
  } else {
    return false;
  }
  // A sequence cut off by the end of the text is malformed; this must be known before the loop
  // reads s[i + k].
  if (i + n > s.size()) return false;
  for (size_t k = 1; k < n; ++k) {
    const auto b = static_cast<unsigned char>(s[i + k]);
    if ((b & 0xC0) != 0x80) return false;
    // Each continuation byte adds six bits: E2 82 AC gives 0x2, then 0x82, then 0x20AC.
    cp = (cp << 6) | (b & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
  // len is set only on success, while cp may hold a partial value after a failure, so neither may
  // be used after false.
  len = n;
  return true;
}

struct Range {
  char32_t lo, hi;
};

// Letter blocks (coarse but table-driven; punctuation inside Latin-1 excluded).
constexpr std::array kLetters = {
    Range{U'A', U'Z'},       Range{U'a', U'z'},       Range{0x00AA, 0x00AA},
    Range{0x00B5, 0x00B5},   Range{0x00BA, 0x00BA},   Range{0x00C0, 0x00D6},
    Range{0x00D8, 0x00F6},   Range{0x00F8, 0x02AF},   Range{0x0370, 0x0373},
    Range{0x0376, 0x0377},   Range{0x037B, 0x037D},   Range{0x0386, 0x0386},
    Range{0x0388, 0x03FF},   Range{0x0400, 0x0481},   Range{0x048A, 0x052F},
    Range{0x0531, 0x0556},   Range{0x0561, 0x0587},   Range{0x05D0, 0x05EA},
    Range{0x0620, 0x064A},   Range{0x0671, 0x06D3},   Range{0x0900, 0x0DFF},
    Range{0x0E01, 0x0E30},   Range{0x10A0, 0x10FF},   Range{0x1100, 0x11FF},
    Range{0x1E00, 0x1FFF},   Range{0x3041, 0x3096},   Range{0x30A1, 0x30FA},
    Range{0x3400, 0x4DBF},   Range{0x4E00, 0x9FFF},   Range{0xAC00, 0xD7A3},
    Range{0xF900, 0xFAFF},   Range{0x20000, 0x2FA1F},
};

constexpr std::array kDigits = {
    Range{U'0', U'9'},     Range{0x0660, 0x0669}, Range{0x06F0, 0x06F9},
    Range{0x0966, 0x096F}, Range{0xFF10, 0xFF19},
};

// Scans linearly with both ends inclusive, so the order of the table does not matter.
template <size_t N>
bool in(const std::array<Range, N>& t, char32_t c) {
  for (const auto& r : t)
    if (c >= r.lo && c <= r.hi) return true;
  return false;
}

}  // namespace

bool valid(std::string_view s) {
  size_t i = 0;
  while (i < s.size()) {
    char32_t cp;
    size_t len;
    if (!decode_one(s, i, cp, len)) return false;
    i += len;
  }
  return true;
}

char32_t next(std::string_view s, size_t& i) {
  char32_t cp;
  size_t len;
  if (!decode_one(s, i, cp, len)) {
    // One byte, not the length the lead byte promised, so decoding resumes at the next possible
    // start: E2 41 gives U+FFFD and then 'A'.
    ++i;
    return 0xFFFD;
  }
  i += len;
  return cp;
}

std::u32string decode(std::string_view s) {
  std::u32string out;
  size_t i = 0;
  while (i < s.size()) out.push_back(next(s, i));
  return out;
}

// Expects a valid code point, since surrogates and values above U+10FFFF are not checked here.
// U+00E4 becomes C3 A4: 0xE4 >> 6 is 3, and the low six bits are 0x24.
void append(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

std::string encode(std::u32string_view s) {
  std::string out;
  for (char32_t c : s) append(out, c);
  return out;
}

size_t length(std::string_view s) {
  size_t i = 0, n = 0;
  while (i < s.size()) {
    next(s, i);
    ++n;
  }
  return n;
}

// Cuts at a byte offset reached by whole steps of next(), so no sequence is split. A malformed
// byte counts as one and is copied unchanged; a shorter text comes back whole.
std::string prefix(std::string_view s, size_t n) {
  size_t i = 0;
  while (i < s.size() && n > 0) {
    next(s, i);
    --n;
  }
  return std::string(s.substr(0, i));
}

bool is_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
         c == 0x205F || c == 0x3000;
}

bool is_letter(char32_t c) { return in(kLetters, c); }
bool is_digit(char32_t c) { return in(kDigits, c); }

char32_t to_lower(char32_t c) {
  if (c >= U'A' && c <= U'Z') return c + 32;
  if (c < 0x80) return c;
  // 0xD7 is the multiplication sign in the middle of the capitals and has no case.
  if ((c >= 0xC0 && c <= 0xDE) && c != 0xD7) return c + 32;
  if (c >= 0x100 && c <= 0x17F) {
    // Latin Extended-A alternates upper/lower, with a shifted run in 0x139..0x148
    // and 0x179..0x17E.
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return (c & 1) ? c + 1 : c;
    if (c == 0x178) return 0xFF;
    if (c == 0x130 || c == 0x138 || c == 0x149 || c == 0x17F) return c == 0x130 ? U'i' : c;
    // Outside the shifted runs the capital is the even one (0x100 gives 0x101); inside them it is
    // the odd one (0x139 gives 0x13A).
    return (c & 1) ? c : c + 1;
  }
  if (c == 0x1E9E) return 0xDF;  // capital sharp s
  // 0x3A2 is an unassigned gap; adding 32 would turn it into the final sigma.
  if (c >= 0x391 && c <= 0x3AB && c != 0x3A2) return c + 32;
  if (c >= 0x410 && c <= 0x42F) return c + 32;
  // This row lies 80 below its small letters: 0x401 gives 0x451.
  if (c >= 0x400 && c <= 0x40F) return c + 80;
  return c;
}

// Mirrors to_lower but is not its exact inverse: to_lower turns 0x1E9E into 0xDF, while 0xDF and
// the final sigma 0x3C2 come back from here unchanged.
char32_t to_upper(char32_t c) {
  if (c >= U'a' && c <= U'z') return c - 32;
  if (c < 0x80) return c;
  if ((c >= 0xE0 && c <= 0xFE) && c != 0xF7) return c - 32;
  if (c == 0xFF) return 0x178;
  if (c >= 0x100 && c <= 0x17F) {
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return (c & 1) ? c : c - 1;
    if (c == 0x131 || c == 0x138 || c == 0x149 || c == 0x17F) return c == 0x131 ? U'I' : c;
    return (c & 1) ? c - 1 : c;
  }
  if (c >= 0x3B1 && c <= 0x3CB && c != 0x3C2) return c - 32;
  if (c >= 0x430 && c <= 0x44F) return c - 32;
  if (c >= 0x450 && c <= 0x45F) return c - 80;
  return c;
}

std::string lower(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    size_t start = i;
    char32_t cp;
    size_t len;
    if (!decode_one(s, i, cp, len)) {
      out.push_back(s[i]);  // keep bytes that are not UTF-8 as they are
      ++i;
      continue;
    }
    i = start + len;
    append(out, to_lower(cp));
  }
  return out;
}

std::string_view trim(std::string_view s) {
  size_t b = 0;
  while (b < s.size()) {
    size_t i = b;
    char32_t cp;
    size_t len;
    // A malformed byte is not white space, so it ends the trimming on this side.
    if (!decode_one(s, i, cp, len) || !is_space(cp)) break;
    b += len;
  }
  size_t e = s.size();
  while (e > b) {
    // step back to the start of the last code point
    size_t st = e - 1;
    while (st > b && (static_cast<unsigned char>(s[st]) & 0xC0) == 0x80) --st;
    char32_t cp;
    size_t len;
    // The sequence must end exactly at e. For a text ending in 20 80, the step back lands on the
    // space, which decodes with length 1; the stray 80 is left over and stops the trim.
    if (!decode_one(s, st, cp, len) || st + len != e || !is_space(cp)) break;
    e = st;
  }
  return s.substr(b, e - b);
}

}  // namespace brunvalder::utf8
