// Covered pixels of a layer of discs, row by row.
//
// A disc covers an interval of every row it meets: the test is a float sum
// of two squares, which only grows as a pixel moves away from the centre
// within the row. The interval is found from its estimated ends and then
// settled with the test itself, so it is exact.
//
// A segment's discs lie on a line, at most 0.7 pixels apart. A pixel is
// covered when the disc nearest along the line covers it, so every pixel
// within sqrt(rho^2 - (s/2)^2) of the line (s the spacing) is covered and no
// pixel farther than rho is. Only the pixels between the two, a band a few
// hundredths of a pixel wide on each edge, are tested against the discs
// near them. The margins allow for the float rounding of the disc centres
// and of the test.
#include "maps/preview_layers.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "util/numeric.h"

namespace brunvalder::maps::detail {

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

// floor(v) and ceil(v) as indices within [lo, hi]; not a number gives lo.
// Without SSE4.1 std::floor is a library call, and these run for every row
// of every segment.
int64_t floor_in(double v, int64_t lo, int64_t hi) {
  if (!(v > static_cast<double>(lo))) return lo;
  if (v >= static_cast<double>(hi)) return hi;
  const auto i = static_cast<int64_t>(v);
  return i - (v < static_cast<double>(i));
}
int64_t ceil_in(double v, int64_t lo, int64_t hi) {
  if (!(v > static_cast<double>(lo))) return lo;
  if (v >= static_cast<double>(hi)) return hi;
  const auto i = static_cast<int64_t>(v);
  return i + (v > static_cast<double>(i));
}

// The same for a pixel position of a row, clamped to [-n - 2, n + 2], and
// quicker: the truncation of v + 2^20. It is the floor unless v lies within
// 2^-32 below a whole number, which the margins of the band allow for.
constexpr double kShift = 1048576.0;
int64_t floor_px(double v, double n) {
  return static_cast<int64_t>(std::min(std::max(v, -n - 2.0), n + 2.0) + kShift) - static_cast<int64_t>(kShift);
}
int64_t ceil_px(double v, double n) { return -floor_px(-v, n); }

// The points of a row within a distance of a segment A-B: the strip between
// the ends and the two end discs. The capsule is convex, so they make one
// x-range. Within the strip, x lies between two lower and two upper lines
// x = a + s y (one pair from the bounds along the segment, one from those
// across it).
class Capsule {
 public:
  Capsule(double ax, double ay, double bx, double by, double radius)
      : ax_(ax), ay_(ay), bx_(bx), by_(by), r2_(radius * radius) {
    const double len = std::hypot(bx - ax, by - ay);
    const double ux = (bx - ax) / len, uy = (by - ay) / len;
    bound(0, ux, uy, -ax * ux - ay * uy, 0.0, len);
    bound(1, uy, -ux, -ax * uy + ay * ux, -radius, radius);
  }

  [[gnu::always_inline]] bool range(double y, double& lo, double& hi) const {
    lo = kInf;
    hi = -kInf;
    if (y >= y_lo_ && y <= y_hi_) {
      lo = std::max(lo_a_[0] + lo_s_[0] * y, lo_a_[1] + lo_s_[1] * y);
      hi = std::min(hi_a_[0] + hi_s_[0] * y, hi_a_[1] + hi_s_[1] * y);
      if (lo > hi) lo = kInf, hi = -kInf;
    }
    end_disc(ax_, y - ay_, lo, hi);
    end_disc(bx_, y - by_, lo, hi);
    return lo <= hi;
  }

 private:
  // alpha x + beta y + gamma within [from, to].
  void bound(int i, double alpha, double beta, double gamma, double from, double to) {
    if (alpha == 0.0) {
      // A bound on y alone: the strip spans only some rows.
      lo_a_[i] = -kInf, hi_a_[i] = kInf, lo_s_[i] = hi_s_[i] = 0.0;
      if (beta != 0.0) {
        double a = (from - gamma) / beta, b = (to - gamma) / beta;
        if (a > b) std::swap(a, b);
        y_lo_ = std::max(y_lo_, a);
        y_hi_ = std::min(y_hi_, b);
      } else if (gamma < from || gamma > to) {
        y_lo_ = kInf;
      }
      return;
    }
    const double low = alpha > 0.0 ? from : to, high = alpha > 0.0 ? to : from;
    lo_a_[i] = (low - gamma) / alpha, hi_a_[i] = (high - gamma) / alpha;
    lo_s_[i] = hi_s_[i] = -beta / alpha;
  }

  void end_disc(double cx, double dy, double& lo, double& hi) const {
    const double h2 = r2_ - dy * dy;
    if (h2 < 0.0) return;
    const double h = std::sqrt(h2);
    lo = std::min(lo, cx - h);
    hi = std::max(hi, cx + h);
  }

  double ax_, ay_, bx_, by_, r2_;
  double lo_a_[2], lo_s_[2], hi_a_[2], hi_s_[2];
  double y_lo_ = -kInf, y_hi_ = kInf;
};

}  // namespace

// A segment as the picture's rule draws it: its first end and its extent in
// world units, the number of steps, and where its discs lie.
struct Coverage::Chain {
  float x0, z0, dx, dz, rho, tf;
  float o, p;

  float col(int64_t q) const { return (x0 + dx * static_cast<float>(q) / tf) * o + p; }
  float row(int64_t q) const { return (z0 + dz * static_cast<float>(q) / tf) * o + p; }
};

Coverage::Coverage(const PictureScale& scale)
    : scale_(scale), edges_(static_cast<size_t>(scale.n * (scale.n + 1)), 0), first_row_(scale.n), last_row_(-1) {}

void Coverage::add_rows(int64_t j0, int64_t j1) {
  first_row_ = std::min(first_row_, j0);
  last_row_ = std::max(last_row_, j1);
}

void Coverage::add_run(int64_t j, int64_t a, int64_t b) {
  const size_t row = static_cast<size_t>(j * (scale_.n + 1));
  ++edges_[row + static_cast<size_t>(a)];
  --edges_[row + static_cast<size_t>(b + 1)];
}

void Coverage::add_disc(float c, float r, float rho) {
  const DiscBox box(c, r, rho, scale_.n);
  if (box.empty()) return;
  add_rows(box.j0, box.j1);
  const float rr = rho * rho;
  for (int64_t j = box.j0; j <= box.j1; ++j) {
    const float dy = static_cast<float>(j) + 0.5f - r;
    const float dy2 = dy * dy;
    // The sum of squares is at least dy^2: a row beyond the radius is empty.
    if (!(dy2 <= rr)) continue;
    auto holds = [&](int64_t k) {
      const float dx = static_cast<float>(k) + 0.5f - c;
      return dx * dx + dy2 <= rr;
    };
    if (std::isinf(rr)) {
      add_run(j, box.k0, box.k1);
      continue;
    }
    // The test holds on an interval around the pixel nearest the centre.
    const int64_t m = floor_in(static_cast<double>(c), box.k0, box.k1);
    int64_t seed = -1;
    for (const int64_t k : {m, m - 1, m + 1})
      if (k >= box.k0 && k <= box.k1 && holds(k)) {
        seed = k;
        break;
      }
    if (seed < 0) continue;
    const double w = std::sqrt(static_cast<double>(rr) - static_cast<double>(dy2));
    int64_t a = ceil_in(static_cast<double>(c) - w - 0.5, box.k0, seed);
    if (holds(a)) {
      while (a > box.k0 && holds(a - 1)) --a;
    } else {
      while (!holds(a)) ++a;
    }
    int64_t b = floor_in(static_cast<double>(c) + w - 0.5, seed, box.k1);
    if (holds(b)) {
      while (b < box.k1 && holds(b + 1)) ++b;
    } else {
      while (!holds(b)) --b;
    }
    add_run(j, a, b);
  }
}

void Coverage::add_chain_discs(const Chain& chain, int64_t q0, int64_t q1) {
  for (int64_t q = q0; q <= q1; ++q) add_disc(chain.col(q), chain.row(q), chain.rho);
}

void Coverage::add_segment(float x0, float z0, float x1, float z1, float rho) {
  const float o = scale_.o, p = scale_.p;
  const float length = std::sqrt((x1 - x0) * (x1 - x0) + (z1 - z0) * (z1 - z0));
  const int64_t t = std::clamp(sat_cast<int64_t>(std::ceil(length * o / 0.7f)), int64_t{1}, kMaxSegmentSteps);
  const Chain chain{x0, z0, x1 - x0, z1 - z0, rho, static_cast<float>(t), o, p};
  // Not a number anywhere in a coordinate makes every centre not a number or
  // infinite, and such a disc covers nothing.
  if (!std::isfinite(chain.x0) || !std::isfinite(chain.z0) || !std::isfinite(chain.dx) ||
      !std::isfinite(chain.dz) || std::isnan(rho))
    return;
  if (std::isinf(rho * rho)) {
    // Every disc with a finite centre covers the whole picture.
    for (int64_t q = 0; q <= t; ++q)
      if (std::isfinite(chain.col(q)) && std::isfinite(chain.row(q))) return add_chain_discs(chain, q, q);
    return;
  }
  if (t <= 8) return add_chain_discs(chain, 0, t);

  // The line the centres lie on, in picture units, and how far rounding
  // moves a centre off it.
  const double ax = static_cast<double>(x0) * o + p, ay = static_cast<double>(z0) * o + p;
  const double bx = (static_cast<double>(x0) + chain.dx) * o + p, by = (static_cast<double>(z0) + chain.dz) * o + p;
  const double len = std::hypot(bx - ax, by - ay);
  const double spacing = len / static_cast<double>(t);
  const double off = std::ldexp(static_cast<double>(o) * (std::fabs(x0) + std::fabs(chain.dx) + std::fabs(z0) +
                                                          std::fabs(chain.dz)) + 2.0 * p, -20) + 1e-6;
  const double slack = std::ldexp(static_cast<double>(rho), -21) + 1e-7;
  const double r_out = rho + slack + off;

  if (spacing > rho || off > 0.25 * spacing || !(len > 0.0)) {
    // Discs apart (or centres far off their line): one by one, those that
    // can reach the picture.
    const double margin = r_out + 2.0, n = static_cast<double>(scale_.n);
    double lo = 0.0, hi = 1.0;
    for (const auto& [a, b] : {std::pair{ax, bx}, std::pair{ay, by}}) {
      if (a == b) {
        if (a < -margin || a > n + margin) return;
        continue;
      }
      double u = (-margin - a) / (b - a), v = (n + margin - a) / (b - a);
      if (u > v) std::swap(u, v);
      lo = std::max(lo, u);
      hi = std::min(hi, v);
    }
    if (!(lo <= hi)) return;
    const double tq = static_cast<double>(t);
    return add_chain_discs(chain, floor_in(lo * tq - 1.0, 0, t), ceil_in(hi * tq + 1.0, 0, t));
  }

  const double ux = (bx - ax) / len, uy = (by - ay) / len;
  const Capsule outer(ax, ay, bx, by, r_out);
  const double sure_r = rho - slack - off;
  const bool has_inner = sure_r > 0.5 * spacing;
  const Capsule inner(ax, ay, bx, by, has_inner ? std::sqrt(sure_r * sure_r - 0.25 * spacing * spacing) : 0.0);

  // A pixel of the band: tested against the discs whose centres can reach it.
  auto covered = [&](int64_t k, int64_t j) {
    const double px = static_cast<double>(k) + 0.5 - ax, py = static_cast<double>(j) + 0.5 - ay;
    const double along = px * ux + py * uy, across = px * uy - py * ux;
    const double w2 = r_out * r_out - across * across;
    if (w2 < 0.0) return false;
    const double w = std::sqrt(w2);
    const int64_t q0 = ceil_in((along - w) / spacing, 0, t);
    const int64_t q1 = floor_in((along + w) / spacing, 0, t);
    for (int64_t q = q0; q <= q1; ++q) {
      const float c = chain.col(q), r = chain.row(q);
      if (DiscBox(c, r, rho, scale_.n).holds(k, j) && disc_holds(c, r, rho, k, j)) return true;
    }
    return false;
  };
  auto test_band = [&](int64_t j, int64_t a, int64_t b) {
    if (a > b) return;
    for (int64_t k = a; k <= b; ++k)
      if (covered(k, j)) single_.push_back(static_cast<size_t>(j * scale_.n + k));
  };

  const int64_t last = scale_.n - 1;
  const double n = static_cast<double>(scale_.n);
  const int64_t j0 = floor_in(std::min(ay, by) - r_out - 0.5, 0, last);
  const int64_t j1 = ceil_in(std::max(ay, by) + r_out - 0.5, 0, last);
  add_rows(j0, j1);
  for (int64_t j = j0; j <= j1; ++j) {
    const double y = static_cast<double>(j) + 0.5;
    double lo, hi;
    if (!outer.range(y, lo, hi)) continue;
    const int64_t ka = std::max<int64_t>(ceil_px(lo - 0.5, n), 0), kb = std::min(floor_px(hi - 0.5, n), last);
    if (ka > kb) continue;
    if (!has_inner || !inner.range(y, lo, hi)) {
      test_band(j, ka, kb);
      continue;
    }
    const int64_t sa = std::max(ceil_px(lo - 0.5, n), ka), sb = std::min(floor_px(hi - 0.5, n), kb);
    if (sa <= sb) {
      add_run(j, sa, sb);
      test_band(j, ka, sa - 1);
      test_band(j, sb + 1, kb);
    } else {
      test_band(j, ka, kb);
    }
  }
}

void Coverage::paint(std::vector<uint32_t>& px, uint32_t colour) {
  const int64_t n = scale_.n;
  for (int64_t j = first_row_; j <= last_row_; ++j) {
    int32_t depth = 0;
    int32_t* edge = &edges_[static_cast<size_t>(j * (n + 1))];
    uint32_t* out = &px[static_cast<size_t>(j * n)];
    for (int64_t k = 0; k < n; ++k) {
      depth += edge[k];
      edge[k] = 0;
      if (depth > 0) out[k] = colour;
    }
    edge[n] = 0;
  }
  for (const size_t i : single_) px[i] = colour;
  single_.clear();
  first_row_ = n;
  last_row_ = -1;
}

}  // namespace brunvalder::maps::detail
