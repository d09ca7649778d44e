// Icon keys and the set: which fields a key compares, the 41 keys in their
// order, the map's replace-on-insert, alpha from coverage and the dispatch
// of `draw_icon`.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>

#include "icons/icons.h"

using namespace brunvalder::icons;

// Equality and hash have to follow the same rule: a category decides which of the other two fields
// count, and the rest are ignored.
TEST(IconKey, ComparesOnlyTheFieldsOfItsCategory) {
  struct Case {
    IconKey a, b;
    bool equal;
  };
  const Case cases[] = {
      {{1, 7, 3}, {1, 0, 0}, true},     // commands ignore index and faction
      {{8, 1, 1}, {8, 2, 2}, true},
      {{1, 0, 0}, {2, 0, 0}, false},
      {{0, 5, 2}, {0, 5, 0}, true},     // glyphs: the kind only
      {{0, 5, 0}, {0, 6, 0}, false},
      {{6, 1, 9}, {6, 1, 0}, true},     // emblems: the faction is the index
      {{6, 1, 0}, {6, 2, 0}, false},
      {{7, 3, 1}, {7, 3, 2}, true},
      {{9, 5, 2}, {9, 5, 0}, false},    // thumbnails: kind and faction
      {{9, 5, 2}, {9, 5, 2}, true},
      {{10, 0, 1}, {10, 1, 1}, false},  // hero abilities: ability and faction
      {{10, 0, 1}, {10, 0, 2}, false},
      {{0, 5, 0}, {6, 5, 0}, false},
      {{200, 4, 4}, {200, 0, 0}, true},  // unknown categories compare alone
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::to_string(k.a.category) + "," + std::to_string(k.a.index) + "," +
                 std::to_string(k.a.faction) + " vs " + std::to_string(k.b.category) + "," +
                 std::to_string(k.b.index) + "," + std::to_string(k.b.faction));
    EXPECT_EQ(k.a == k.b, k.equal);
    // Both directions are compared, so an equality that looked only at the left key's category
    // would show up on mixed pairs.
    EXPECT_EQ(k.b == k.a, k.equal);
    // Equal keys need equal hashes, or a lookup with {1, 7, 3} could miss the entry stored under
    // {1, 0, 0}.
    if (k.equal) EXPECT_EQ(IconKeyHash{}(k.a), IconKeyHash{}(k.b));
  }
  // The code packs category, index and faction into one byte each, from low to high: 10 + 256 +
  // 131072 = 131338.
  EXPECT_EQ((IconKey{10, 1, 2}).code(), 10u + 256u * 1u + 65536u * 2u);
  // Ignored fields are dropped before packing, so index 7 and faction 3 leave no trace in a
  // command's code.
  EXPECT_EQ((IconKey{1, 7, 3}).code(), 1u);
}

TEST(IconSet, HoldsTheFortyOneKeysInDrawingOrder) {
  // Commands, glyphs 0..20, per faction emblem and both abilities, research 0..4.
  const IconKey expected[] = {
      {1, 0, 0},  {2, 0, 0},  {3, 0, 0},  {4, 0, 0},  {5, 0, 0},  {8, 0, 0},
      {0, 0, 0},  {0, 1, 0},  {0, 2, 0},  {0, 3, 0},  {0, 4, 0},  {0, 5, 0},  {0, 6, 0},
      {0, 7, 0},  {0, 8, 0},  {0, 9, 0},  {0, 10, 0}, {0, 11, 0}, {0, 12, 0}, {0, 13, 0},
      {0, 14, 0}, {0, 15, 0}, {0, 16, 0}, {0, 17, 0}, {0, 18, 0}, {0, 19, 0}, {0, 20, 0},
      {6, 0, 0},  {10, 0, 0}, {10, 1, 0},
      {6, 1, 0},  {10, 0, 1}, {10, 1, 1},
      {6, 2, 0},  {10, 0, 2}, {10, 1, 2},
      {7, 0, 0},  {7, 1, 0},  {7, 2, 0},  {7, 3, 0},  {7, 4, 0},
  };
  // The count is tied to the table at compile time, so the loop below can index both arrays with
  // the same i: 6 commands, 21 glyphs, 9 faction keys and 5 research keys make 41.
  static_assert(std::size(expected) == kDrawnIconCount);
  for (size_t i = 0; i < kDrawnIconCount; ++i) {
    SCOPED_TRACE(i);
    const IconKey& k = kDrawnIconKeys[i];
    // Byte for byte: builders write 0 into the fields outside the key.
    EXPECT_EQ(k.category, expected[i].category);
    EXPECT_EQ(k.index, expected[i].index);
    EXPECT_EQ(k.faction, expected[i].faction);
  }
  IconsT<size_t> set;
  // Inserting under an equal key replaces the entry, so a duplicate in the table would leave the
  // set smaller than 41.
  for (size_t i = 0; i < kDrawnIconCount; ++i) set.insert(kDrawnIconKeys[i], i);
  EXPECT_EQ(set.size(), 41u);  // no two keys of the set are equal
}

TEST(IconSet, FindsByEqualKeyAndReplacesOnInsert) {
  IconsT<std::string> set;
  set.insert(IconKey::command(category::kAttackMove), "crosshair");
  set.insert(IconKey::glyph(5), "ram");
  // This one is an ASSERT because the next line dereferences the result. The lookup succeeds with
  // index 7 and faction 3 although the key was built without them.
  ASSERT_NE(set.find({1, 7, 3}), nullptr);
  EXPECT_EQ(*set.find({1, 7, 3}), "crosshair");
  EXPECT_EQ(*set.find({0, 5, 2}), "ram");
  EXPECT_EQ(set.find({0, 4, 0}), nullptr);
  // Thumbnails arrive later under their own keys, one per faction.
  EXPECT_FALSE(set.contains(IconKey::thumbnail(5, 2)));
  set.insert(IconKey::thumbnail(5, 2), "orc ram");
  set.insert(IconKey::thumbnail(5, 0), "human ram");
  EXPECT_EQ(*set.find({9, 5, 2}), "orc ram");
  EXPECT_EQ(*set.find({9, 5, 0}), "human ram");
  // Replacing must not add an entry: the crosshair, the ram and the two thumbnails keep the size
  // at 4.
  set.insert({9, 5, 2}, "orc ram, again");
  EXPECT_EQ(*set.find({9, 5, 2}), "orc ram, again");
  EXPECT_EQ(set.size(), 4u);
}

TEST(IconAlpha, TruncatesCoverageTimes255) {
  struct Case {
    float coverage;
    uint8_t alpha;
  };
  // The product is cut, not rounded: 0.5 gives 127.5 and so 127, 0.999 gives 254.745 and so 254.
  // Rounding would turn these into 128 and 255, and 0.002 (0.51) into 1. Values outside 0..1 and
  // NaN need handling before the cast, since converting an out-of-range float to an integer is
  // undefined in C++.
  for (const Case& k : {Case{1.0f, 255}, Case{0.5f, 127}, Case{0.0f, 0}, Case{0.999f, 254},
                        Case{0.002f, 0}, Case{0.004f, 1}, Case{1.5f, 255}, Case{-0.25f, 0},
                        Case{std::numeric_limits<float>::quiet_NaN(), 0}}) {
    SCOPED_TRACE(k.coverage);
    EXPECT_EQ(coverage_alpha(k.coverage), k.alpha);
  }
}

TEST(IconAlpha, PictureIsWhiteWithCoverageAsAlphaInRowOrder) {
  IconCanvas c;
  c.pixels[0] = 1.0f;
  c.pixels[1] = 0.5f;
  c.pixels[64] = 0.999f;  // row 1, column 0
  const std::vector<uint8_t> rgba = icon_rgba(c);
  ASSERT_EQ(rgba.size(), 64u * 64u * 4u);
  // Four bytes per pixel; the colour stays white even where alpha is 0, so only the fourth byte
  // carries the picture.
  for (size_t i = 0; i < rgba.size(); i += 4) {
    ASSERT_EQ(rgba[i], 255);
    ASSERT_EQ(rgba[i + 1], 255);
    ASSERT_EQ(rgba[i + 2], 255);
  }
  EXPECT_EQ(rgba[3], 255);
  EXPECT_EQ(rgba[7], 127);
  // Pixel 64 starts at byte 256, so its alpha is byte 259; a column-by-column layout would put
  // another pixel there.
  EXPECT_EQ(rgba[64 * 4 + 3], 254);
  // Pixel 2 was never written, so this also relies on a new canvas starting at zero coverage.
  EXPECT_EQ(rgba[2 * 4 + 3], 0);
}

TEST(DrawIcon, EveryKeyOfTheSetDrawsItsOwnPicture) {
  std::vector<IconCanvas> drawn;
  for (const IconKey& key : kDrawnIconKeys) {
    SCOPED_TRACE(key.code());
    IconCanvas c = draw_icon(key);
    ASSERT_EQ(c.size, 64u);
    ASSERT_EQ(c.pixels.size(), 64u * 64u);
    size_t ink = 0, clear = 0;
    for (const float v : c.pixels) {
      ASSERT_GE(v, 0.0f);
      ASSERT_LE(v, 1.0f);
      // Only exact 1 and 0 are counted; soft edge pixels go into neither sum.
      ink += v == 1.0f;
      clear += v == 0.0f;
    }
    // At least 82 of the 4096 pixels must be fully covered and at least 820 fully clear, which
    // catches both a nearly blank and a nearly filled picture.
    EXPECT_GT(ink, 64u * 64u / 50);
    EXPECT_GT(clear, 64u * 64u / 5);
    // Nothing touches the border row or column: every picture keeps a margin.
    for (int i = 0; i < 64; ++i) {
      // Four coverages are added, so soft edges pass while two full pixels at the same i fail. At
      // i = 0 the corner (0, 0) is counted twice, and at i = 63 the corner (63, 63).
      EXPECT_LT(c.at(0, i) + c.at(63, i) + c.at(i, 0) + c.at(i, 63), 2.0f) << i;
    }
    drawn.push_back(std::move(c));
  }
  // All pictures differ, except that the worker's glyph is the gather pickaxe.
  const size_t gather = 3, worker = 6;
  // Positions 3 and 6 are places in kDrawnIconKeys, holding {4, 0, 0} and {0, 0, 0}; they have to
  // move along if the key order changes.
  EXPECT_EQ(drawn[gather].pixels, drawn[worker].pixels);
  for (size_t a = 0; a < drawn.size(); ++a)
    for (size_t b = a + 1; b < drawn.size(); ++b)
      if (!(a == gather && b == worker)) EXPECT_NE(drawn[a].pixels, drawn[b].pixels) << a << " " << b;
}

TEST(DrawIcon, FieldsOutsideTheKeyDoNotChangeThePicture) {
  EXPECT_EQ(draw_icon({1, 7, 3}).pixels, draw_icon({1, 0, 0}).pixels);
  EXPECT_EQ(draw_icon({0, 5, 2}).pixels, draw_icon({0, 5, 0}).pixels);
  // For an emblem the index names the faction, so the faction field is the ignored one here; for
  // the hero ability below it does count.
  EXPECT_EQ(draw_icon({6, 1, 2}).pixels, draw_icon({6, 1, 0}).pixels);
  EXPECT_NE(draw_icon({10, 0, 1}).pixels, draw_icon({10, 0, 2}).pixels);
}

TEST(DrawIcon, KeysWithoutADrawingGiveAnEmptyCanvas) {
  // Most of these lie one past a valid range: glyph 21, emblem 3, research 5, ability 2 and
  // faction 3. Category 9 is a known one, but its thumbnails are not made by draw_icon; 11 and 255
  // are unknown categories.
  for (const IconKey key : {IconKey{9, 5, 1}, IconKey{0, 21, 0}, IconKey{6, 3, 0}, IconKey{7, 5, 0},
                            IconKey{10, 2, 0}, IconKey{10, 0, 3}, IconKey{11, 0, 0}, IconKey{255, 0, 0}}) {
    SCOPED_TRACE(key.code());
    const IconCanvas c = draw_icon(key);
    // The canvas keeps its full size even without a drawing, so callers can treat it like any
    // other picture.
    EXPECT_EQ(c.size, 64u);
    EXPECT_TRUE(std::all_of(c.pixels.begin(), c.pixels.end(), [](float v) { return v == 0.0f; }));
  }
}
