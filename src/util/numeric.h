// Number helpers shared by the whole game: checked float->integer conversion,
// rounding as the game tables use it, and locale-free number text.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

namespace brunvalder {

// Float -> integer "converted with saturation": NaN gives 0, values beyond the
// target range give its minimum or maximum, everything else truncates toward zero.
template <class Int, class Float>
constexpr Int sat_cast(Float v) {
  static_assert(std::is_integral_v<Int> && std::is_floating_point_v<Float>);
  if (v != v) return 0;
  using L = std::numeric_limits<Int>;
  // Compare in long double so 2^63 and friends are exact.
  const long double t = std::trunc(static_cast<long double>(v));
  if (t <= static_cast<long double>(L::min())) return L::min();
  if (t >= static_cast<long double>(L::max())) return L::max();
  return static_cast<Int>(t);
}

// Round half away from zero on a 32-bit float (what the tables call "round").
inline float round_away(float v) { return std::round(v); }

// Shortest text that reads back as the same float ("1", "0.1", "-0", "1e+20").
std::string float_text(float v);
// Shortest text for a double.
std::string double_text(double v);
// Fixed decimals, glibc rounding (exact, ties to even): fixed_text(0.25f, 1) == "0.2".
std::string fixed_text(double v, int decimals);

// Strict, locale-free parsing of the whole text (no blanks, no leading '+').
std::optional<double> parse_double(std::string_view s);
std::optional<float> parse_float(std::string_view s);
std::optional<int64_t> parse_i64(std::string_view s);
std::optional<uint64_t> parse_u64(std::string_view s);

// An unsigned decimal as outside texts write it: one optional leading '+',
// then ASCII digits only, within range. Nothing for anything else (empty, a
// lone sign, '-', blanks, other characters, too large).
std::optional<uint32_t> parse_plus_u32(std::string_view s);
std::optional<uint64_t> parse_plus_u64(std::string_view s);

}  // namespace brunvalder
