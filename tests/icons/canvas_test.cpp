// The icon canvas: coverage at and around outlines, add and cut, polygons in
// either orientation and by the even-odd rule, segment caps, the oval band's
// and the paw pad's uneven edge ramps, the star's orientation.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "icons/canvas.h"

using namespace brunvalder::icons;

namespace {

constexpr float kPx = 1.0f / 64.0f;
// Centre of pixel row or column i.
float centre(int i) { return (static_cast<float>(i) + 0.5f) * kPx; }

IconCanvas full_canvas() {
  IconCanvas c;
  mask_add_polygon(c, rect(-1.0f, 2.0f, -1.0f, 2.0f));
  return c;
}

}  // namespace

TEST(IconCanvas, StartsEmptyAt64) {
  const IconCanvas c;
  EXPECT_EQ(c.size, 64u);
  ASSERT_EQ(c.pixels.size(), 64u * 64u);
  EXPECT_TRUE(std::all_of(c.pixels.begin(), c.pixels.end(), [](float v) { return v == 0.0f; }));
}

TEST(IconCanvas, CoverageRampsOverOnePixelCentredOnTheOutline) {
  struct Case {
    float sd, coverage;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (const Case& k : {Case{0.0f, 0.5f}, Case{-kPx / 2, 1.0f}, Case{kPx / 2, 0.0f},
                        Case{-kPx / 4, 0.75f}, Case{kPx / 4, 0.25f}, Case{-1.0f, 1.0f},
                        Case{1.0f, 0.0f}, Case{nan, 0.0f}}) {
    SCOPED_TRACE(k.sd);
    EXPECT_EQ(coverage(k.sd, 64.0f), k.coverage);
  }
}

// A disc around (centre 32, centre 16): pixel (row 32, column 32) lies 0.25
// below the centre, so the radius decides its coverage exactly.
TEST(IconCanvas, DiscCoversAPixelByItsDistanceToTheOutline) {
  struct Case {
    float r, coverage;
  };
  for (const Case& k : {Case{0.25f, 0.5f}, Case{0.25f + kPx / 2, 1.0f}, Case{0.25f - kPx / 2, 0.0f},
                        Case{0.25f + kPx / 4, 0.75f}}) {
    SCOPED_TRACE(k.r);
    IconCanvas c;
    mask_add_disc(c, centre(32), centre(16), k.r);
    EXPECT_EQ(c.at(32, 32), k.coverage);
    EXPECT_EQ(c.at(16, 32), 1.0f);
    EXPECT_EQ(c.at(16, 63), 0.0f);
  }
  // The summed coverage is the disc's area in pixels.
  IconCanvas c;
  mask_add_disc(c, 0.5f, 0.5f, 0.3f);
  double sum = 0.0;
  for (const float v : c.pixels) sum += v;
  EXPECT_NEAR(sum, 3.14159265 * 0.3 * 0.3 * 64 * 64, 1.5);
}

TEST(IconCanvas, OverlappingAddsKeepTheLargerCoverage) {
  // Pixel (32, 32) gets 0.5 from the first disc and 0.75 from the second.
  for (const bool reversed : {false, true}) {
    IconCanvas c;
    const auto first = [&] { mask_add_disc(c, centre(32), centre(16), 0.25f); };
    const auto second = [&] { mask_add_disc(c, centre(32), centre(48), 0.25f + kPx / 4); };
    if (reversed) second(), first();
    else first(), second();
    EXPECT_EQ(c.at(32, 32), 0.75f);
    EXPECT_EQ(c.at(16, 32), 1.0f);  // inside both: still 1, not more
  }
}

TEST(IconCanvas, CutMultipliesByTheUncoveredShare) {
  struct Case {
    float r, left;
  };
  // Cut coverages 1, 0.5 and 0.25 at pixel (32, 32).
  for (const Case& k : {Case{0.25f + kPx / 2, 0.0f}, Case{0.25f, 0.5f}, Case{0.25f - kPx / 4, 0.75f}}) {
    SCOPED_TRACE(k.r);
    IconCanvas c = full_canvas();
    mask_cut_disc(c, centre(32), centre(16), k.r);
    EXPECT_EQ(c.at(32, 32), k.left);
    EXPECT_EQ(c.at(63, 63), 1.0f);
  }
  // A half-covered pixel cut by half keeps a quarter.
  IconCanvas c;
  mask_add_disc(c, centre(32), centre(16), 0.25f);
  mask_cut_disc(c, centre(32), centre(48), 0.25f);
  EXPECT_EQ(c.at(32, 32), 0.25f);
}

TEST(IconCanvas, AnAddAfterACutFillsOnlyWhereItReaches) {
  IconCanvas c = full_canvas();
  mask_cut_disc(c, 0.5f, 0.5f, 0.3f);
  mask_add_disc(c, 0.5f, 0.5f, 0.1f);
  EXPECT_EQ(c.at(32, 32), 1.0f);                 // refilled centre
  EXPECT_EQ(c.at(32, 32 + 13), 0.0f);            // still cut between the discs
  EXPECT_EQ(c.at(32, 63), 1.0f);                 // never cut
}

TEST(IconCanvas, PolygonMaskDoesNotDependOnPointOrderOrStart) {
  const std::vector<std::vector<Pt>> polygons = {
      // convex shield
      {{0.5f, 0.08f}, {0.84f, 0.2f}, {0.8f, 0.56f}, {0.5f, 0.92f}, {0.2f, 0.56f}, {0.16f, 0.2f}},
      // concave bat wings
      {{0.04f, 0.26f}, {0.5f, 0.52f}, {0.96f, 0.26f}, {0.86f, 0.64f}, {0.7f, 0.56f},
       {0.6f, 0.8f}, {0.5f, 0.66f}, {0.4f, 0.8f}, {0.3f, 0.56f}, {0.14f, 0.64f}},
      // self-crossing bow tie
      {{0.1f, 0.1f}, {0.9f, 0.9f}, {0.9f, 0.1f}, {0.1f, 0.9f}},
  };
  for (size_t p = 0; p < polygons.size(); ++p) {
    SCOPED_TRACE(p);
    const std::vector<Pt>& pts = polygons[p];
    IconCanvas base;
    mask_add_polygon(base, pts);
    std::vector<Pt> reversed(pts.rbegin(), pts.rend());
    std::vector<Pt> rotated = pts;
    std::rotate(rotated.begin(), rotated.begin() + 3, rotated.end());
    std::vector<Pt> both = reversed;
    std::rotate(both.begin(), both.begin() + 1, both.end());
    for (const auto& other : {reversed, rotated, both}) {
      IconCanvas c;
      mask_add_polygon(c, other);
      for (size_t i = 0; i < c.pixels.size(); ++i) ASSERT_NEAR(c.pixels[i], base.pixels[i], 1e-4f) << i;
    }
    // The cut removes exactly what the add drew.
    IconCanvas cut = full_canvas();
    mask_cut_polygon(cut, reversed);
    for (size_t i = 0; i < cut.pixels.size(); ++i) ASSERT_NEAR(cut.pixels[i], 1.0f - base.pixels[i], 1e-4f);
  }
}

TEST(IconCanvas, SelfCrossingOutlineFillsByTheEvenOddRule) {
  // Pentagram: the five points are filled, the pentagon in the middle (wound twice) is not.
  std::vector<Pt> star;
  for (int k = 0; k < 5; ++k) {
    const float a = -1.5707964f + static_cast<float>(2 * k) * 1.2566371f;
    star.push_back({0.5f + 0.45f * std::cos(a), 0.5f + 0.45f * std::sin(a)});
  }
  IconCanvas c;
  mask_add_polygon(c, star);
  EXPECT_EQ(c.at(32, 32), 0.0f);
  EXPECT_EQ(c.at(8, 31), 1.0f);  // the top point
  EXPECT_EQ(c.at(8, 20), 0.0f);  // beside it
  // Rectangle edges through pixel centres: the outline pixels get 0.5.
  IconCanvas r;
  mask_add_polygon(r, rect(centre(16), centre(40), centre(8), centre(20)));
  EXPECT_EQ(r.at(12, 16), 0.5f);
  EXPECT_EQ(r.at(12, 17), 1.0f);
  EXPECT_EQ(r.at(12, 15), 0.0f);
  EXPECT_EQ(r.at(20, 30), 0.5f);
  EXPECT_EQ(r.at(8, 16), 0.5f);  // a corner pixel is half covered too: only its distance counts
}

TEST(IconCanvas, DegeneratePolygonsDrawNothing) {
  IconCanvas c;
  mask_add_polygon(c, {});
  mask_add_polygon(c, {{0.1f, 0.1f}, {0.9f, 0.9f}});
  EXPECT_TRUE(std::all_of(c.pixels.begin(), c.pixels.end(), [](float v) { return v == 0.0f; }));
}

TEST(IconCanvas, SegmentIsSymmetricWithRoundCaps) {
  const float x1 = centre(16), x2 = centre(40), y = centre(32);
  IconCanvas forward, backward;
  mask_add_segment(forward, x1, y, x2, y, 8 * kPx);
  mask_add_segment(backward, x2, y, x1, y, 8 * kPx);
  for (size_t i = 0; i < forward.pixels.size(); ++i) ASSERT_NEAR(forward.pixels[i], backward.pixels[i], 1e-6f);
  // Half the width beyond each end along the axis: on the outline.
  EXPECT_EQ(forward.at(32, 44), 0.5f);
  EXPECT_EQ(forward.at(32, 12), 0.5f);
  EXPECT_EQ(forward.at(32, 45), 0.0f);
  EXPECT_EQ(forward.at(36, 28), 0.5f);  // side edge
  // The cap is a half disc: 3-4-5 diagonal from the end lies on its outline.
  IconCanvas wide;
  mask_add_segment(wide, x1, y, x2, y, 10 * kPx);
  EXPECT_NEAR(wide.at(36, 43), 0.5f, 1e-5f);
  EXPECT_NEAR(wide.at(28, 13), 0.5f, 1e-5f);
  // A segment of zero length is a disc.
  IconCanvas dot;
  mask_add_segment(dot, centre(32), centre(32), centre(32), centre(32), 8 * kPx);
  EXPECT_EQ(dot.at(32, 36), 0.5f);
  EXPECT_EQ(dot.at(28, 32), 0.5f);
  EXPECT_EQ(dot.at(29, 36), 0.0f);  // (4, 3) pixels from the centre: 5 away
}

TEST(IconCanvas, RingIsABandCentredOnItsCircle) {
  IconCanvas c;
  mask_add_ring(c, centre(32), centre(32), 16 * kPx, 6 * kPx);
  EXPECT_EQ(c.at(32, 48), 1.0f);
  EXPECT_EQ(c.at(32, 51), 0.5f);
  EXPECT_EQ(c.at(32, 45), 0.5f);
  EXPECT_EQ(c.at(32, 32), 0.0f);
  EXPECT_EQ(c.at(16 - 3, 32), 0.5f);
}

// Coverage summed across an edge measures the band; the slope of the
// coverage between neighbours measures how wide the edge ramps.
namespace {

double sum_column(const IconCanvas& c, int column, int from, int to) {
  double s = 0.0;
  for (int i = from; i < to; ++i) s += c.at(i, column);
  return s;
}
double sum_row(const IconCanvas& c, int row, int from, int to) {
  double s = 0.0;
  for (int j = from; j < to; ++j) s += c.at(row, j);
  return s;
}
// The steepest change between two neighbours that are both only partly covered
// (0 when no two partial pixels are neighbours).
float partial_slope_in_row(const IconCanvas& c, int row, int from, int to) {
  float slope = 0.0f;
  for (int j = from; j + 1 < to; ++j) {
    const float a = c.at(row, j), b = c.at(row, j + 1);
    if (a > 0.0f && a < 1.0f && b > 0.0f && b < 1.0f) slope = std::max(slope, std::abs(a - b));
  }
  return slope;
}
int neighbouring_partials_in_column(const IconCanvas& c, int column) {
  int n = 0;
  for (int i = 0; i + 1 < 64; ++i) {
    const float a = c.at(i, column), b = c.at(i + 1, column);
    if (a > 0.0f && a < 1.0f && b > 0.0f && b < 1.0f) ++n;
  }
  return n;
}

}  // namespace

TEST(IconCanvas, OvalBandIsThickerAndSofterAtItsEnds) {
  IconCanvas c;
  mask_add_oval_ring(c);
  EXPECT_NEAR(sum_column(c, 32, 0, 32), 0.07 * 64, 0.02);
  EXPECT_NEAR(sum_column(c, 32, 32, 64), 0.07 * 64, 0.02);
  EXPECT_NEAR(sum_row(c, 31, 0, 32), 0.1225 * 64, 0.05);
  EXPECT_NEAR(sum_row(c, 31, 32, 64), 0.1225 * 64, 0.05);
  EXPECT_EQ(neighbouring_partials_in_column(c, 32), 0);  // one-pixel ramps
  EXPECT_NEAR(partial_slope_in_row(c, 31, 0, 32), 0.24f / 0.42f, 0.01f);  // 1.75-pixel ramps
  EXPECT_EQ(c.at(32, 32), 0.0f);
}

TEST(IconCanvas, PawPadRampsFasterAtTopAndBottomThanAtItsSides) {
  IconCanvas c;
  mask_add_paw(c, 1.0f);
  // The pad's centre is at y 0.68, its half-axes 0.2 and 0.16.
  EXPECT_NEAR(sum_row(c, 43, 0, 64), 0.4 * 64, 0.2);
  // Coverage of the pixel just inside an edge: 0.5 plus the slope times its
  // centre's depth in pixels. The side edge x = 0.3 is 0.3 pixels inside
  // column 19; the bottom (0.84) 0.26 pixels inside row 53, the top (0.52)
  // 0.22 pixels inside row 33.
  EXPECT_NEAR(c.at(43, 19), 0.5f + 0.8f * 0.3f, 0.01f);   // 1.25-pixel ramp
  EXPECT_NEAR(c.at(43, 44), 0.5f + 0.8f * 0.3f, 0.01f);
  EXPECT_NEAR(c.at(53, 32), 0.5f + 1.0f * 0.26f, 0.015f);  // one-pixel ramps
  EXPECT_NEAR(c.at(33, 32), 0.5f + 1.0f * 0.22f, 0.015f);
  EXPECT_NEAR(sum_column(c, 32, 30, 64), 0.32 * 64, 0.05);
}

TEST(IconCanvas, StarPointsUpAndCutsBetweenItsPoints) {
  IconCanvas c;
  mask_add_star(c, 0.5f, 0.5f, 0.4f, 0.16f);
  EXPECT_GT(c.at(10, 31), 0.9f);  // the top point reaches y 0.1
  EXPECT_GT(c.at(10, 32), 0.9f);
  EXPECT_EQ(c.at(52, 32), 0.0f);  // straight below lies between two points
  EXPECT_EQ(c.at(32, 32), 1.0f);
  // Mirror image about the vertical through the centre.
  for (int i = 0; i < 64; ++i)
    for (int j = 0; j < 32; ++j) ASSERT_NEAR(c.at(i, j), c.at(i, 63 - j), 2e-3f) << i << "," << j;
}
