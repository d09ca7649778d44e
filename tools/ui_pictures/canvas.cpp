// The painter behind the interface pictures.
#include "canvas.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace brunvalder::pictures {

namespace {

// 16 samples per pixel, so coverage moves in steps of 1/16 = 0.0625.
constexpr int kSamples = 4;  // per axis

// The source has straight alpha, the destination is premultiplied. Half-covered opaque white over
// an empty pixel stores 0.5 in all four channels, which rgba8() turns back into white at half
// alpha.
void over(Rgba& dst, Rgba src, float coverage) {
  const float a = src.a * coverage;
  dst.r = src.r * a + dst.r * (1.0f - a);
  dst.g = src.g * a + dst.g * (1.0f - a);
  dst.b = src.b * a + dst.b * (1.0f - a);
  dst.a = a + dst.a * (1.0f - a);
}

}  // namespace

Layer Layer::grown(float r) const {
  Layer out(w, h);
  // The search square covers whole pixels up to r. For r = 2 a neighbour 1 px away counts fully
  // and one 2 px away by half.
  const int k = static_cast<int>(std::ceil(r));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      float best = 0.0f;
      for (int dy = -k; dy <= k; ++dy)
        for (int dx = -k; dx <= k; ++dx) {
          const float d = std::sqrt(float(dx * dx + dy * dy));
          if (d > r + 0.5f) continue;
          // Soft rim over the last half pixel.
          const float weight = std::clamp(r + 0.5f - d, 0.0f, 1.0f);
          best = std::max(best, at(x + dx, y + dy) * weight);
        }
      out.v[size_t(y) * w + x] = best;
    }
  return out;
}

Layer Layer::shifted(int dx, int dy) const {
  Layer out(w, h);
  // Reads backwards, so a positive dx moves the picture right. What leaves the layer is lost, and
  // the freed edge becomes 0 because at() returns that outside.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) out.v[size_t(y) * w + x] = at(x - dx, y - dy);
  return out;
}

// Pixels start as all zeros, which is transparent.
Canvas::Canvas(int width, int height) : w_(width), h_(height), px_(size_t(width) * height) {}

void Canvas::fill(const Inside& inside, const Paint& paint) { fill(rasterize(w_, h_, inside), paint); }

void Canvas::fill(const Layer& coverage, const Paint& paint) {
  for (int y = 0; y < h_; ++y)
    for (int x = 0; x < w_; ++x) {
      const float c = coverage.at(x, y);
      // The paint is asked once per pixel, at its centre; only the shape's edge is supersampled. A
      // layer smaller than the canvas leaves the rest untouched.
      if (c > 0.0f) over(px_[size_t(y) * w_ + x], paint(x + 0.5f, y + 0.5f), c);
    }
}

std::vector<uint8_t> Canvas::rgba8() const {
  std::vector<uint8_t> out(px_.size() * 4);
  auto byte = [](float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
  for (size_t i = 0; i < px_.size(); ++i) {
    const Rgba& p = px_[i];
    // Divides the premultiplied colour by alpha again. Zero alpha gives a factor of 0, which
    // avoids the division and writes transparent black.
    const float inv = p.a > 0.0f ? 1.0f / p.a : 0.0f;
    out[i * 4 + 0] = byte(p.r * inv);
    out[i * 4 + 1] = byte(p.g * inv);
    out[i * 4 + 2] = byte(p.b * inv);
    out[i * 4 + 3] = byte(p.a);
  }
  return out;
}

Layer rasterize(int width, int height, const Inside& inside) {
  Layer out(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      int hits = 0;
      // Samples sit at 0.125, 0.375, 0.625 and 0.875 along both axes; 8 hits of 16 give a coverage
      // of 0.5.
      for (int sy = 0; sy < kSamples; ++sy)
        for (int sx = 0; sx < kSamples; ++sx)
          hits += inside(x + (sx + 0.5f) / kSamples, y + (sy + 0.5f) / kSamples);
      out.v[size_t(y) * width + x] = float(hits) / (kSamples * kSamples);
    }
  return out;
}

Layer merged(const Layer& a, const Layer& b) {
  Layer out = a;
  // Pairs values by flat index, so both layers need the same width for the pixels to match. The
  // result has the size of a.
  for (size_t i = 0; i < out.v.size() && i < b.v.size(); ++i) out.v[i] = std::max(out.v[i], b.v[i]);
  return out;
}

Inside turned_rect(float cx, float cy, float length, float width, float angle) {
  const float c = std::cos(angle), s = std::sin(angle);
  const float hl = length * 0.5f, hw = width * 0.5f;
  std::vector<float> pts;
  // The corners go round the outline in order; swapping two would make the polygon cross itself.
  for (auto [u, v] : {std::pair{-hl, -hw}, std::pair{hl, -hw}, std::pair{hl, hw}, std::pair{-hl, hw}}) {
    pts.push_back(cx + u * c - v * s);
    pts.push_back(cy + u * s + v * c);
  }
  return polygon(std::move(pts));
}

Inside circle(float cx, float cy, float r) {
  return [=](float x, float y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r; };
}

Inside ellipse(float cx, float cy, float rx, float ry) {
  return [=](float x, float y) {
    const float u = (x - cx) / rx, v = (y - cy) / ry;
    return u * u + v * v <= 1.0f;
  };
}

Inside rounded_rect(float x0, float y0, float x1, float y1, float radius) {
  return [=](float x, float y) {
    if (x < x0 || x > x1 || y < y0 || y > y1) return false;
    // Finds the nearest point of the rectangle shrunk by the radius, so rounding applies only near
    // the corners. The radius may be at most half the shorter side, since std::clamp needs ordered
    // bounds.
    const float cx = std::clamp(x, x0 + radius, x1 - radius), cy = std::clamp(y, y0 + radius, y1 - radius);
    return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius;
  };
}

Inside capsule(float x0, float y0, float x1, float y1, float radius) {
  return [=](float x, float y) {
    const float dx = x1 - x0, dy = y1 - y0;
    const float len2 = dx * dx + dy * dy;
    // Position of the nearest point along the line, held to its ends, which makes the caps round.
    // Two equal ends give a circle.
    const float t = len2 > 0.0f ? std::clamp(((x - x0) * dx + (y - y0) * dy) / len2, 0.0f, 1.0f) : 0.0f;
    const float px = x0 + dx * t - x, py = y0 + dy * t - y;
    return px * px + py * py <= radius * radius;
  };
}

Inside polygon(std::vector<float> xy) {
  return [pts = std::move(xy)](float x, float y) {
    bool in = false;
    const size_t n = pts.size() / 2;
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
      const float xi = pts[2 * i], yi = pts[2 * i + 1], xj = pts[2 * j], yj = pts[2 * j + 1];
      // Flips for each edge crossed to the right of the point. The first test is false for level
      // edges, so yj - yi is not zero when divided by, and a shared corner is not counted twice.
      if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) in = !in;
    }
    return in;
  };
}

Inside both(Inside a, Inside b) {
  return [a = std::move(a), b = std::move(b)](float x, float y) { return a(x, y) && b(x, y); };
}
Inside either(Inside a, Inside b) {
  return [a = std::move(a), b = std::move(b)](float x, float y) { return a(x, y) || b(x, y); };
}
Inside minus(Inside a, Inside b) {
  return [a = std::move(a), b = std::move(b)](float x, float y) { return a(x, y) && !b(x, y); };
}

Paint gradient(float x0, float y0, Rgba a, float x1, float y1, Rgba b) {
  return [=](float x, float y) {
    const float dx = x1 - x0, dy = y1 - y0;
    const float len2 = dx * dx + dy * dy;
    // Before the first point and past the second the end colours continue; two equal points give
    // colour a everywhere.
    const float t = len2 > 0.0f ? std::clamp(((x - x0) * dx + (y - y0) * dy) / len2, 0.0f, 1.0f) : 0.0f;
    return Rgba{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
  };
}

}  // namespace brunvalder::pictures
