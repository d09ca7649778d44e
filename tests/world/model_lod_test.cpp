// Coarser levels of model meshes: fewer triangles inside the original box,
// and nothing made from what cannot be coarsened.
#include <gtest/gtest.h>

#include "engine/render/render.h"
#include "world/model_set.h"
#include "world/system/model_lod.h"
#include "world/system/scene_models.h"

namespace brunvalder::world {
namespace {

TEST(ModelLod, ClusteringKeepsTheShapeInsideItsBoxWithFewerTriangles) {
  const render::Mesh sphere = render::uv_sphere_mesh(1.0f, 32, 16);
  const size_t full = sphere.indices.size() / 3;
  // The 5 sets how finely the sphere is clustered. The result has to land between two bounds: more
  // than 8 triangles, so it is still a solid, and under a quarter of the full count, so it is
  // worth drawing instead.
  const render::Mesh coarse = cluster_mesh(sphere, 5);
  const size_t few = coarse.indices.size() / 3;
  EXPECT_GT(few, 8u);
  EXPECT_LT(few, full / 4);
  // Corners shared between faces: no normals to keep them apart.
  EXPECT_TRUE(coarse.normals.empty());
  // If each triangle had its own three corners there would be as many positions as indices, so a
  // count below half shows that corners are shared.
  EXPECT_LT(coarse.positions.size(), coarse.indices.size() / 2);
  EXPECT_TRUE(render::validate(coarse).empty()) << render::validate(coarse);
  const render::Bounds box = render::mesh_bounds(sphere);
  for (const auto& p : coarse.positions)
    for (int k = 0; k < 3; ++k) {
      // The slack of 1e-5 allows for float rounding in the computed corners.
      EXPECT_GE(p[k], box.min[k] - 1e-5f);
      EXPECT_LE(p[k], box.max[k] + 1e-5f);
    }
}

TEST(ModelLod, FlatOrEmptyMeshesGiveNothing) {
  render::Mesh point;
  // Three equal corners give a box of size zero on every axis, so there is nothing to divide into
  // cells.
  point.positions = {{1, 1, 1}, {1, 1, 1}, {1, 1, 1}};
  EXPECT_TRUE(cluster_mesh(point, 4).positions.empty());
  EXPECT_TRUE(cluster_mesh(render::Mesh{}, 4).positions.empty());
  render::Mesh lines;
  lines.topology = render::Topology::Lines;
  // These two points span a box with real size on every axis, so flatness is not what empties this
  // result.
  lines.positions = {{0, 0, 0}, {1, 1, 1}};
  EXPECT_TRUE(cluster_mesh(lines, 4).positions.empty());
}

TEST(ModelLod, SmallMeshesOnlyVanishWhenTiny) {
  render::Assets<render::Mesh> store;
  const render::MeshLod cube = model_mesh_lod(store, render::cuboid_mesh({1, 1, 1}));
  ASSERT_EQ(cube.levels.size(), 1u);  // twelve triangles do not get coarser
  // The one level holds an invalid mesh handle, which stands for drawing nothing once the cube is
  // small enough.
  EXPECT_FALSE(cube.levels[0].mesh.valid());
  const render::MeshLod sphere = model_mesh_lod(store, render::uv_sphere_mesh(1.0f, 32, 16));
  EXPECT_EQ(sphere.levels.size(), 3u);
  EXPECT_EQ(render::select_lod(sphere, 1000.0f), -1);  // close up: the full mesh
}

TEST(ModelLod, EveryDrawnMeshSharesItsLevelsAndRocksAndSpheresGetCoarserOnes) {
  ecs::World world;
  render::add_render_resources(world);
  upload_scene_models(world, build_model_set(stl::ModelImports{}));
  const auto& store = world.resource<render::Assets<render::Mesh>>();
  const auto& shared = world.resource<render::MeshLods>().by_mesh;
  const auto& prims = world.resource<models::Prims>();
  // Counts triangles for indexed and plain meshes alike: 36 indices give 12, and without indices
  // the positions are counted in threes. A handle the store does not know counts as 0.
  auto triangles = [&](const render::Handle<render::Mesh>& h) {
    const render::Mesh* m = store.get(h);
    return m ? (m->indices.empty() ? m->positions.size() : m->indices.size()) / 3 : size_t{0};
  };
  std::vector<render::Handle<render::Mesh>> pieces(prims.rocks.begin(), prims.rocks.end());
  pieces.push_back(prims.sphere);
  for (const auto& piece : pieces) {
    const auto it = shared.find(piece.id());
    ASSERT_NE(it, shared.end());
    // Coarser and coarser as the thresholds fall; nothing drawn when tiny.
    size_t previous = triangles(piece);
    // Starts above the expected thresholds, so the first level passes and each later one is held
    // against the level before it.
    float below = 1e9f;
    for (const render::LodLevel& level : it->second.levels) {
      EXPECT_LT(level.below_pixels, below);
      below = level.below_pixels;
      // An empty level has no triangles to compare, but its threshold has already been checked
      // against the order.
      if (!level.mesh) continue;
      const size_t n = triangles(level.mesh);
      EXPECT_GT(n, 0u);
      EXPECT_LT(n, previous);
      previous = n;
    }
    EXPECT_FALSE(it->second.levels.back().mesh);
  }
  EXPECT_EQ(world.resource<SceneModels>().lods.size(), shared.size());
}

}  // namespace
}  // namespace brunvalder::world
