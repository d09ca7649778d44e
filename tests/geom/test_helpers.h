// Shared checks for the geometry tests.
#pragma once

#include <gtest/gtest.h>

#include <cmath>

#include "geom/mesh.h"

namespace brunvalder::geom::testing {

inline void expect_near(Vec3 a, Vec3 b, float tol = 1e-6f) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

inline void expect_near(Quat a, Quat b, float tol = 1e-6f) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
  EXPECT_NEAR(a.w, b.w, tol);
}

// Every triangle's face normal cross(b − a, c − a) lies on the side of each of
// its vertex normals (zero vertex normals excepted), and the mesh is well formed.
inline ::testing::AssertionResult wound_with_normals(const MeshData& m) {
  if (m.positions.size() != m.normals.size() || m.positions.size() % 3 != 0)
    return ::testing::AssertionFailure() << "malformed lists";
  for (size_t t = 0; t < m.triangle_count(); ++t) {
    const Vec3 a = m.positions[3 * t], b = m.positions[3 * t + 1], c = m.positions[3 * t + 2];
    const Vec3 n = cross(b - a, c - a);
    if (!(dot(n, n) >= 1e-14f)) return ::testing::AssertionFailure() << "degenerate triangle " << t;
    for (int k = 0; k < 3; ++k) {
      const Vec3 vn = m.normals[3 * t + k];
      if (vn == Vec3{}) continue;
      if (!(dot(n, vn) > 0.0f)) return ::testing::AssertionFailure() << "triangle " << t << " wound against normal";
    }
  }
  return ::testing::AssertionSuccess();
}

}  // namespace brunvalder::geom::testing
