// Turning `MeshData` into renderer-ready vertex arrays
// (box-projected texture coordinates and tangents), the shared primitive
// meshes `Prims` and the scene models of `ModelSet`. Everything here is plain
// data; a small adapter in the renderer uploads the arrays and swaps mesh
// indices for handles (the `...T<MeshRef>` templates serve both sides).
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <vector>

#include "geom/builder.h"
#include "geom/mesh.h"
#include "geom/vec.h"

namespace brunvalder::geom {

// Vertex arrays of one renderer mesh. Attribute names and ids of the renderer:
// "Vertex_Position" 0, "Vertex_Normal" 1, "Vertex_Uv" 2, "Vertex_Tangent" 4.
// An empty `indices` means a plain triangle list (three vertices per triangle);
// empty `uvs`, `tangents` or `colours` mean the attribute is absent.
struct RenderMesh {
  std::vector<Vec3> positions;
  std::vector<Vec3> normals;
  std::vector<Vec2> uvs;
  std::vector<Vec4> tangents;  // xyz and handedness w = ±1
  std::vector<Vec4> colours;   // linear RGBA; unused by the models
  std::vector<uint32_t> indices;
};

// Step A: one (u, v) per vertex by projecting each complete triangle onto the
// plane of its face normal's dominant axis (scale 0.18); the rest stay (0, 0).
std::vector<Vec2> box_uvs(std::span<const Vec3> positions);
// Step B: one tangent per vertex from positions, normals and texture
// coordinates; (1, 0, 0, 1) where the triangle is incomplete or degenerate in UV.
std::vector<Vec4> mesh_tangents(std::span<const Vec3> positions, std::span<const Vec3> normals,
                                std::span<const Vec2> uvs);
// Step C: positions, normals, box UVs and tangents of a `MeshData`.
RenderMesh render_mesh(const MeshData& mesh);
// The flat 1 × 1 rectangle of `Prims::quad` (normal +Z, indexed, no tangents).
RenderMesh quad_mesh();

// The renderer's transform: translation, rotation, scale.
struct Transform {
  Vec3 translation{};
  Quat rotation{};
  Vec3 scale{1.0f, 1.0f, 1.0f};
  friend bool operator==(const Transform&, const Transform&) = default;
};

template <class MeshRef>
struct ScenePartT {
  uint64_t attach_kind = kAttachRoot;
  uint64_t limb_index = 0;
  Transform transform;  // rotation normalised to unit length
  MeshRef mesh{};
  std::optional<float> build_threshold;
  uint8_t material = 0;
  uint8_t flag = 0;
};

struct SceneLimb {
  Transform transform;    // rotation normalised to unit length
  Vec3 swing_axis{};      // normalised, or (0, 0, 0)
  float rate = 0.0f, amplitude = 0.0f, phase = 0.0f;
  uint8_t limb_kind = 0, aim = 0, turret = 0;
};

template <class MeshRef>
struct SceneModelT {
  std::vector<ScenePartT<MeshRef>> parts;
  std::vector<SceneLimb> limbs;
};

template <class MeshRef>
using ModelSetT = std::map<ModelKey, SceneModelT<MeshRef>>;

template <class MeshRef>
struct PrimsT {
  std::array<MeshRef, 6> rocks{};
  MeshRef cube{}, sphere{}, sphere_lo{}, torus{}, quad{}, cone{}, cyl8{};
};

// CPU forms: meshes referred to by their index in `ModelMeshes::meshes`.
using ScenePart = ScenePartT<MeshIndex>;
using SceneModel = SceneModelT<MeshIndex>;
using ModelSet = ModelSetT<MeshIndex>;
using PrimMeshes = PrimsT<MeshIndex>;

// The result of converting a model build: one renderer mesh per library mesh
// (same index) followed by the quad, and `Prims` and `ModelSet` that refer to them.
struct ModelMeshes {
  std::vector<RenderMesh> meshes;
  PrimMeshes prims;
  ModelSet model_set;
};

// Steps 3 to 5 of `build_model_meshes` on the library and the designs that
// `build_model_library` produced.
ModelMeshes build_model_meshes(const MeshLibrary& library, const PrimIndices& prim_indices,
                               const DesignMap& designs);
// Step D for one design: parts and limbs with normalised rotations and thresholds.
SceneModel scene_model(const ModelDesign& design);
// The swing-axis rule of step B.4: v · (1 / |v|) when that factor is finite and > 0, else zero.
Vec3 normalize_or_zero(Vec3 v);

// Swaps mesh indices for the renderer's handles: handles[i] belongs to mesh i.
template <class Handle, class Lookup>
SceneModelT<Handle> map_scene_model(const SceneModel& m, Lookup&& handle_of) {
  SceneModelT<Handle> out;
  out.limbs = m.limbs;
  out.parts.reserve(m.parts.size());
  for (const ScenePart& p : m.parts) {
    out.parts.push_back(ScenePartT<Handle>{p.attach_kind, p.limb_index, p.transform,
                                           handle_of(p.mesh), p.build_threshold, p.material,
                                           p.flag});
  }
  return out;
}

}  // namespace brunvalder::geom
