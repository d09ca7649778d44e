// The computed textures on the renderer's image store: valid renderer
// images, the store order, and the samplers.
#include "textures_gpu/textures_gpu.h"

#include <gtest/gtest.h>

namespace brunvalder::textures {
namespace {

// Checks how computed textures become renderer images and in which order they enter the image
// store. The first test converts small hand-made images and reads back format, kind and sampler.
// The others fill a fresh store and compare handle ids, which grow with each image added, so the
// order of adding can be read from the handles afterwards.
TEST(TexturesGpu, ConversionKeepsPixelsAndSetsTheSampler) {
  // 4 x 4 pixels of 4 bytes make the 64 bytes. The first flag chooses sRGB, the second a repeating
  // sampler. The mip chain runs 4, 2, 1, hence three levels.
  const render::Image tiled = to_render_image(make_mipmapped_image(4, std::vector<uint8_t>(64, 9), false, true));
  EXPECT_EQ(render::validate(tiled), "");
  EXPECT_EQ(tiled.width, 4u);
  EXPECT_EQ(tiled.height, 4u);
  EXPECT_EQ(tiled.mip_levels, 3u);
  EXPECT_EQ(tiled.format, render::ImageFormat::Rgba8Unorm);
  EXPECT_EQ(tiled.kind, render::ImageKind::D2);
  EXPECT_EQ(tiled.sampler.address, render::AddressMode::Repeat);
  EXPECT_EQ(tiled.sampler.anisotropy, 8.0f);
  EXPECT_TRUE(tiled.sampler.linear);
  EXPECT_EQ(tiled.data[0], 9);

  // Both flags the other way round: sRGB and clamped, and without repeating the anisotropy drops
  // from 8 to 1.
  const render::Image sprite = to_render_image(make_mipmapped_image(2, std::vector<uint8_t>(16), true, false));
  EXPECT_EQ(sprite.format, render::ImageFormat::Rgba8Srgb);
  EXPECT_EQ(sprite.sampler.address, render::AddressMode::ClampToEdge);
  EXPECT_EQ(sprite.sampler.anisotropy, 1.0f);

  const render::Image cube = to_render_image(make_half_float_image(4, {}, 3));
  EXPECT_EQ(render::validate(cube), "");
  EXPECT_EQ(cube.kind, render::ImageKind::Cube);
  EXPECT_EQ(cube.format, render::ImageFormat::Rgba16Float);
  EXPECT_EQ(cube.sampler.address, render::AddressMode::ClampToEdge);
}

TEST(TexturesGpu, TextureSetsEnterTheStoreInThePalettesOrder) {
  render::Assets<render::Image> images;
  // The work is handed to a pool here, yet the ids must still come out in the fixed order.
  WorkPool pool(4);
  const auto sets = make_texture_sets(images, &pool);
  EXPECT_EQ(images.len(), 19u) << "three images a set, four for kind 1";
  // Ids follow the order of adding: kinds 4, 1, 5, 2, 3, 0; per set base, ORM, normal, emission.
  uint64_t last = 0;
  for (uint8_t kind : kTextureSetOrder) {
    const TextureSet& s = sets[kind];
    for (const ImageHandle* h : {&s.base_color, &s.orm, &s.normal}) {
      ASSERT_TRUE(h->valid());
      EXPECT_GT(h->id(), last) << int(kind);
      last = h->id();
      EXPECT_EQ(render::validate(*h->get()), "");
      EXPECT_EQ(h->get()->width, 512u);
      // 512 is 2 to the 9th, so halving down to 1 gives 9 + 1 levels.
      EXPECT_EQ(h->get()->mip_levels, 10u);
      EXPECT_EQ(h->get()->sampler.address, render::AddressMode::Repeat);
    }
    EXPECT_EQ(s.emissive.valid(), kind == 1);
    if (s.emissive) {
      // Stricter than the checks above: the emission image must follow its set's normal map
      // directly.
      EXPECT_EQ(s.emissive.id(), last + 1);
      last = s.emissive.id();
    }
    // Base colour is stored as sRGB and decoded when sampled; the other two hold data that must be
    // read unconverted.
    EXPECT_EQ(s.base_color.get()->format, render::ImageFormat::Rgba8Srgb);
    EXPECT_EQ(s.orm.get()->format, render::ImageFormat::Rgba8Unorm);
    EXPECT_EQ(s.normal.get()->format, render::ImageFormat::Rgba8Unorm);
  }
  // The single-set call gives the same pixels.
  const TextureSet one = make_texture_set(images, 3);
  EXPECT_EQ(one.normal.get()->data, sets[3].normal.get()->data);
  EXPECT_EQ(images.len(), 22u);
}

TEST(TexturesGpu, SpritesAndCubeMapsEnterTheStoreInTheirOrder) {
  render::Assets<render::Image> images;
  const FxTex fx = make_fx_tex(images);
  ASSERT_EQ(images.len(), 5u);
  // Computed and added as glow, smoke, puff, ring, streak.
  EXPECT_LT(fx.glow_tex.id(), fx.smoke_tex.id());
  EXPECT_LT(fx.smoke_tex.id(), fx.puff_tex.id());
  EXPECT_LT(fx.puff_tex.id(), fx.ring_tex.id());
  EXPECT_LT(fx.ring_tex.id(), fx.streak_tex.id());
  for (const ImageHandle* h : {&fx.glow_tex, &fx.smoke_tex, &fx.ring_tex, &fx.streak_tex, &fx.puff_tex}) {
    EXPECT_EQ(render::validate(*h->get()), "");
    EXPECT_EQ(h->get()->format, render::ImageFormat::Rgba8Srgb);
    EXPECT_EQ(h->get()->sampler.address, render::AddressMode::ClampToEdge);
  }
  EXPECT_EQ(fx.streak_tex.get()->width, 64u);

  // Goes into the same store as the five sprites, so the count becomes 7.
  const EnvironmentImages env = make_environment_images(images);
  EXPECT_EQ(images.len(), 7u);
  EXPECT_LT(env.diffuse.id(), env.specular.id());
  EXPECT_EQ(render::validate(*env.diffuse.get()), "");
  EXPECT_EQ(render::validate(*env.specular.get()), "");
  EXPECT_EQ(env.diffuse.get()->width, 16u);
  EXPECT_EQ(env.diffuse.get()->mip_levels, 1u);
  EXPECT_EQ(env.specular.get()->width, 128u);
  // A full chain from 128 = 2 to the 7th down to 1, while the diffuse map has its top level only.
  EXPECT_EQ(env.specular.get()->mip_levels, 8u);
  EXPECT_EQ(env.specular.get()->kind, render::ImageKind::Cube);
}

}  // namespace
}  // namespace brunvalder::textures
