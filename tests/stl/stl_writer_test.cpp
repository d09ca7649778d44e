// Writing binary STL files: header, layout, normals, axes, colour words, and
// reading written files back.
#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <string>

#include "stl/stl_format.h"
#include "stl/stl_writer.h"

using namespace brunvalder::stl;
using brunvalder::geom::Vec3;
namespace util = brunvalder::util;

namespace {

// Checks the bytes that stl_file_bytes writes by reading numbers back at fixed offsets, then sends
// whole files through parse_stl and map_colours to see corners and slots return. The small readers
// join bytes lowest first, whatever the machine's own order. Records start at 84 and follow every
// 50 bytes: normal at +0, corners at +12, +24 and +36, colour word at +48.
uint32_t u32_at(const std::string& s, size_t at) {
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= uint32_t{static_cast<uint8_t>(s[at + i])} << (8 * i);
  return v;
}
float f32_at(const std::string& s, size_t at) { return std::bit_cast<float>(u32_at(s, at)); }
Vec3 vec_at(const std::string& s, size_t at) { return {f32_at(s, at), f32_at(s, at + 4), f32_at(s, at + 8)}; }
uint16_t u16_at(const std::string& s, size_t at) {
  // The casts keep bytes from 0x80 up from turning negative where char is signed. The bytes 56 99
  // give 0x9956.
  return static_cast<uint16_t>(static_cast<uint8_t>(s[at]) | static_cast<uint8_t>(s[at + 1]) << 8);
}

// The last three fields stay 0, so the expected colour words can come from slot and faction alone.
StlTriangle tri(Vec3 a, Vec3 b, Vec3 c, uint8_t slot) { return StlTriangle{a, b, c, slot, 0, 0, 0}; }

}  // namespace

// The header is padded with spaces to 80 bytes, counted after the umlauts are spelled out:
// "Brunvalder " takes 11 and "Menschen Tageloehner" 20, which leaves 49 spaces.
TEST(StlWriter, Headers) {
  struct Case {
    std::string name, header;
  };
  const Case cases[] = {
      {"Menschen Tagelöhner", "Brunvalder Menschen Tageloehner"},
      {"Orks Häuptling Grubnak", "Brunvalder Orks Haeuptling Grubnak"},
      {"ÄÖÜ äöü ß", "Brunvalder AeOeUe aeoeue ss"},
      {"Café – 1", "Brunvalder Caf  1"},  // other non-ASCII characters are dropped
      {"", "Brunvalder "},
  };
  for (const Case& c : cases) {
    const std::string h = stl_header(c.name);
    ASSERT_EQ(h.size(), 80u);
    EXPECT_EQ(h, c.header + std::string(80 - c.header.size(), ' ')) << c.name;
  }
  EXPECT_EQ(stl_header("Menschen Tagelöhner").substr(31), std::string(49, ' '));
  // Longer texts are cut after byte 80, spelled-out umlauts included.
  const std::string longer = stl_header(std::string(67, 'x') + "ÜÜÜ");
  // 11 + 67 = 78 bytes leave room for just one of the three spelled-out umlauts.
  EXPECT_EQ(longer, "Brunvalder " + std::string(67, 'x') + "Ue");
  EXPECT_EQ(longer.size(), 80u);
}

TEST(StlWriter, EmptyModelIsHeaderAndCountOnly) {
  const std::string bytes = stl_file_bytes({}, 0, "Menschen Tagelöhner");
  ASSERT_EQ(bytes.size(), 84u);
  EXPECT_EQ(u32_at(bytes, 80), 0u);
}

TEST(StlWriter, TriangleRecords) {
  const StlTriangle tris[] = {
      tri({0, 0, 0}, {2, 0, 0}, {0, 0, -3}, 5),  // normal +y in game axes
      tri({1, 2, 3}, {1, 2, 3}, {4, 5, 6}, 3),   // degenerate
      tri({1, 2, 3}, {4, 5, 7}, {-1, 0, 2}, 16),
  };
  const std::string bytes = stl_file_bytes(tris, 0, "Menschen Burg");
  ASSERT_EQ(bytes.size(), 84u + 50u * 3);
  EXPECT_EQ(u32_at(bytes, 80), 3u);
  // Game (x, y, z) is written as (x, −z, y): the game's up is the file's z.
  EXPECT_EQ(vec_at(bytes, 84), (Vec3{0, 0, 1}));
  EXPECT_EQ(vec_at(bytes, 84 + 12), (Vec3{0, 0, 0}));
  EXPECT_EQ(vec_at(bytes, 84 + 24), (Vec3{2, 0, 0}));
  EXPECT_EQ(vec_at(bytes, 84 + 36), (Vec3{0, 3, 0}));
  EXPECT_EQ(u16_at(bytes, 84 + 48), 0x9956);  // slot 5 of the Menschen: (6, 10, 22)
  // Two equal corners span no area and so have no direction; the normal is written as zero instead
  // of dividing by a length of 0.
  EXPECT_EQ(vec_at(bytes, 134), (Vec3{0, 0, 0}));
  EXPECT_EQ(vec_at(bytes, 134 + 12), (Vec3{1, -3, 2}));
  EXPECT_EQ(u16_at(bytes, 134 + 48), 0xE73B);  // slot 3
  // A general normal: the unit cross product in game axes, then turned.
  const Vec3 n = brunvalder::geom::cross(Vec3{3, 3, 4}, Vec3{-2, -2, -1});
  // Here n is (5, −5, 0), so the file gets about (0.707, 0, −0.707).
  const Vec3 u = n / brunvalder::geom::length(n);
  EXPECT_EQ(vec_at(bytes, 184), (Vec3{u.x, -u.z, u.y}));
  EXPECT_EQ(u16_at(bytes, 184 + 48), stl_attribute_word(0, 16));
}

TEST(StlWriter, ColourWordsForEveryFaction) {
  for (uint8_t faction = 0; faction < 3; ++faction) {
    EXPECT_EQ(stl_attribute_word(faction, 3), 0xE73B);
    // Slots 17 to 19 lie past the ones that read back as themselves, yet they must still give a
    // valid colour word.
    for (uint8_t slot = 0; slot < 20; ++slot) {
      const StlTriangle t = tri({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, slot);
      const std::string bytes = stl_file_bytes({&t, 1}, faction, "x");
      const uint16_t word = u16_at(bytes, 84 + 48);
      const Colour5 c = to_colour5(stl_slot_colour(faction, slot));
      EXPECT_EQ(word, 0x8000 | c.r << 10 | c.g << 5 | c.b) << int(faction) << "/" << int(slot);
    }
  }
  // Slot 8 is 0.6 × the faction colour.
  EXPECT_EQ(to_colour5(stl_slot_colour(1, 8)), to_colour5(Vec3{0.62f, 0.12f, 0.08f} * 0.6f));
}

TEST(StlWriter, WrittenFilesReadBackWithTheirSlotsAndCorners) {
  for (uint8_t faction = 0; faction < 3; ++faction) {
    std::vector<StlTriangle> tris;
    for (uint8_t slot = 0; slot <= 16; ++slot) {
      const float s = static_cast<float>(slot);
      tris.push_back(tri({s, 0.5f, -1.25f}, {s + 1.0f, 0.0f, 0.1f}, {s, 2.0f, -0.0f}, slot));
    }
    const std::string bytes = stl_file_bytes(tris, faction, "Elfen Mondhain");
    util::Result<ParsedStl> parsed = parse_stl(bytes);
    ASSERT_TRUE(parsed);
    auto back = parsed->triangles;
    // Until this call slot holds just the colour flag, so comparing slots has to wait for it.
    map_colours(back, faction);
    ASSERT_EQ(back.size(), tris.size());
    for (size_t i = 0; i < tris.size(); ++i) {
      EXPECT_EQ(back[i].a, tris[i].a);
      EXPECT_EQ(back[i].b, tris[i].b);
      // Compared by bits because == takes −0 for +0. The game's z of −0.0 is negated to +0.0 in
      // the file and back to −0.0 on reading.
      EXPECT_EQ(std::bit_cast<uint32_t>(back[i].c.z), std::bit_cast<uint32_t>(tris[i].c.z));
      // Slots 9 and 10 share one colour; the lower slot wins.
      EXPECT_EQ(back[i].slot, tris[i].slot == 10 ? 9 : tris[i].slot)
          << int(faction) << "/" << int(tris[i].slot);
    }
  }
}

TEST(StlWriter, DamagedWrittenFilesGiveTheirReasons) {
  const StlTriangle t[] = {tri({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 1),
                           tri({0, 0, 0}, {1, 0, 0}, {0, 0, 1}, 2)};
  const std::string good = stl_file_bytes(t, 2, "Elfen Sternwarte");
  std::string too_many = good;
  // The count is stored lowest byte first: 81 84 1E 00 is 0x001E8481, one above the limit of
  // 2,000,000.
  too_many[80] = '\x81';
  too_many[81] = '\x84';
  too_many[82] = '\x1E';  // 2000001
  too_many[83] = '\x00';
  struct Case {
    std::string bytes, reason;
  };
  // The cuts fall inside the count, inside the first record and one byte before the end of the
  // second (183 of 184 bytes).
  const Case cases[] = {
      {good.substr(0, 83), "Datei zu kurz"},
      {good.substr(0, 100), "Datei unvollständig"},
      {good.substr(0, 84 + 50 + 49), "Datei unvollständig"},
      {too_many, "keine STL-Datei"},  // a count the file cannot hold
      {good.substr(0, 80) + std::string(4, '\0'), "keine Dreiecke gefunden"},
  };
  for (const Case& c : cases) {
    const util::Result<ParsedStl> r = parse_stl(c.bytes);
    ASSERT_FALSE(r) << c.reason;
    EXPECT_EQ(r.error, c.reason);
  }
  EXPECT_TRUE(parse_stl(good + "trailing"));
}
