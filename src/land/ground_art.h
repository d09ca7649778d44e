// The computed pictures of ground and sky, one set per climate: a tileable
// 512 × 512 ground texture set (base colour, roughness, normal map) from
// periodic value noise, and a 512 × 256 sky picture (gradient with a band of
// clouds above the horizon). Headless; all maths is 32-bit float.
#pragma once

#include <cstdint>
#include <vector>

#include "textures/image.h"
#include "textures/work_pool.h"

namespace brunvalder::land {

inline constexpr uint32_t kGroundSide = 512;
inline constexpr uint32_t kSkyWidth = 512;
inline constexpr uint32_t kSkyHeight = 256;
// The ground normal map's slope factor.
inline constexpr float kGroundNormalStrength = 2.5f;

// The three periodic noise fields of the ground at one texel.
struct GroundNoise {
  float n1 = 0.0f;  // broad patches, periods 2 to 16
  float n2 = 0.0f;  // finer detail, periods 8 to 64
  float d = 0.0f;   // grain, periods 64 and 128
};
// Column and row may run past 511: the fields repeat every 512 texels.
GroundNoise ground_noise(uint8_t climate, uint32_t col, uint32_t row);

// One ground texel before encoding: linear colour, height and roughness.
struct GroundTexel {
  textures::Rgb colour;
  float height = 0.0f;
  float roughness = 0.0f;
};
// The climate's surface from the noise at texture coordinates (u, v); the
// volcanic ground also samples cellular noise there for its cracks.
GroundTexel ground_surface(uint8_t climate, const GroundNoise& noise, float u, float v);
GroundTexel ground_texel(uint8_t climate, uint32_t col, uint32_t row);

// The byte images of one climate's ground, each 512 × 512 with a full mip
// chain and repeat addressing: base colour (sRGB, plain 1/2.2 power), ORM
// and normal map (linear).
struct GroundImages {
  textures::Image base_color, orm, normal;
};
GroundImages paint_ground(uint8_t climate, textures::WorkPool& pool);

// The sky of row i (0 at the top) without clouds: the gradient above the
// horizon, the horizon × 0.8 below it.
float sky_elevation(uint32_t row);
textures::Rgb sky_gradient(uint8_t climate, uint32_t row);
// The finished texel with its clouds, in linear RGB.
textures::Rgb sky_texel(uint8_t climate, uint32_t col, uint32_t row);
// The sky picture: 512 × 256 RGBA8 bytes, sRGB-encoded, rows from the top.
std::vector<uint8_t> sky_bytes(uint8_t climate, textures::WorkPool& pool);

}  // namespace brunvalder::land
