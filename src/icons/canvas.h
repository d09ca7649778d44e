// The icon canvas: a square coverage mask over the unit square, drawn by
// composing anti-aliased shapes given as signed distances.
//
// Invariants:
// - x grows to the right, y downward; (0, 0) is the top-left corner. A pixel
//   (row i, column j) is evaluated at its centre ((j + 0.5) / size, (i + 0.5) / size).
// - A shape covers a pixel by min(1, max(0, 0.5 - sd * size)): 0.5 on the
//   outline, ramping over one pixel width (a distance that is not a number covers 0).
// - "add" keeps the larger of pixel and coverage (never the sum); "cut"
//   multiplies the pixel by (1 - coverage). Operations apply in call order.
// - Every operation visits every pixel: no bounding box, no super-sampling.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <vector>

namespace brunvalder::icons {

// The side of every drawn icon.
inline constexpr uint64_t kIconSize = 64;

struct Pt {
  float x = 0.0f, y = 0.0f;
};

struct IconCanvas {
  std::vector<float> pixels;  // size * size coverages, row-major from the top
  uint64_t size = 0;

  // An empty (all 0) canvas.
  explicit IconCanvas(uint64_t side = kIconSize) : pixels(side * side, 0.0f), size(side) {}
  float at(uint64_t row, uint64_t column) const { return pixels[size * row + column]; }
};

// Coverage of a pixel by a shape at signed distance `sd` (canvas units).
float coverage(float sd, float size);

void mask_add_disc(IconCanvas& c, float cx, float cy, float r);
void mask_cut_disc(IconCanvas& c, float cx, float cy, float r);
// A band of total width w centred on the circle of radius r.
void mask_add_ring(IconCanvas& c, float cx, float cy, float r, float w);
// A capsule: thick line with semicircular caps of radius w / 2.
void mask_add_segment(IconCanvas& c, float x1, float y1, float x2, float y2, float w);
void mask_cut_segment(IconCanvas& c, float x1, float y1, float x2, float y2, float w);
// Closed polygon, even-odd interior, either orientation. Fewer than three
// points draw nothing.
void mask_add_polygon(IconCanvas& c, std::span<const Pt> points);
void mask_cut_polygon(IconCanvas& c, std::span<const Pt> points);
inline void mask_add_polygon(IconCanvas& c, std::initializer_list<Pt> points) {
  mask_add_polygon(c, std::span<const Pt>(points.begin(), points.size()));
}
inline void mask_cut_polygon(IconCanvas& c, std::initializer_list<Pt> points) {
  mask_cut_polygon(c, std::span<const Pt>(points.begin(), points.size()));
}

// A band along the ellipse around (0.5, 0.5) with half-axes 0.42 and 0.24:
// 0.07 thick at top and bottom, 0.1225 at the left and right ends.
void mask_add_oval_ring(IconCanvas& c);
// Five-pointed star, first point straight above the centre.
void mask_add_star(IconCanvas& c, float cx, float cy, float outer_r, float inner_r);
// Upright sword, blade tip at (x, y), pommel reaching down to y + 0.89 * s.
void mask_add_sword(IconCanvas& c, float x, float y, float s);
// Pickaxe: handle from the bottom left, head at the top right.
void mask_add_pickaxe(IconCanvas& c);
// Paw print (pad and four toes) at scale k, centred on x = 0.5.
void mask_add_paw(IconCanvas& c, float k);

// The rectangle x a..b, y c..d as the polygon (a, c), (b, c), (b, d), (a, d).
inline std::array<Pt, 4> rect(float a, float b, float c, float d) {
  return {{{a, c}, {b, c}, {b, d}, {a, d}}};
}

}  // namespace brunvalder::icons
