// Box UVs, tangents, the quad and scene models, on the CPU.
#include "geom/render_mesh.h"

#include <cmath>

namespace brunvalder::geom {

namespace {

// Converts library meshes and model designs into the plain arrays and index-based scene models
// that a renderer can upload. For each mesh, box projection derives texture coordinates from
// positions, and the tangent step then reads those coordinates. The meshes go into one list with
// the quad last, and primitives and scene parts refer to them by position in that list, so its
// order must not change. Each function works only on its arguments and returns fresh data.
constexpr float kUvScale = 0.18f;  // one texture repeat per 1/0.18 ≈ 5.56 world units

float sign_of(float v) { return std::copysign(1.0f, v); }

}  // namespace

// One check on the factor covers every bad length: a zero vector gives infinity, a squared length
// that overflows gives 0, and a NaN component gives NaN, so each returns (0, 0, 0).
Vec3 normalize_or_zero(Vec3 v) {
  const float k = 1.0f / std::sqrt(dot(v, v));
  if (std::isfinite(k) && k > 0.0f) return v * k;
  return {};
}

std::vector<Vec2> box_uvs(std::span<const Vec3> positions) {
  const size_t n = positions.size();
  std::vector<Vec2> uv(n);
  // The bound admits complete triples only: with 7 vertices, t takes 0 and 1, and vertex 6 keeps
  // (0, 0).
  for (size_t t = 0; 3 * t + 2 < n; ++t) {
    const Vec3 p0 = positions[3 * t], p1 = positions[3 * t + 1], p2 = positions[3 * t + 2];
    // The normal stays unnormalised because only the relative sizes and the signs of its
    // components matter.
    const Vec3 f = cross(p1 - p0, p2 - p0);
    const float ax = std::fabs(f.x), ay = std::fabs(f.y), az = std::fabs(f.z);
    for (size_t k = 0; k < 3; ++k) {
      const Vec3 p = positions[3 * t + k];
      Vec2& out = uv[3 * t + k];
      // Ties go to x first, then y. A zero-area triangle has all three equal to 0 and so takes
      // this branch.
      if (ax >= ay && ax >= az) {
        out = {kUvScale * p.z * sign_of(f.x), -kUvScale * p.y};
      } else if (ay >= az) {
        // Facing +Y, the vertex (2, 0, 3) gets (0.36, 0.54); facing -Y it gets (0.36, -0.54).
        out = {kUvScale * p.x, kUvScale * p.z * sign_of(f.y)};
      } else {
        out = {-kUvScale * p.x * sign_of(f.z), -kUvScale * p.y};
      }
    }
  }
  return uv;
}

std::vector<Vec4> mesh_tangents(std::span<const Vec3> positions, std::span<const Vec3> normals,
                                std::span<const Vec2> uvs) {
  const size_t n = positions.size();
  std::vector<Vec4> tangents(n, Vec4{1.0f, 0.0f, 0.0f, 1.0f});
  for (size_t t = 0; 3 * t + 2 < n; ++t) {
    const size_t i0 = 3 * t;
    const Vec3 p0 = positions[i0], p1 = positions[i0 + 1], p2 = positions[i0 + 2];
    const Vec2 uv0 = i0 < uvs.size() ? uvs[i0] : Vec2{};
    const Vec2 uv1 = i0 + 1 < uvs.size() ? uvs[i0 + 1] : Vec2{};
    const Vec2 uv2 = i0 + 2 < uvs.size() ? uvs[i0 + 2] : Vec2{};
    const Vec3 e1 = p1 - p0, e2 = p2 - p0;
    const float du1 = uv1.x - uv0.x, dv1 = uv1.y - uv0.y;
    const float du2 = uv2.x - uv0.x, dv2 = uv2.y - uv0.y;
    const float det = du1 * dv2 - dv1 * du2;
    // Written as a negated comparison so that a NaN determinant is skipped too. Skipped triangles
    // keep the (1, 0, 0, 1) set at the start, and the division below never sees zero.
    if (!(std::fabs(det) > 1e-10f)) continue;
    const float r = 1.0f / det;
    // Solves e1 = du1·tu + dv1·tv and e2 = du2·tu + dv2·tv, so tu and tv are the directions in
    // which u and v grow across the triangle.
    const Vec3 tu = (e1 * dv2 - e2 * dv1) * r;
    const Vec3 tv = (e2 * du1 - e1 * du2) * r;
    for (size_t k = 0; k < 3; ++k) {
      const Vec3 nrm = i0 + k < normals.size() ? normals[i0 + k] : Vec3{};
      // Removes the part of tu along the normal, which leaves a perpendicular tangent only if the
      // normal has unit length.
      const Vec3 tan = normalize_or_zero(tu - nrm * dot(tu, nrm));
      if (!(tan == Vec3{})) {
        // The sign records whether cross(normal, tangent) runs with or against growing v. With box
        // UVs, a +X face gives +1 and a +Y face gives -1.
        const float w = dot(cross(nrm, tan), tv) < 0.0f ? -1.0f : 1.0f;
        tangents[i0 + k] = Vec4{tan.x, tan.y, tan.z, w};
      } else {
        // Any unit vector orthogonal to the normal (Duff et al.'s basis), w = +1.
        const float s = sign_of(nrm.z);
        // Taking s from the sign of nrm.z keeps the divisor away from zero: for the normal (0, 0,
        // -1) it is -2, and the tangent becomes (0, -1, 0).
        const float a = -1.0f / (s + nrm.z);
        const float b = nrm.x * nrm.y * a;
        tangents[i0 + k] = Vec4{b, s + nrm.y * nrm.y * a, -nrm.y, 1.0f};
      }
    }
  }
  return tangents;
}

RenderMesh render_mesh(const MeshData& mesh) {
  RenderMesh out;
  out.positions = mesh.positions;
  out.normals = mesh.normals;
  // Must come before the tangents: with empty UVs every determinant would be 0 and every tangent
  // the default.
  out.uvs = box_uvs(mesh.positions);
  out.tangents = mesh_tangents(mesh.positions, mesh.normals, out.uvs);
  return out;
}

RenderMesh quad_mesh() {
  RenderMesh out;
  out.positions = {{0.5f, 0.5f, 0.0f}, {-0.5f, 0.5f, 0.0f}, {-0.5f, -0.5f, 0.0f}, {0.5f, -0.5f, 0.0f}};
  out.normals.assign(4, Vec3{0.0f, 0.0f, 1.0f});
  out.uvs = {{1.0f, 0.0f}, {0.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 1.0f}};
  // Both triangles run counter-clockwise seen from +Z, in agreement with the normals, and share
  // the diagonal from corner 0 to corner 2.
  out.indices = {0, 1, 2, 0, 2, 3};
  return out;
}

SceneModel scene_model(const ModelDesign& design) {
  SceneModel m;
  m.parts.reserve(design.parts.size());
  for (size_t i = 0; i < design.parts.size(); ++i) {
    const ModelPart& p = design.parts[i];
    ScenePart sp;
    sp.attach_kind = p.attach_kind;
    sp.limb_index = p.limb_index;
    sp.transform = Transform{p.position, normalized(p.rotation), p.scale};
    sp.mesh = p.mesh_index;
    // Thresholds pair with parts by index; parts beyond the end of a shorter list keep an empty
    // optional.
    if (i < design.build_thresholds.size()) sp.build_threshold = design.build_thresholds[i];
    sp.material = p.material;
    sp.flag = p.flag;
    m.parts.push_back(sp);
  }
  m.limbs.reserve(design.limbs.size());
  for (const ModelLimb& l : design.limbs) {
    SceneLimb sl;
    sl.transform = Transform{l.position, normalized(l.rotation), l.scale};
    sl.swing_axis = normalize_or_zero(l.swing_axis);
    sl.rate = l.rate;
    sl.amplitude = l.amplitude;
    sl.phase = l.phase;
    sl.limb_kind = l.limb_kind;
    sl.aim = l.aim;
    sl.turret = l.turret;
    m.limbs.push_back(sl);
  }
  return m;
}

ModelMeshes build_model_meshes(const MeshLibrary& library, const PrimIndices& prim_indices,
                               const DesignMap& designs) {
  ModelMeshes out;
  out.meshes.reserve(library.meshes.size() + 1);
  // Pushed in library order, so mesh indices held by the designs and by prim_indices stay valid
  // without remapping.
  for (const MeshData& m : library.meshes) out.meshes.push_back(render_mesh(m));
  out.meshes.push_back(quad_mesh());

  out.prims.rocks = prim_indices.rocks;
  out.prims.cube = prim_indices.cube;
  out.prims.sphere = prim_indices.sphere;
  out.prims.sphere_lo = prim_indices.sphere_lo;
  out.prims.torus = prim_indices.torus;
  // Valid because the quad was pushed last: with 12 library meshes its index is 12.
  out.prims.quad = out.meshes.size() - 1;
  out.prims.cone = prim_indices.cone;
  out.prims.cyl8 = prim_indices.cyl8;

  for (const auto& [key, design] : designs) out.model_set.emplace(key, scene_model(design));
  return out;
}

}  // namespace brunvalder::geom
