// The surface formulas of the six material kinds, texel by texel. Every term
// is 32-bit float in the order written; u = x / 512, v = y / 512.
#include <algorithm>
#include <cmath>

#include "textures/material_sets.h"
#include "textures/material_terms.h"
#include "textures/noise.h"
#include "util/numeric.h"

namespace brunvalder::textures {

namespace detail {

// The weights add up to 0.75, so the division makes this a true weighted mean: two inputs of 1
// give 1.
float detail_noise(float n1, float n2) { return (0.5f * n1 + 0.25f * n2) / 0.75f; }

BandPlates band_plates(uint32_t band) {
  const float b = static_cast<float>(band);
  BandPlates out;
  // Without the shift every band would have a joint at column 0; plates() adds it to x, so the
  // joints of different bands do not line up there.
  out.shift = sat_cast<int32_t>(std::floor(512.0f * lattice_hash(b, 1.0f, 9.0f)));
  int32_t start = 0;
  while (start < 512 && out.count < static_cast<int32_t>(out.end.size())) {
    const float k = static_cast<float>(out.count);
    const int32_t steps = sat_cast<int32_t>(std::floor(8.0f * lattice_hash(b, k, 4.0f)));
    // A plate is at least 48 texels wide and grows in steps of 16: a hash of 0.5 gives 4 steps and
    // a width of 112. The last end may lie beyond 512, so plates() cuts it off there.
    const int32_t end = start + 48 + 16 * std::max(steps, 0);
    out.end[out.count++] = end;
    start = std::min(end, 512);
  }
  return out;
}

// e is a distance in whole texels: 0 gives 1, 1 gives about 0.84, 2 about 0.04, and from 3 on the
// groove is gone.
float plate_groove(float e) { return 1.0f - smooth(clamp01((e - 0.6f) / 1.6f)); }

// Depth runs from −0.5 at f1 = 0 to about −0.03 at 0.75 ρ, then climbs to a rim near 0.25 just
// inside ρ. The early return also keeps ρ = 0 out of the divisions for any f1 that is not
// negative.
float pit_profile(float f1, float rho) {
  if (f1 >= rho) return 0.0f;
  const float inner = 1.0f - f1 / rho;
  return 0.25f * smooth(clamp01((f1 - 0.75f * rho) / (rho - 0.75f * rho))) - 0.5f * (inner * inner);
}

// The groove is 1 at both board edges, 0.5 at a distance of 0.03 and 0 from 0.06 on; w is the
// position across one board, 0 to 1.
float board_groove(float w) { return 1.0f - smooth(std::min(1.0f, std::min(w, 1.0f - w) / 0.06f)); }

}  // namespace detail

namespace {

using detail::clamp01;
using detail::detail_noise;
using detail::smooth;
constexpr auto& q = tileable_value_octave;
constexpr auto& value_sum = tileable_value_sum;

// Rounding down keeps the result from going negative: −0.25 gives 0.75, where truncation would
// give −0.25.
float fract(float t) { return t - std::floor(t); }
float h(float i, float j, float k) { return lattice_hash(i, j, k); }

SurfaceTexel plates(const detail::BandPlates& band, uint32_t x, uint32_t y, float u, float v) {
  const int32_t t = static_cast<int32_t>(y % 64);
  // The sum is taken in 64 bits so that it cannot wrap before the remainder brings it back into
  // the 512 columns.
  const int32_t c = static_cast<int32_t>((int64_t{x} + band.shift) % 512);
  // The walk stops at the last plate even if its end is not beyond c, so k remains a valid index.
  // It needs at least one plate, which band_plates supplies.
  int32_t k = 0, start = 0;
  while (k + 1 < band.count && band.end[k] <= c) start = std::min(band.end[k++], 512);
  const int32_t end = std::min(band.end[k], 512);
  // This number seeds the hashes that vary from plate to plate. Plate 3 of band 2 is 131; a band
  // holds at most 11 plates, so numbers of different bands never meet.
  const float plate = static_cast<float>(64 * (y / 64) + static_cast<uint32_t>(k));
  // Distance in texels to the nearest of the four plate edges, 0 on the edge itself. Both sides of
  // a joint count from 0, so the groove spreads evenly over two plates.
  const int32_t e = std::min({c - start, end - 1 - c, t, 63 - t});
  const float g = detail::plate_groove(static_cast<float>(e));
  // Small raised marks sit 4 to 6 texels from an edge, clear of the groove, which ends at 3. They
  // are 2 texels wide in every 14, and y / 3 slants them.
  const float m = (e >= 4 && e <= 6 && (x + y / 3) % 14 < 2) ? 0.25f : 0.0f;
  float tone = 0.8f + 0.2f * h(plate, 2.0f, 1.0f);
  if (h(plate, 7.0f, 3.0f) > 0.85f) tone = tone * 0.7f;
  const float stain = smooth(clamp01((value_sum(u, 0.25f * v, 4, 4, 11) - 0.45f) / (0.80f - 0.45f)));
  // The frequency along v is eight times that along u, which draws the streaks out along the rows.
  const float streak_noise = detail_noise(q(8.0f * u, 64.0f * v, 16, 5.0f),
                                          q(16.0f * u, 128.0f * v, 32, 22.0f));
  const float streak = 0.4f * smooth(clamp01((streak_noise - 0.82f) / 0.13f));
  const float fine = value_sum(u, v, 32, 3, 2);
  SurfaceTexel s;
  s.shade = (1.0f - 0.55f * g) * (0.15f * streak - 0.22f * stain + (0.08f * fine + 0.92f) * tone);
  // An even plate lies at 0.9 and the groove bottom at 0.55; the last term lifts or lowers the
  // whole plate slightly.
  s.height = 0.35f * (1.0f - g) + 0.55f + m + 0.08f * (h(plate, 5.0f, 2.0f) - 0.5f);
  s.roughness = std::min(1.0f, std::max(0.15f, 0.2f * g + 0.35f * stain + 0.2f * h(plate, 3.0f, 6.0f) +
                                                   0.42f - 0.2f * streak));
  s.metal = clamp01(1.0f - 0.6f * g - 0.3f * stain);
  s.emission = 0.0f;
  return s;
}

SurfaceTexel inlaid_slabs(float u, float v) {
  const CellSample slab = tileable_value_noise(u, v, 11, 21.0f);
  const CellSample vein_cells = tileable_value_noise(u + 0.37f, v, 22, 33.0f);
  // The picture is split into 3 × 3 squares with the origin at the centre of each, so one circle
  // formula draws nine rings.
  const float cx = fract(3.0f * u) - 0.5f, cy = fract(3.0f * v) - 0.5f;
  const float r = std::sqrt(cx * cx + cy * cy);
  const float n = value_sum(u, v, 8, 5, 41);
  // The line is full within 0.006 of radius 0.31 and gone at 0.02.
  const float circle = 1.0f - smooth(clamp01((std::fabs(r - 0.31f) - 0.006f) / 0.014f));
  const float vein = 1.0f - smooth(clamp01((vein_cells.f2 - vein_cells.f1 - 0.015f) / 0.03f));
  const float interior = smooth(clamp01((slab.f2 - slab.f1) / 0.08f));
  // Only slabs with a value above 0.45 carry veins. Multiplying by interior keeps the inlay out of
  // the joints, and the result also drives metal, emission, height and roughness.
  const float inlay = std::min(1.0f, 0.8f * circle + (slab.value > 0.45f ? vein : 0.0f)) * interior;
  const float speckle_noise = detail_noise(q(64.0f * u, 64.0f * v, 64, 9.0f),
                                           q(128.0f * u, 128.0f * v, 128, 26.0f));
  const float speckle = 0.2f * smooth(clamp01((speckle_noise - 0.62f) / (0.70f - 0.62f)));
  const float streak = value_sum(0.15f * u, 6.0f * v, 32, 3, 13);
  SurfaceTexel s;
  s.red = 1.0f;
  s.green = 0.98f;
  s.blue = 0.94f;
  s.shade = (1.0f - 0.2f * inlay) * (0.2f * interior + 0.8f) *
            ((slab.value - 0.5f) * 0.06f + 0.2f * n + 0.78f - speckle + 0.08f * streak);
  s.height = 0.08f * n - 0.25f * inlay + 0.3f * interior + 0.45f - 0.2f * speckle;
  s.roughness = std::min(1.0f, std::max(0.2f, 0.2f * n + 0.72f - 0.3f * inlay));
  s.metal = 0.8f * inlay;
  s.emission = inlay;
  return s;
}

SurfaceTexel blocks(float u, float v) {
  const float n = value_sum(u, v, 4, 5, 131);
  const float course = std::floor(4.0f * v);
  // Two blocks fill the width, and each course starts half a block further on: at v = 0.3 the
  // course is 1, so the left picture edge falls in the middle of a block.
  const float block = 2.0f * u + 0.5f * course;
  const float tone = h(std::floor(block), course, 3.0f);
  const float fb = fract(block), fv = fract(4.0f * v);
  // A block is half the picture wide, so the factor 0.5 turns the distance into units of u; the
  // joint fades out after 0.012, about 6 texels.
  const float joint_v = smooth(clamp01(std::min(fb, 1.0f - fb) * 0.5f / 0.012f));
  const float joint_h = smooth(clamp01(std::min(fv, 1.0f - fv) / 0.025f));
  const float mortar = 1.0f - std::min(joint_v, joint_h);
  const float n2 = value_sum(u, v, 8, 3, 137);
  // The high power leaves only thin lines where the sine crosses zero: |sin| = 0.1 already drops
  // to about 0.23. n2 bends the lines, and the base stays within 0 to 1.
  const float vein = std::pow(1.0f - std::fabs(std::sin(6.0f * (u + 0.6f * v) + 4.0f * n2)), 14.0f);
  SurfaceTexel s;
  s.red = 1.0f;
  s.green = 0.99f;
  s.blue = 0.97f;
  s.shade = (1.0f - 0.25f * mortar) * ((tone - 0.5f) * 0.04f + 0.1f * n + 0.9f - 0.18f * vein);
  s.height = 0.03f * n + 0.6f - 0.3f * mortar;
  s.roughness = std::min(1.0f, std::max(0.08f, 0.4f * mortar + 0.1f * n + 0.2f));
  s.metal = 0.0f;
  s.emission = 0.0f;
  return s;
}

SurfaceTexel domes(float u, float v) {
  const CellSample big = tileable_value_noise(u, v, 14, 151.0f);
  const CellSample small = tileable_value_noise(u, v, 48, 157.0f);
  // The large domes reach 0 at f1 = 0.625, the small ones at about 0.71; clamping keeps the ground
  // between them flat instead of negative.
  const float a = clamp01(1.0f - 1.6f * big.f1);
  const float b = clamp01(1.0f - 1.4f * small.f1);
  const float edge = smooth(clamp01((small.f2 - small.f1) / 0.05f));
  const float k = detail_noise(q(64.0f * u, 64.0f * v, 64, 163.0f), q(128.0f * u, 128.0f * v, 128, 180.0f));
  SurfaceTexel s;
  s.red = 0.92f;
  s.green = 1.0f;
  s.blue = 0.86f;
  s.shade = clamp01(0.18f * edge * b + 0.38f * a + 0.42f + 0.14f * (small.value - 0.5f) +
                    0.08f * (big.value - 0.5f) + 0.06f * k);
  // edge multiplies only the small domes, so they sink to nothing where f2 and f1 meet, while the
  // large shape runs on underneath.
  s.height = 0.25f * edge * b + 0.6f * a + 0.05f * k;
  s.roughness = 0.2f * k + 0.6f;
  s.metal = 0.0f;
  s.emission = 0.0f;
  return s;
}

SurfaceTexel pits(float u, float v) {
  const float n = value_sum(u, v, 4, 6, 81);
  const CellSample cell = tileable_value_noise(u, v, 7, 91.0f);
  // The cell value varies the pit size: values from 0 to 1 give 0.32 to 0.5.
  const float rho = 0.32f + 0.18f * cell.value;
  const float p = detail::pit_profile(cell.f1, rho);
  const float n3 = value_sum(u, v, 64, 3, 101);
  SurfaceTexel s;
  s.red = 1.0f;
  s.green = 0.96f;
  s.blue = 0.9f;
  s.shade = 0.3f * p + 0.12f * n3 + 0.45f * n + 0.6f;
  s.height = 0.6f * n + p + 0.15f * n3;
  s.roughness = 0.85f + 0.15f * n3;
  s.metal = 0.0f;
  s.emission = 0.0f;
  return s;
}

SurfaceTexel boards(float u, float v) {
  const float fb = std::floor(8.0f * u);
  // The clamp comes before the cast because converting a negative or oversized float to unsigned
  // is undefined. The board number then offsets the noise seeds, giving each board its own grain.
  const uint32_t b = static_cast<uint32_t>(std::clamp(fb, 0.0f, 1e6f));
  const float w = fract(8.0f * u);
  const float n = value_sum(0.5f * u, v, 4, 3, b + 17);
  const float k = detail_noise(q(16.0f * u, 16.0f * v, 16, static_cast<float>(b + 23)),
                               q(32.0f * u, 32.0f * v, 32, static_cast<float>(b + 40)));
  // 6.2831855 is 2π, so each whole unit in the bracket is one wave: nine across a board and two
  // down the picture, bent by the noise. The result is moved into 0 to 1.
  const float grain = 0.5f * std::sin(6.2831855f * (3.0f * n + 9.0f * w + 2.0f * v)) + 0.5f;
  const float groove = detail::board_groove(w);
  const float knot = smooth(clamp01((k - 0.82f) / (0.90f - 0.82f)));
  const float tone = h(fb, 3.0f, 1.0f);
  SurfaceTexel s;
  s.shade = (1.0f - 0.6f * groove) * ((0.22f * grain + 0.78f) * (0.18f * tone + 0.82f) - 0.3f * knot);
  s.height = 0.6f - 0.5f * groove + 0.08f * grain - 0.1f * knot;
  s.roughness = 0.8f + 0.2f * groove;
  s.metal = 0.0f;
  s.emission = 0.0f;
  return s;
}

// Only kind 0 reads band. An unknown kind gives a default texel instead of failing.
SurfaceTexel texel(uint8_t kind, const detail::BandPlates* band, uint32_t x, uint32_t y) {
  const float u = static_cast<float>(x) * (1.0f / 512.0f);
  const float v = static_cast<float>(y) * (1.0f / 512.0f);
  switch (kind) {
    case 0: return plates(*band, x, y, u, v);
    case 1: return inlaid_slabs(u, v);
    case 2: return blocks(u, v);
    case 3: return domes(u, v);
    case 4: return pits(u, v);
    case 5: return boards(u, v);
    default: return SurfaceTexel{};
  }
}

}  // namespace

// The plates depend only on the band of 64 rows, so they are worked out once per row. The caller
// must supply kTextureSide entries in row.
void detail::paint_row(uint8_t kind, uint32_t y, SurfaceTexel* row) {
  const BandPlates band = kind == 0 ? band_plates(y / 64) : BandPlates{};
  for (uint32_t x = 0; x < kTextureSide; ++x) row[x] = texel(kind, &band, x, y);
}

// This goes through the same texel() as paint_row, so both give equal results, but it rebuilds the
// plates on each call.
SurfaceTexel surface_texel(uint8_t kind, uint32_t x, uint32_t y) {
  const detail::BandPlates band = kind == 0 ? detail::band_plates(y / 64) : detail::BandPlates{};
  return texel(kind, &band, x, y);
}

float normal_strength(uint8_t kind) {
  static constexpr std::array<float, kTextureKinds> kStrength = {5.0f, 4.0f, 2.0f, 1.6f, 3.5f, 3.0f};
  // The range check guards the array index; an unknown kind gets strength 0.
  return kind < kTextureKinds ? kStrength[kind] : 0.0f;
}

}  // namespace brunvalder::textures
