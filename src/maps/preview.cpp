// Drawing a map from above.
#include "maps/preview.h"

#include <algorithm>
#include <cmath>

#include "util/numeric.h"

namespace brunvalder::maps {

namespace {

constexpr uint32_t rgba(uint32_t r, uint32_t g, uint32_t b, uint32_t a = 255) {
  return r | g << 8 | b << 16 | a << 24;
}

constexpr uint32_t kBackground = rgba(9, 11, 17);
constexpr uint32_t kGrid = rgba(17, 21, 32);
constexpr uint32_t kMoor = rgba(92, 84, 52);
constexpr uint32_t kWall = rgba(124, 108, 96);
constexpr uint32_t kGold = rgba(255, 198, 90);
constexpr uint32_t kOil = rgba(225, 50, 35);
constexpr uint32_t kFrame = rgba(190, 105, 30);
constexpr float kSwampTarget[3] = {70.0f, 215.0f, 175.0f};

// A segment of any length is drawn with at most this many discs: more than a
// picture of any sensible size needs, and a bound on absurd coordinates.
constexpr int64_t kMaxSegmentSteps = 16384;

uint32_t water_colour(Backdrop b) {
  switch (b) {
    case Backdrop::Winter: return rgba(170, 205, 230);
    case Backdrop::Volcanic: return rgba(235, 110, 30);
    default: return rgba(50, 120, 200);
  }
}

struct Canvas {
  std::vector<uint32_t>& px;
  int64_t n;
  float o, p;  // pixels per world unit, picture centre

  float col(float x) const { return x * o + p; }

  void disc(float c, float r, float rho, uint32_t colour) {
    // Clamped on both sides: a centre at minus infinity saturates to the
    // smallest integer, and one less than that would wrap to the largest.
    const int64_t k0 = std::clamp(sat_cast<int64_t>(std::floor(c - rho)), int64_t{0}, n);
    const int64_t k1 = std::clamp(sat_cast<int64_t>(std::ceil(c + rho)), int64_t{0}, n) - 1;
    const int64_t j0 = std::clamp(sat_cast<int64_t>(std::floor(r - rho)), int64_t{0}, n);
    const int64_t j1 = std::clamp(sat_cast<int64_t>(std::ceil(r + rho)), int64_t{0}, n) - 1;
    for (int64_t j = j0; j <= j1; ++j) {
      const float dy = static_cast<float>(j) + 0.5f - r;
      for (int64_t k = k0; k <= k1; ++k) {
        const float dx = static_cast<float>(k) + 0.5f - c;
        if (dx * dx + dy * dy <= rho * rho) px[static_cast<size_t>(j * n + k)] = colour;
      }
    }
  }

  void segment(float x0, float z0, float x1, float z1, float width, uint32_t colour) {
    const float length = std::sqrt((x1 - x0) * (x1 - x0) + (z1 - z0) * (z1 - z0));
    const int64_t t = std::clamp(sat_cast<int64_t>(std::ceil(length * o / 0.7f)), int64_t{1},
                                 kMaxSegmentSteps);
    const float rho = std::max(width * o, 0.8f);
    const float tf = static_cast<float>(t);
    for (int64_t q = 0; q <= t; ++q) {
      const float qf = static_cast<float>(q);
      disc(col(x0 + (x1 - x0) * qf / tf), col(z0 + (z1 - z0) * qf / tf), rho, colour);
    }
  }
};

// Position of a pixel centre in world units, folded into 0..100 for the grid.
float grid_phase(float world) {
  float g = std::fmod(world, 100.0f);
  if (g < 0.0f) g += 100.0f;
  return g;
}

void tint_swamps(Canvas& cv, const std::vector<MapCircle>& swamps) {
  if (swamps.empty()) return;
  for (int64_t j = 0; j < cv.n; ++j) {
    const float z = (static_cast<float>(j) + 0.5f - cv.p) / cv.o;
    for (int64_t k = 0; k < cv.n; ++k) {
      const float x = (static_cast<float>(k) + 0.5f - cv.p) / cv.o;
      float a = 0.0f;
      for (const auto& s : swamps) {
        const float d = std::sqrt((x - s.x) * (x - s.x) + (z - s.z) * (z - s.z));
        if (d < s.r) a = std::max(a, std::min((1.0f - d / s.r) * 2.5f, 1.0f));
      }
      if (!(a > 0.0f)) continue;
      const float f = a * 0.55f + 0.25f;
      uint32_t& word = cv.px[static_cast<size_t>(j * cv.n + k)];
      uint32_t out = word & 0xff000000u;
      for (int c = 0; c < 3; ++c) {
        const float channel = static_cast<float>(word >> (8 * c) & 0xffu);
        const float v = std::clamp(kSwampTarget[c] * f + channel * (1.0f - f), 0.0f, 255.0f);
        out |= static_cast<uint32_t>(v) << (8 * c);
      }
      word = out;
    }
  }
}

}  // namespace

std::vector<uint32_t> render_map_preview(const MapDef* map, uint32_t n) {
  std::vector<uint32_t> px(static_cast<size_t>(n) * n, kBackground);
  if (!map || n == 0) return px;

  const float h = map->effective_half_size();
  const float o = (static_cast<float>(n) - 6.0f) / (2.0f * h);
  Canvas cv{px, n, o, static_cast<float>(n) * 0.5f};

  // Grid lines on every multiple of 100 world units.
  const float line = 1.0f / o;
  for (int64_t j = 0; j < cv.n; ++j) {
    const bool row_line = grid_phase((static_cast<float>(j) + 0.5f - cv.p) / o) < line;
    for (int64_t k = 0; k < cv.n; ++k)
      if (row_line || grid_phase((static_cast<float>(k) + 0.5f - cv.p) / o) < line)
        px[static_cast<size_t>(j * cv.n + k)] = kGrid;
  }

  tint_swamps(cv, map->swamps);
  for (const auto& m : map->moors) cv.disc(cv.col(m.x), cv.col(m.z), std::max(0.9f * m.r * o, 0.8f), kMoor);
  for (const auto& w : map->walls) cv.segment(w.x0, w.z0, w.x1, w.z1, w.thickness, kWall);
  const uint32_t water = water_colour(map->backdrop);
  for (const auto& w : map->water) cv.segment(w.x0, w.z0, w.x1, w.z1, w.width, water);
  for (const auto& g : map->gold_fields) {
    const float u = std::clamp(std::sqrt(static_cast<float>(g.veins) * g.amount) * 0.03f, 1.8f, 6.5f);
    cv.disc(cv.col(g.x), cv.col(g.z), u, kGold);
    if (u > 3.0f && g.circular) cv.disc(cv.col(g.x), cv.col(g.z), std::max(u - 1.6f, 0.8f), kBackground);
  }
  for (const auto& s : map->oil_sources) cv.disc(cv.col(s.x), cv.col(s.z), 1.8f, kOil);

  for (int64_t i = 0; i < cv.n; ++i) {
    px[static_cast<size_t>(i)] = kFrame;
    px[static_cast<size_t>((cv.n - 1) * cv.n + i)] = kFrame;
    px[static_cast<size_t>(i * cv.n)] = kFrame;
    px[static_cast<size_t>(i * cv.n + cv.n - 1)] = kFrame;
  }
  return px;
}

std::vector<uint8_t> preview_bytes(const std::vector<uint32_t>& pixels) {
  std::vector<uint8_t> out;
  out.reserve(pixels.size() * 4);
  for (uint32_t w : pixels)
    for (int c = 0; c < 4; ++c) out.push_back(static_cast<uint8_t>(w >> (8 * c)));
  return out;
}

}  // namespace brunvalder::maps
