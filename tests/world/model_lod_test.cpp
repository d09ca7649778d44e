// Coarser levels of model meshes: fewer triangles inside the original box,
// and nothing made from what cannot be coarsened.
#include <gtest/gtest.h>

#include "engine/render/render.h"
#include "world/model_lod.h"

namespace brunvalder::world {
namespace {

TEST(ModelLod, ClusteringKeepsTheShapeInsideItsBoxWithFewerTriangles) {
  const render::Mesh sphere = render::uv_sphere_mesh(1.0f, 32, 16);
  const size_t full = sphere.indices.size() / 3;
  const render::Mesh coarse = cluster_mesh(sphere, 5);
  const size_t few = coarse.positions.size() / 3;
  EXPECT_GT(few, 8u);
  EXPECT_LT(few, full / 4);
  EXPECT_EQ(coarse.normals.size(), coarse.positions.size());
  const render::Bounds box = render::mesh_bounds(sphere);
  for (const auto& p : coarse.positions)
    for (int k = 0; k < 3; ++k) {
      EXPECT_GE(p[k], box.min[k] - 1e-5f);
      EXPECT_LE(p[k], box.max[k] + 1e-5f);
    }
}

TEST(ModelLod, FlatOrEmptyMeshesGiveNothing) {
  render::Mesh point;
  point.positions = {{1, 1, 1}, {1, 1, 1}, {1, 1, 1}};
  EXPECT_TRUE(cluster_mesh(point, 4).positions.empty());
  EXPECT_TRUE(cluster_mesh(render::Mesh{}, 4).positions.empty());
  render::Mesh lines;
  lines.topology = render::Topology::Lines;
  lines.positions = {{0, 0, 0}, {1, 1, 1}};
  EXPECT_TRUE(cluster_mesh(lines, 4).positions.empty());
}

TEST(ModelLod, SmallMeshesOnlyVanishWhenTiny) {
  render::Assets<render::Mesh> store;
  const render::MeshLod cube = model_mesh_lod(store, render::cuboid_mesh({1, 1, 1}));
  ASSERT_EQ(cube.levels.size(), 1u);  // twelve triangles do not get coarser
  EXPECT_FALSE(cube.levels[0].mesh.valid());
  const render::MeshLod sphere = model_mesh_lod(store, render::uv_sphere_mesh(1.0f, 32, 16));
  EXPECT_EQ(sphere.levels.size(), 3u);
  EXPECT_EQ(render::select_lod(sphere, 1000.0f), -1);  // close up: the full mesh
}

}  // namespace
}  // namespace brunvalder::world
