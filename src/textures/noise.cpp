// Lattice hash, value noise and tileable cellular noise.
#include "textures/noise.h"

#include <cmath>

#include "textures/curves.h"
#include "util/numeric.h"

namespace brunvalder::textures {

namespace {

// Builds noise from a stateless sine hash of lattice points, so equal inputs give equal results.
// Value noise blends the hashes of the surrounding corners, and the octave sums stack it at rising
// frequency. Cellular noise uses the hashes as feature-point offsets and cell values instead. The
// tileable functions wrap cell numbers before hashing but take weights and distances from
// unwrapped coordinates, which makes the pattern repeat without a seam.
float lerp(float a, float b, float w) { return a + (b - a) * w; }

}  // namespace

float lattice_hash(float i, float j, float k) {
  // The large factor magnifies rounding in the sine, so regrouping these sums can visibly change
  // the result. Subtracting the floor also works below zero: -2.25 gives 0.75.
  const float t = std::sin((i * 127.1f + j * 311.7f) + k * 74.7f) * 43758.547f;
  return t - std::floor(t);
}

float value_noise3(float x, float y, float z) {
  const float i0 = std::floor(x), j0 = std::floor(y), k0 = std::floor(z);
  const float i1 = i0 + 1.0f, j1 = j0 + 1.0f, k1 = k0 + 1.0f;
  const float wx = smooth(x - i0), wy = smooth(y - j0), wz = smooth(z - k0);
  // The two digits are the y and z corners: x10 lies at j1 and k0, already blended along x.
  const float x00 = lerp(lattice_hash(i0, j0, k0), lattice_hash(i1, j0, k0), wx);
  const float x10 = lerp(lattice_hash(i0, j1, k0), lattice_hash(i1, j1, k0), wx);
  const float x01 = lerp(lattice_hash(i0, j0, k1), lattice_hash(i1, j0, k1), wx);
  const float x11 = lerp(lattice_hash(i0, j1, k1), lattice_hash(i1, j1, k1), wx);
  return lerp(lerp(x00, x10, wy), lerp(x01, x11, wy), wz);
}

float value_noise3_octaves(float x, float y, float z, int octaves) {
  float amplitude = 0.5f, sum = 0.0f;
  for (int o = 0; o < octaves; ++o) {
    sum += amplitude * value_noise3(x, y, z);
    amplitude *= 0.5f;
    // Being slightly off 2, the factor keeps successive lattices from lining up away from the
    // origin.
    x *= 2.03f;
    y *= 2.03f;
    z *= 2.03f;
  }
  // Only a NaN differs from itself, so this test depends on strict floating-point rules.
  return sum == sum ? sum : 0.0f;
}

float value_noise3_fbm(float x, float y, float z) { return value_noise3_octaves(x, y, z, 4); }

float tileable_value_octave(float x, float y, uint32_t wrap, float k) {
  const float fi = std::floor(x), fj = std::floor(y);
  const int64_t w = wrap == 0 ? 1 : wrap;
  auto cell = [w](float f) {
    // The remainder of a negative number is negative, so wrap is added back: with w = 4, cell -1
    // becomes 3.
    const int64_t r = int64_t{sat_cast<int32_t>(f)} % w;
    return r < 0 ? r + w : r;
  };
  const int64_t i = cell(fi), j = cell(fj);
  // The far corner wraps too: with w = 4, cell 3 blends towards corner 0, closing the seam.
  const float i0 = static_cast<float>(i), i1 = static_cast<float>((i + 1) % w);
  const float j0 = static_cast<float>(j), j1 = static_cast<float>((j + 1) % w);
  const float sx = smooth(x - fi), sy = smooth(y - fj);
  const float c00 = lattice_hash(i0, j0, k), c10 = lattice_hash(i1, j0, k);
  const float c01 = lattice_hash(i0, j1, k), c11 = lattice_hash(i1, j1, k);
  return lerp(lerp(c00, c10, sx), lerp(c01, c11, sx), sy);
}

float tileable_value_sum(float u, float v, uint32_t f0, int octaves, uint32_t k0) {
  float sum = 0.0f, weights = 0.0f, weight = 0.5f;
  for (int o = 0; o < octaves; ++o) {
    // Frequency and wrap double together, so each octave still repeats over the unit square: f0 =
    // 4 gives 4, 8, 16. The changing hash coordinate gives each octave its own pattern.
    const uint32_t f = f0 << o;
    const float ff = static_cast<float>(f);
    sum += weight * tileable_value_octave(u * ff, v * ff, f, static_cast<float>(17 * o + k0));
    weights += weight;
    weight *= 0.5f;
  }
  return weights > 0.0f ? sum / weights : 0.0f;
}

CellSample tileable_value_noise(float u, float v, int32_t period, float seed) {
  const int64_t p = period < 1 ? 1 : period;
  const float scale = static_cast<float>(p);
  const float px = u * scale, py = v * scale;
  // 64-bit cell numbers: a saturated floor plus one must not overflow.
  const int64_t ix = sat_cast<int32_t>(std::floor(px));
  const int64_t iy = sat_cast<int32_t>(std::floor(py));
  auto wrap = [p](int64_t n) {
    const int64_t r = n % p;
    return static_cast<float>(r < 0 ? r + p : r);
  };
  // Separate seeds keep a point's x offset, its y offset and the cell's value from sharing one
  // hash.
  const float seed_y = seed + 3.1f, seed_value = seed + 7.7f;
  CellSample out;
  // A neighbouring cell's point can be nearer than the own cell's, so all nine are measured. With
  // a period of 1 they are nine shifted copies of one point.
  for (int64_t dy = -1; dy <= 1; ++dy) {
    for (int64_t dx = -1; dx <= 1; ++dx) {
      const int64_t cx = ix + dx, cy = iy + dy;
      // The hash sees wrapped cells, the distance unwrapped ones: seamless tiles.
      const float a = wrap(cx), b = wrap(cy);
      const float fx = static_cast<float>(cx) + lattice_hash(a, b, seed);
      const float fy = static_cast<float>(cy) + lattice_hash(a, b, seed_y);
      const float ex = px - fx, ey = py - fy;
      const float d = std::sqrt(ex * ex + ey * ey);
      // The old nearest distance must move to f2 before f1 is overwritten. A NaN distance fails
      // both tests and leaves the defaults in place.
      if (d < out.f1) {
        out.f2 = out.f1;
        out.f1 = d;
        out.value = lattice_hash(a, b, seed_value);
      } else if (d < out.f2) {
        out.f2 = d;
      }
    }
  }
  return out;
}

}  // namespace brunvalder::textures
