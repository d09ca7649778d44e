// The map picture drawn the plain way, disc by disc and pixel by pixel, as
// the picture's rule reads: the tests and the preview fuzz target hold the
// game's faster drawing to it pixel for pixel. Slow on big maps (seconds at
// the caps); cheap() says whether a map costs it at most a number of steps
// (discs and pixel tests), and stops counting there.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "maps/map_def.h"
#include "maps/preview_layers.h"
#include "util/numeric.h"

namespace brunvalder::maps::testing {

// Paints the map in layers, each covering the one before: grid, swamp tint, moors, walls, water,
// gold, oil and last the frame. draw and cheap run the same paint; cheap sets count_only_, and the
// helpers then subtract their cost from steps_left_ instead of writing pixels. An object serves
// one run, since paint expects the fresh background laid by the constructor.
class ReferencePreview {
 public:
  // Bounds the time for very long pieces. A segment gets at most 16385 discs, both ends included;
  // past that length they lie more than 0.7 pixels apart and may show as separate dots.
  static constexpr int64_t kMaxSegmentSteps = 16384;

  static std::vector<uint32_t> draw(const MapDef& map, uint32_t n) {
    ReferencePreview r(map, n);
    r.paint(map);
    return std::move(r.px_);
  }

  // Whether the plain drawing takes at most `steps` steps: one per disc and
  // one per pixel of its box, one per pixel and swamp.
  static bool cheap(const MapDef& map, uint32_t n, double steps) {
    ReferencePreview r(map, n);
    r.count_only_ = true;
    r.steps_left_ = steps;
    r.paint(map);
    return r.steps_left_ >= 0.0;
  }

 private:
  static constexpr uint32_t rgba(uint32_t r, uint32_t g, uint32_t b) { return r | g << 8 | b << 16 | 0xff000000u; }

  // o_ is pixels per map unit and leaves 3 pixels free at each side: with n = 176 and a half size
  // of 300 it is 170 / 600, so x = -300 lands at column 3.
  ReferencePreview(const MapDef& map, uint32_t n)
      : px_(static_cast<size_t>(n) * n, rgba(9, 11, 17)),
        n_(n),
        o_((static_cast<float>(n) - 6.0f) / (2.0f * map.effective_half_size())),
        p_(static_cast<float>(n) * 0.5f) {}

  float col(float x) const { return x * o_ + p_; }

  // Clamping to 0..n_ before taking 1 off the upper end gives an empty range for a disc outside
  // the picture. With c = 88 and rho = 1.8 the columns are 86 to 89. A pixel is painted if its
  // centre is at most rho away; with a NaN centre or radius that test is false, so nothing is
  // painted.
  void disc(float c, float r, float rho, uint32_t colour) {
    const int64_t k0 = std::clamp(sat_cast<int64_t>(std::floor(c - rho)), int64_t{0}, n_);
    const int64_t k1 = std::clamp(sat_cast<int64_t>(std::ceil(c + rho)), int64_t{0}, n_) - 1;
    const int64_t j0 = std::clamp(sat_cast<int64_t>(std::floor(r - rho)), int64_t{0}, n_);
    const int64_t j1 = std::clamp(sat_cast<int64_t>(std::ceil(r + rho)), int64_t{0}, n_) - 1;
    if (count_only_) {
      steps_left_ -= 1.0;
      if (k0 <= k1 && j0 <= j1) steps_left_ -= static_cast<double>(k1 - k0 + 1) * static_cast<double>(j1 - j0 + 1);
      return;
    }
    for (int64_t j = j0; j <= j1; ++j) {
      const float dy = static_cast<float>(j) + 0.5f - r;
      for (int64_t k = k0; k <= k1; ++k) {
        const float dx = static_cast<float>(k) + 0.5f - c;
        if (dx * dx + dy * dy <= rho * rho) px_[static_cast<size_t>(j * n_ + k)] = colour;
      }
    }
  }

  void segment(float x0, float z0, float x1, float z1, float width, uint32_t colour) {
    const float length = std::sqrt((x1 - x0) * (x1 - x0) + (z1 - z0) * (z1 - z0));
    // At least one step, so a piece of no length still gets two discs at its point. A length of
    // 100 at 170 / 600 is 28.3 pixels, which gives 41 steps and 42 discs.
    const int64_t t =
        std::clamp(sat_cast<int64_t>(std::ceil(length * o_ / 0.7f)), int64_t{1}, kMaxSegmentSteps);
    const float rho = std::max(width * o_, 0.8f);
    const float tf = static_cast<float>(t);
    // When drawing, steps_left_ stays at 0 and the test holds throughout; when counting, it ends
    // the loop once the budget is overdrawn.
    for (int64_t q = 0; q <= t && steps_left_ >= 0.0; ++q) {
      const float qf = static_cast<float>(q);
      disc(col(x0 + (x1 - x0) * qf / tf), col(z0 + (z1 - z0) * qf / tf), rho, colour);
    }
  }

  // Distance past the multiple of 100 below. fmod keeps the sign, so -30 has to be lifted to 70,
  // or the grid would be wrong left of and above the centre.
  static float grid_phase(float world) {
    float g = std::fmod(world, 100.0f);
    if (g < 0.0f) g += 100.0f;
    return g;
  }

  void tint_swamps(const std::vector<MapCircle>& swamps) {
    if (swamps.empty()) return;
    if (count_only_) {
      steps_left_ -= static_cast<double>(n_) * static_cast<double>(n_) * static_cast<double>(swamps.size());
      return;
    }
    for (int64_t j = 0; j < n_; ++j) {
      const float z = (static_cast<float>(j) + 0.5f - p_) / o_;
      for (int64_t k = 0; k < n_; ++k) {
        const float x = (static_cast<float>(k) + 0.5f - p_) / o_;
        float a = 0.0f;
        for (const auto& s : swamps) {
          const float d = std::sqrt((x - s.x) * (x - s.x) + (z - s.z) * (z - s.z));
          // Overlapping swamps take the strongest value and do not add up. Strength is full out to
          // 0.6 of the radius: with r = 60 it is 1 up to 36 and 0.5 at 48.
          if (d < s.r) a = std::max(a, std::min((1.0f - d / s.r) * 2.5f, 1.0f));
        }
        // The colour step is the game's own: the strength is what is checked.
        if (a > 0.0f) px_[static_cast<size_t>(j * n_ + k)] = detail::swamp_tint(px_[static_cast<size_t>(j * n_ + k)], a);
      }
    }
  }

  void paint(const MapDef& map) {
    if (n_ == 0) return;
    const float line = 1.0f / o_;
    for (int64_t j = 0; j < n_ && !count_only_; ++j) {
      const bool row_line = grid_phase((static_cast<float>(j) + 0.5f - p_) / o_) < line;
      for (int64_t k = 0; k < n_; ++k)
        if (row_line || grid_phase((static_cast<float>(k) + 0.5f - p_) / o_) < line)
          px_[static_cast<size_t>(j * n_ + k)] = rgba(17, 21, 32);
    }
    tint_swamps(map.swamps);
    for (const auto& m : map.moors) disc(col(m.x), col(m.z), std::max(0.9f * m.r * o_, 0.8f), rgba(92, 84, 52));
    for (const auto& w : map.walls) segment(w.x0, w.z0, w.x1, w.z1, w.thickness, rgba(124, 108, 96));
    const uint32_t water = map.backdrop == Backdrop::Winter     ? rgba(170, 205, 230)
                           : map.backdrop == Backdrop::Volcanic ? rgba(235, 110, 30)
                                                                : rgba(50, 120, 200);
    for (const auto& w : map.water) segment(w.x0, w.z0, w.x1, w.z1, w.width, water);
    for (const auto& g : map.gold_fields) {
      // The dot's size is in pixels and does not follow the map scale. 8 veins of 1300 give
      // sqrt(10400) * 0.03 = 3.06, just enough for a ring.
      const float u = std::clamp(std::sqrt(static_cast<float>(g.veins) * g.amount) * 0.03f, 1.8f, 6.5f);
      disc(col(g.x), col(g.z), u, rgba(255, 198, 90));
      if (u > 3.0f && g.circular) disc(col(g.x), col(g.z), std::max(u - 1.6f, 0.8f), rgba(9, 11, 17));
    }
    for (const auto& s : map.oil_sources) disc(col(s.x), col(s.z), 1.8f, rgba(225, 50, 35));
    if (count_only_) return;
    const uint32_t frame = rgba(190, 105, 30);
    for (int64_t i = 0; i < n_; ++i) {
      px_[static_cast<size_t>(i)] = frame;
      px_[static_cast<size_t>((n_ - 1) * n_ + i)] = frame;
      px_[static_cast<size_t>(i * n_)] = frame;
      px_[static_cast<size_t>(i * n_ + n_ - 1)] = frame;
    }
  }

  std::vector<uint32_t> px_;
  int64_t n_;
  float o_, p_;
  bool count_only_ = false;
  double steps_left_ = 0.0;
};

}  // namespace brunvalder::maps::testing
