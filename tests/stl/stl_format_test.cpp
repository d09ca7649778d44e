// Parsing binary and ASCII STL bytes, the axis change, the skip
// reasons and the colour → slot mapping.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "stl/stl_format.h"
#include "stl/stl_test_util.h"

using namespace brunvalder::stl;
using namespace brunvalder::stl::testing;
using brunvalder::geom::Vec3;
namespace util = brunvalder::util;

namespace {

// Feeds parse_stl with bytes made in memory and compares the triangles, or the German refusal
// text, that come back. binary_stl lays out the binary inputs; the text inputs are literals or
// grow in loops. ok takes the triangles out of a result and reason takes the refusal text. Parsing
// leaves only a colour flag in slot, so the colour tests run map_colours on the triangles before
// they look at slots.
const FileTriangle kTri{{1, 2, 3}, {4, 5, 6}, {7, 8, 10}, 0};

// A failed parse is recorded without ending the test and gives an empty list, so callers check the
// size or use at() before they read a triangle.
std::vector<StlTriangle> ok(const util::Result<ParsedStl>& r) {
  if (!r) {
    ADD_FAILURE() << "parse failed: " << r.error;
    return {};
  }
  return r->triangles;
}

// An unexpected success comes back as text with its triangle count, so the failed comparison shows
// what was read.
std::string reason(const util::Result<ParsedStl>& r) {
  if (!r) return r.error;
  return "(parsed " + std::to_string(r->triangles.size()) + " triangles)";
}

// Bit 15 marks the colour as valid, then come five bits each of red, green and blue: (31, 2, 3)
// gives 0xFC43. Arguments must lie in 0 to 31, or they spill into the neighbouring channel.
uint16_t colour_word(int r, int g, int b) { return static_cast<uint16_t>(0x8000 | r << 10 | g << 5 | b); }

}  // namespace

TEST(StlBinary, AxisChangeAndColourFlags) {
  const auto tris = ok(parse_stl(binary_stl({{{1, 2, 3}, {4, 5, 6}, {7, 8, 10}, colour_word(31, 2, 3)},
                                             {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 0x7C00}})));
  ASSERT_EQ(tris.size(), 2u);
  EXPECT_EQ(tris[0].a, (Vec3{1, 3, -2}));  // file (x, y, z) → game (x, z, −y)
  EXPECT_EQ(tris[0].b, (Vec3{4, 6, -5}));
  EXPECT_EQ(tris[0].c, (Vec3{7, 10, -8}));
  EXPECT_EQ(tris[0].slot, 1);  // colour flag until mapped
  EXPECT_EQ(tris[0].red, 31);
  EXPECT_EQ(tris[0].green, 2);
  EXPECT_EQ(tris[0].blue, 3);
  EXPECT_EQ(tris[1].slot, 0);  // bit 15 clear: no colour, the other bits ignored
  EXPECT_EQ(tris[1].red, 0);
}

TEST(StlBinary, ReadVertexAtARecord) {
  const std::string bytes = binary_stl({kTri, kTri});
  const std::span<const uint8_t> b(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  // The offset is the start of a record, not of a corner: 80 header bytes, 4 count bytes and one
  // 50-byte record give 134. Corner 2 then lies behind the 12-byte normal and two 12-byte corners,
  // at 170.
  EXPECT_EQ(read_stl_vertex(b, 84 + 50, 2), (Vec3{7, 10, -8}));
  EXPECT_EQ(read_stl_vertex(b, 84, 0), (Vec3{1, 3, -2}));
}

// The order of the checks decides which reason wins. 83 bytes are too short unless they begin with
// "solid" in any case, which sends them to the text reader. A count above 2,000,000 is refused as
// no STL file even though the data is missing as well.
TEST(StlBinary, SkipReasons) {
  struct Case {
    const char* what;
    std::string bytes;
    const char* reason;
  };
  std::string short83(83, 'x');
  std::string solid83 = "SOLID" + std::string(78, ' ');
  const Case cases[] = {
      {"empty file", "", "Datei zu kurz"},
      {"83 bytes", short83, "Datei zu kurz"},
      {"83 bytes SOLID, no vertex", solid83, "keine Dreiecke gefunden"},
      {"count 2000001 in 84 bytes", binary_stl({}, "x", 2000001), "keine STL-Datei"},
      {"count 4294967295 in 84 bytes", binary_stl({}, "x", 4294967295LL), "keine STL-Datei"},
      {"count 3 in 200 bytes", binary_stl({kTri, kTri}, "x", 3).substr(0, 200), "Datei unvollständig"},
      {"count 2 in 100 bytes", binary_stl({kTri, kTri}).substr(0, 100), "Datei unvollständig"},
      {"count 0 in 84 bytes", binary_stl({}), "keine Dreiecke gefunden"},
  };
  for (const Case& c : cases) EXPECT_EQ(reason(parse_stl(c.bytes)), c.reason) << c.what;
}

TEST(StlBinary, CountsAreCheckedBeforeAllocating) {
  // A header claiming 2,000,000 triangles in an 84-byte file is refused
  // without reserving room for them.
  EXPECT_EQ(reason(parse_stl(binary_stl({}, "x", 2000000))), "Datei unvollständig");
}

TEST(StlBinary, TrailingBytesAreIgnored) {
  std::string bytes = binary_stl({kTri});
  // The file needs 84 + 50 = 134 bytes; the 13 behind them must neither fail the size check nor
  // add a triangle.
  bytes += "trailing junk";
  EXPECT_EQ(ok(parse_stl(bytes)).size(), 1u);
}

TEST(StlBinary, SolidHeaderWithExactSizeIsBinary) {
  // A binary header may begin with "solid" too, so the size settles it: two triangles make exactly
  // 84 + 2 × 50 = 184 bytes. At 185 the same bytes count as text.
  const std::string exact = binary_stl({kTri, kTri}, "solid brunvalder");
  EXPECT_EQ(stl_kind(std::span(reinterpret_cast<const uint8_t*>(exact.data()), exact.size()), exact.size()),
            StlKind::Binary);
  EXPECT_EQ(ok(parse_stl(exact)).size(), 2u);
  // One extra byte: parsed as ASCII, where no "vertex" line exists.
  EXPECT_EQ(reason(parse_stl(exact + "\n")), "keine Dreiecke gefunden");
}

// One NaN or infinite coordinate in any corner drops the whole triangle, while the rest keep their
// order. The x of corner a numbers the triangles, so 1, 2, 4 shows that the fourth went and the
// fifth moved up. A file left with no triangle fails like an empty one.
TEST(StlBinary, NonFiniteTrianglesAreDroppedInOrder) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const auto tris = ok(parse_stl(binary_stl({{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, 0},
                                             {{nan, 0, 0}, {0, 1, 0}, {0, 0, 1}, 0},
                                             {{2, 0, 0}, {0, 1, 0}, {0, 0, 1}, 0},
                                             {{3, 0, 0}, {0, -inf, 0}, {0, 0, 1}, 0},
                                             {{4, 0, 0}, {0, 1, 0}, {0, 0, 1}, 0}})));
  ASSERT_EQ(tris.size(), 3u);
  EXPECT_EQ(tris[0].a.x, 1.0f);
  EXPECT_EQ(tris[1].a.x, 2.0f);
  EXPECT_EQ(tris[2].a.x, 4.0f);
  EXPECT_EQ(reason(parse_stl(binary_stl({{{nan, 0, 0}, {0, 1, 0}, {0, 0, 1}, 0}}))),
            "keine Dreiecke gefunden");
}

// Facet and loop lines carry no meaning for the reader: vertices are gathered in file order
// wherever they stand. A line counts when exactly three of its pieces are numbers, so "1.5e0 abc 2
// 3" gives (1.5, 2, 3) and the lines with two or four numbers add nothing.
TEST(StlAscii, VertexLinesAnywhere) {
  const std::string text =
      "solid x\n"
      "vertex 1 2 3\n"                    // outside any facet: counts
      "  facet normal 0 0 1\r\n"
      "    outer loop\r\n"
      "\t vertex 1.5e0 abc 2 3 \r\n"       // "abc" skipped
      "      VERTEX\t4  5\t6\n"         // the word in any letter case
      "      vertex 1 2\n"                // too few
      "      vertex 1 2 3 4\n"            // too many
      "    endloop\n"
      "  endfacet\n"
      "endsolid x";
  const auto tris = ok(parse_stl(text));
  ASSERT_EQ(tris.size(), 1u);
  EXPECT_EQ(tris[0].a, (Vec3{1, 3, -2}));
  EXPECT_EQ(tris[0].b, (Vec3{1.5f, 3, -2}));
  EXPECT_EQ(tris[0].c, (Vec3{4, 6, -5}));
  EXPECT_EQ(tris[0].slot, 0);
}

TEST(StlAscii, EveryThirdVertexClosesATriangle) {
  std::string text = "solid seven\n";
  for (int i = 0; i < 7; ++i) text += "vertex " + std::to_string(i) + " 0 0\n";
  // Vertices 0, 1, 2 and 3, 4, 5 form the triangles, so the last corner has x = 5.
  const auto tris = ok(parse_stl(text));
  ASSERT_EQ(tris.size(), 2u);  // the seventh vertex is left pending and dropped
  EXPECT_EQ(tris[1].c.x, 5.0f);
}

// The literal is split behind \xA0 because a hex escape swallows every hex digit that follows, and
// the 1 would become part of it.
TEST(StlAscii, UnicodeWhiteSpaceAndInvalidBytes) {
  // No-break spaces trim and separate; an invalid byte spoils only its piece.
  const std::string text =
      "solid u\n"
      "\xC2\xA0vertex\xC2\xA0" "1 2 3\xC2\xA0\n"
      "vertex 4 \xFF 5 6\n"
      "vertex 7 8 9\xFF\n"  // "9\xFF" is no number: two numbers only
      "vertex 10 11 12\n";
  const auto tris = ok(parse_stl(text));
  ASSERT_EQ(tris.size(), 1u);
  EXPECT_EQ(tris[0].a, (Vec3{1, 3, -2}));
  EXPECT_EQ(tris[0].b, (Vec3{4, 6, -5}));
  EXPECT_EQ(tris[0].c, (Vec3{10, 12, -11}));
}

TEST(StlAscii, InfinityAndNaNParseButTheirTrianglesAreDropped) {
  const std::string text =
      "solid n\n"
      "vertex inf 0 0\nvertex 0 1 0\nvertex 0 0 1\n"
      "vertex 1 0 0\nvertex 0 1 0\nvertex 0 0 1\n"
      "vertex 0 NaN 0\nvertex 0 1 0\nvertex 0 0 1\n";
  const auto tris = ok(parse_stl(text));
  ASSERT_EQ(tris.size(), 1u);
  EXPECT_EQ(tris[0].a, (Vec3{1, 0, -0.0f}));
}

TEST(StlAscii, TooManyTriangles) {
  // 2,000,001 triangles: 6,000,003 vertex lines.
  const std::string line = "vertex 0 0 0\n";
  std::string text = "solid big\n";
  // 13 bytes a line make about 78 MB, reserved at once so that the text is not copied again and
  // again while it grows.
  text.reserve(text.size() + line.size() * 6'000'003);
  for (int i = 0; i < 6'000'003; ++i) text += line;
  EXPECT_EQ(reason(parse_stl(text)), "zu viele Dreiecke");
}

// The whole piece must be a number, so a trailing space or a decimal comma refuses it. Values out
// of range are no error: 1e400 becomes infinity and 1e-400 becomes 0.
TEST(StlAscii, Numbers) {
  struct Case {
    const char* text;
    std::optional<float> value;
  };
  const Case cases[] = {
      {"1", 1.0f},        {"-2.5", -2.5f},     {"+3", 3.0f},       {"1.", 1.0f},
      {".5", 0.5f},       {"1e3", 1000.0f},    {"1E-2", 0.01f},    {"-0", -0.0f},
      {"1e+2", 100.0f},   {"1e400", std::numeric_limits<float>::infinity()},
      {"1e-400", 0.0f},   {"Inf", std::numeric_limits<float>::infinity()},
      {"-infinity", -std::numeric_limits<float>::infinity()},
      {"abc", std::nullopt}, {"", std::nullopt}, {".", std::nullopt}, {"e5", std::nullopt},
      {"1e", std::nullopt},  {"0x10", std::nullopt}, {"1,5", std::nullopt}, {"--1", std::nullopt},
      {"nan(1)", std::nullopt}, {"1 ", std::nullopt},
  };
  for (const Case& c : cases) {
    const auto v = parse_stl_float(c.text);
    ASSERT_EQ(v.has_value(), c.value.has_value()) << c.text;
    if (v) {
      EXPECT_EQ(*v, *c.value) << c.text;
      // -0.0 == 0.0 holds, so only the sign bit tells "-0" from "0". NaN equals nothing, itself
      // included, and is therefore tested apart from the table.
      EXPECT_EQ(std::signbit(*v), std::signbit(*c.value)) << c.text;
    }
  }
  EXPECT_TRUE(std::isnan(*parse_stl_float("nan")));
  EXPECT_TRUE(std::isnan(*parse_stl_float("-NAN")));
}

TEST(StlColours, FiveBitSlotColours) {
  EXPECT_EQ(to_colour5(stl_slot_colour(0, 0)), (Colour5{23, 22, 20}));
  EXPECT_EQ(to_colour5(stl_slot_colour(1, 0)), (Colour5{13, 11, 9}));
  EXPECT_EQ(to_colour5(stl_slot_colour(2, 0)), (Colour5{26, 27, 25}));
  EXPECT_EQ(to_colour5(stl_slot_colour(1, 9)), (Colour5{31, 26, 17}));
  EXPECT_EQ(to_colour5(stl_slot_colour(1, 10)), (Colour5{31, 26, 17}));
  EXPECT_EQ(stl_attribute_word(0, 5), 0x9956);  // Menschen slot 5: (6, 10, 22)
  // Slot 3 has the same colour, (25, 25, 27), in the three factions.
  for (uint8_t f = 0; f < 3; ++f) EXPECT_EQ(stl_attribute_word(f, 3), 0xE73B);
  const Vec3 s8 = stl_slot_colour(2, 8), s5 = stl_slot_colour(2, 5);
  EXPECT_EQ(s8, s5 * 0.6f);
  EXPECT_EQ(stl_slot_colour(0, 40), (Vec3{1.0f, 0.85f, 0.55f}));
  // Channels are clamped to 0 to 1 before scaling by 31, and halves round up: 0.5 × 31 = 15.5
  // becomes 16.
  EXPECT_EQ(to_colour5(Vec3{-1, 2, 0.5f}), (Colour5{0, 31, 16}));
}

TEST(StlColours, NearestSlot) {
  // Sends one triangle through the parser and the mapping, as a loaded file would go. map_colours
  // replaces the parser's 0 or 1 in place with the slot.
  auto slot_of = [](uint8_t faction, uint16_t attr) {
    std::vector<StlTriangle> tris = ok(parse_stl(binary_stl({{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, attr}})));
    map_colours(tris, faction);
    return tris.at(0).slot;
  };
  EXPECT_EQ(slot_of(0, 0x8000), 2);   // valid black
  EXPECT_EQ(slot_of(0, 0xFFFF), 12);  // valid white
  EXPECT_EQ(slot_of(0, 0x7C00), 0);   // red without bit 15: uncoloured hull
  // The same blue lands in a different slot for each faction, because the nearest colour is sought
  // in that faction's own palette.
  EXPECT_EQ(slot_of(0, colour_word(0, 0, 31)), 5);
  EXPECT_EQ(slot_of(1, colour_word(0, 0, 31)), 2);
  EXPECT_EQ(slot_of(2, colour_word(0, 0, 31)), 8);
  EXPECT_EQ(slot_of(1, colour_word(31, 26, 17)), 9);  // slot 10 is never chosen
  // Every exported slot comes back as itself, except 10 (→ 9).
  for (uint8_t f = 0; f < 3; ++f)
    for (uint8_t s = 0; s <= 16; ++s) {
      // This holds only while the five-bit colours of a faction's slots differ, 9 and 10 excepted.
      // A palette change that rounds two slots to one colour breaks it.
      const uint8_t back = nearest_slot(f, to_colour5(stl_slot_colour(f, s)));
      EXPECT_EQ(back, s == 10 ? 9 : s) << int(f) << " " << int(s);
    }
}
