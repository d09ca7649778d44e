// The canvas's signed distances, the two combinations and the composite figures.
#include "icons/canvas.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace brunvalder::icons {

namespace {

// Draws shapes into a float mask by measuring a signed distance at every pixel centre. Shape
// helpers supply the distance as a lambda, and one shared loop turns it into coverage and combines
// it with the canvas in place. Composite figures are sequences of such calls. The canvas is the
// only state carried between them, so order matters: a cut removes only what is already drawn, and
// a later add can fill it again.
enum class Combine : uint8_t { Add, Cut };

float length(float x, float y) { return std::sqrt(x * x + y * y); }

// Evaluates `sd(x, y)` at every pixel centre and combines its coverage.
template <class Sd>
void apply(IconCanvas& c, Combine how, Sd sd) {
  const float n = static_cast<float>(c.size);
  for (uint64_t i = 0; i < c.size; ++i) {
    const float y = (static_cast<float>(i) + 0.5f) / n;
    for (uint64_t j = 0; j < c.size; ++j) {
      const float x = (static_cast<float>(j) + 0.5f) / n;
      const float cov = coverage(sd(x, y), n);
      float& m = c.pixels[c.size * i + j];
      // With a pixel at 0.8 and coverage 0.25, a cut leaves 0.8 × 0.75 = 0.6, while an add leaves
      // 0.8. Both keep pixels within 0..1.
      if (how == Combine::Cut)
        m = m * (1.0f - cov);
      else if (cov > m)
        m = cov;
    }
  }
}

void disc(IconCanvas& c, Combine how, float cx, float cy, float r) {
  apply(c, how, [=](float x, float y) { return length(x - cx, y - cy) - r; });
}

// Projects the pixel onto the line and clamps t to 0..1, so beyond an end the distance is measured
// to that end point, which makes the round caps.
void segment(IconCanvas& c, Combine how, float x1, float y1, float x2, float y2, float w) {
  const float dx = x2 - x1, dy = y2 - y1;
  const float dd = dx * dx + dy * dy;
  const float half = w / 2.0f;
  apply(c, how, [=](float x, float y) {
    const float ax = x - x1, ay = y - y1;
    // Coinciding end points make a disc.
    const float t = dd > 0.0f ? std::min(1.0f, std::max(0.0f, (ax * dx + ay * dy) / dd)) : 0.0f;
    return length(ax - t * dx, ay - t * dy) - half;
  });
}

// Distance to the outline, negative inside by the even-odd rule: a horizontal
// ray towards +x counts the edges it crosses.
float polygon_sd(std::span<const Pt> p, float x, float y) {
  const size_t n = p.size();
  // Reads the first point unconditionally, so the list must not be empty; the caller's minimum of
  // three points ensures that. Distances stay squared until the single root at the end.
  float d2 = (x - p[0].x) * (x - p[0].x) + (y - p[0].y) * (y - p[0].y);
  float s = 1.0f;
  for (size_t k = 0; k < n; ++k) {
    const Pt& cur = p[k];
    // Pairs point 0 with the last one to close the outline. Adding n first keeps the unsigned
    // index from wrapping below zero.
    const Pt& prev = p[(k + n - 1) % n];
    const float ex = prev.x - cur.x, ey = prev.y - cur.y;
    const float wx = x - cur.x, wy = y - cur.y;
    const bool left = ex * wy > ey * wx;
    // Each edge includes its lower end but not its upper one, so a ray through a shared vertex is
    // not counted twice by edges passing through it, and horizontal edges never count. The side
    // test flips with the edge's direction, which is why either orientation works.
    if ((y >= cur.y && y < prev.y && left) || (y < cur.y && y >= prev.y && !left)) s = -s;
    const float ee = ex * ex + ey * ey;
    // A repeated point gives an edge of zero length; t = 0 then measures to the point itself
    // instead of dividing by zero.
    const float t = ee > 0.0f ? std::min(1.0f, std::max(0.0f, (wx * ex + wy * ey) / ee)) : 0.0f;
    const float bx = wx - ex * t, by = wy - ey * t;
    d2 = std::min(d2, bx * bx + by * by);
  }
  return s * std::sqrt(d2);
}

void polygon(IconCanvas& c, Combine how, std::span<const Pt> points) {
  if (points.size() < 3) return;
  apply(c, how, [points](float x, float y) { return polygon_sd(points, x, y); });
}

}  // namespace

float coverage(float sd, float size) {
  // Multiplying by size turns canvas units into pixels: at size 64, a centre 0.25 px outside (sd =
  // 0.25 / 64) gets coverage 0.25.
  const float v = 0.5f - sd * size;
  const float low = v > 0.0f ? v : 0.0f;  // also takes a NaN to 0
  return std::min(1.0f, low);
}

void mask_add_disc(IconCanvas& c, float cx, float cy, float r) { disc(c, Combine::Add, cx, cy, r); }
void mask_cut_disc(IconCanvas& c, float cx, float cy, float r) { disc(c, Combine::Cut, cx, cy, r); }

void mask_add_ring(IconCanvas& c, float cx, float cy, float r, float w) {
  const float half = w / 2.0f;
  // The absolute value folds both sides of the circle together: with r = 0.3 and w = 0.1, a point
  // at radius 0.32 gives 0.02 - 0.05 = -0.03, inside the band.
  apply(c, Combine::Add,
        [=](float x, float y) { return std::abs(length(x - cx, y - cy) - r) - half; });
}

void mask_add_segment(IconCanvas& c, float x1, float y1, float x2, float y2, float w) {
  segment(c, Combine::Add, x1, y1, x2, y2, w);
}
void mask_cut_segment(IconCanvas& c, float x1, float y1, float x2, float y2, float w) {
  segment(c, Combine::Cut, x1, y1, x2, y2, w);
}

void mask_add_polygon(IconCanvas& c, std::span<const Pt> points) {
  polygon(c, Combine::Add, points);
}
void mask_cut_polygon(IconCanvas& c, std::span<const Pt> points) {
  polygon(c, Combine::Cut, points);
}

void mask_add_oval_ring(IconCanvas& c) {
  apply(c, Combine::Add, [](float x, float y) {
    const float nx = (x - 0.5f) / 0.42f, ny = (y - 0.5f) / 0.24f;
    // Scaling by the short half-axis gives true distances only along the vertical axis. Along the
    // horizontal one, the half thickness stretches to 0.035 / 0.24 × 0.42 = 0.06125.
    return std::abs(length(nx, ny) - 1.0f) * 0.24f - 0.035f;
  });
}

void mask_add_star(IconCanvas& c, float cx, float cy, float outer_r, float inner_r) {
  constexpr float kPi = std::numbers::pi_v<float>;
  std::array<Pt, 10> p;
  for (int k = 0; k < 10; ++k) {
    // Starts at -90°, which points up because y grows downward, and steps by 36°, alternating
    // outer and inner radius.
    const float theta = -kPi / 2.0f + static_cast<float>(k) * kPi / 5.0f;
    const float rho = k % 2 == 0 ? outer_r : inner_r;
    p[k] = {cx + rho * std::cos(theta), cy + rho * std::sin(theta)};
  }
  mask_add_polygon(c, p);
}

void mask_add_sword(IconCanvas& c, float x, float y, float s) {
  // Only lengths scale with s, not the tip position. Blade, guard and grip meet edge to edge at
  // 0.58 s and 0.64 s, and the pommel overlaps the grip's end.
  mask_add_polygon(c, {{x, y},
                       {x + 0.07f * s, y + 0.1f * s},
                       {x + 0.07f * s, y + 0.58f * s},
                       {x - 0.07f * s, y + 0.58f * s},
                       {x - 0.07f * s, y + 0.1f * s}});
  mask_add_polygon(c, rect(x - 0.22f * s, x + 0.22f * s, y + 0.58f * s, y + 0.64f * s));
  mask_add_polygon(c, rect(x - 0.04f * s, x + 0.04f * s, y + 0.64f * s, y + 0.8f * s));
  mask_add_disc(c, x, y + 0.84f * s, 0.05f * s);
}

void mask_add_pickaxe(IconCanvas& c) {
  // The handle's upper end lies inside the head polygon, so the two join without a gap.
  mask_add_segment(c, 0.24f, 0.88f, 0.62f, 0.30f, 0.08f);
  mask_add_polygon(c, {{0.30f, 0.14f}, {0.56f, 0.18f}, {0.88f, 0.46f},
                       {0.82f, 0.52f}, {0.56f, 0.32f}, {0.26f, 0.24f}});
}

void mask_add_paw(IconCanvas& c, float k) {
  // The extra dy lowers the pad alone, while the toes are placed from 0.58: at k = 1 the pad is
  // centred at y = 0.68 and the toes at 0.46 and 0.32.
  const float ax = 0.2f * k, ay = 0.16f * k, dy = 0.1f * k;
  apply(c, Combine::Add, [=](float x, float y) {
    const float nx = (x - 0.5f) / ax, ny = (y - 0.58f - dy) / ay;
    return (length(nx, ny) - 1.0f) * ay;
  });
  const float r = 0.075f * k;
  mask_add_disc(c, 0.5f - 0.22f * k, 0.58f - 0.12f * k, r);
  mask_add_disc(c, 0.5f - 0.08f * k, 0.58f - 0.26f * k, r);
  mask_add_disc(c, 0.5f + 0.08f * k, 0.58f - 0.26f * k, r);
  mask_add_disc(c, 0.5f + 0.22f * k, 0.58f - 0.12f * k, r);
}

}  // namespace brunvalder::icons
