// Level-of-detail selection and shadow caster culling by size.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/light.h"
#include "engine/render/lod.h"

namespace brunvalder::engine::render {
namespace {

TEST(Lod, TheSmallestThresholdAboveTheSizeWins) {
  Assets<Mesh> meshes;
  MeshLod lod;
  // Out of order on purpose, with an empty level for the smallest sizes.
  lod.levels = {{meshes.add(uv_sphere_mesh(1, 8, 4)), 20.0f},
                {meshes.add(uv_sphere_mesh(1, 12, 6)), 60.0f},
                {Handle<Mesh>{}, 4.0f}};
  struct Case {
    float pixels;
    int level;
  };
  const Case cases[] = {
      {1000.0f, -1},  // large: the entity's own mesh
      {60.0f, -1},    // at a threshold: not below it
      {59.9f, 1},
      {20.0f, 1},
      {19.0f, 0},
      {4.0f, 0},
      {3.9f, 2},      // the empty level: nothing drawn
      {0.0f, 2},
      {INFINITY, -1},
      {NAN, -1},      // nonsense sizes draw the full mesh
  };
  for (const auto& c : cases) EXPECT_EQ(select_lod(lod, c.pixels), c.level) << c.pixels;
  EXPECT_EQ(select_lod(MeshLod{}, 1.0f), -1) << "no levels";
}

TEST(Lod, EqualThresholdsTakeTheFirstListed) {
  Assets<Mesh> meshes;
  MeshLod lod;
  lod.levels = {{meshes.add(cuboid_mesh({1, 1, 1})), 30.0f}, {meshes.add(plane_mesh(1, 1)), 30.0f}};
  EXPECT_EQ(select_lod(lod, 10.0f), 0);
}

TEST(Lod, ScreenDiameter) {
  const Projection persp = Projection::perspective_fov(2.0f * std::atan(0.5f), 0.1f, 1000.0f);  // tan(fov/2) = 0.5
  // 900 pixels span 2 × 0.5 × distance world units.
  EXPECT_NEAR(screen_diameter(persp, 900.0f, 1.0f, 10.0f), 180.0f, 1e-3f);
  EXPECT_NEAR(screen_diameter(persp, 900.0f, 1.0f, 100.0f), 18.0f, 1e-4f);
  EXPECT_NEAR(screen_diameter(persp, 450.0f, 1.0f, 100.0f), 9.0f, 1e-4f) << "smaller viewports see less";
  EXPECT_TRUE(std::isinf(screen_diameter(persp, 900.0f, 1.0f, 0.5f))) << "camera inside the sphere";
  EXPECT_TRUE(std::isinf(screen_diameter(persp, 900.0f, NAN, 10.0f)));
  EXPECT_TRUE(std::isinf(screen_diameter(persp, 0.0f, 1.0f, 10.0f)));

  Projection ortho;
  ortho.orthographic = true;
  ortho.ortho.height = 90.0f;
  EXPECT_NEAR(screen_diameter(ortho, 900.0f, 1.0f, 10.0f), 20.0f, 1e-4f);
  EXPECT_NEAR(screen_diameter(ortho, 900.0f, 1.0f, 500.0f), 20.0f, 1e-4f) << "no perspective";
  ortho.ortho.height = 0.0f;
  EXPECT_TRUE(std::isinf(screen_diameter(ortho, 900.0f, 1.0f, 10.0f)));
}

TEST(Lod, SmallCastersAreLeftOutOfACascade) {
  const CascadeShadowConfig cfg{1, 1.0f, 100.0f, 100.0f, 0.2f};
  const Projection proj = Projection::perspective_fov(1.0f, 0.1f, 1000.0f);
  Transform t = Transform::from_xyz(0, 50, 50);
  t.look_at({0, 0, 0}, {0, 1, 0});
  const glm::vec3 down = glm::normalize(glm::vec3(0.3f, -1, 0));
  const Bounds scene{{-200, -1, -200}, {200, 30, 200}, false};
  const auto cascades = build_cascades(cfg, down, GlobalTransform{t.matrix()}, proj, 1.0f, 1024, scene);
  ASSERT_EQ(cascades.size(), 1u);
  const Cascade& c = cascades[0];
  const float texel = c.texel_size;
  ASSERT_GT(texel, 0.0f);
  EXPECT_NEAR(caster_texels(c, 3.0f * texel), 6.0f, 1e-4f);
  // A caster 40 texels across chooses its level as if 20 across: the level
  // below 30 instead of its own mesh.
  const MeshLod below_30{{{Handle<Mesh>{}, 30.0f}}};
  EXPECT_EQ(select_lod(below_30, caster_texels(c, 20.0f * texel)), -1);
  EXPECT_EQ(select_lod(below_30, caster_detail_size(c, 20.0f * texel)), 0);
  EXPECT_EQ(select_lod(below_30, caster_detail_size(c, 40.0f * texel)), -1);
  struct Case {
    glm::vec3 center;
    float radius;      // in texels of the cascade
    float min_texels;  // ShadowMapSettings::min_caster_texels
    bool drawn;
  };
  const Case cases[] = {
      {{0, 0, 0}, 4.0f, 1.0f, true},
      {{0, 0, 0}, 0.6f, 1.0f, true},     // 1.2 texels across
      {{0, 0, 0}, 0.4f, 1.0f, false},    // 0.8 texels across
      {{0, 0, 0}, 0.4f, 0.0f, true},     // culling by size switched off
      {{0, 0, 0}, 4.0f, 10.0f, false},   // 8 texels, asked for 10
      {{0, 0, 300}, 50.0f, 1.0f, false}, // large, but its shadow misses the view
  };
  for (const auto& k : cases)
    EXPECT_EQ(caster_drawn(c, k.center, k.radius * texel, down, shadow_sweep(scene, k.center, down), k.min_texels),
              k.drawn)
        << k.radius << " texels, min " << k.min_texels;
}

}  // namespace
}  // namespace brunvalder::engine::render
