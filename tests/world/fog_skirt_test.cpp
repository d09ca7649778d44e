// The veil beyond the map's edge: a ring around the fog plane that faces up,
// leaves the map itself free and covers the ground to its end.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "world/system/setup.h"

namespace brunvalder::world {
namespace {

TEST(FogSkirt, ARingAroundTheMapFacingUp) {
  const engine::render::Mesh m = fog_skirt_mesh();
  ASSERT_EQ(m.indices.size() % 3, 0u);
  ASSERT_EQ(m.normals.size(), m.positions.size());
  double area = 0.0;
  for (size_t t = 0; t < m.indices.size(); t += 3) {
    const glm::vec3 a = m.positions[m.indices[t]], b = m.positions[m.indices[t + 1]], c = m.positions[m.indices[t + 2]];
    const float z = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
    EXPECT_GT(z, 0.0f) << "triangle " << t / 3 << " faces the plane's normal, as the fog plane";
    area += z / 2.0;
    const glm::vec3 centre = (a + b + c) / 3.0f;
    EXPECT_GE(std::max(std::fabs(centre.x), std::fabs(centre.y)), kReferenceHalfSize) << "outside the map";
  }
  const double outer = 2.0 * kFogSkirtHalfSize, inner = 2.0 * kReferenceHalfSize;
  EXPECT_NEAR(area, outer * outer - inner * inner, 1.0) << "no gap and no overlap";
  // Scaled to the smallest map (half size 220) it still reaches the ground
  // plane's edge (half size 4500).
  EXPECT_GE(kFogSkirtHalfSize * 220.0f / kReferenceHalfSize, 4500.0f);
}

}  // namespace
}  // namespace brunvalder::world
