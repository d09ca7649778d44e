// The model part builder. A design is a sequence of calls on a
// `ModelBuilder` that place parts (one library mesh each, with a transform and
// a material slot) and limbs (joints the world view animates), and fetch or
// create named meshes in the shared `MeshLibrary`. Also the design record
// (`ModelDesign`) and the twelve primitive indices that every builder carries.
#pragma once

#include <array>
#include <compare>
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "geom/mesh.h"
#include "geom/vec.h"

namespace brunvalder::geom {

using MeshIndex = uint64_t;

// The frame of a sub-assembly: origin in the attach target's coordinates,
// rotation about +Y (radians) and uniform scale.
struct PartPlacement {
  Vec3 position{};
  float yaw = 0.0f;
  float scale = 1.0f;
};

inline constexpr uint64_t kAttachRoot = 0;
inline constexpr uint64_t kAttachLimb = 1;

// One mesh instance of a design.
struct ModelPart {
  uint64_t attach_kind = kAttachRoot;  // 0 model root, 1 limb `limb_index`
  uint64_t limb_index = 0;
  MeshIndex mesh_index = 0;
  Quat rotation{};                     // relative to the attach target; not normalised here
  Vec3 position{};
  Vec3 scale{1.0f, 1.0f, 1.0f};
  uint8_t material = 0;                // palette slot 0..16
  uint8_t flag = 0;                    // effect kind; 5 = left out when flattened. Always 0 here.
  friend bool operator==(const ModelPart&, const ModelPart&) = default;
};

// One joint, hung on the model root (limbs never nest).
struct ModelLimb {
  Quat rotation{};
  Vec3 position{};
  Vec3 scale{1.0f, 1.0f, 1.0f};
  Vec3 swing_axis{};
  float rate = 0.0f;       // sway frequency (rad/s) or spin speed
  float amplitude = 0.0f;  // sway amplitude (rad)
  float phase = 0.0f;
  uint8_t limb_kind = 0;   // walk-cycle kind, 0 none
  uint8_t aim = 0;         // aiming joint; never set by the builder
  uint8_t turret = 0;      // turret mount
  friend bool operator==(const ModelLimb&, const ModelLimb&) = default;
};

// The mesh store of one model build. A mesh's position in `meshes` is its
// index; `names` maps the names of named meshes (unique) to their index.
struct MeshLibrary {
  std::vector<MeshData> meshes;
  std::unordered_map<std::string, MeshIndex> names;  // never iterated: order is irrelevant

  MeshIndex append(MeshData mesh) {
    meshes.push_back(std::move(mesh));
    return meshes.size() - 1;
  }
};

// Get-or-create by name: returns the stored index, or calls build(), appends
// its mesh under the name and returns the new index. The first call for a
// name fixes its shape.
template <class Build>
MeshIndex mesh_by_name(MeshLibrary& library, std::string_view name, Build&& build) {
  const std::string key(name);
  if (auto it = library.names.find(key); it != library.names.end()) return it->second;
  const MeshIndex index = library.append(build());
  library.names.emplace(key, index);
  return index;
}

// Library indices of the twelve shared primitive meshes, in the order of
// Rocks 0..5, then "cube", "cyl8", "cone", "sphere", "sphere_lo", "torus".
struct PrimIndices {
  std::array<MeshIndex, 6> rocks{};
  MeshIndex cube = 0, cyl8 = 0, cone = 0, sphere = 0, sphere_lo = 0, torus = 0;
  friend bool operator==(const PrimIndices&, const PrimIndices&) = default;
};

// The context of one design.
struct ModelBuilder {
  explicit ModelBuilder(MeshLibrary& lib, PrimIndices prim_indices = {})
      : library(&lib), prims(prim_indices) {}

  uint64_t attach_kind = kAttachRoot;  // current attach target, copied into every part
  uint64_t limb_index = 0;
  std::vector<ModelPart> parts;
  std::vector<ModelLimb> limbs;
  // Two lists the designs keep for themselves; nothing here touches them.
  std::vector<std::array<float, 4>> records;
  std::vector<float> values;
  MeshLibrary* library;
  PrimIndices prims;
};

// --- Builder operations. Points and offsets are in the placement's coordinates. ---

// place(P, v) = P.position + Y(P.yaw) · (v · P.scale).
Vec3 place(const PartPlacement& p, Vec3 v);
// The rotation turning +Y onto the unit vector u.
Quat arc_from_y(Vec3 u);

void add_part(ModelBuilder& b, const PartPlacement& p, MeshIndex mesh, uint8_t material, Vec3 offset,
              Vec3 scale, Quat rotation);
// A part whose local +Y runs from a to b (scale (width, |b − a|, width)); nothing when |b − a| < 1e-5.
void add_part_between(ModelBuilder& b, const PartPlacement& p, MeshIndex mesh, uint8_t material,
                      Vec3 a, Vec3 bpt, float width);
// A part of the given length that starts at b and continues in the direction a → b.
void add_part_along(ModelBuilder& b, const PartPlacement& p, MeshIndex mesh, uint8_t material,
                    Vec3 a, Vec3 bpt, float width, float length);
// A sway, spin or turret joint; becomes the attach target. Returns the frame
// for its parts: origin at the pivot, yaw 0, the placement's scale.
PartPlacement add_swing_limb(ModelBuilder& b, const PartPlacement& p, Vec3 offset, Vec3 swing_axis,
                             float rate, float amplitude, float phase, bool turret);
// A walk-cycle joint; becomes the attach target. Returns the frame that keeps
// parts where they were under `p`: position −offset · scale, yaw 0.
PartPlacement add_pivot_limb(ModelBuilder& b, const PartPlacement& p, Vec3 offset, uint8_t limb_kind);

// Get-or-create by name with lathe_mesh(profile, 12) / prism_mesh(outline, thickness).
MeshIndex named_lathe_mesh(MeshLibrary& library, std::string_view name,
                           std::span<const ProfilePoint> profile);
MeshIndex named_prism_mesh(MeshLibrary& library, std::string_view name,
                           std::span<const OutlinePoint> outline, float thickness);

// The taper ratio of a strut, r1 / max(r0, 1e-4) in steps of 0.05, and the
// name of its shared mesh ("f_limb" + shortest decimal of the ratio).
float strut_ratio(float r0, float r1);
std::string strut_mesh_name(float ratio);
// A tapered strut from a (radius r0) to b (radius r0 · ratio) on a shared 7-segment lathe.
void add_limb_strut(ModelBuilder& b, const PartPlacement& p, uint8_t material, Vec3 a, Vec3 bpt,
                    float r0, float r1);
// Two mirrored swaying wings (model-root coordinates), hinged at their inner
// edge; leaves the attach target at the model root.
void add_wing_pair(ModelBuilder& b, std::span<const OutlinePoint> outline, float thickness,
                   uint8_t material, float hinge_offset, float hinge_height, float hinge_z,
                   float amplitude, float rate);

// --- The design record and the designs map. ---

struct ModelKey {
  uint8_t faction = 0;  // 0 Menschen, 1 Orks, 2 Elfen
  uint8_t kind = 0;     // UnitKind 0..20
  friend auto operator<=>(const ModelKey&, const ModelKey&) = default;
};

struct ModelDesign {
  std::vector<ModelPart> parts;
  std::vector<ModelLimb> limbs;
  std::vector<std::array<float, 4>> records;  // the builder's third list; not read by the mesh build
  std::vector<float> build_thresholds;        // one per part in part order, or empty
};

using DesignMap = std::map<ModelKey, ModelDesign>;

}  // namespace brunvalder::geom
