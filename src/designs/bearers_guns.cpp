// Kind 18 "Schutzträger" (banner bearer, war drummer, shield weaver with a
// spinning ward ring) and kind 19 "Geschütz" (bombard, rock thrower, star
// ballista, each on a wheeled carriage with one crew figure beside it).
#include <cmath>

#include "designs/build_kit.h"
#include "designs/humanoid.h"
#include "designs/unit_builder.h"
#include "designs/unit_families.h"

namespace brunvalder::designs {

using geom::MeshIndex;
using geom::ModelBuilder;
using geom::OutlinePoint;
using geom::PartPlacement;
using geom::ProfilePoint;
using geom::Quat;
using geom::Vec3;

namespace {

// The long axis of the hexagon runs along x, 0.8 against 0.36 across, which is why the shards need
// a quarter turn about z to stand upright.
constexpr OutlinePoint kWard[] = {{0.4f, 0.0f},   {0.2f, 0.18f},  {-0.2f, 0.18f},
                                  {-0.4f, 0.0f},  {-0.2f, -0.18f}, {0.2f, -0.18f}};
// The repeated points give the muzzle face its own normals; the bore ends
// in a flat cap at 1.8.
constexpr ProfilePoint kBombard[] = {{0.0f, -2.6f},  {0.55f, -2.55f}, {0.82f, -2.2f},
                                     {0.8f, -1.6f},  {0.7f, -1.4f},   {0.68f, 1.6f},
                                     {0.82f, 1.75f}, {0.82f, 2.1f},   {0.82f, 2.1f},
                                     {0.5f, 2.1f},   {0.5f, 2.1f},    {0.5f, 1.8f}};
constexpr ProfilePoint kBallistaPost[] = {
    {0.75f, -0.5f}, {0.55f, -0.3f}, {0.45f, 0.2f}, {0.7f, 0.5f}, {0.0f, 0.52f}};

// Banner, drum, staff; by style.
constexpr uint8_t kBearerEquipment[3] = {11, 12, 8};

void bearer(ModelBuilder& b, const ShapeMeshes& m, uint8_t style) {
  const PartPlacement p{Vec3{}, 0.0f, 1.08f};
  // The style indexes a table of three entries with no check here; the dispatcher has already
  // turned away styles above 2.
  build_humanoid(b, m, style, p, kBearerEquipment[style], 0);
  if (style != 2) return;

  // The shield weaver's ring of three upright shards, spinning about y.
  const PartPlacement ring = geom::add_swing_limb(b, p, Vec3{0.0f, 1.6f, 0.0f},
                                                  Vec3{0.0f, 1.0f, 0.0f}, 0.9f, 0.0f, 0.0f, false);
  geom::add_part(b, ring, m.torus_s, 6, Vec3{}, Vec3{1.5f, 0.6f, 1.5f}, Quat{});
  const MeshIndex ward = geom::named_prism_mesh(*b.library, "f_ward", kWard, 0.05f);
  for (int k = 0; k < 3; ++k) {
    // The shards stand 120° apart on the ring's radius of 1.5, so k = 1 lands at about (−0.75,
    // 1.30) in x and z. The turn by −a comes after the quarter turn and points each shard's flat
    // face away from the centre.
    const float a = geom::kTau * static_cast<float>(k) / 3.0f;
    geom::add_part(b, ring, ward, 3, Vec3{1.5f * std::cos(a), 0.0f, 1.5f * std::sin(a)},
                   uniform(1.0f), rot_y(-a) * rot_z(geom::kHalfPi));
  }
  // Anything added later would otherwise circle with the ring.
  to_root(b);
}

void bombard(ModelBuilder& b, const ShapeMeshes& m) {
  const PartPlacement p{};
  geom::add_part(b, p, m.rbox, 1, Vec3{0.0f, 1.3f, -0.4f}, Vec3{2.2f, 0.6f, 3.6f}, Quat{});
  geom::add_part_between(b, p, m.rbox, 1, Vec3{0.0f, 1.1f, -2.0f}, Vec3{0.0f, 0.2f, -4.2f}, 0.45f);
  // The wheel's centre height equals its radius, so it touches y = 0; change both together. The
  // other carriages keep the same rule.
  for (const float s : {1.0f, -1.0f}) add_wheel(b, m, p, Vec3{1.35f * s, 1.35f, 0.3f}, 1.35f, 0.25f);
  const Quat raised = rot_x(geom::kHalfPi - 0.18f);  // forward and 0.18 up
  geom::add_part(b, p, geom::named_lathe_mesh(*b.library, "f_bombard", kBombard), 2,
                 Vec3{0.0f, 2.15f, 1.0f}, uniform(1.0f), raised);
  // The hoops sit on the barrel's axis, computed by hand: y = 2.15 + 0.18 × (z − 1), so z = 1.6
  // gives 2.258. Changing the barrel's angle or position means computing these again.
  for (const Vec3 at : {Vec3{0.0f, 2.078f, 0.6f}, Vec3{0.0f, 2.258f, 1.6f}, Vec3{0.0f, 2.438f, 2.6f}})
    geom::add_part(b, p, m.torus_s, 2, at, Vec3{0.72f, 0.9f, 0.72f}, raised);
  geom::add_part(b, p, m.sph_s, 2, Vec3{0.0f, 1.75f, -1.1f}, uniform(0.6f), Quat{});
  build_humanoid(b, m, 0, PartPlacement{Vec3{1.9f, 0.0f, -1.8f}, 0.4f, 0.85f}, 14, 0);
}

void rock_thrower(ModelBuilder& b, const ShapeMeshes& m) {
  const PartPlacement p{};
  geom::add_part(b, p, m.rbox, 1, Vec3{0.0f, 0.9f, 0.0f}, Vec3{3.0f, 0.4f, 5.0f}, Quat{});
  for (const float z : {1.0f, -1.0f})
    for (const float s : {1.0f, -1.0f})
      add_wheel(b, m, p, Vec3{1.7f * s, 0.85f, 1.8f * z}, 0.85f, 0.25f);
  // On each side two beams lean together and meet at y 3.6, z 0.2. The axle and the arm's pivot
  // use the same height and depth, so all of them move as one.
  for (const float s : {1.0f, -1.0f})
    for (const float z : {-1.4f, 1.6f})
      geom::add_part_between(b, p, m.rbox, 1, Vec3{1.2f * s, 1.0f, z}, Vec3{1.0f * s, 3.6f, 0.2f},
                             0.28f);
  geom::add_part(b, p, m.cyl_s, 2, Vec3{0.0f, 3.6f, 0.2f}, Vec3{0.22f, 2.4f, 0.22f},
                 rot_z(geom::kHalfPi));

  // The throwing arm rocks about the axle.
  const PartPlacement arm = geom::add_swing_limb(b, p, Vec3{0.0f, 3.6f, 0.2f},
                                                 Vec3{1.0f, 0.0f, 0.0f}, 0.7f, 0.55f, 0.0f, false);
  // Positions count from the axle. The short end reaches about 1.6 forward and down to the weight,
  // the long end about 3.7 back and up to the bowl.
  geom::add_limb_strut(b, arm, 1, Vec3{0.0f, -0.6f, 1.5f}, Vec3{0.0f, 1.8f, -3.2f}, 0.24f, 0.16f);
  geom::add_part(b, arm, m.rbox, 2, Vec3{0.0f, -1.0f, 1.8f}, Vec3{1.1f, 1.0f, 1.0f}, Quat{});
  // The half turn makes the dome open upward. The plate at the same point spans 1.2, twice the
  // bowl's radius of 0.6, and the rock lies on it.
  geom::add_part(b, arm, m.dome_s, 4, Vec3{0.0f, 2.0f, -3.4f}, Vec3{0.6f, 0.3f, 0.6f},
                 rot_x(-geom::kPi));
  geom::add_part(b, arm, m.rbox, 4, Vec3{0.0f, 2.0f, -3.4f}, Vec3{1.2f, 0.08f, 1.2f}, Quat{});
  geom::add_part(b, arm, b.prims.rocks[2], 0, Vec3{0.0f, 2.35f, -3.4f}, Vec3{0.5f, 0.45f, 0.5f},
                 Quat{});
  // The crew figure must not be built while the arm is the attach target, or it would rock with
  // it.
  to_root(b);
  build_humanoid(b, m, 1, PartPlacement{Vec3{-2.2f, 0.0f, -2.0f}, 0.6f, 0.85f}, 14, 0);
}

void star_ballista(ModelBuilder& b, const ShapeMeshes& m) {
  const PartPlacement p{};
  geom::add_part(b, p, m.rbox, 1, Vec3{0.0f, 0.95f, 0.0f}, Vec3{2.6f, 0.35f, 4.4f}, Quat{});
  for (const float z : {1.0f, -1.0f})
    for (const float s : {1.0f, -1.0f})
      add_wheel(b, m, p, Vec3{1.45f * s, 0.8f, 1.5f * z}, 0.8f, 0.2f);
  geom::add_part(b, p, geom::named_lathe_mesh(*b.library, "f_bpost", kBallistaPost), 0,
                 Vec3{0.0f, 1.6f, 0.0f}, uniform(1.0f), Quat{});

  // The whole weapon turns toward its target on a turret limb.
  const PartPlacement top = geom::add_swing_limb(b, p, Vec3{0.0f, 2.3f, 0.0f},
                                                 Vec3{0.0f, 1.0f, 0.0f}, 0.4f, 0.15f, 0.0f, true);
  geom::add_part(b, top, m.rbox, 1, Vec3{0.0f, 0.0f, 0.6f}, Vec3{0.4f, 0.35f, 4.2f}, Quat{});
  // The builder function runs only when the library has no mesh of this name yet. The arc covers
  // 126° from its start, so the turn of 27° below moves it to 27° to 153°, centred on 90°, and the
  // turn about x then brings that direction to +z.
  const MeshIndex bow = geom::mesh_by_name(*b.library, "f_ballista", [] {
    return geom::arc_blade_mesh(2.4f, 0.22f, 0.14f, 7.0f * geom::kPi / 10.0f, 20);
  });
  // Laid flat, its 7π/10 span centred on the forward axis.
  geom::add_part(b, top, bow, 3, Vec3{0.0f, 0.1f, 0.4f}, uniform(1.0f),
                 rot_x(geom::kHalfPi) * rot_z(3.0f * geom::kPi / 20.0f));
  // The shaft ends at z 3.5, exactly where the wider head begins, so the two read as one bolt.
  geom::add_part_between(b, top, m.thin_s, 1, Vec3{0.0f, 0.25f, 1.0f}, Vec3{0.0f, 0.25f, 3.5f},
                         0.1f);
  geom::add_part_between(b, top, m.blade, 6, Vec3{0.0f, 0.25f, 3.5f}, Vec3{0.0f, 0.25f, 4.1f},
                         0.3f);
  geom::add_part(b, top, m.sph_s, 6, Vec3{0.0f, 0.45f, -1.2f}, uniform(0.25f), Quat{});
  to_root(b);
  build_humanoid(b, m, 2, PartPlacement{Vec3{1.8f, 0.0f, -2.0f}, 0.5f, 0.85f}, 14, 0);
}

}  // namespace

void build_bearer_or_gun_unit(ModelBuilder& b, const ShapeMeshes& m, uint8_t style, uint8_t kind) {
  // This check comes before both branches: it keeps the equipment table's index in range and
  // leaves style 2 as the only one that reaches the default case.
  if (style > 2) return;
  if (kind == 18) {
    bearer(b, m, style);
  } else if (kind == 19) {
    switch (style) {
      case 0: bombard(b, m); break;
      case 1: rock_thrower(b, m); break;
      default: star_ballista(b, m); break;
    }
  }
}

}  // namespace brunvalder::designs
