// Ground texture sets and sky pictures of the four climates.
#include "land/ground_art.h"

#include <cmath>

#include "land/palette.h"
#include "textures/curves.h"
#include "textures/material_sets.h"
#include "textures/noise.h"

namespace brunvalder::land {

namespace {

using textures::Rgb;

constexpr float kTau = 6.2831855f;
// The desert's ripples: six whole waves across the texture, so the ripple
// continues across the texture's edge like every other term.
constexpr float kRippleFrequency = 37.699112f;  // 12π

using textures::clamp01;
using textures::mix;
using textures::smooth;
using textures::smoothstep;

Rgb mix(Rgb a, Rgb b, float t) { return {mix(a.r, b.r, t), mix(a.g, b.g, t), mix(a.b, b.b, t)}; }
Rgb scale(float s, Rgb c) { return {s * c.r, s * c.g, s * c.b}; }

uint32_t seed_base(uint8_t climate) { return 200u + 17u * climate_index(climate); }

GroundTexel meadow(const GroundNoise& n) {
  const float p = smoothstep(0.68f, 0.78f, 0.6f * n.n1 + 0.4f * n.n2);
  const Rgb grass{mix(0.20f, 0.38f, n.n2), mix(0.36f, 0.50f, n.n2), mix(0.09f, 0.14f, n.n2)};
  const Rgb dirt{0.36f, 0.28f, 0.17f};
  const float b = 0.85f + 0.3f * n.d;
  return {scale(b, mix(grass, dirt, p)), 0.5f * n.n2 + 0.5f * n.d - 0.2f * p, 0.9f};
}

GroundTexel desert(const GroundNoise& n, float u) {
  const float p = smoothstep(0.66f, 0.74f, n.n1);
  const float tile_u = u - std::floor(u);
  const float r = 0.25f * (0.5f * std::sin(6.0f * n.n2 + kRippleFrequency * tile_u) + 0.5f);
  const Rgb sand{mix(0.62f, 0.72f, n.n2), mix(0.47f, 0.57f, n.n2), mix(0.28f, 0.36f, n.n2)};
  const Rgb rock{0.5f, 0.4f, 0.3f};
  const float b = 0.9f + 0.15f * n.d + 0.2f * r;
  return {scale(b, mix(sand, rock, p)), 0.3f * p + 0.3f * n.d + r, 0.95f};
}

GroundTexel winter(const GroundNoise& n) {
  const float p = smoothstep(0.7f, 0.78f, 0.3f * n.d + 0.7f * n.n1);
  const Rgb snow{mix(0.70f, 0.82f, n.n2), mix(0.74f, 0.84f, n.n2), mix(0.80f, 0.88f, n.n2)};
  const Rgb rock{0.38f, 0.38f, 0.40f};
  const float b = 0.94f + 0.08f * n.d;
  return {scale(b, mix(snow, rock, p)), 0.3f * p + 0.6f * n.n2, 0.55f + 0.4f * p};
}

GroundTexel volcanic(const GroundNoise& n, float u, float v, uint32_t seed) {
  const textures::CellSample cell = textures::tileable_value_noise(u, v, 9, static_cast<float>(seed + 9));
  const float sa = smoothstep(0.6f, 0.8f, n.n1);
  const float sb = smoothstep(0.0f, 0.05f, cell.f2 - cell.f1);  // 0 in the cracks
  const float m = 0.3f * cell.value + 0.7f * n.n2;
  const float k = 1.0f - 0.6f * (1.0f - sb);
  const float b = 0.9f + 0.2f * n.d;
  const float glow = (1.0f - sb) * sa;
  const Rgb c{b * k * mix(0.16f, 0.27f, m) + 0.25f * glow, b * k * mix(0.14f, 0.24f, m) + 0.06f * glow,
              b * k * mix(0.13f, 0.22f, m)};
  return {c, 0.6f - 0.4f * (1.0f - sb) + 0.2f * n.d, 0.9f};
}

uint8_t gamma_byte(float c) { return textures::unit_byte(std::pow(clamp01(c), 0.454545438f)); }

}  // namespace

GroundNoise ground_noise(uint8_t climate, uint32_t col, uint32_t row) {
  const uint32_t s = seed_base(climate);
  const float u = static_cast<float>(col) / static_cast<float>(kGroundSide);
  const float v = static_cast<float>(row) / static_cast<float>(kGroundSide);
  return {textures::tileable_value_sum(u, v, 2, 4, s), textures::tileable_value_sum(u, v, 8, 4, s + 3),
          textures::tileable_value_sum(u, v, 64, 2, s + 5)};
}

GroundTexel ground_surface(uint8_t climate, const GroundNoise& noise, float u, float v) {
  switch (climate_index(climate)) {
    case 1: return desert(noise, u);
    case 2: return winter(noise);
    case 3: return volcanic(noise, u, v, seed_base(climate));
    default: return meadow(noise);
  }
}

GroundTexel ground_texel(uint8_t climate, uint32_t col, uint32_t row) {
  const float u = static_cast<float>(col) / static_cast<float>(kGroundSide);
  const float v = static_cast<float>(row) / static_cast<float>(kGroundSide);
  return ground_surface(climate, ground_noise(climate, col, row), u, v);
}

GroundImages paint_ground(uint8_t climate, textures::WorkPool& pool) {
  constexpr size_t kTexels = size_t{kGroundSide} * kGroundSide;
  std::vector<uint8_t> base(kTexels * 4), orm(kTexels * 4);
  std::vector<float> heights(kTexels);
  pool.run(kGroundSide, [&](size_t y) {
    for (uint32_t x = 0; x < kGroundSide; ++x) {
      const size_t i = y * kGroundSide + x;
      const GroundTexel t = ground_texel(climate, x, static_cast<uint32_t>(y));
      uint8_t* b = &base[i * 4];
      b[0] = gamma_byte(t.colour.r);
      b[1] = gamma_byte(t.colour.g);
      b[2] = gamma_byte(t.colour.b);
      b[3] = 255;
      uint8_t* o = &orm[i * 4];
      o[0] = 255;
      o[1] = textures::unit_byte(t.roughness);
      o[2] = 0;
      o[3] = 255;
      heights[i] = t.height;
    }
  });
  std::vector<uint8_t> normal = textures::normal_map_bytes(heights, kGroundSide, kGroundNormalStrength);
  return {textures::make_mipmapped_image(kGroundSide, std::move(base), true, true),
          textures::make_mipmapped_image(kGroundSide, std::move(orm), false, true),
          textures::make_mipmapped_image(kGroundSide, std::move(normal), false, true)};
}

float sky_elevation(uint32_t row) {
  return ((static_cast<float>(row) + 0.5f) * (-1.0f / 256.0f) + 0.5f) * 2.0f;
}

Rgb sky_gradient(uint8_t climate, uint32_t row) {
  const SkyPalette& p = kSkyPalettes[climate_index(climate)];
  const float e = sky_elevation(row);
  if (e >= 0.0f) return mix(p.horizon, p.zenith, std::pow(e, 0.55f));
  return scale(0.8f, p.horizon);
}

Rgb sky_texel(uint8_t climate, uint32_t col, uint32_t row) {
  const SkyPalette& p = kSkyPalettes[climate_index(climate)];
  const float e = sky_elevation(row);
  const Rgb sky = sky_gradient(climate, row);
  const float a = static_cast<float>(col) / static_cast<float>(kSkyWidth) * kTau;
  const float f = textures::value_noise3_fbm(3.0f * std::cos(a), 3.0f * std::sin(a), 6.0f * e);
  const float w = smooth(clamp01((f - 0.55f) * 4.0f)) * smoothstep(0.0f, 0.08f, e) *
                  (1.0f - smoothstep(0.3f, 0.7f, e)) * 0.45f;
  const Rgb cloud{p.horizon.r * 1.1f + 0.05f, p.horizon.g * 1.1f + 0.05f, p.horizon.b * 1.1f + 0.05f};
  return mix(sky, cloud, w);
}

std::vector<uint8_t> sky_bytes(uint8_t climate, textures::WorkPool& pool) {
  std::vector<uint8_t> out(size_t{kSkyWidth} * kSkyHeight * 4);
  pool.run(kSkyHeight, [&](size_t y) {
    for (uint32_t x = 0; x < kSkyWidth; ++x) {
      const Rgb c = sky_texel(climate, x, static_cast<uint32_t>(y));
      uint8_t* o = &out[(y * kSkyWidth + x) * 4];
      o[0] = textures::srgb_byte(c.r);
      o[1] = textures::srgb_byte(c.g);
      o[2] = textures::srgb_byte(c.b);
      o[3] = 255;
    }
  });
  return out;
}

}  // namespace brunvalder::land
