/*
 * Pins the edge cases of number conversion, number text, strict parsing and UTF-8 handling, mostly
 * at the values where a simpler implementation would differ.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "util/numeric.h"
#include "util/utf8.h"

using namespace brunvalder;

TEST(Numeric, SaturatingConversion) {
  const float inf = std::numeric_limits<float>::infinity();
  // NaN has no nearest integer and fails every ordering comparison, so it needs its own answer: 0.
  EXPECT_EQ(sat_cast<uint8_t>(NAN), 0);
  EXPECT_EQ(sat_cast<uint8_t>(-3.5f), 0);
  EXPECT_EQ(sat_cast<uint8_t>(300.0f), 255);
  // In range the fraction is dropped, not rounded: 254.9 gives 254, and -2.7 below gives -2,
  // towards zero.
  EXPECT_EQ(sat_cast<uint8_t>(254.9f), 254);
  EXPECT_EQ(sat_cast<int32_t>(-inf), INT32_MIN);
  EXPECT_EQ(sat_cast<int32_t>(inf), INT32_MAX);
  EXPECT_EQ(sat_cast<int32_t>(-2.7f), -2);
  EXPECT_EQ(sat_cast<uint64_t>(1e30f), UINT64_MAX);
  // Just above the largest int64_t, about 9.22e18, so it has to saturate.
  EXPECT_EQ(sat_cast<int64_t>(9.3e18f), INT64_MAX);
}

TEST(Numeric, FloatTextIsShortestAndFixedRoundsTiesToEven) {
  EXPECT_EQ(float_text(1.0f), "1");
  EXPECT_EQ(float_text(0.1f), "0.1");
  EXPECT_EQ(float_text(-0.0f), "-0");
  EXPECT_EQ(float_text(2.5f), "2.5");
  // 0.25 is exact in binary and so a true tie between 0.2 and 0.3; the even digit wins.
  EXPECT_EQ(fixed_text(0.25, 1), "0.2");
  EXPECT_EQ(fixed_text(0.35f, 1), "0.3");  // 0.3499999940... as a float
  // The sign survives even when the digits round to zero.
  EXPECT_EQ(fixed_text(-0.04, 1), "-0.0");
}

TEST(Numeric, StrictParsing) {
  EXPECT_EQ(parse_i64("-12"), -12);
  EXPECT_FALSE(parse_i64("+12").has_value());
  EXPECT_FALSE(parse_i64(" 1").has_value());
  EXPECT_FALSE(parse_i64("1x").has_value());
  EXPECT_FALSE(parse_u64("-1").has_value());
  // This is 2^64, one more than a uint64_t holds; it is refused, not wrapped to 0.
  EXPECT_FALSE(parse_u64("18446744073709551616").has_value());
  EXPECT_EQ(parse_float("1.5"), 1.5f);
  EXPECT_FALSE(parse_float("").has_value());
}

TEST(Numeric, UnsignedWithAnOptionalPlus) {
  struct Case {
    const char* text;
    std::optional<uint32_t> u32;
    std::optional<uint64_t> u64;
  };
  const Case cases[] = {
      {"0", 0, 0},
      {"+4", 4, 4},
      {"007", 7, 7},
      {"4294967295", 4294967295u, 4294967295u},
      {"4294967296", std::nullopt, 4294967296u},
      {"18446744073709551615", std::nullopt, 18446744073709551615u},
      {"18446744073709551616", std::nullopt, std::nullopt},
      {"", std::nullopt, std::nullopt},
      {"+", std::nullopt, std::nullopt},
      {"-", std::nullopt, std::nullopt},
      {"-1", std::nullopt, std::nullopt},
      {"++1", std::nullopt, std::nullopt},
      {" 1", std::nullopt, std::nullopt},
      {"1 ", std::nullopt, std::nullopt},
      {"1.0", std::nullopt, std::nullopt},
      {"１", std::nullopt, std::nullopt},  // a full-width digit
  };
  // Both widths read the same text, so a number too large for 32 bits must fail in one and pass in
  // the other.
  for (const auto& c : cases) {
    EXPECT_EQ(parse_plus_u32(c.text), c.u32) << c.text;
    EXPECT_EQ(parse_plus_u64(c.text), c.u64) << c.text;
  }
}

TEST(Utf8, ValidityAndLetters) {
  EXPECT_TRUE(utf8::valid("Grüße ✓"));
  EXPECT_FALSE(utf8::valid("\xC3"));          // truncated
  EXPECT_FALSE(utf8::valid("\xC0\xAF"));      // overlong
  EXPECT_FALSE(utf8::valid("\xED\xA0\x80"));  // surrogate
  // Counts code points: these 5 letters take 7 bytes, as ü and ß take two each.
  EXPECT_EQ(utf8::length("Grüße"), 5u);
  // The capital ẞ takes three bytes and ß two, so lowering can change the byte length.
  EXPECT_EQ(utf8::lower("ÄÖÜ Straße ẞ ABC"), "äöü straße ß abc");
  EXPECT_EQ(utf8::to_upper(U'ä'), U'Ä');
  EXPECT_TRUE(utf8::is_letter(U'ß'));
  EXPECT_TRUE(utf8::is_letter(U'Ж'));
  // The multiplication sign sits between Ö and Ø in Unicode, so a plain range check over the
  // capitals would let it in.
  EXPECT_FALSE(utf8::is_letter(U'×'));
  EXPECT_FALSE(utf8::is_letter(U'!'));
  EXPECT_TRUE(utf8::is_digit(U'7'));
  EXPECT_EQ(utf8::trim("\u00a0 hallo \t"), "hallo");
  // The 2 counts characters, not bytes: "äb" is three bytes long.
  EXPECT_EQ(utf8::prefix("äbc", 2), "äb");
}
