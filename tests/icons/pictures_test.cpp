// The drawn pictures' geometry: symmetries that a mistyped coordinate would
// break, sample points inside and outside the figures (what is cut, what
// stays after a cut), the stop sign's flat edges and the paws' reach.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "icons/icons.h"

using namespace brunvalder::icons;

namespace {

// Labels failures with the raw key fields, since the loops below run many keys through the same
// checks.
std::string name(IconKey k) {
  return "(" + std::to_string(k.category) + ", " + std::to_string(k.index) + ", " +
         std::to_string(k.faction) + ")";
}

// Coverage at the pixel that holds the point.
float at(const IconCanvas& c, float x, float y) {
  // Row comes first, so y is passed before x. The casts cut to the pixel: (0.5, 0.15) becomes row
  // 9, column 32. Coordinates must stay at or above 0 and below 1, because 1.0 would give index
  // 64, one past the last pixel.
  return c.at(static_cast<uint64_t>(y * 64.0f), static_cast<uint64_t>(x * 64.0f));
}

}  // namespace

TEST(IconPictures, MirrorImagesOfThemselves) {
  // Only pictures with a vertical mirror axis belong here; a figure with a deliberate left-right
  // difference, such as the patrol arrows, would fail.
  const IconKey keys[] = {
      IconKey::command(category::kAttackMove), IconKey::command(category::kStop),
      IconKey::command(category::kHold),       IconKey::command(category::kCancel),
      IconKey::glyph(2),  IconKey::glyph(6),  IconKey::glyph(7),  IconKey::glyph(8),
      IconKey::glyph(9),  IconKey::glyph(10), IconKey::glyph(12), IconKey::glyph(14),
      IconKey::glyph(15), IconKey::glyph(17), IconKey::glyph(20),
      IconKey::emblem(0), IconKey::emblem(1), IconKey::emblem(2),
      IconKey::hero_ability(0, 0), IconKey::research(1), IconKey::research(4),
  };
  for (const IconKey& key : keys) {
    SCOPED_TRACE(name(key));
    const IconCanvas c = draw_icon(key);
    float worst = 0.0f;
    // Column j is paired with 63 - j, so the axis runs between columns 31 and 32 and half the
    // columns cover each pair once. Keeping the largest difference yields one failure per picture
    // instead of one per pixel.
    for (int i = 0; i < 64; ++i)
      for (int j = 0; j < 32; ++j) worst = std::max(worst, std::abs(c.at(i, j) - c.at(i, 63 - j)));
    // The two halves are computed from different coordinates, so tiny float differences at soft
    // edges are allowed.
    EXPECT_LT(worst, 2e-3f);
  }
}

TEST(IconPictures, UnchangedByAHalfTurn) {
  // Patrol has only this symmetry. The other three are also in the mirror list, and both
  // symmetries together mean that they match top to bottom as well.
  for (const IconKey& key : {IconKey::command(category::kPatrol), IconKey::command(category::kCancel),
                             IconKey::command(category::kAttackMove), IconKey::glyph(6)}) {
    SCOPED_TRACE(name(key));
    const IconCanvas c = draw_icon(key);
    float worst = 0.0f;
    // Pixel (i, j) is compared with (63 - i, 63 - j). The loops run over the whole canvas, so each
    // pair is seen twice, which costs time but changes nothing.
    for (int i = 0; i < 64; ++i)
      for (int j = 0; j < 64; ++j) worst = std::max(worst, std::abs(c.at(i, j) - c.at(63 - i, 63 - j)));
    EXPECT_LT(worst, 2e-3f);
  }
}

TEST(IconPictures, SamplePointsAreInkOrGround) {
  struct Case {
    IconKey key;
    // Fractions of the canvas with y growing downwards. A point only selects the pixel it falls
    // in, 1/64 or about 0.0156 wide.
    float x, y;
    bool ink;
    // Names the part of the figure in the failure message, where the coordinates alone would say
    // little.
    const char* what;
  };
  // New points should lie clear of every edge, because a pixel on a soft edge has a value between
  // the two limits checked below and counts neither as ink nor as ground. On the stop sign, for
  // example, the top edge lies in row 8, so the rim is sampled at y = 0.15, which is row 9. Points
  // inside holes and cuts matter as much as those on the figure: they fail if a cut is lost or
  // applied in the wrong order.
  const Case cases[] = {
      {IconKey::command(category::kAttackMove), 0.5f, 0.5f, true, "centre dot"},
      {IconKey::command(category::kAttackMove), 0.5f, 0.38f, false, "between dot and ring"},
      {IconKey::command(category::kStop), 0.5f, 0.5f, true, "bar"},
      {IconKey::command(category::kStop), 0.5f, 0.35f, false, "inside the cut octagon"},
      {IconKey::command(category::kStop), 0.5f, 0.15f, true, "sign's rim"},
      {IconKey::command(category::kHold), 0.5f, 0.5f, true, "upright bar"},
      {IconKey::command(category::kHold), 0.38f, 0.45f, false, "inside the shield"},
      {IconKey::command(category::kPatrol), 0.5f, 0.2f, true, "upper arc"},
      {IconKey::command(category::kPatrol), 0.18f, 0.5f, true, "left arrow head"},
      {IconKey::command(category::kPatrol), 0.82f, 0.5f, true, "right arrow head"},
      {IconKey::command(category::kPatrol), 0.3f, 0.5f, false, "gap beside the dot"},
      {IconKey::glyph(1), 0.54f, 0.46f, false, "glint in the pupil"},
      {IconKey::glyph(1), 0.45f, 0.55f, true, "pupil"},
      {IconKey::glyph(1), 0.5f, 0.24f, true, "top of the eye"},
      {IconKey::glyph(3), 0.5036f, 0.1464f, true, "bow right of the cut"},
      {IconKey::glyph(3), 0.3f, 0.023f, false, "bow left of the cut is gone"},
      {IconKey::glyph(3), 0.08f, 0.5f, true, "fletching stays left of the cut"},
      {IconKey::glyph(3), 0.3f, 0.5f, true, "shaft"},
      {IconKey::glyph(4), 0.45f, 0.53f, false, "visor slit"},
      {IconKey::glyph(4), 0.5f, 0.7f, false, "nose guard gap"},
      {IconKey::glyph(4), 0.52f, 0.15f, true, "plume"},
      {IconKey::glyph(5), 0.3f, 0.78f, false, "ram wheel hub is open"},
      {IconKey::glyph(5), 0.3f, 0.855f, true, "ram wheel rim"},
      {IconKey::glyph(19), 0.24f, 0.82f, true, "catapult wheel is solid"},
      {IconKey::glyph(19), 0.8f, 0.14f, true, "catapult stone"},
      {IconKey::glyph(10), 0.5f, 0.8f, false, "castle gate"},
      {IconKey::glyph(10), 0.3f, 0.6f, true, "castle wall"},
      {IconKey::glyph(10), 0.5f, 0.28f, true, "keep"},
      {IconKey::glyph(10), 0.5f, 0.12f, false, "between the keep's merlons"},
      {IconKey::glyph(11), 0.5f, 0.8f, false, "door"},
      {IconKey::glyph(11), 0.71f, 0.2f, true, "chimney"},
      {IconKey::glyph(12), 0.1243f, 0.8651f, true, "first sword's pommel"},
      {IconKey::glyph(12), 0.1556f, 0.8316f, true, "first sword's grip end"},
      {IconKey::glyph(12), 0.1484f, 0.6156f, true, "first sword's guard end"},
      {IconKey::glyph(12), 0.5f, 0.15f, false, "above the crossing"},
      {IconKey::glyph(14), 0.5f, 0.53f, false, "window slit"},
      {IconKey::glyph(14), 0.5f, 0.85f, false, "door"},
      {IconKey::glyph(14), 0.6f, 0.14f, false, "between merlons"},
      {IconKey::glyph(15), 0.2266f, 0.4141f, false, "a line cut into the left page"},
      {IconKey::glyph(15), 0.26f, 0.48f, true, "left page between lines"},
      {IconKey::glyph(16), 0.41f, 0.6f, false, "highlight"},
      {IconKey::glyph(16), 0.5f, 0.2f, true, "tip of the drop"},
      {IconKey::glyph(17), 0.5f, 0.1f, true, "bolt head"},
      {IconKey::glyph(17), 0.2172f, 0.3572f, true, "bow arm"},
      {IconKey::glyph(17), 0.25f, 0.8f, false, "lower half of the bow is cut"},
      {IconKey::glyph(18), 0.54f, 0.32f, false, "hole in the flag"},
      {IconKey::glyph(18), 0.8f, 0.32f, false, "swallowtail notch"},
      {IconKey::glyph(20), 0.5f, 0.64f, false, "jewel hole"},
      {IconKey::glyph(20), 0.5f, 0.14f, true, "middle ball"},
      {IconKey::emblem(0), 0.5f, 0.7f, true, "cross on the shield"},
      {IconKey::emblem(0), 0.38f, 0.5f, false, "shield's inside"},
      {IconKey::emblem(0), 0.36f, 0.75f, true, "shield's rim"},
      {IconKey::emblem(0), 0.5f, 0.2f, true, "crown"},
      {IconKey::emblem(1), 0.5f, 0.53f, true, "rivet"},
      {IconKey::emblem(1), 0.86f, 0.2f, true, "right axe blade"},
      {IconKey::emblem(2), 0.5f, 0.5f, false, "central vein"},
      {IconKey::emblem(2), 0.62f, 0.62f, true, "leaf between veins"},
      {IconKey::hero_ability(0, 0), 0.5f, 0.5f, true, "sun"},
      {IconKey::hero_ability(0, 0), 0.9f, 0.5f, true, "ray 0, long"},
      {IconKey::hero_ability(0, 0), 0.5f, 0.82f, true, "ray 3, short"},
      {IconKey::hero_ability(0, 0), 0.5f, 0.9f, false, "beyond the short ray 3"},
      {IconKey::hero_ability(0, 0), 0.1f, 0.5f, true, "ray 6, long"},
      {IconKey::hero_ability(0, 0), 0.5906f, 0.1619f, false, "between rays"},
      {IconKey::hero_ability(1, 0), 0.5f, 0.1f, false, "outer arc left of 0.66 is cut"},
      {IconKey::hero_ability(1, 0), 0.846f, 0.3f, true, "outer arc right of the cut"},
      {IconKey::hero_ability(1, 0), 0.4f, 0.5f, true, "horn"},
      {IconKey::hero_ability(0, 1), 0.5f, 0.4f, true, "fist"},
      {IconKey::hero_ability(0, 1), 0.4f, 0.3f, false, "gap between fingers"},
      {IconKey::hero_ability(0, 1), 0.2f, 0.78f, true, "ground"},
      {IconKey::hero_ability(0, 1), 0.44f, 0.78f, false, "crack"},
      {IconKey::hero_ability(1, 1), 0.3f, 0.2f, false, "arcs left of 0.5 are cut"},
      {IconKey::hero_ability(1, 1), 0.6f, 0.5f, true, "inner arc"},
      {IconKey::hero_ability(1, 1), 0.2f, 0.5f, true, "head"},
      {IconKey::hero_ability(1, 1), 0.45f, 0.5f, false, "open mouth"},
      {IconKey::hero_ability(0, 2), 0.3f, 0.3f, true, "first star"},
      {IconKey::hero_ability(0, 2), 0.4f, 0.74f, true, "last star"},
      {IconKey::hero_ability(0, 2), 0.52f, 0.08f, true, "first trail"},
      {IconKey::hero_ability(1, 2), 0.5f, 0.86f, true, "ground"},
      {IconKey::hero_ability(1, 2), 0.84f, 0.2f, true, "third root's knob"},
      {IconKey::research(0), 0.36f, 0.4f, true, "sword blade"},
      {IconKey::research(0), 0.82f, 0.2f, true, "axe blade"},
      {IconKey::research(1), 0.5f, 0.5f, true, "inner shield"},
      {IconKey::research(1), 0.3f, 0.4f, false, "between the shields"},
      {IconKey::research(2), 0.2f, 0.27f, true, "wing"},
      {IconKey::research(2), 0.08f, 0.26f, false, "notch between the feathers"},
      {IconKey::research(2), 0.75f, 0.5f, false, "before the shin"},
      {IconKey::research(3), 0.3f, 0.42f, true, "shackle meets the body on the left"},
      {IconKey::research(3), 0.7f, 0.42f, false, "shackle open on the right"},
      {IconKey::research(3), 0.5f, 0.16f, true, "top of the shackle"},
      {IconKey::research(3), 0.5f, 0.64f, false, "keyhole"},
      {IconKey::research(3), 0.3f, 0.7f, true, "body"},
      {IconKey::research(4), 0.5f, 0.52f, false, "hole in the star"},
      {IconKey::research(4), 0.5f, 0.2f, true, "top point"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(name(k.key) + " " + k.what);
    // The picture is drawn anew for each case, so cases are independent and can be reordered or
    // added freely.
    const float v = at(draw_icon(k.key), k.x, k.y);
    // The limits leave room for float error only; half-covered pixels fail either way.
    if (k.ink) EXPECT_GT(v, 0.99f);
    else EXPECT_LT(v, 0.01f);
  }
}

TEST(IconPictures, StopSignHasFlatTopBottomAndSides) {
  const IconCanvas c = draw_icon(IconKey::command(category::kStop));
  // The outer octagon's edges lie 0.4 cos(pi/8) = 0.3696 from the centre,
  // crossing row 8 and column 8 (and 55): along them coverage is constant.
  const float top = c.at(8, 32);
  // The top edge lies at 0.5 - 0.3696 = 0.1304, or 8.35 in pixels, inside row 8. With a one-pixel
  // ramp around the row's centre at 8.5 the coverage comes to about 0.65. The bounds make sure
  // that the row really is an edge row; a row of plain 0 or 1 would pass the flatness check below
  // without proving anything.
  EXPECT_GT(top, 0.2f);
  EXPECT_LT(top, 0.9f);
  // Half an edge is 0.4 sin(pi/8) = 0.1531 long, or 9.8 pixels, so an edge runs from about 22.2 to
  // 41.8. Pixels 25 to 38 keep clear of the corners, where coverage changes.
  for (int j = 25; j <= 38; ++j) {
    EXPECT_NEAR(c.at(8, j), top, 1e-4f) << j;
    EXPECT_NEAR(c.at(55, j), top, 1e-4f) << j;
    // The same value is expected on the sides as on the top, so a sign that is rotated, stretched
    // or off centre fails too.
    EXPECT_NEAR(c.at(j, 8), top, 1e-4f) << j;
    EXPECT_NEAR(c.at(j, 55), top, 1e-4f) << j;
  }
  // The first vertex is (0.8696, 0.6531): inside on the pixel short of it,
  // outside beyond it along its direction.
  EXPECT_GT(at(c, 0.8696f - 0.02f, 0.6531f - 0.008f), 0.9f);
  // The point (0.8896, 0.6611) falls on column 56, row 42, far enough past the corner for the
  // coverage to be exactly 0.
  EXPECT_EQ(at(c, 0.8696f + 0.02f, 0.6531f + 0.008f), 0.0f);
}

TEST(IconPictures, LargePawReachesFurtherDownThanTheSmallOne) {
  struct Case {
    uint8_t kind;
    // Expected lower edge of the pad as a fraction of the canvas height, so the larger value
    // reaches further down.
    float pad_bottom;
  };
  for (const Case& k : {Case{7, 0.944f}, Case{9, 0.84f}}) {
    SCOPED_TRACE(int(k.kind));
    const IconCanvas c = draw_icon(IconKey::glyph(k.kind));
    // The lowest partly covered pixel of the middle column puts the edge
    // (coverage 0.5) within the pixel: one-pixel ramp at the pad's bottom.
    int row = 63;
    while (row > 0 && c.at(row, 32) == 0.0f) --row;
    // The two halves cancel, leaving (row + coverage) / 64. For kind 7 the edge at 0.944 is 60.416
    // in pixels: row 60 has its centre at 60.5 and a coverage of 0.416, and row 61 is clear, so
    // the sum gives 60.416 again. In an empty column the search stops at row 0 with coverage 0,
    // and the resulting edge of 0 fails the check.
    const float edge = (static_cast<float>(row) + 0.5f + (c.at(row, 32) - 0.5f)) / 64.0f;
    // 0.002 is about an eighth of a pixel, finer than counting rows could resolve; that is why the
    // coverage goes into the estimate.
    EXPECT_NEAR(edge, k.pad_bottom, 0.002f);
  }
}
