// The split-sum BRDF table for image-based lighting, integrated on the CPU
// once at start: GGX importance samples over a Hammersley set.
#include <cmath>
#include <numbers>

#include "engine/render/gpu.h"

namespace brunvalder::engine::render::detail {

namespace {

// Builds each table cell by averaging reflected view directions around GGX half vectors, with n·v
// growing along a row and roughness from row to row. Bit reversal spreads the samples, g_schlick
// supplies the shadowing for view and light, and two running sums become the cell's scale and
// bias. No cell depends on another.
float radical_inverse(uint32_t bits) {
  bits = (bits << 16u) | (bits >> 16u);
  bits = ((bits & 0x55555555u) << 1u) | ((bits & 0xAAAAAAAAu) >> 1u);
  bits = ((bits & 0x33333333u) << 2u) | ((bits & 0xCCCCCCCCu) >> 2u);
  bits = ((bits & 0x0F0F0F0Fu) << 4u) | ((bits & 0xF0F0F0F0u) >> 4u);
  bits = ((bits & 0x00FF00FFu) << 8u) | ((bits & 0xFF00FF00u) >> 8u);
  return static_cast<float>(bits) * 2.3283064365386963e-10f;
}

float g_schlick(float nx, float k) { return nx / (nx * (1.0f - k) + k); }

}  // namespace

std::vector<float> brdf_lut(uint32_t size, uint32_t samples) {
  std::vector<float> out(size_t(size) * size * 2, 0.0f);
  const float pi = std::numbers::pi_v<float>;
  for (uint32_t row = 0; row < size; ++row) {
    // Rows and columns sit at texel centres: with size 4, row 0 is roughness 0.125, so roughness
    // never reaches 0 and a stays above zero.
    const float rough = (static_cast<float>(row) + 0.5f) / static_cast<float>(size);
    const float a = rough * rough;
    const float k = a * 0.5f;
    for (uint32_t col = 0; col < size; ++col) {
      const float nv = std::max((static_cast<float>(col) + 0.5f) / static_cast<float>(size), 1e-4f);
      const float vx = std::sqrt(1.0f - nv * nv), vz = nv;  // view in the x-z plane
      float sa = 0.0f, sb = 0.0f;
      for (uint32_t i = 0; i < samples; ++i) {
        // For i = 1, 2, 3 the bit-reversed u2 is 0.5, 0.25, 0.75. samples must be at least 1, or
        // the averages divide 0 by 0.
        const float u1 = static_cast<float>(i) / static_cast<float>(samples), u2 = radical_inverse(i);
        const float phi = 2.0f * pi * u1;
        const float cos_t = std::sqrt((1.0f - u2) / (1.0f + (a * a - 1.0f) * u2));
        const float sin_t = std::sqrt(1.0f - cos_t * cos_t);
        const float hx = sin_t * std::cos(phi), hy = sin_t * std::sin(phi), hz = cos_t;
        const float vh = vx * hx + vz * hz;
        // The z part of the view mirrored about the half vector, 2(v·h)h − v.
        const float lz = 2.0f * vh * hz - vz;  // n·l
        (void)hy;
        // Directions below the surface add nothing but still count in the divisor.
        if (lz <= 0.0f) continue;
        const float nh = std::max(hz, 1e-4f);
        const float g = g_schlick(nv, k) * g_schlick(lz, k);
        // The GGX distribution cancels against the sampling density, which leaves only this
        // weight.
        const float g_vis = g * std::max(vh, 0.0f) / (nh * nv);
        // Schlick's Fresnel is F0 × (1 − fc) + fc, so the two sums separate what multiplies F0
        // from what does not.
        const float fc = std::pow(1.0f - std::max(vh, 0.0f), 5.0f);
        sa += (1.0f - fc) * g_vis;
        sb += fc * g_vis;
      }
      out[(size_t(row) * size + col) * 2 + 0] = sa / static_cast<float>(samples);
      out[(size_t(row) * size + col) * 2 + 1] = sb / static_cast<float>(samples);
    }
  }
  return out;
}

}  // namespace brunvalder::engine::render::detail
