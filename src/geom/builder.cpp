// Placement arithmetic, joints, named meshes, struts and wings.
#include "geom/builder.h"

#include <cmath>
#include <limits>

#include "util/numeric.h"

namespace brunvalder::geom {

// Assembles models by appending parts and limbs to a ModelBuilder, with transforms worked out from
// a placement frame. Call order matters: adding a limb redirects the parts that follow to it, and
// those parts need the frame that call returned instead of the old one. Struts and the other
// two-point helpers reduce to add_part with a rotation from +Y. Named meshes are shared through
// the library, while wings append their own.
Vec3 place(const PartPlacement& p, Vec3 v) {
  return p.position + rotate(quat_yaw(p.yaw), v * p.scale);
}

Quat arc_from_y(Vec3 u) {
  if (u.y > 0.9999f) return Quat{};
  // Close to straight down the cross product below nearly vanishes and gives no reliable axis, so
  // a half turn about X is used.
  if (u.y < -0.9999f) return Quat{1.0f, 0.0f, 0.0f, -4.371139e-8f};
  const float ang = std::acos(std::min(u.y, 1.0f));
  // This is +Y × u, the turning axis. For u = (1, 0, 0) it is (0, 0, -1), with an angle of 90
  // degrees.
  Vec3 k{u.z, 0.0f, -u.x};
  const float len = length(k);
  k = len > 1e-9f ? k / len : Vec3{};
  const float s = std::sin(ang / 2.0f);
  return Quat{k.x * s, k.y * s, k.z * s, std::cos(ang / 2.0f)};
}

void add_part(ModelBuilder& b, const PartPlacement& p, MeshIndex mesh, uint8_t material, Vec3 offset,
              Vec3 scale, Quat rotation) {
  ModelPart part;
  part.attach_kind = b.attach_kind;
  part.limb_index = b.limb_index;
  part.mesh_index = mesh;
  part.material = material;
  // The part's own rotation applies first, then the placement's yaw; swapping the factors would
  // tilt parts about the wrong axes.
  part.rotation = quat_yaw(p.yaw) * rotation;
  part.position = place(p, offset);
  part.scale = scale * p.scale;
  part.flag = 0;
  b.parts.push_back(part);
}

void add_part_between(ModelBuilder& b, const PartPlacement& p, MeshIndex mesh, uint8_t material,
                      Vec3 a, Vec3 bpt, float width) {
  const Vec3 d = bpt - a;
  const float len = length(d);
  // Also keeps d / len below from dividing by zero.
  if (len < 1e-5f) return;
  const Vec3 mid{(a.x + bpt.x) / 2.0f, (a.y + bpt.y) / 2.0f, (a.z + bpt.z) / 2.0f};
  add_part(b, p, mesh, material, mid, Vec3{width, len, width}, arc_from_y(d / len));
}

void add_part_along(ModelBuilder& b, const PartPlacement& p, MeshIndex mesh, uint8_t material,
                    Vec3 a, Vec3 bpt, float width, float length_) {
  const Vec3 d = bpt - a;
  const float len = length(d);
  const Vec3 u = len > 1e-9f ? d / len : Vec3{};
  // The position is the part's centre, so it lies half a length past bpt: from y = 1 with length 2
  // the centre is at y = 3 − 1 = 2.
  add_part(b, p, mesh, material, bpt + u * (length_ / 2.0f), Vec3{width, length_, width},
           arc_from_y(u));
}

namespace {

void push_limb(ModelBuilder& b, ModelLimb limb) {
  b.limbs.push_back(limb);
  b.attach_kind = kAttachLimb;
  // Read after the push, so it names the new limb. The limb stays the target until another one is
  // added or attach_kind is set back to root.
  b.limb_index = b.limbs.size() - 1;
}

}  // namespace

PartPlacement add_swing_limb(ModelBuilder& b, const PartPlacement& p, Vec3 offset, Vec3 swing_axis,
                             float rate, float amplitude, float phase, bool turret) {
  ModelLimb limb;
  limb.rotation = quat_yaw(p.yaw);
  limb.position = place(p, offset);
  limb.swing_axis = swing_axis;
  limb.rate = rate;
  limb.amplitude = amplitude;
  limb.phase = phase;
  limb.turret = turret ? 1 : 0;
  push_limb(b, limb);
  // The limb already holds the position and yaw, so returning them again would apply them twice.
  // Scale is passed on because the limb's own stays 1.
  return PartPlacement{Vec3{}, 0.0f, p.scale};
}

PartPlacement add_pivot_limb(ModelBuilder& b, const PartPlacement& p, Vec3 offset, uint8_t limb_kind) {
  ModelLimb limb;
  limb.rotation = quat_yaw(p.yaw);
  limb.position = place(p, offset);
  limb.swing_axis = Vec3{1.0f, 0.0f, 0.0f};
  limb.limb_kind = limb_kind;
  push_limb(b, limb);
  // A part at v lands at (v − offset) · scale from the pivot: with offset y = 3 and scale 2, v at
  // y = 4 gives 2.
  return PartPlacement{-offset * p.scale, 0.0f, p.scale};
}

MeshIndex named_lathe_mesh(MeshLibrary& library, std::string_view name,
                           std::span<const ProfilePoint> profile) {
  return mesh_by_name(library, name, [&] { return lathe_mesh(profile, 12); });
}

MeshIndex named_prism_mesh(MeshLibrary& library, std::string_view name,
                           std::span<const OutlinePoint> outline, float thickness) {
  return mesh_by_name(library, name, [&] { return prism_mesh(outline, thickness); });
}

float strut_ratio(float r0, float r1) {
  // Rounding lets struts of similar taper share one mesh: radii 0.3 and 0.2 give 13.33, rounded to
  // 13, so 0.65.
  return round_away(r1 / std::max(r0, 1e-4f) * 20.0f) / 20.0f;
}

std::string strut_mesh_name(float ratio) { return "f_limb" + float_text(ratio); }

void add_limb_strut(ModelBuilder& b, const PartPlacement& p, uint8_t material, Vec3 a, Vec3 bpt,
                    float r0, float r1) {
  const float ratio = strut_ratio(r0, r1);
  // The ratio is the only shape input in the name; anything else that varied the profile would
  // have to go into it too.
  const MeshIndex mesh = mesh_by_name(*b.library, strut_mesh_name(ratio), [&] {
    const ProfilePoint profile[] = {{1.0f, -0.5f}, {ratio, 0.5f}};
    return lathe_mesh(profile, 7);
  });
  add_part_between(b, p, mesh, material, a, bpt, r0);
}

void add_wing_pair(ModelBuilder& b, std::span<const OutlinePoint> outline, float thickness,
                   uint8_t material, float hinge_offset, float hinge_height, float hinge_z,
                   float amplitude, float rate) {
  float xmin = std::numeric_limits<float>::infinity();
  for (const OutlinePoint& q : outline)
    if (q.x < xmin) xmin = q.x;  // a NaN x never compares smaller: passed over
  std::vector<OutlinePoint> shifted;
  shifted.reserve(outline.size());
  // Moves the hinge line to the limb's origin, about which it swings. An outline from x = 0.2 to
  // 1.2 becomes 0 to 1, and the limb position adds the 0.2 back.
  for (const OutlinePoint& q : outline) shifted.push_back({q.x - xmin, q.z - hinge_z});

  for (const float side : {1.0f, -1.0f}) {
    ModelLimb limb;
    limb.position = Vec3{side * (hinge_offset + xmin), hinge_height, hinge_z};
    limb.swing_axis = Vec3{0.0f, 0.0f, 1.0f};
    limb.rate = rate;
    limb.amplitude = amplitude;
    // The same turn about +Z raises one wing and lowers its mirror image, so half a cycle between
    // them makes both beat together.
    limb.phase = side > 0.0f ? 0.0f : kPi;
    push_limb(b, limb);

    std::vector<OutlinePoint> wing = shifted;
    if (side < 0.0f)
      for (OutlinePoint& q : wing) q.x = -q.x;
    ModelPart part;
    part.attach_kind = kAttachLimb;
    part.limb_index = b.limb_index;
    part.mesh_index = b.library->append(prism_mesh(wing, thickness));
    part.material = material;
    b.parts.push_back(part);
    // Without this, parts added after the wings would hang on the last wing's limb.
    b.attach_kind = kAttachRoot;
  }
}

}  // namespace brunvalder::geom
