// Generators. Angles are (j / n) · 2π with the f32 constants of
// the Part; every sine and cosine is the f32 function.
#include <algorithm>
#include <cmath>

#include "geom/mesh.h"
#include "textures/noise.h"

namespace brunvalder::geom {

namespace {

float angle(size_t j, size_t n) { return (static_cast<float>(j) / static_cast<float>(n)) * kTau; }

// A full turn ends where it began: step n of n is step 0. The f32 2π has a
// sine of 1.7e-7, so corners computed at it would miss the first ones by that
// much and leave the seam open.
float turn_angle(size_t j, size_t n) { return angle(j == n ? 0 : j, n); }

// A profile radius of no size (the f32 sine of π is −8.7e-8) puts the ring on
// the axis, so the band closes in one point instead of a tiny open ring.
float ring_radius(float r) { return std::fabs(r) < 1e-6f ? 0.0f : r; }

bool coincide(ProfilePoint a, ProfilePoint b) {
  return std::fabs(a.radius - b.radius) < 1e-6f && std::fabs(a.height - b.height) < 1e-6f;
}

}  // namespace

float value_noise(Vec3 p) { return textures::value_noise3(p.x, p.y, p.z); }

MeshData lathe_mesh(std::span<const ProfilePoint> profile, size_t segments) {
  MeshData mesh;
  const size_t m = profile.size();
  if (m == 0) return mesh;

  // Profile normals (radial, vertical) from the chord between the neighbours;
  // a repeated point takes its own place, which makes a crease.
  std::vector<ProfilePoint> normals(m);
  for (size_t k = 0; k < m; ++k) {
    const ProfilePoint p = profile[k];
    ProfilePoint prev = p, next = p;
    if (k > 0 && !coincide(profile[k - 1], p)) prev = profile[k - 1];
    if (k + 1 < m && !coincide(profile[k + 1], p)) next = profile[k + 1];
    const float dr = next.radius - prev.radius, dy = next.height - prev.height;
    const float len = std::sqrt(dr * dr + dy * dy);
    normals[k] = len < 1e-7f ? ProfilePoint{1.0f, 0.0f} : ProfilePoint{dy / len, -dr / len};
  }

  auto ring_point = [&](size_t k, float c, float s) {
    const float r = ring_radius(profile[k].radius);
    return Vec3{r * c, profile[k].height, r * s};
  };
  auto ring_normal = [&](size_t k, float c, float s) {
    return Vec3{normals[k].radius * c, normals[k].height, normals[k].radius * s};
  };

  for (size_t k = 0; k + 1 < m; ++k) {
    if (coincide(profile[k], profile[k + 1])) continue;
    for (size_t j = 0; j < segments; ++j) {
      const float a0 = angle(j, segments), a1 = turn_angle(j + 1, segments);
      const float c0 = std::cos(a0), s0 = std::sin(a0), c1 = std::cos(a1), s1 = std::sin(a1);
      mesh_add_smooth_triangle(mesh, ring_point(k, c0, s0), ring_point(k, c1, s1),
                               ring_point(k + 1, c1, s1), ring_normal(k, c0, s0),
                               ring_normal(k, c1, s1), ring_normal(k + 1, c1, s1));
      mesh_add_smooth_triangle(mesh, ring_point(k, c0, s0), ring_point(k + 1, c1, s1),
                               ring_point(k + 1, c0, s0), ring_normal(k, c0, s0),
                               ring_normal(k + 1, c1, s1), ring_normal(k + 1, c0, s0));
    }
  }

  auto cap = [&](size_t k, Vec3 n) {
    const float r = profile[k].radius, y = profile[k].height;
    if (!(r > 1e-4f)) return;
    for (size_t j = 0; j < segments; ++j) {
      const float a0 = angle(j, segments), a1 = turn_angle(j + 1, segments);
      mesh_add_smooth_triangle(mesh, Vec3{0.0f, y, 0.0f},
                               Vec3{r * std::cos(a0), y, r * std::sin(a0)},
                               Vec3{r * std::cos(a1), y, r * std::sin(a1)}, n, n, n);
    }
  };
  cap(0, Vec3{0.0f, -1.0f, 0.0f});
  cap(m - 1, Vec3{0.0f, 1.0f, 0.0f});
  return mesh;
}

MeshData sphere_mesh(float seed, size_t rings, size_t segments, float amplitude, float frequency) {
  MeshData mesh;
  const size_t cols = segments + 1;
  std::vector<Vec3> grid((rings + 1) * cols);
  for (size_t i = 0; i <= rings; ++i) {
    const float phi = (static_cast<float>(i) / static_cast<float>(rings)) * kPi - kHalfPi;
    const float cp = std::cos(phi), sp = std::sin(phi);
    for (size_t j = 0; j <= segments; ++j) {
      // The seam column is the first column again, and a pole row is one
      // point (its f32 cosine is 4.4e-8, not 0): each is computed once.
      if (j > 0 && (j == segments || i == 0 || i == rings)) {
        grid[i * cols + j] = grid[i * cols];
        continue;
      }
      const float lambda = angle(j, segments);
      const Vec3 d{cp * std::cos(lambda), sp, cp * std::sin(lambda)};
      float rho = 1.0f;
      if (amplitude > 0.0f) {
        const float f = frequency;
        const Vec3 p1{7.0f * seed + f * d.x, f * d.y, seed + f * d.z};
        const Vec3 p2{seed + 2.3f * f * d.x, 2.3f * f * d.y, 2.3f * f * d.z};
        rho = (1.0f - 0.5f * amplitude) +
              amplitude * (0.65f * value_noise(p1) + 0.35f * value_noise(p2));
      }
      grid[i * cols + j] = Vec3{rho * d.x, rho * d.y, rho * d.z};
    }
  }
  const Vec3 origin{};
  for (size_t i = 0; i < rings; ++i) {
    for (size_t j = 0; j < segments; ++j) {
      const Vec3 v00 = grid[i * cols + j], v01 = grid[i * cols + j + 1];
      const Vec3 v10 = grid[(i + 1) * cols + j], v11 = grid[(i + 1) * cols + j + 1];
      mesh_add_flat_triangle(mesh, v00, v01, v11, origin);
      mesh_add_flat_triangle(mesh, v00, v11, v10, origin);
    }
  }
  return mesh;
}

MeshData prism_mesh(std::span<const OutlinePoint> outline, float thickness) {
  MeshData mesh;
  const size_t m = outline.size();
  if (m == 0) return mesh;
  const float fm = static_cast<float>(m);
  float cx = 0.0f, cz = 0.0f;
  for (const OutlinePoint& q : outline) {
    cx = cx + q.x / fm;
    cz = cz + q.z / fm;
  }
  const float h = 0.5f * thickness;
  const Vec3 up{0.0f, 1.0f, 0.0f}, down{0.0f, -1.0f, 0.0f}, axis{cx, 0.0f, cz};
  // Seen from the centroid, an outline that is not star-shaped about it turns
  // back on some edges. There the fan triangle folds over its neighbour, and a
  // wall facing away from the centroid's axis faces into the solid; both are
  // wound by the outline's own sense of rotation instead, so the solid stays
  // consistently wound. On every other edge this is exactly the facing and
  // centre test.
  float area = 0.0f;
  for (size_t k = 1; k <= m; ++k) {
    const OutlinePoint a = outline[k - 1], b = outline[k % m];
    area += a.x * b.z - b.x * a.z;
  }
  for (size_t k = 1; k <= m; ++k) {
    const OutlinePoint a = outline[k - 1], b = outline[k % m];
    const float turn = (a.x - cx) * (b.z - cz) - (b.x - cx) * (a.z - cz);
    const bool folded = (turn > 0.0f && area < 0.0f) || (turn < 0.0f && area > 0.0f);
    mesh_add_facing_triangle(mesh, {cx, h, cz}, {a.x, h, a.z}, {b.x, h, b.z}, folded ? down : up);
    mesh_add_facing_triangle(mesh, {cx, -h, cz}, {a.x, -h, a.z}, {b.x, -h, b.z}, folded ? up : down);
    if (folded) {
      const float sense = area > 0.0f ? 1.0f : -1.0f;
      const Vec3 out{(b.z - a.z) * sense, 0.0f, (a.x - b.x) * sense};
      mesh_add_facing_triangle(mesh, {a.x, h, a.z}, {b.x, h, b.z}, {b.x, -h, b.z}, out);
      mesh_add_facing_triangle(mesh, {a.x, h, a.z}, {b.x, -h, b.z}, {a.x, -h, a.z}, out);
    } else {
      mesh_add_flat_triangle(mesh, {a.x, h, a.z}, {b.x, h, b.z}, {b.x, -h, b.z}, axis);
      mesh_add_flat_triangle(mesh, {a.x, h, a.z}, {b.x, -h, b.z}, {a.x, -h, a.z}, axis);
    }
  }
  return mesh;
}

MeshData frustum_mesh(size_t sides, float top_radius) {
  MeshData mesh;
  const float r = top_radius;
  const Vec3 origin{}, apex{0.0f, 0.5f, 0.0f}, bottom{0.0f, -0.5f, 0.0f};
  for (size_t k = 0; k < sides; ++k) {
    const size_t k1 = k + 1 == sides ? 0 : k + 1;  // the last side closes exactly on angle 0
    const float a0 = angle(k, sides), a1 = angle(k1, sides);
    const float c0 = std::cos(a0), s0 = std::sin(a0), c1 = std::cos(a1), s1 = std::sin(a1);
    const Vec3 b0{c0, -0.5f, s0}, b1{c1, -0.5f, s1};
    if (r > 1e-4f) {
      const Vec3 t0{r * c0, 0.5f, r * s0}, t1{r * c1, 0.5f, r * s1};
      mesh_add_flat_triangle(mesh, b0, b1, t1, origin);
      mesh_add_flat_triangle(mesh, b0, t1, t0, origin);
      mesh_add_facing_triangle(mesh, apex, t0, t1, Vec3{0.0f, 1.0f, 0.0f});
    } else {
      mesh_add_flat_triangle(mesh, b0, b1, apex, Vec3{0.0f, -0.2f, 0.0f});
    }
    mesh_add_facing_triangle(mesh, bottom, b0, b1, Vec3{0.0f, -1.0f, 0.0f});
  }
  return mesh;
}

MeshData torus_mesh(size_t segments) {
  MeshData mesh;
  constexpr size_t kTube = 5;
  auto point = [](float th, float ps) {
    const float ring = 1.0f + 0.12f * std::cos(ps);
    return Vec3{std::cos(th) * ring, 0.12f * std::sin(ps), std::sin(th) * ring};
  };
  auto normal = [](float th, float ps) {
    return Vec3{std::cos(th) * std::cos(ps), std::sin(ps), std::sin(th) * std::cos(ps)};
  };
  for (size_t i = 0; i < segments; ++i) {
    const float t0 = angle(i, segments), t1 = turn_angle(i + 1, segments);
    for (size_t j = 0; j < kTube; ++j) {
      const float p0 = angle(j, kTube), p1 = turn_angle(j + 1, kTube);
      mesh_add_smooth_triangle(mesh, point(t0, p0), point(t1, p0), point(t1, p1), normal(t0, p0),
                               normal(t1, p0), normal(t1, p1));
      mesh_add_smooth_triangle(mesh, point(t0, p0), point(t1, p1), point(t0, p1), normal(t0, p0),
                               normal(t1, p1), normal(t0, p1));
    }
  }
  return mesh;
}

MeshData arc_blade_mesh(float radius, float width, float thickness, float arc_angle,
                        size_t segments) {
  MeshData mesh;
  struct Station {
    Vec3 spine, corner[4];  // top, outer, bottom, inner
  };
  std::vector<Station> st(segments + 1);
  for (size_t i = 0; i <= segments; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(segments);
    const float theta = arc_angle * t;
    const Vec3 e{std::cos(theta), std::sin(theta), 0.0f};
    const Vec3 s = e * radius;
    const float u = 2.0f * t - 1.0f;
    const float w = std::sqrt(std::max(1.0f - u * u, 0.04f));
    const float h = 0.5f * thickness * std::max(w, 0.3f);
    st[i].spine = s;
    st[i].corner[0] = s + Vec3{0.0f, 0.0f, h};
    st[i].corner[1] = s + e * (0.4f * width * w);
    st[i].corner[2] = s - Vec3{0.0f, 0.0f, h};
    st[i].corner[3] = s - e * (0.6f * width * w);
  }
  for (size_t i = 0; i < segments; ++i) {
    const Station &p = st[i], &q = st[i + 1];
    const Vec3 mid{(p.spine.x + q.spine.x) * 0.5f, (p.spine.y + q.spine.y) * 0.5f, 0.0f};
    for (int c = 0; c < 4; ++c) {
      const int d = (c + 1) % 4;
      mesh_add_flat_triangle(mesh, p.corner[c], p.corner[d], q.corner[d], mid);
      mesh_add_flat_triangle(mesh, p.corner[c], q.corner[d], q.corner[c], mid);
    }
  }
  return mesh;
}

}  // namespace brunvalder::geom
