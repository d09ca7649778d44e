// Computed environment lighting: an analytic sky (gradient, clouds, sun) and
// the two cube maps the main camera lights the scene with, a specular cube of
// 128 × 128 texels per face with 8 mip levels and a diffuse cube of 16 × 16
// texels per face averaged over 96 sky samples.
#pragma once

#include <array>
#include <cstdint>

#include "textures/image.h"
#include "textures/work_pool.h"

namespace brunvalder::textures {

struct Dir {
  float x = 0.0f, y = 0.0f, z = 0.0f;
};

inline constexpr uint32_t kSpecularSide = 128;
inline constexpr uint32_t kSpecularLevels = 8;
inline constexpr uint32_t kDiffuseSide = 16;
inline constexpr size_t kSkySamples = 96;
// Unit vector toward the sun, about 28.7 degrees above the horizon.
inline constexpr Dir kSunDirection{-0.62024814f, 0.48019207f, -0.62024814f};

// Linear RGB of the sky seen along a unit direction; the sun reaches about 41.
Rgb sky_colour(float x, float y, float z);

// The unit direction through texel (column c, row r) of an n × n face in the
// cube order +x, -x, +y, -y, +z, -z (rows from the top); a face above 5
// counts as 5.
Dir cube_texel_direction(uint32_t face, uint32_t c, uint32_t r, uint32_t n);

struct SkySamples {
  std::array<Dir, kSkySamples> dir;
  std::array<Rgb, kSkySamples> colour;
};
// The fixed sample set spread over the whole sphere, with its sky colours.
SkySamples sky_samples();
// Cosine-weighted average of the samples over the half sphere around n;
// black when no sample lies in it.
Rgb diffuse_texel(Dir n, const SkySamples& samples);

// The float texels before the half-float conversion, faces[face][level].
CubeFaces specular_faces(WorkPool& pool);
CubeFaces diffuse_faces(const SkySamples& samples);

struct EnvironmentMaps {
  Image diffuse;   // 16 × 16 per face, one level
  Image specular;  // 128 × 128 per face, 8 levels
};
EnvironmentMaps compute_environment_maps(WorkPool& pool);

}  // namespace brunvalder::textures
