// Mesh and image checks, built-in shapes, tangents, mip chains.
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "engine/render/image.h"
#include "engine/render/mesh.h"

namespace brunvalder::engine::render {
namespace {

// Checks mesh and image helpers on small inputs built by hand or by the shape builders. validate
// returns a message that is empty when the input is accepted, so the tables compare its emptiness
// with an ok flag and print the message on a mismatch. triangle() supplies a bare three-vertex
// mesh that tests then damage or extend. The remaining tests check winding, tangents, bounds and
// the byte layout of mip levels.
Mesh triangle() {
  Mesh m;
  m.positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  return m;
}

TEST(Mesh, ValidateTable) {
  struct Case {
    const char* name;
    Mesh mesh;
    bool ok;
  };
  std::vector<Case> cases;
  cases.push_back({"plain triangle", triangle(), true});
  cases.push_back({"empty", Mesh{}, true});
  // m is copied into each row, then reset from triangle(), so a row carries just its own change.
  Mesh m = triangle();
  m.normals.resize(2);
  cases.push_back({"normals short", m, false});
  m = triangle();
  m.positions.pop_back();
  cases.push_back({"2 vertices, no indices", m, false});
  m = triangle();
  // Three vertices allow indices 0 to 2, so 3 is the first value out of range.
  m.indices = {0, 1, 3};
  cases.push_back({"index beyond", m, false});
  m = triangle();
  m.indices = {0, 1};
  cases.push_back({"indices not whole triangles", m, false});
  m = triangle();
  // Four indices make two whole lines but not whole triangles: the count rule depends on the
  // topology.
  m.topology = Topology::Lines;
  m.indices = {0, 1, 1, 2};
  cases.push_back({"line list", m, true});
  m = triangle();
  m.colors.assign(3, glm::vec4(1));
  m.uvs.assign(3, glm::vec2(0));
  cases.push_back({"with colours and uvs", m, true});
  for (const auto& c : cases) EXPECT_EQ(validate(c.mesh).empty(), c.ok) << c.name << ": " << validate(c.mesh);
}

TEST(Mesh, BuiltInShapesAreValidAndWoundOutward) {
  const Mesh shapes[] = {plane_mesh(2, 3), rectangle_mesh(0.5f, 0.5f), cuboid_mesh({1, 2, 3}),
                         uv_sphere_mesh(2.0f, 16, 11)};
  for (const auto& m : shapes) {
    ASSERT_EQ(validate(m), "");
    ASSERT_EQ(m.normals.size(), m.positions.size());
    for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
      const glm::vec3 a = m.positions[m.indices[t]], b = m.positions[m.indices[t + 1]],
                      c = m.positions[m.indices[t + 2]];
      const glm::vec3 face = glm::cross(b - a, c - a);
      // A triangle of almost no area has no usable face direction, so the sign of the dot product
      // would be noise.
      if (glm::length(face) < 1e-9f) continue;
      const glm::vec3 n = m.normals[m.indices[t]] + m.normals[m.indices[t + 1]] + m.normals[m.indices[t + 2]];
      EXPECT_GT(glm::dot(face, n), 0.0f) << "counter-clockwise seen from the normal's side";
    }
  }
  const Mesh s = uv_sphere_mesh(1.0f, 16, 11);
  // Each of the 11 rings has two triangles per sector, except the two at the poles with one: 16 *
  // (22 - 2) = 320.
  EXPECT_EQ(s.indices.size() / 3, 16u * (2 * 11 - 2));
}

TEST(Mesh, RectangleMatchesTheQuadLayout) {
  const Mesh q = rectangle_mesh(0.5f, 0.5f);
  EXPECT_EQ(q.positions, (std::vector<glm::vec3>{{0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}, {-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}}));
  EXPECT_EQ(q.uvs, (std::vector<glm::vec2>{{1, 0}, {0, 0}, {0, 1}, {1, 1}}));
  EXPECT_EQ(q.indices, (std::vector<uint32_t>{0, 1, 2, 0, 2, 3}));
  // Unlike plane_mesh, which arrives with tangents, the rectangle leaves them empty.
  EXPECT_TRUE(q.tangents.empty());
}

TEST(Mesh, GeneratedTangentsFollowTheUvs) {
  // Ground plane: u grows along +X, so the tangent is +X.
  const Mesh p = plane_mesh(10, 10);
  ASSERT_EQ(p.tangents.size(), 4u);
  for (const auto& t : p.tangents) {
    EXPECT_NEAR(t.x, 1.0f, 1e-5f);
    // w holds only a handedness sign, hence the zero tolerance.
    EXPECT_NEAR(std::abs(t.w), 1.0f, 0.0f);
  }
  // Sphere: unit tangents orthogonal to the normals.
  const Mesh s = uv_sphere_mesh(3.0f, 12, 8);
  for (size_t i = 0; i < s.positions.size(); ++i) {
    const glm::vec3 t(s.tangents[i]);
    EXPECT_NEAR(glm::length(t), 1.0f, 1e-4f);
    EXPECT_NEAR(glm::dot(t, s.normals[i]), 0.0f, 1e-4f);
  }
  Mesh no_uv = triangle();
  // With normals present, the absent uvs are what makes generation fail, and a failed call must
  // leave tangents empty.
  no_uv.normals.assign(3, {0, 0, 1});
  EXPECT_FALSE(generate_tangents(no_uv));
  EXPECT_TRUE(no_uv.tangents.empty());
}

TEST(Mesh, BoundsSkipNonFinitePositions) {
  Mesh m = triangle();
  // Only x is NaN, yet the finite 5s must not reach the maximum either: the whole vertex is
  // skipped.
  m.positions.push_back({NAN, 5, 5});
  const Bounds b = mesh_bounds(m);
  EXPECT_EQ(b.min, glm::vec3(0, 0, 0));
  EXPECT_EQ(b.max, glm::vec3(1, 1, 0));
  EXPECT_TRUE(mesh_bounds(Mesh{}).empty);
}

TEST(Image, ValidateTable) {
  auto cube = [](uint32_t side, uint32_t levels) {
    Image img;
    img.width = img.height = side;
    img.kind = ImageKind::Cube;
    img.format = ImageFormat::Rgba16Float;
    img.mip_levels = levels;
    // Sized last, because the expected size depends on the dimensions, kind, format and level
    // count set above.
    img.data.resize(expected_data_size(img));
    return img;
  };
  struct Case {
    const char* name;
    Image img;
    bool ok;
  };
  // A side of 16 allows five levels (16, 8, 4, 2, 1), so six is one too many.
  std::vector<Case> cases = {
      {"1x1 white", solid_image(255, 255, 255, 255), true},
      {"specular cube 128, 8 levels", cube(128, 8), true},
      {"diffuse cube 16, 1 level", cube(16, 1), true},
      {"too many levels", cube(16, 6), false},
      {"zero levels", cube(16, 0), false},
      {"render target without data", Image{.width = 112, .height = 112, .data = {}, .sampler = {}, .render_target = true}, true},
  };
  Image short_data = rgba8_image(4, 4, std::vector<uint8_t>(63), true);
  cases.push_back({"data one byte short", short_data, false});
  Image rect_cube = cube(16, 1);
  rect_cube.height = 8;
  cases.push_back({"non-square cube", rect_cube, false});
  Image empty;
  empty.width = 0;
  cases.push_back({"no pixels", empty, false});
  for (const auto& c : cases) EXPECT_EQ(validate(c.img).empty(), c.ok) << c.name << ": " << validate(c.img);

  // Sizes: the 128 cube's 8 levels hold 21,845 texels a face at 8 bytes.
  EXPECT_EQ(expected_data_size(cube(128, 8)), size_t(21845) * 8 * 6);
}

TEST(Image, MipChainBoxFilter) {
  std::vector<uint8_t> px(4 * 2 * 4);
  // 4x2: left half 0, right half 200, alpha 255.
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x)
      for (int c = 0; c < 4; ++c) px[(y * 4 + x) * 4 + c] = c == 3 ? 255 : (x < 2 ? 0 : 200);
  Image img = rgba8_image(4, 2, px, true);
  build_mip_chain(img);
  EXPECT_EQ(img.mip_levels, 3u);  // 4x2, 2x1, 1x1
  EXPECT_EQ(validate(img), "");
  // Levels are packed largest first without gaps: level 0 takes 32 bytes, level 1 the next 8, so
  // level 2 starts at byte 40.
  const uint8_t* l1 = img.data.data() + 4 * 2 * 4;
  EXPECT_EQ(l1[0], 0);
  EXPECT_EQ(l1[4], 200);
  const uint8_t* l2 = l1 + 2 * 1 * 4;
  // The stored bytes are averaged directly: (0 + 200) / 2 = 100.
  EXPECT_EQ(l2[0], 100);
  EXPECT_EQ(l2[3], 255);
}

}  // namespace
}  // namespace brunvalder::engine::render
