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
