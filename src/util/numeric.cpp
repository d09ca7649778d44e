// Locale-free number text.
#include "util/numeric.h"

#include <charconv>
#include <cstdio>

namespace brunvalder {

// Turns numbers into text and back: the shortest forms come from std::to_chars, and the parsers
// share one template that accepts a text only when std::from_chars consumes all of it.
std::string float_text(float v) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

std::string double_text(double v) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

std::string fixed_text(double v, int decimals) {
  char buf[512];
  int n = std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  if (n < 0) return {};
  // n is the full length without the terminator, so the second pass needs n + 1 bytes and the
  // resize drops the NUL again.
  if (static_cast<size_t>(n) >= sizeof buf) {
    std::string big(static_cast<size_t>(n) + 1, '\0');
    std::snprintf(big.data(), big.size(), "%.*f", decimals, v);
    big.resize(static_cast<size_t>(n));
    return big;
  }
  return std::string(buf, static_cast<size_t>(n));
}

template <class T>
static std::optional<T> parse_whole(std::string_view s) {
  if (s.empty()) return std::nullopt;
  T v{};
  auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  // from_chars stops at the first character it cannot use: "12x" yields 12 but leaves r.ptr at the
  // x, so the text is refused.
  if (r.ec != std::errc() || r.ptr != s.data() + s.size()) return std::nullopt;
  return v;
}

std::optional<double> parse_double(std::string_view s) { return parse_whole<double>(s); }
std::optional<float> parse_float(std::string_view s) { return parse_whole<float>(s); }
std::optional<int64_t> parse_i64(std::string_view s) { return parse_whole<int64_t>(s); }
std::optional<uint64_t> parse_u64(std::string_view s) { return parse_whole<uint64_t>(s); }

template <class T>
static std::optional<T> parse_plus(std::string_view s) {
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  if (s.empty()) return std::nullopt;
  // Only one sign was removed above, so "+7" gives 7 while "++7" fails here.
  for (char c : s)
    if (c < '0' || c > '9') return std::nullopt;
  return parse_whole<T>(s);
}

std::optional<uint32_t> parse_plus_u32(std::string_view s) { return parse_plus<uint32_t>(s); }
std::optional<uint64_t> parse_plus_u64(std::string_view s) { return parse_plus<uint64_t>(s); }

}  // namespace brunvalder
