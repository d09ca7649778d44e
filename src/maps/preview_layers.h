// The layers of the map picture that can cost most: the pixels that the
// moors, walls or water cover, and the poison swamps' tint.
//
// The pixels that a layer of the map picture covers. Moors, walls and water
// are each painted in one colour, disc by disc, so a layer is the union of
// its discs: which pixels that union holds is worked out here, row by row,
// instead of disc by disc, and the result is the same pixel for pixel.
//
// A disc of radius rho around the picture point (c, r) holds the pixels
// (k, j) of its box, from max(floor(c - rho), 0) to min(ceil(c + rho), n) - 1
// and the same for rows, whose centre passes the float test
// (k + 0.5 - c)^2 + (j + 0.5 - r)^2 <= rho^2. A segment is drawn as the t + 1
// discs at the points (x0 + (x1 - x0) q / t, z0 + (z1 - z0) q / t) for
// q = 0..t, with t = max(ceil(length o / 0.7), 1) (at most kMaxSegmentSteps).
//
// Cost: a disc costs one step per row it spans; a segment one step per row
// plus the few pixels on the edge of its band where the discs' scalloped
// outline lies, however long or wide it is. A map with every element at its
// cap draws within a frame's time where disc by disc took seconds.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "maps/map_def.h"
#include "util/numeric.h"

namespace brunvalder::maps::detail {

// A segment of any length is drawn with at most this many discs: more than a
// picture of any sensible size needs, and a bound on absurd coordinates.
inline constexpr int64_t kMaxSegmentSteps = 16384;

// How world points become picture points: column x * o + p, row z * o + p.
struct PictureScale {
  int64_t n = 0;    // pixels per side
  float o = 0.0f;   // pixels per world unit
  float p = 0.0f;   // picture centre
};

// The box of a disc as the picture's rule clips it. Clamped on both sides: a
// centre at minus infinity saturates to the smallest integer, and one less
// than that would wrap to the largest.
struct DiscBox {
  int64_t k0, k1, j0, j1;
  DiscBox(float c, float r, float rho, int64_t n)
      : k0(std::clamp(sat_cast<int64_t>(std::floor(c - rho)), int64_t{0}, n)),
        k1(std::clamp(sat_cast<int64_t>(std::ceil(c + rho)), int64_t{0}, n) - 1),
        j0(std::clamp(sat_cast<int64_t>(std::floor(r - rho)), int64_t{0}, n)),
        j1(std::clamp(sat_cast<int64_t>(std::ceil(r + rho)), int64_t{0}, n) - 1) {}
  bool empty() const { return k0 > k1 || j0 > j1; }
  bool holds(int64_t k, int64_t j) const { return k >= k0 && k <= k1 && j >= j0 && j <= j1; }
};

// The picture's test of one pixel against one disc, in its own float steps.
inline bool disc_holds(float c, float r, float rho, int64_t k, int64_t j) {
  const float dx = static_cast<float>(k) + 0.5f - c;
  const float dy = static_cast<float>(j) + 0.5f - r;
  return dx * dx + dy * dy <= rho * rho;
}

class Coverage {
 public:
  explicit Coverage(const PictureScale& scale);

  // One disc, in picture coordinates.
  void add_disc(float c, float r, float rho);
  // The discs of a segment between two world points, of radius rho pixels.
  void add_segment(float x0, float z0, float x1, float z1, float rho);

  // Paints every covered pixel in `colour` and empties the coverage for the
  // next layer.
  void paint(std::vector<uint32_t>& px, uint32_t colour);

 private:
  struct Chain;
  // Rows j0..j1 may hold runs.
  void add_rows(int64_t j0, int64_t j1);
  void add_run(int64_t j, int64_t a, int64_t b);
  void add_chain_discs(const Chain& chain, int64_t q0, int64_t q1);

  PictureScale scale_;
  // Per row, +1 where a run of covered pixels starts and -1 after it ends;
  // zero outside the rows from first_row_ to last_row_.
  std::vector<int32_t> edges_;
  int64_t first_row_, last_row_;
  // Pixels found one by one (on a segment's edge).
  std::vector<size_t> single_;
};

// A pixel word tinted towards the swamp colour by a strength a in (0, 1].
inline uint32_t swamp_tint(uint32_t word, float a) {
  constexpr float kTarget[3] = {70.0f, 215.0f, 175.0f};
  const float f = a * 0.55f + 0.25f;
  uint32_t out = word & 0xff000000u;
  for (int c = 0; c < 3; ++c) {
    const float channel = static_cast<float>(word >> (8 * c) & 0xffu);
    const float v = std::clamp(kTarget[c] * f + channel * (1.0f - f), 0.0f, 255.0f);
    out |= static_cast<uint32_t>(v) << (8 * c);
  }
  return out;
}

// Tints the pixels within the poison swamps towards the swamp colour, each by
// its strongest swamp. `centres` holds the world coordinate of each column's
// (and row's) pixel centre. Costs a few operations per pixel a swamp reaches,
// a square root and a division only where it may be the strongest.
void tint_swamps(std::vector<uint32_t>& px, const PictureScale& s, std::vector<float> centres,
                 const std::vector<MapCircle>& swamps);

}  // namespace brunvalder::maps::detail
