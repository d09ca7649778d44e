// Small UTF-8 and letter helpers: validity, decoding, the lower-casing, white
// space and letter tests the game's texts need (German letters included).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace brunvalder::utf8 {

// The byte-order mark some editors put at the start of a UTF-8 text.
inline constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// True when the bytes are well-formed UTF-8 (no overlongs, no surrogates, <= U+10FFFF).
bool valid(std::string_view s);

// Decodes the code point at s[i] and advances i. Invalid bytes decode as U+FFFD
// and advance by one byte.
char32_t next(std::string_view s, size_t& i);

// Code points of the text (invalid bytes as U+FFFD).
std::u32string decode(std::string_view s);

void append(std::string& out, char32_t c);
std::string encode(std::u32string_view s);

// Number of code points.
size_t length(std::string_view s);

// First n code points.
std::string prefix(std::string_view s, size_t n);

// Unicode white space (the set Unicode calls White_Space).
bool is_space(char32_t c);
// Letters of the scripts the game can show (Latin with its extensions, Greek,
// Cyrillic, Armenian, Hebrew, Arabic, the Indic and East Asian blocks, ...).
bool is_letter(char32_t c);
// Decimal digits of ASCII and the other common digit blocks.
bool is_digit(char32_t c);
inline bool is_alnum(char32_t c) { return is_letter(c) || is_digit(c); }

// Simple lower case: ASCII, Latin-1, Latin Extended-A, Greek and Cyrillic
// (Ä->ä, Ö->ö, Ü->ü, ẞ->ß). Other code points are returned unchanged.
char32_t to_lower(char32_t c);
char32_t to_upper(char32_t c);
std::string lower(std::string_view s);

// Strips Unicode white space at both ends.
std::string_view trim(std::string_view s);

}  // namespace brunvalder::utf8
