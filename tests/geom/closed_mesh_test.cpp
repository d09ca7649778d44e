// Generated solids are closed and consistently wound by exact edge matching,
// as STL checkers see them: every corner met at a seam, a pole or a shared
// edge has the same bits on both sides.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "geom/mesh.h"
#include "test_support/edge_check.h"

using namespace brunvalder::geom;
using bvtest::check_edges;
using bvtest::corners_of;

namespace {

// (sin(kπ/d), −cos(kπ/d)) for k = 0 … d: a meridian whose end radii are the
// f32 sines of 0 and π (the second is −8.7e-8, not 0).
std::vector<ProfilePoint> meridian(int d) {
  std::vector<ProfilePoint> p;
  for (int k = 0; k <= d; ++k) {
    const float a = (static_cast<float>(k) / static_cast<float>(d)) * kPi;
    p.push_back({std::sin(a), -std::cos(a)});
  }
  return p;
}

// (cos(kπ/8), sin(kπ/8)) for k = 0 … 4: a dome from its rim to the pole.
std::vector<ProfilePoint> dome() {
  std::vector<ProfilePoint> p;
  for (int k = 0; k <= 4; ++k) {
    const float a = (static_cast<float>(k) / 8.0f) * kPi;
    p.push_back({std::cos(a), std::sin(a)});
  }
  return p;
}

struct Solid {
  std::string what;
  MeshData mesh;
};

}  // namespace

TEST(ClosedSolids, SeamsPolesAndEdgesMeetExactly) {
  const ProfilePoint cylinder[] = {{1, -0.5f}, {1, 0.5f}};
  const ProfilePoint cone[] = {{1, -0.5f}, {0, 0.5f}};
  const ProfilePoint frustum[] = {{1, -0.5f}, {0.55f, 0.5f}};
  const ProfilePoint crease[] = {{1, 0}, {1, 1}, {1, 1}, {0.5f, 2}};
  const OutlinePoint square[] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
  const std::vector<Solid> solids = {
      {"lathe cylinder, 12 segments", lathe_mesh(cylinder, 12)},
      {"lathe cylinder, 5 segments", lathe_mesh(cylinder, 5)},
      {"lathe cone", lathe_mesh(cone, 10)},
      {"lathe frustum", lathe_mesh(frustum, 12)},
      {"lathe with a crease", lathe_mesh(crease, 7)},
      {"lathe sphere, 7 bands", lathe_mesh(meridian(7), 12)},
      {"lathe ball, 4 bands", lathe_mesh(meridian(4), 7)},
      {"lathe dome", lathe_mesh(dome(), 12)},
      {"sphere 16 × 28", sphere_mesh(0, 16, 28, 0, 1)},
      {"sphere 5 × 8", sphere_mesh(0, 5, 8, 0, 1)},
      {"rock", sphere_mesh(13.1f, 7, 10, 0.6f, 1.6f)},
      {"torus, 16 segments", torus_mesh(16)},
      {"torus, 48 segments", torus_mesh(48)},
      {"frustum cylinder", frustum_mesh(8, 1)},
      {"frustum cone", frustum_mesh(20, 0)},
      {"square prism", prism_mesh(square, 0.1f)},
  };
  for (const Solid& s : solids) {
    const bvtest::EdgeCheck c = check_edges(corners_of(s.mesh.positions));
    EXPECT_TRUE(c.closed_and_consistent()) << s.what << ": " << c;
    EXPECT_EQ(c.triangles, s.mesh.triangle_count()) << s.what;
  }
}

TEST(ClosedSolids, OutlineNotStarShapedAboutItsCentroidStaysConsistent) {
  // A wing with a scalloped trailing edge: from the centroid, the edge from
  // (6.5, −1) to (5, −0.4) runs backwards, so its fan triangle folds over its
  // neighbour and its wall looks toward the centroid.
  const OutlinePoint wing[] = {{0, 1.4f}, {3, 1.8f},    {6, 1},  {8, -0.4f}, {6.5f, -1},
                               {5, -0.4f}, {3.5f, -1.2f}, {2, -0.5f}, {0, -1}};
  for (const bool mirrored : {false, true}) {
    std::vector<OutlinePoint> outline(std::begin(wing), std::end(wing));
    if (mirrored)
      for (OutlinePoint& q : outline) q.x = -q.x;
    const MeshData m = prism_mesh(outline, 0.12f);
    EXPECT_EQ(m.triangle_count(), 36u);
    const bvtest::EdgeCheck c = check_edges(corners_of(m.positions));
    EXPECT_TRUE(c.closed_and_consistent()) << (mirrored ? "mirrored: " : "") << c;
    // Every wall faces out of the outline, the folded one too.
    for (size_t t = 0; t < m.triangle_count(); ++t) {
      const Vec3 n = m.normals[3 * t];
      if (n.y != 0.0f) continue;
      const Vec3 g = (m.positions[3 * t] + m.positions[3 * t + 1] + m.positions[3 * t + 2]) / 3.0f;
      const Vec3 probe = g + n * 0.01f;  // just outside the wall
      int crossings = 0;                 // ray to +x against the outline
      for (size_t k = 0; k < outline.size(); ++k) {
        const OutlinePoint a = outline[k], b = outline[(k + 1) % outline.size()];
        if ((a.z > probe.z) != (b.z > probe.z) &&
            probe.x < a.x + (probe.z - a.z) / (b.z - a.z) * (b.x - a.x))
          ++crossings;
      }
      EXPECT_EQ(crossings % 2, 0) << "wall triangle " << t << " faces into the outline";
    }
  }
}

TEST(ClosedSolids, ArcBladeIsOpenOnlyAtItsTwoEnds) {
  // Its ends are left open by design: two loops round the diamond cross-section.
  const bvtest::EdgeCheck c = check_edges(corners_of(arc_blade_mesh(2, 0.5f, 0.2f, kHalfPi, 8).positions));
  EXPECT_EQ(c.backward_pairs, 0u) << c;
  EXPECT_EQ(c.open_loops, (std::vector<size_t>{4, 4})) << c;
}
