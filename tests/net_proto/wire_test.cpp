// The reading cursor: limits, range checks, text repair and failure.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "proto_fixtures.h"

namespace brunvalder::test {
namespace {

using net::MsgReader;

// A body whose byte 0 stands for the kind byte, followed by `rest`.
Bytes body(const Bytes& rest) { return concat({bytes({0}), rest}); }

TEST(MsgReader, TextLengthLimitHoldsEvenWhenTheBytesArePresent) {
  struct Row {
    uint32_t length;
    bool ok;
  };
  for (const Row row : {Row{1'000'000, true}, Row{1'000'001, false}}) {
    Bytes b = body(u32_bytes(row.length));
    // All announced bytes are really there, so the second row can fail only because of the limit
    // of 1,000,000.
    b.resize(b.size() + row.length, 'x');
    MsgReader r(b);
    const auto text = r.read_string();
    EXPECT_EQ(text.has_value(), row.ok) << row.length;
    if (text) EXPECT_EQ(text->size(), row.length);
  }
}

TEST(MsgReader, CountsAboveTheLimitFail) {
  for (const auto& [count, ok] : {std::pair{1'000'000u, true}, std::pair{1'000'001u, false},
                                  std::pair{0xFFFF'FFFFu, false}}) {
    // Nothing follows the count, and 1,000,000 is still accepted: read_count() checks the limit
    // alone, not whether the entries are present.
    const Bytes b = body(u32_bytes(count));
    MsgReader r(b);
    EXPECT_EQ(r.read_count().has_value(), ok) << count;
  }
}

TEST(MsgReader, InvalidUtf8BecomesReplacementCharacters) {
  struct Row {
    Bytes raw;
    std::string text;
  };
  // Each byte that cannot be decoded becomes one U+FFFD of three bytes, so the text can grow: FF
  // 41 goes from two bytes to four. The first literal is split because the A would otherwise be
  // read as part of the hex escape.
  const Row rows[] = {
      {bytes({0xFF, 0x41}), "\xEF\xBF\xBD" "A"},
      {bytes({0xC3, 0xA4, 0x80}), "\xC3\xA4\xEF\xBF\xBD"},  // ä, then a stray continuation
      {bytes({0xE2, 0x82}), "\xEF\xBF\xBD\xEF\xBF\xBD"},     // cut sequence
      {bytes({0xC3, 0xB6}), "\xC3\xB6"},                     // ö stays
  };
  for (const Row& row : rows) {
    const Bytes b = body(concat({u32_bytes(static_cast<uint32_t>(row.raw.size())), row.raw}));
    MsgReader r(b);
    EXPECT_EQ(r.read_string(), row.text);
  }
}

TEST(MsgReader, OptionalIndexTagsOtherThanOneAreAbsentAndReadingGoesOn) {
  const Bytes b = body(bytes({7, 42, 1, 9, 0, 0, 0, 0}));
  // The outer optional says whether the read succeeded, the inner one whether an index was sent.
  // This value is a successful read without an index; a plain nullopt would mean failure.
  const std::optional<std::optional<Index>> absent(std::in_place);
  MsgReader r(b);
  // Tag 7 takes up one byte only, so the next read finds 42.
  EXPECT_EQ(r.read_opt_u32(), absent);
  EXPECT_EQ(r.read_u8(), 42);
  EXPECT_EQ(r.read_opt_u32(), std::optional<std::optional<Index>>(Index{9}));
  EXPECT_EQ(r.read_opt_u32(), absent);
  EXPECT_TRUE(r.ok());
  EXPECT_FALSE(r.read_u8());  // nothing left
}

TEST(MsgReader, EnumerationBytesAreRangeChecked) {
  struct Row {
    const char* what;
    uint8_t last_good;
    // A pointer to the reading method lets one loop test all three readers.
    std::optional<uint8_t> (MsgReader::*read)();
  };
  const Row rows[] = {{"faction", 2, &MsgReader::read_faction},
                      {"unit kind", 20, &MsgReader::read_unit_kind},
                      {"kind class", 9, &MsgReader::read_effect_style}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const Bytes good = body(bytes({row.last_good}));
    MsgReader a(good);
    EXPECT_EQ((a.*row.read)(), row.last_good);
    const Bytes bad = body(bytes({row.last_good + 1}));
    MsgReader b(bad);
    EXPECT_FALSE((b.*row.read)());
    // A value out of range breaks the whole message and not just this read.
    EXPECT_FALSE(b.ok());
  }
}

TEST(MsgReader, NonFiniteNumbersFail) {
  for (float v : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                  -std::numeric_limits<float>::infinity()}) {
    const Bytes one = body(f32_bytes(v));
    MsgReader a(one);
    EXPECT_FALSE(a.read_f32());
    // In any component of a pair or a triple too.
    const Bytes three = body(concat({f32_bytes(1), f32_bytes(2), f32_bytes(v)}));
    MsgReader b(three);
    EXPECT_FALSE(b.read_vec3());
    MsgReader c(three);
    // The same bytes read as a pair succeed, because the bad third number is never reached.
    EXPECT_TRUE(c.read_vec2());
  }
  // The smallest positive float is finite and must arrive unchanged; a check that accepted only
  // normal numbers would reject it.
  const Bytes tiny = body(f32_bytes(std::numeric_limits<float>::denorm_min()));
  MsgReader d(tiny);
  EXPECT_EQ(d.read_f32(), std::numeric_limits<float>::denorm_min());
}

TEST(MsgReader, IndicesAreLittleEndianAndZeroExtended) {
  const Bytes b = body(bytes({2, 0, 0, 0, 5, 0, 0, 0, 0x70, 0x11, 0x01, 0x00, 0xFF, 0xFF, 0xFF, 0xFF}));
  MsgReader r(b);
  // The first four bytes are the count 2. The bytes 70 11 01 00 are 0x00011170, which is 70000.
  EXPECT_EQ(r.read_id_list(), (std::vector<Index>{5, 70000}));
  // Index is wider than 32 bits, so a sign-extended FFFFFFFF would come out as a far larger
  // number.
  EXPECT_EQ(r.read_index(), Index{0xFFFF'FFFF});
}

TEST(MsgReader, AListLongerThanItsBytesFailsBeforeAnythingIsMade) {
  // Announces a million indices but holds one.
  const Bytes b = body(concat({u32_bytes(1'000'000), u32_bytes(5)}));
  MsgReader r(b);
  // The count is just within the limit, but a million indices need 4,000,000 bytes and only 4 are
  // left.
  EXPECT_FALSE(r.read_id_list());
  EXPECT_FALSE(r.ok());
}

TEST(MsgReader, AFailureIsFinalAndNothingIsReadBeyondTheBody) {
  const Bytes b = body(bytes({1, 2, 3}));
  MsgReader r(b);
  EXPECT_FALSE(r.read_u32());  // three bytes only
  EXPECT_FALSE(r.read_u8());   // would be there, but the message is already broken
  // After a failure nothing counts as remaining, although the three bytes were never used.
  EXPECT_EQ(r.remaining(), 0u);

  const Bytes empty;
  MsgReader e(empty);  // reading starts at 1, beyond an empty body
  EXPECT_FALSE(e.ok());
  EXPECT_FALSE(e.read_u8());
}

TEST(MsgReader, SignedAndWideValues) {
  const Bytes b = body(concat({u32_bytes(0xFFFF'FFFE), bytes({1, 0, 0, 0, 2, 0, 0, 0})}));
  MsgReader r(b);
  EXPECT_EQ(r.read_i32(), -2);
  // The low word comes first: 1, then 2 as the high word.
  EXPECT_EQ(r.read_u64(), 0x2'0000'0001ull);
}

}  // namespace
}  // namespace brunvalder::test
