// The computed textures as renderer images: one call per image or per group
// of images, each adding to the renderer's image store and handing back
// handles. The pixels are moved, not copied.
#pragma once

#include <array>
#include <cstdint>

#include "engine/render/assets.h"
#include "engine/render/image.h"
#include "textures/textures.h"

namespace brunvalder::textures {

namespace render = brunvalder::engine::render;
using ImageHandle = render::Handle<render::Image>;

// A library image as a renderer image (format, cube layers, mips, sampler).
render::Image to_render_image(Image img);
// Adds it to the store.
ImageHandle add_image(render::Assets<render::Image>& images, Image img);

// One material texture set in the store; `emissive` only for kind 1.
struct TextureSet {
  ImageHandle base_color;  // sRGB
  ImageHandle orm;         // linear: red occlusion, green roughness, blue metal
  ImageHandle normal;      // linear, tangent space
  ImageHandle emissive;    // sRGB grey mask, empty for kinds other than 1
};

// The computations below run on the given pool, or without one on a pool of
// all cores made for the call.

// Paints one set and adds base colour, ORM, normal and, for kind 1, emission
// to the store in that order.
TextureSet make_texture_set(render::Assets<render::Image>& images, uint8_t kind,
                            WorkPool* pool = nullptr);
// The six sets painted together, added to the store in the palette's order
// 4, 1, 5, 2, 3, 0; index = kind.
std::array<TextureSet, kTextureKinds> make_texture_sets(render::Assets<render::Image>& images,
                                                        WorkPool* pool = nullptr);

// The effect sprites, in field order.
struct FxTex {
  ImageHandle glow_tex;
  ImageHandle smoke_tex;
  ImageHandle ring_tex;
  ImageHandle streak_tex;
  ImageHandle puff_tex;
};
// Computes the sprites and adds them to the store in the order glow, smoke,
// puff, ring, streak.
FxTex make_fx_tex(render::Assets<render::Image>& images, WorkPool* pool = nullptr);

// The environment-lighting cube maps of the main camera.
struct EnvironmentImages {
  ImageHandle diffuse;   // 16 × 16 per face, one level
  ImageHandle specular;  // 128 × 128 per face, 8 levels
};
// Computes both and adds the diffuse map, then the specular map.
EnvironmentImages make_environment_images(render::Assets<render::Image>& images,
                                          WorkPool* pool = nullptr);

}  // namespace brunvalder::textures
