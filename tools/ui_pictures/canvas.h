// A small painter for the interface pictures: an RGBA canvas with straight
// alpha, shapes filled with 4 × 4 supersampling and composited "over", and
// coverage layers for text that can be grown into outlines and shadows.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace brunvalder::pictures {

struct Rgba {
  float r = 0, g = 0, b = 0, a = 0;
};

inline constexpr Rgba rgb(int r, int g, int b, float a = 1.0f) { return {r / 255.0f, g / 255.0f, b / 255.0f, a}; }

// Per-pixel coverage 0..1.
struct Layer {
  int w = 0, h = 0;
  std::vector<float> v;

  Layer(int width, int height) : w(width), h(height), v(size_t(width) * height, 0.0f) {}
  float at(int x, int y) const { return x < 0 || y < 0 || x >= w || y >= h ? 0.0f : v[size_t(y) * w + x]; }
  // The coverage grown by a disc of radius r (a max filter), for outlines.
  Layer grown(float r) const;
  // The coverage moved by whole pixels.
  Layer shifted(int dx, int dy) const;
};

// A point inside test in pixel coordinates (x right, y down).
using Inside = std::function<bool(float x, float y)>;
// Colour at a point.
using Paint = std::function<Rgba(float x, float y)>;

class Canvas {
 public:
  Canvas(int width, int height);

  int width() const { return w_; }
  int height() const { return h_; }

  // Composites the paint over every pixel, weighted by the shape's coverage.
  void fill(const Inside& inside, const Paint& paint);
  void fill(const Inside& inside, Rgba colour) {
    fill(inside, [colour](float, float) { return colour; });
  }
  // Composites a colour over every pixel, weighted by a coverage layer.
  void fill(const Layer& coverage, const Paint& paint);

  // RGBA8 rows from the top, straight alpha.
  std::vector<uint8_t> rgba8() const;

 private:
  int w_, h_;
  std::vector<Rgba> px_;  // premultiplied
};

// A shape's coverage (4 × 4 samples per pixel).
Layer rasterize(int width, int height, const Inside& inside);
// The larger of two coverages at every pixel.
Layer merged(const Layer& a, const Layer& b);

// Shapes.
Inside circle(float cx, float cy, float r);
Inside ellipse(float cx, float cy, float rx, float ry);
Inside rounded_rect(float x0, float y0, float x1, float y1, float radius);
// A thick line with round ends.
Inside capsule(float x0, float y0, float x1, float y1, float radius);
// A polygon (even-odd rule).
Inside polygon(std::vector<float> xy);
// A rectangle of the given length and width centred on (cx, cy), turned by
// `angle` radians (0 lies along x).
Inside turned_rect(float cx, float cy, float length, float width, float angle);
Inside both(Inside a, Inside b);
Inside either(Inside a, Inside b);
Inside minus(Inside a, Inside b);

// A linear gradient from colour a at (x0, y0) to b at (x1, y1).
Paint gradient(float x0, float y0, Rgba a, float x1, float y1, Rgba b);

}  // namespace brunvalder::pictures
