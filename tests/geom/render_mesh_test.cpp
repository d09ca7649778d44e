// Box UVs, tangents, the quad, scene models and Prims.
#include <gtest/gtest.h>

#include <cmath>

#include "geom/render_mesh.h"
#include "geom/test_helpers.h"

using namespace brunvalder::geom;
using brunvalder::geom::testing::expect_near;

namespace {

// Checks the step from raw triangle lists to meshes and models for the renderer. render_mesh takes
// positions and normals and adds UVs, projected along the dominant axis of each face normal at
// 0.18 per unit, and tangents derived from those UVs. Where a triangle is incomplete or has no
// area, the vertices keep the default tangent below. The later tests cover the indexed quad,
// scene_model, which normalises rotations and axes, and build_model_meshes, which puts the
// library's meshes, the primitives and the designs together.
const Vec4 kDefaultTangent{1, 0, 0, 1};

// The vertex normal is passed in separately and need not match the winding. The tangent tests rely
// on this to set a normal against the face it belongs to.
MeshData one_triangle(Vec3 a, Vec3 b, Vec3 c, Vec3 n) {
  MeshData m;
  m.positions = {a, b, c};
  m.normals = {n, n, n};
  return m;
}

}  // namespace

TEST(BoxUvs, EmptyMeshGivesFourEmptyAttributes) {
  const RenderMesh r = render_mesh(MeshData{});
  EXPECT_TRUE(r.positions.empty());
  EXPECT_TRUE(r.normals.empty());
  EXPECT_TRUE(r.uvs.empty());
  EXPECT_TRUE(r.tangents.empty());
  EXPECT_TRUE(r.indices.empty());
}

TEST(BoxUvs, IncompleteTrianglesKeepDefaults) {
  for (size_t n : {1u, 2u, 4u, 5u}) {
    MeshData m;
    for (size_t i = 0; i < n; ++i) {
      // The points (i, i²) lie on a parabola, so no three of them are in line, and with 4 or 5
      // vertices the first triangle is a regular one.
      m.positions.push_back(Vec3{static_cast<float>(i), static_cast<float>(i * i), 1.0f + i});
      m.normals.push_back(Vec3{0, 0, 1});
    }
    const RenderMesh r = render_mesh(m);
    ASSERT_EQ(r.uvs.size(), n);
    ASSERT_EQ(r.tangents.size(), n);
    // Starts at the first vertex past the last whole triangle: for n = 5 that is 3, so vertices 3
    // and 4 are checked, and for n = 2 it is 0.
    for (size_t i = (n / 3) * 3; i < n; ++i) {
      EXPECT_EQ(r.uvs[i], (Vec2{0, 0})) << n;
      EXPECT_EQ(r.tangents[i], kDefaultTangent) << n;
    }
  }
}

TEST(BoxUvs, CoincidingVerticesTakeTheXRowAndKeepDefaultTangents) {
  const Vec3 p{1, 2, 3};
  const RenderMesh r = render_mesh(one_triangle(p, p, p, {0, 1, 0}));
  for (int k = 0; k < 3; ++k) {
    // The face normal is zero, so the three axes tie and X wins. For (1, 2, 3) that gives u = 0.18
    // · 3 = 0.54 and v = −0.18 · 2 = −0.36.
    EXPECT_EQ(r.uvs[k], (Vec2{0.18f * 3.0f, -0.18f * 2.0f}));  // X row with s = +1
    EXPECT_EQ(r.tangents[k], kDefaultTangent);
  }
}

TEST(BoxUvs, DominantAxisRows) {
  // Face normal (1, 1, 0): a tie between X and Y, X wins.
  {
    const auto uv = box_uvs(std::vector<Vec3>{{0, 0, 0}, {0, 0, 1}, {1, -1, 0}});
    // cross((0,0,1),(1,−1,0)) = (1, 1, 0)
    EXPECT_EQ(uv[2], (Vec2{0.18f * 0.0f, -0.18f * -1.0f}));
    EXPECT_EQ(uv[1], (Vec2{0.18f * 1.0f, -0.0f}));
  }
  // Face normal (0, 1, 1): a tie between Y and Z, Y wins.
  {
    const auto uv = box_uvs(std::vector<Vec3>{{0, 0, 0}, {0, 1, -1}, {1, 0, 0}});
    // cross((0,1,−1),(1,0,0)) = (0, −1, −1)·(−1) … check the sign the rows use
    const Vec3 f = cross(Vec3{0, 1, -1}, Vec3{1, 0, 0});
    // The product works out as (0, −1, −1). The tie needs equal magnitudes, and the sign comes
    // from y, so s is −1 and vertex 1 gets v = 0.18 · −1 · −1 = 0.18.
    ASSERT_EQ(std::fabs(f.y), std::fabs(f.z));
    const float s = std::copysign(1.0f, f.y);
    EXPECT_EQ(uv[2], (Vec2{0.18f * 1.0f, 0.18f * 0.0f * s}));
    EXPECT_EQ(uv[1], (Vec2{0.0f, 0.18f * -1.0f * s}));
  }
  // Face normal (0, 0, −1): Z row with s = −1, so u = 0.18 · x.
  {
    const auto uv = box_uvs(std::vector<Vec3>{{0, 0, 0}, {0, 1, 0}, {1, 0, 0}});
    ASSERT_EQ(cross(Vec3{0, 1, 0}, Vec3{1, 0, 0}), (Vec3{0, 0, -1}));
    EXPECT_EQ(uv[2], (Vec2{0.18f, -0.0f}));
    EXPECT_EQ(uv[1], (Vec2{0.0f, -0.18f}));
  }
}

TEST(BoxUvs, HorizontalFacesUpAndDown) {
  const Vec3 a{2, 5, 3}, b{2, 5, 4}, c{3, 5, 3};
  // cross(b − a, c − a) = cross((0,0,1),(1,0,0)) = (0, 1, 0): up
  const auto up = box_uvs(std::vector<Vec3>{a, b, c});
  // Swapping b and c turns the face normal to (0, −1, 0), which flips the sign of v and leaves u
  // as it was.
  const auto down = box_uvs(std::vector<Vec3>{a, c, b});
  for (int k = 0; k < 3; ++k) {
    const Vec3 p = k == 0 ? a : (k == 1 ? b : c);
    EXPECT_EQ(up[k], (Vec2{0.18f * p.x, 0.18f * p.z}));
    // Results come in input order, so the second and third vertices trade places here compared
    // with the upward face.
    const Vec3 q = k == 0 ? a : (k == 1 ? c : b);
    EXPECT_EQ(down[k], (Vec2{0.18f * q.x, -0.18f * q.z}));
  }
}

TEST(Tangents, RegularFaceGivesAUnitTangentInTheSurface) {
  const RenderMesh r = render_mesh(one_triangle({0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}));
  for (int k = 0; k < 3; ++k) {
    const Vec4 t = r.tangents[k];
    EXPECT_NEAR(t.x * t.x + t.y * t.y + t.z * t.z, 1.0f, 1e-6f);
    EXPECT_EQ(t.y, 0.0f);  // orthogonal to the normal
    EXPECT_NEAR(t.x, 1.0f, 1e-6f);  // u = 0.18 x grows along +X
    EXPECT_TRUE(t.w == 1.0f || t.w == -1.0f);
  }
  // (N × t) · B with N = +Y, t = +X: (0,0,−1) · (+Z) < 0, so the handedness is −1.
  EXPECT_EQ(r.tangents[0].w, -1.0f);
}

TEST(Tangents, NormalParallelToTheTangentTakesTheFallback) {
  // An up-facing triangle has T along +X; with vertex normals (1, 0, 0) the
  // projected tangent vanishes: fallback (0, 1, 0) for N = +X.
  const RenderMesh up = render_mesh(one_triangle({0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {1, 0, 0}));
  for (int k = 0; k < 3; ++k) {
    expect_near(Vec3{up.tangents[k].x, up.tangents[k].y, up.tangents[k].z}, {0, 1, 0});
    // The fallback comes with w = 1, although the same triangle with normals along +Y has −1 in
    // the test above: the handedness isn't worked out from the UVs here.
    EXPECT_EQ(up.tangents[k].w, 1.0f);
  }
  // A face pointing +X has T along Z; with vertex normals (0, 0, 1) the
  // fallback is (0, 1, 0).
  const RenderMesh side = render_mesh(one_triangle({0, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 1}));
  // Guards the premise: if the winding were reversed, the face would point along −X and the case
  // would no longer be the one described.
  ASSERT_GT(cross(Vec3{0, 1, 0}, Vec3{0, 0, 1}).x, 0.0f);
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(side.tangents[k].x, 0.0f);
    EXPECT_EQ(side.tangents[k].y, 1.0f);
    EXPECT_EQ(side.tangents[k].z, 0.0f);
    EXPECT_EQ(side.tangents[k].w, 1.0f);
  }
}

TEST(Tangents, FallbackForDownwardNormal) {
  // N = (0, 0, −1): s = −1, a = 0.5, b = 0, vector (0, −1, 0).
  const RenderMesh r = render_mesh(one_triangle({0, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, -1}));
  EXPECT_EQ(r.tangents[0].x, 0.0f);
  EXPECT_EQ(r.tangents[0].y, -1.0f);
  EXPECT_EQ(r.tangents[0].z, 0.0f);
}

TEST(Tangents, GeneratedMeshesHaveUnitTangentsOrthogonalToTheirNormals) {
  const MeshData meshes[] = {frustum_mesh(8, 1), sphere_mesh(0, 5, 8, 0, 1), torus_mesh(16)};
  for (const MeshData& m : meshes) {
    const RenderMesh r = render_mesh(m);
    ASSERT_EQ(r.tangents.size(), m.positions.size());
    for (size_t i = 0; i < r.tangents.size(); ++i) {
      const Vec3 t{r.tangents[i].x, r.tangents[i].y, r.tangents[i].z};
      EXPECT_NEAR(length(t), 1.0f, 1e-5f);
      // The tangent is made orthogonal to the vertex normal, not to the face normal, which matters
      // on curved meshes where the two differ.
      EXPECT_NEAR(dot(t, m.normals[i]), 0.0f, 1e-5f);
      EXPECT_EQ(std::fabs(r.tangents[i].w), 1.0f);
    }
  }
}

TEST(QuadMesh, FlatRectangle) {
  const RenderMesh q = quad_mesh();
  EXPECT_EQ(q.positions, (std::vector<Vec3>{{0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}, {-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}}));
  // v runs downwards: the top left corner (−0.5, 0.5) has UV (0, 0) and the bottom right has (1,
  // 1).
  EXPECT_EQ(q.uvs, (std::vector<Vec2>{{1, 0}, {0, 0}, {0, 1}, {1, 1}}));
  EXPECT_EQ(q.normals, (std::vector<Vec3>(4, Vec3{0, 0, 1})));
  EXPECT_TRUE(q.tangents.empty());
  // Unlike the triangle lists above, the quad shares vertices through indices. Both triangles run
  // counter-clockwise seen from +Z, the side its normals point to.
  EXPECT_EQ(q.indices, (std::vector<uint32_t>{0, 1, 2, 0, 2, 3}));
}

TEST(SceneModels, ThresholdsRotationsAndAxes) {
  ModelDesign d;
  ModelPart p;
  // Deliberately of length 2, so that the result shows the normalising: (0, 2, 0, 0) becomes (0,
  // 1, 0, 0).
  p.rotation = Quat{0, 2, 0, 0};
  p.position = {1, 2, 3};
  p.scale = {4, 5, 6};
  p.mesh_index = 9;
  p.material = 5;
  p.attach_kind = kAttachLimb;
  p.limb_index = 0;
  d.parts = {p, p, p};
  ModelLimb l;
  l.rotation = Quat{0, 0, 0, 3};
  // A zero axis has no direction, and dividing by its length would give NaN; it has to come out as
  // zero.
  l.swing_axis = {0, 0, 0};
  ModelLimb l2 = l;
  l2.swing_axis = {0, 3, 4};
  l2.rate = 2;
  l2.turret = 1;
  d.limbs = {l, l2};

  SceneModel none = scene_model(d);
  for (const ScenePart& sp : none.parts) EXPECT_FALSE(sp.build_threshold.has_value());

  // Thresholds are matched to parts by position, so the third part, past the end of this list,
  // gets none.
  d.build_thresholds = {0.5f, 1.0f};  // shorter than the part list
  const SceneModel m = scene_model(d);
  ASSERT_EQ(m.parts.size(), 3u);
  EXPECT_EQ(m.parts[0].build_threshold, 0.5f);
  EXPECT_EQ(m.parts[1].build_threshold, 1.0f);
  EXPECT_FALSE(m.parts[2].build_threshold.has_value());
  EXPECT_EQ(m.parts[0].transform.rotation, (Quat{0, 1, 0, 0}));
  EXPECT_EQ(m.parts[0].transform.translation, (Vec3{1, 2, 3}));
  EXPECT_EQ(m.parts[0].transform.scale, (Vec3{4, 5, 6}));
  EXPECT_EQ(m.parts[0].mesh, 9u);
  EXPECT_EQ(m.parts[0].material, 5);
  EXPECT_EQ(m.parts[0].attach_kind, kAttachLimb);
  ASSERT_EQ(m.limbs.size(), 2u);
  EXPECT_EQ(m.limbs[0].transform.rotation, Quat{});
  EXPECT_EQ(m.limbs[0].swing_axis, (Vec3{0, 0, 0}));
  expect_near(m.limbs[1].swing_axis, {0, 0.6f, 0.8f});
  EXPECT_EQ(m.limbs[1].rate, 2.0f);
  EXPECT_EQ(m.limbs[1].turret, 1);
}

TEST(SceneModels, BuildModelMeshesKeepsLibraryIndicesAndAddsTheQuad) {
  MeshLibrary lib;
  const MeshData cube_like = frustum_mesh(4, 1);
  lib.append(cube_like);
  lib.append(cube_like);  // identical data: still two separate meshes
  lib.append(sphere_mesh(0, 5, 8, 0, 1));
  PrimIndices prims;
  // These values only have to be valid library indices that can be recognised afterwards; which
  // shape stands behind a name makes no difference here.
  prims.rocks = {2, 2, 2, 2, 2, 2};
  prims.cube = 0;
  prims.cyl8 = 1;
  prims.cone = 0;
  prims.sphere = 2;
  prims.sphere_lo = 2;
  prims.torus = 1;
  DesignMap designs;
  ModelPart part;
  part.mesh_index = 1;
  designs[{1, 4}].parts = {part};
  // The bare subscript inserts a design without parts, which must still appear in the model set as
  // an empty model.
  designs[{0, 0}];

  const ModelMeshes out = build_model_meshes(lib, prims, designs);
  ASSERT_EQ(out.meshes.size(), 4u);
  EXPECT_EQ(out.meshes[0].positions, cube_like.positions);
  EXPECT_EQ(out.meshes[1].positions, cube_like.positions);
  EXPECT_EQ(out.meshes[3].indices.size(), 6u);  // the quad comes last
  // The quad is appended after the 3 library meshes and so gets index 3. Anywhere earlier it would
  // shift the indices that the parts and primitives already hold.
  EXPECT_EQ(out.prims.quad, 3u);
  EXPECT_EQ(out.prims.cyl8, 1u);
  EXPECT_EQ(out.prims.rocks[5], 2u);
  ASSERT_EQ(out.model_set.size(), 2u);
  EXPECT_EQ(out.model_set.at({1, 4}).parts.at(0).mesh, 1u);
  EXPECT_TRUE(out.model_set.at({0, 0}).parts.empty());

  // The renderer adapter swaps indices for handles.
  const auto mapped = map_scene_model<std::string>(out.model_set.at({1, 4}),
                                                   [](MeshIndex i) { return "mesh" + std::to_string(i); });
  EXPECT_EQ(mapped.parts.at(0).mesh, "mesh1");
}
