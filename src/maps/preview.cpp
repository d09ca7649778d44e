// Drawing a map from above.
#include "maps/preview.h"

#include <algorithm>
#include <cmath>

#include "maps/preview_layers.h"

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

uint32_t water_colour(Backdrop b) {
  switch (b) {
    case Backdrop::Winter: return rgba(170, 205, 230);
    case Backdrop::Volcanic: return rgba(235, 110, 30);
    default: return rgba(50, 120, 200);
  }
}

float col(const detail::PictureScale& s, float x) { return x * s.o + s.p; }

// Position of a pixel centre in world units, folded into 0..100 for the grid.
float grid_phase(float world) {
  float g = std::fmod(world, 100.0f);
  if (g < 0.0f) g += 100.0f;
  return g;
}

// The world coordinate of the centre of each column (and, the same, row).
std::vector<float> pixel_centres(const detail::PictureScale& s) {
  std::vector<float> out(static_cast<size_t>(s.n));
  for (int64_t k = 0; k < s.n; ++k) out[static_cast<size_t>(k)] = (static_cast<float>(k) + 0.5f - s.p) / s.o;
  return out;
}

// Grid lines on every multiple of 100 world units.
void draw_grid(std::vector<uint32_t>& px, const detail::PictureScale& s, const std::vector<float>& centres) {
  const float line = 1.0f / s.o;
  std::vector<uint8_t> on_line(centres.size());
  for (size_t k = 0; k < centres.size(); ++k) on_line[k] = grid_phase(centres[k]) < line;
  const size_t n = centres.size();
  for (size_t j = 0; j < n; ++j)
    for (size_t k = 0; k < n; ++k)
      if (on_line[j] || on_line[k]) px[j * n + k] = kGrid;
}

// A small disc painted straight away: gold rings are cut out of what was
// drawn before, so the fields are painted in their order.
void paint_disc(std::vector<uint32_t>& px, const detail::PictureScale& s, float c, float r, float rho,
                uint32_t colour) {
  const detail::DiscBox box(c, r, rho, s.n);
  for (int64_t j = box.j0; j <= box.j1; ++j)
    for (int64_t k = box.k0; k <= box.k1; ++k)
      if (detail::disc_holds(c, r, rho, k, j)) px[static_cast<size_t>(j * s.n + k)] = colour;
}

}  // namespace

std::vector<uint32_t> render_map_preview(const MapDef* map, uint32_t n) {
  std::vector<uint32_t> px(static_cast<size_t>(n) * n, kBackground);
  if (!map || n == 0) return px;

  const float h = map->effective_half_size();
  const float o = (static_cast<float>(n) - 6.0f) / (2.0f * h);
  const detail::PictureScale s{n, o, static_cast<float>(n) * 0.5f};
  const std::vector<float> centres = pixel_centres(s);

  draw_grid(px, s, centres);
  detail::tint_swamps(px, s, centres, map->swamps);

  // Moors, then walls, then water: each layer is one colour over the last.
  detail::Coverage layer(s);
  for (const auto& m : map->moors) layer.add_disc(col(s, m.x), col(s, m.z), std::max(0.9f * m.r * o, 0.8f));
  layer.paint(px, kMoor);
  for (const auto& w : map->walls) layer.add_segment(w.x0, w.z0, w.x1, w.z1, std::max(w.thickness * o, 0.8f));
  layer.paint(px, kWall);
  for (const auto& w : map->water) layer.add_segment(w.x0, w.z0, w.x1, w.z1, std::max(w.width * o, 0.8f));
  layer.paint(px, water_colour(map->backdrop));

  for (const auto& g : map->gold_fields) {
    const float u = std::clamp(std::sqrt(static_cast<float>(g.veins) * g.amount) * 0.03f, 1.8f, 6.5f);
    paint_disc(px, s, col(s, g.x), col(s, g.z), u, kGold);
    if (u > 3.0f && g.circular) paint_disc(px, s, col(s, g.x), col(s, g.z), std::max(u - 1.6f, 0.8f), kBackground);
  }
  for (const auto& src : map->oil_sources) paint_disc(px, s, col(s, src.x), col(s, src.z), 1.8f, kOil);

  const size_t side = n;
  for (size_t i = 0; i < side; ++i) {
    px[i] = kFrame;
    px[(side - 1) * side + i] = kFrame;
    px[i * side] = kFrame;
    px[i * side + side - 1] = kFrame;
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
