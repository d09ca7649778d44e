// The physically based standard material.
#pragma once

#include <cstdint>

#include <glm/vec2.hpp>

#include "engine/render/assets.h"
#include "engine/render/color.h"
#include "engine/render/image.h"

namespace brunvalder::engine::render {

enum class AlphaMode : uint8_t {
  Opaque,
  Blend,  // ordinary alpha blending, drawn after the opaque objects, back to front
  Add,    // additive: adds colour × alpha, drawn with the blended objects
};
enum class CullMode : uint8_t { Back, Front, None };

// Defaults: white, perceptual roughness 0.5, metallic 0, reflectance 0.5,
// emissive black, opaque, back faces culled, lit, fog applied, no textures.
struct StandardMaterial {
  Color base_color = kWhite;          // multiplied by the base colour texture
  Handle<Image> base_color_texture{};   // empty: white
  Color emissive = kBlack;            // linear, added without exposure (glows)
  Handle<Image> emissive_texture{};     // multiplies `emissive`
  float perceptual_roughness = 0.5f;  // multiplied by the texture's green
  float metallic = 0.0f;              // multiplied by the texture's blue
  float reflectance = 0.5f;           // dielectric F0 = 0.16 × reflectance²
  Handle<Image> metallic_roughness_texture{};
  Handle<Image> normal_map_texture{};   // tangent space, needs mesh tangents
  glm::vec2 uv_scale{1.0f, 1.0f};     // texture coordinates are multiplied by it
  bool unlit = false;                 // base colour as it is, no lighting
  bool fog_enabled = true;
  bool double_sided = false;          // back faces lit with the flipped normal
  CullMode cull_mode = CullMode::Back;
  AlphaMode alpha_mode = AlphaMode::Opaque;

  bool transparent() const { return alpha_mode != AlphaMode::Opaque; }
};

}  // namespace brunvalder::engine::render
