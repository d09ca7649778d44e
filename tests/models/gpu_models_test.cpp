#include "models/gpu_models.h"

#include <gtest/gtest.h>

#include "designs/design_library.h"

using namespace brunvalder;
using namespace brunvalder::models;

TEST(GpuModels, EveryModelPartRefersToAnUploadedMeshWithItsArrays) {
  const geom::ModelMeshes built = designs::build_model_meshes({});
  render::Assets<render::Mesh> store;
  const ModelAssets gpu = upload_model_meshes(store, built);
  ASSERT_EQ(gpu.meshes.size(), built.meshes.size());
  EXPECT_EQ(store.len(), built.meshes.size());
  ASSERT_EQ(gpu.model_set.size(), 63u);
  for (const auto& [key, model] : built.model_set) {
    const auto& g = gpu.model_set.at(key);
    ASSERT_EQ(g.parts.size(), model.parts.size());
    ASSERT_EQ(g.limbs.size(), model.limbs.size());
    for (size_t i = 0; i < g.parts.size(); ++i) {
      ASSERT_TRUE(g.parts[i].mesh.valid());
      EXPECT_EQ(g.parts[i].mesh, gpu.meshes[model.parts[i].mesh]);  // shared, not copied
      EXPECT_EQ(g.parts[i].material, model.parts[i].material);
      EXPECT_EQ(g.parts[i].transform, model.parts[i].transform);
    }
  }
  // Arrays survive the conversion and every uploaded mesh is drawable.
  for (size_t i = 0; i < built.meshes.size(); ++i) {
    const render::Mesh* m = gpu.meshes[i].get();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->positions.size(), built.meshes[i].positions.size());
    EXPECT_EQ(m->tangents.size(), built.meshes[i].tangents.size());
    EXPECT_EQ(m->indices, built.meshes[i].indices);
    EXPECT_EQ(render::validate(*m), "") << "mesh " << i;
  }
  EXPECT_EQ(gpu.prims.quad, gpu.meshes[built.prims.quad]);
  EXPECT_EQ(gpu.prims.rocks[5], gpu.meshes[built.prims.rocks[5]]);
}

TEST(GpuModels, PaletteEntriesBecomeMaterialsInBuildOrder) {
  const geom::Palette palette = geom::build_palette();
  render::Assets<render::StandardMaterial> store;
  std::vector<uint8_t> asked;
  const TextureLookup textures = [&](uint8_t kind) {
    asked.push_back(kind);
    return TextureSet{};
  };
  const Mats mats = build_materials(store, palette, textures);
  EXPECT_EQ(store.len(), 51u + 48u + 3u + 13u);
  EXPECT_EQ(mats.slots.size(), palette.slots.size());
  EXPECT_EQ(mats.team_slots.size(), palette.team_slots.size());
  // The first material added is faction 0's slot 0; ids follow the build order.
  EXPECT_LT(mats.slots.at({0, 0}).id(), mats.slots.at({0, 1}).id());
  EXPECT_LT(mats.faction_glow.at(2).id(), mats.stone.id());
  EXPECT_LT(mats.red.id(), mats.ghost.id());
  for (const auto& [key, desc] : palette.slots) {
    const render::StandardMaterial* m = mats.slots.at(key).get();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->unlit, desc.unlit);
    EXPECT_EQ(m->transparent(), desc.alpha_mode != geom::AlphaMode::Opaque);
    EXPECT_EQ(m->perceptual_roughness, desc.perceptual_roughness);
  }
  EXPECT_FALSE(asked.empty());  // textured entries ask for their set
}

TEST(GpuModels, ColoursConvertByTheirSpace) {
  geom::MaterialDesc d;
  d.base_colour = {geom::ColourSpace::Srgb, 0.5f, 0.5f, 0.5f, 1.0f};
  d.emissive = {2.0f, 1.0f, 0.0f, 1.0f};
  d.alpha_mode = geom::AlphaMode::Add;
  d.cull_back_faces = false;
  const render::StandardMaterial m = to_standard_material(d);
  EXPECT_NEAR(m.base_color.r, 0.21404f, 1e-4f);  // sRGB 0.5 in linear
  EXPECT_EQ(m.emissive.r, 2.0f);
  EXPECT_EQ(m.alpha_mode, render::AlphaMode::Add);
  EXPECT_EQ(m.cull_mode, render::CullMode::None);
  d.base_colour.space = geom::ColourSpace::Linear;
  EXPECT_EQ(to_standard_material(d).base_color.r, 0.5f);
}

TEST(GpuModels, TheGamePaletteBindsTheProceduralTextureSets) {
  render::Assets<render::StandardMaterial> store;
  render::Assets<render::Image> images;
  const Mats mats = build_materials(store, images);
  EXPECT_EQ(store.len(), 51u + 48u + 3u + 13u);
  // Six sets of three images stay alive in the materials; kind 1's emission
  // mask, which no material uses, went with the sets.
  ASSERT_EQ(images.len(), 18u);
  // A fresh store numbers its images from 1 in the order 4, 1, 5, 2, 3, 0:
  // the base colour of kind 4 is 1, of kind 1 is 4, of kind 5 is 8, of
  // kind 2 is 11, of kind 3 is 14 and of kind 0 is 17.
  const struct {
    uint8_t faction, slot;
    uint64_t base;
  } cases[] = {
      {0, 0, 4}, {1, 0, 1}, {2, 0, 11},    // main body: kinds 1, 4, 2
      {0, 1, 8}, {1, 1, 8}, {2, 1, 8},     // wood: kind 5
      {0, 8, 17}, {1, 8, 1}, {2, 8, 14},   // roofing: kinds 0, 4, 3
  };
  for (const auto& c : cases) {
    const render::StandardMaterial* m = mats.slots.at({c.faction, c.slot}).get();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->base_color_texture.id(), c.base) << int(c.faction) << "/" << int(c.slot);
    EXPECT_EQ(m->metallic_roughness_texture.id(), c.base + 1);
    EXPECT_EQ(m->normal_map_texture.id(), c.base + 2);
    EXPECT_FALSE(m->emissive_texture.valid()) << "the palette never uses the emission mask";
  }
  // Team-coloured roofing shares its faction's set; untextured slots stay bare.
  EXPECT_EQ(mats.team_slots.at({0, 3, 8}).get()->base_color_texture.id(), 17u);
  EXPECT_FALSE(mats.slots.at({0, 2}).get()->base_color_texture.valid());
  EXPECT_EQ(mats.stone.get()->base_color_texture.id(), 1u);
}
