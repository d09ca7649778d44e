// The six procedural 512 × 512 material texture sets of the model palette:
// per kind a base-colour picture (sRGB), an occlusion-roughness-metal image
// (linear: red 255, green roughness, blue metal), a tangent-space normal map
// (linear) and, for kind 1 only, a grey emission mask (sRGB).
//
// Kinds: 0 metal plates, 1 slabs with metal inlays, 2 veined blocks in a
// running bond, 3 domed cells, 4 rough surface with pits, 5 boards.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "textures/image.h"
#include "textures/work_pool.h"

namespace brunvalder::textures {

inline constexpr uint32_t kTextureSide = 512;
inline constexpr uint8_t kTextureKinds = 6;
// The order in which the palette makes the sets and adds them to the store.
inline constexpr std::array<uint8_t, kTextureKinds> kTextureSetOrder = {4, 1, 5, 2, 3, 0};

// The working record of one texel.
struct SurfaceTexel {
  float shade = 1.0f;  // brightness factor
  float red = 1.0f, green = 1.0f, blue = 1.0f;  // tint
  float height = 0.5f;
  float roughness = 1.0f;
  float metal = 0.0f;
  float emission = 0.0f;
  friend bool operator==(const SurfaceTexel&, const SurfaceTexel&) = default;
};

// The texel of column x and row y, at u = x / 512 and v = y / 512. Columns and
// rows past 511 continue the pattern (for seam checks). A kind above 5 gives
// the plain white, flat, fully rough surface of the default texel.
SurfaceTexel surface_texel(uint8_t kind, uint32_t x, uint32_t y);
// The normal-map strength of a kind (0 for a kind above 5: flat).
float normal_strength(uint8_t kind);

// Every texel of a kind, rows from the top.
std::vector<SurfaceTexel> paint_surface(uint8_t kind, WorkPool& pool);

// Tangent-space normals of a height field that wraps at its edges, as RGBA8
// bytes: (dx, dy, 1) normalised with dx = -strength · (H(x+1) - H(x-1)) and
// dy = -strength · (H(y+1) - H(y-1)). A flat field gives (128, 128, 255, 255).
// Heights missing from a short list count as 0.
std::vector<uint8_t> normal_map_bytes(const std::vector<float>& heights, uint32_t side,
                                      float strength);

// The images of one set; `emissive` only for kind 1.
struct TextureSetImages {
  Image base_color;
  Image orm;
  Image normal;
  std::optional<Image> emissive;
};

TextureSetImages paint_texture_set(uint8_t kind, WorkPool& pool);
// All six sets, computed together; index = kind.
std::array<TextureSetImages, kTextureKinds> paint_texture_sets(WorkPool& pool);

}  // namespace brunvalder::textures
