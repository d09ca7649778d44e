// The poison swamps' tint of the map picture.
//
// A pixel takes the strength of its strongest swamp, min((1 - d / r) * 2.5,
// 1) for each swamp whose centre lies closer than its radius r. The strength
// only falls as the float ratio d / r grows, so the strongest swamp is the
// one of the least ratio, and only that ratio is kept per pixel. A swamp is
// looked at only within its reach, and its ratio is worked out (square root
// and division, four pixels at a time) only where its squared distance can
// undercut the pixel's; a pixel at full strength is done with. The tint is
// the one the plain pixel-by-swamp loop gives, bit for bit.
#include <algorithm>
#include <cmath>

#include "maps/preview_layers.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace brunvalder::maps::detail {

namespace {

float strength(float ratio) { return std::min((1.0f - ratio) * 2.5f, 1.0f); }

// Per pixel the least d / r so far (1: no swamp) and the bound on the
// squared distance that can lower it: the ratio squared, or -1 once the
// strength is full.
struct Ratios {
  std::vector<float> ratio, bound;
  explicit Ratios(size_t pixels) : ratio(pixels + 4, 1.0f), bound(pixels + 4, -1.0f) {
    std::fill(bound.begin(), bound.begin() + static_cast<std::ptrdiff_t>(pixels), 1.0f);
  }
};

// One swamp over the pixels [k0, k1] of one row (starting at `row`).
#if defined(__SSE2__)
void scan(Ratios& p, const float* centres, size_t row, int64_t k0, int64_t k1, float cx, float dz, float r,
          float r2) {
  const __m128 vcx = _mm_set1_ps(cx), vdz2 = _mm_set1_ps(dz * dz), vr = _mm_set1_ps(r), vr2 = _mm_set1_ps(r2);
  const __m128 one = _mm_set1_ps(1.0f), two_half = _mm_set1_ps(2.5f), full = _mm_set1_ps(-1.0f);
  for (int64_t k = k0; k <= k1; k += 4) {
    const size_t i = row + static_cast<size_t>(k);
    const __m128 dx = _mm_sub_ps(_mm_loadu_ps(centres + k), vcx);
    const __m128 d2 = _mm_add_ps(_mm_mul_ps(dx, dx), vdz2);
    const __m128 bound = _mm_loadu_ps(&p.bound[i]);
    __m128 lanes = _mm_cmplt_ps(d2, _mm_mul_ps(bound, vr2));
    if (k1 - k < 3) {
      // Past the row's end: lanes of the next row, never touched here.
      const int keep = static_cast<int>(k1 - k) + 1;
      lanes = _mm_and_ps(lanes, _mm_castsi128_ps(_mm_set_epi32(keep > 3 ? -1 : 0, keep > 2 ? -1 : 0,
                                                              keep > 1 ? -1 : 0, -1)));
    }
    if (_mm_movemask_ps(lanes) == 0) continue;
    const __m128 d = _mm_sqrt_ps(d2);
    const __m128 q = _mm_div_ps(d, vr);
    const __m128 ratio = _mm_loadu_ps(&p.ratio[i]);
    const __m128 lower = _mm_and_ps(lanes, _mm_and_ps(_mm_cmplt_ps(d, vr), _mm_cmplt_ps(q, ratio)));
    const __m128 saturated = _mm_cmpge_ps(_mm_mul_ps(_mm_sub_ps(one, q), two_half), one);
    const __m128 new_bound = _mm_or_ps(_mm_and_ps(saturated, full), _mm_andnot_ps(saturated, _mm_mul_ps(q, q)));
    _mm_storeu_ps(&p.ratio[i], _mm_or_ps(_mm_and_ps(lower, q), _mm_andnot_ps(lower, ratio)));
    _mm_storeu_ps(&p.bound[i], _mm_or_ps(_mm_and_ps(lower, new_bound), _mm_andnot_ps(lower, bound)));
  }
}
#else
void scan(Ratios& p, const float* centres, size_t row, int64_t k0, int64_t k1, float cx, float dz, float r,
          float r2) {
  for (int64_t k = k0; k <= k1; ++k) {
    const size_t i = row + static_cast<size_t>(k);
    const float dx = centres[k] - cx;
    const float d2 = dx * dx + dz * dz;
    if (!(d2 < p.bound[i] * r2)) continue;
    const float d = std::sqrt(d2);
    if (!(d < r)) continue;
    const float q = d / r;
    if (!(q < p.ratio[i])) continue;
    p.ratio[i] = q;
    p.bound[i] = strength(q) == 1.0f ? -1.0f : q * q;
  }
}
#endif

int64_t clamped(double v, double lo, double hi) { return static_cast<int64_t>(std::clamp(v, lo, hi)); }

}  // namespace

void tint_swamps(std::vector<uint32_t>& px, const PictureScale& s, std::vector<float> centres,
                 const std::vector<MapCircle>& swamps) {
  if (swamps.empty()) return;
  const size_t n = static_cast<size_t>(s.n);
  // Four pixels are read at a time, also past a row's last one.
  centres.resize(n + 4, 0.0f);
  const double o = s.o, p = s.p, last = static_cast<double>(n) - 1.0;
  Ratios ratios(n * n);
  // Per row, the first and last pixel not yet at full strength.
  std::vector<int64_t> open_lo(n, 0), open_hi(n, s.n - 1);
  for (const MapCircle& c : swamps) {
    // d < r fails for a radius that is not a positive number, and for a
    // centre that is not finite (d is infinite or not a number).
    if (!(c.r > 0.0f) || !std::isfinite(c.x) || !std::isfinite(c.z)) continue;
    const double r = c.r, reach = r * r * (1.0 + 0x1p-20);
    // Lowering a ratio needs d^2 below ratio^2 r^2; the factor is room for rounding.
    const float r2 = c.r * c.r * (1.0f + 0x1p-18f);
    const int64_t j0 = clamped(std::floor((c.z - r) * o + p - 1.5), 0.0, static_cast<double>(n));
    const int64_t j1 = clamped(std::ceil((c.z + r) * o + p + 0.5), -1.0, last);
    for (int64_t j = j0; j <= j1; ++j) {
      const size_t jj = static_cast<size_t>(j);
      if (open_lo[jj] > open_hi[jj]) continue;
      const float dz = centres[jj] - c.z;
      const double rest = reach - static_cast<double>(dz) * dz;
      if (!(rest >= 0.0)) continue;
      const double half = std::sqrt(rest);
      const int64_t k0 = std::max(open_lo[jj], clamped(std::floor((c.x - half) * o + p - 1.5), 0.0, last + 1.0));
      const int64_t k1 = std::min(open_hi[jj], clamped(std::ceil((c.x + half) * o + p + 0.5), -1.0, last));
      if (k0 > k1) continue;
      const size_t row = jj * n;
      scan(ratios, centres.data(), row, k0, k1, c.x, dz, c.r, r2);
      while (open_lo[jj] <= open_hi[jj] && ratios.bound[row + static_cast<size_t>(open_lo[jj])] < 0.0f) ++open_lo[jj];
      while (open_hi[jj] >= open_lo[jj] && ratios.bound[row + static_cast<size_t>(open_hi[jj])] < 0.0f) --open_hi[jj];
    }
  }
  for (size_t i = 0; i < n * n; ++i) {
    const float a = strength(ratios.ratio[i]);
    if (a > 0.0f) px[i] = swamp_tint(px[i], a);
  }
}

}  // namespace brunvalder::maps::detail
