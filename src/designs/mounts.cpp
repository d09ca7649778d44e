// Mounts, riders and the falconer (kinds 1 and 4).
#include "designs/mounts.h"

#include "designs/build_kit.h"
#include "designs/humanoid.h"
#include "designs/unit_builder.h"
#include "designs/unit_families.h"

namespace brunvalder::designs {

using geom::ModelBuilder;
using geom::OutlinePoint;
using geom::PartPlacement;
using geom::Quat;
using geom::Vec3;

namespace {

// Starts at the root edge, where the first coordinate is 0, and reaches the tip at 0.7; the second
// wing reuses it mirrored.
constexpr OutlinePoint kFalconWing[] = {
    {0.0f, 0.12f}, {0.35f, 0.1f}, {0.7f, -0.02f}, {0.45f, -0.12f}, {0.0f, -0.1f}};

// Leaves out the scale S, which acts through the placement; passing it on here as well would apply
// it twice.
QuadrupedShape torso_of(const MountParams& a) {
  return QuadrupedShape{a.H, a.W, a.T, a.L, a.body_slot, a.feet, a.second_slot};
}

// Heights are offsets above H and z values are multiples of L, while thicknesses are fixed, so a
// longer mount gets its head further forward but no larger. With H = 1.55 and L = 1 the skull sits
// at (0, 2.47, 1.38).
void horse_head(ModelBuilder& b, const ShapeMeshes& m, const PartPlacement& p,
                const MountParams& a) {
  const float H = a.H, L = a.L;
  const uint8_t B = a.body_slot;
  add_jointed_strut(b, m, p, B, Vec3{0.0f, H + 0.15f, 0.8f * L}, Vec3{0.0f, H + 0.92f, 1.17f * L},
                    0.26f, 0.15f);
  geom::add_part(b, p, m.sph_s, B, Vec3{0.0f, H + 0.92f, 1.38f * L}, Vec3{0.14f, 0.16f, 0.33f},
                 rot_x(0.75f));
  geom::add_part(b, p, m.sph_s, B, Vec3{0.0f, H + 0.72f, 1.58f * L}, Vec3{0.11f, 0.11f, 0.13f},
                 rot_x(0.75f));
  for (const float s : {1.0f, -1.0f}) {
    // The sign of the turn follows the side, so both ears lean outwards.
    geom::add_part(b, p, m.cone_s, B, Vec3{0.08f * s, H + 1.18f, 1.22f * L},
                   Vec3{0.05f, 0.16f, 0.035f}, rot_z(-0.2f * s));
    geom::add_part(b, p, m.ball_s, 2, Vec3{0.11f * s, H + 1.0f, 1.42f * L}, uniform(0.03f),
                   Quat{});
  }
}

// Sets six overlapping tufts at even steps along the neck, each shifted 0.08 up and back to sit
// behind the neck line. With H = 1.55 and L = 1 they run from (0, 2.03, 0.70) to (0, 2.75, 1.12).
void mane(ModelBuilder& b, const ShapeMeshes& m, const PartPlacement& p, const MountParams& a) {
  const Vec3 from{0.0f, a.H + 0.4f, 0.78f * a.L};
  const Vec3 to{0.0f, a.H + 1.12f, 1.2f * a.L};
  for (const float t : {0.0f, 0.2f, 0.4f, 0.6f, 0.8f, 1.0f}) {
    geom::add_part(b, p, m.sph_s, a.second_slot,
                   from + (to - from) * t + Vec3{0.0f, 0.08f, -0.08f}, Vec3{0.07f, 0.15f, 0.12f},
                   rot_x(0.7f));
  }
}

void antlers(ModelBuilder& b, const ShapeMeshes& m, const PartPlacement& p, const MountParams& a) {
  const float H = a.H, L = a.L;
  struct Tine {
    float x0, y0, z0, x1, y1, z1, r0, r1;  // y above H, z in units of L
  };
  // Both tines start on the line of the beam, at about 0.44 and 0.76 of its length, so they have
  // to be moved along with it or they float free.
  constexpr Tine kTines[3] = {
      {0.1f,  1.18f, 1.22f, 0.55f, 2.0f,  1.02f, 0.045f, 0.025f},  // beam, from just outside the ear
      {0.3f,  1.55f, 1.14f, 0.35f, 1.92f, 1.4f,  0.03f,  0.018f},  // front tine
      {0.44f, 1.8f,  1.07f, 0.75f, 1.98f, 1.26f, 0.028f, 0.016f},  // top tine
  };
  for (const float s : {1.0f, -1.0f})
    for (const Tine& t : kTines)
      add_jointed_strut(b, m, p, a.body_slot, Vec3{t.x0 * s, H + t.y0, t.z0 * L},
                        Vec3{t.x1 * s, H + t.y1, t.z1 * L}, t.r0, t.r1);
}

void horse_tail(ModelBuilder& b, const ShapeMeshes& m, const PartPlacement& p,
                const MountParams& a) {
  const float H = a.H, L = a.L;
  // Shared by both struts, which also meet there with the same radius of 0.07, so the tail bends
  // without a step.
  const Vec3 bend{0.0f, H - 0.1f, -1.22f * L};
  add_jointed_strut(b, m, p, 2, Vec3{0.0f, H + 0.25f, -0.98f * L}, bend, 0.08f, 0.07f);
  add_jointed_strut(b, m, p, 2, bend, Vec3{0.0f, H - 0.65f, -1.28f * L}, 0.07f, 0.035f);
}

// Follows H and T, so the layers stay on the back of whichever mount is built. The sphere takes
// half sizes and the box full ones: the blanket is 2.24 W wide, the seat W.
void saddle(ModelBuilder& b, const ShapeMeshes& m, const PartPlacement& p, const MountParams& a) {
  const float H = a.H, W = a.W, T = a.T, L = a.L;
  geom::add_part(b, p, m.sph_s, 5, Vec3{0.0f, H + 0.62f * T, -0.05f},
                 Vec3{1.12f * W, 0.42f * T, 0.5f * L}, Quat{});
  geom::add_part(b, p, m.rbox, 4, Vec3{0.0f, H + 0.98f * T, -0.05f}, Vec3{W, 0.14f, 0.45f * L},
                 Quat{});
  geom::add_part(b, p, m.ball_s, 4, Vec3{0.0f, H + 1.08f * T, 0.22f * L},
                 Vec3{0.07f, 0.09f, 0.06f}, Quat{});
}

// The falcon circles 1.3 from the falconer's axis, 3.6 up, on a spin limb.
void falcon(ModelBuilder& b, const ShapeMeshes& m) {
  // Parts added from here until to_root hang on this limb. The placement it returns is not used; p
  // takes its place, and its x offset of 1.3 is the radius of the circle.
  geom::add_swing_limb(b, PartPlacement{}, Vec3{0.0f, 3.6f, 0.0f}, Vec3{0.0f, 1.0f, 0.0f}, 1.6f,
                       0.0f, 0.0f, false);
  const PartPlacement p{Vec3{1.3f, 0.0f, 0.0f}, 0.0f, 1.0f};
  const geom::MeshIndex wing = geom::named_prism_mesh(*b.library, "f_falcon_wing", kFalconWing, 0.03f);
  geom::add_part(b, p, m.sph_s, 4, Vec3{}, Vec3{0.12f, 0.12f, 0.3f}, Quat{});
  geom::add_part(b, p, m.ball_s, 12, Vec3{0.0f, 0.05f, 0.25f}, Vec3{0.08f, 0.08f, 0.09f}, Quat{});
  geom::add_part(b, p, m.cone_s, 3, Vec3{0.0f, 0.03f, 0.36f}, Vec3{0.03f, 0.08f, 0.03f},
                 rot_x(geom::kHalfPi));
  geom::add_part(b, p, wing, 4, Vec3{0.08f, 0.03f, 0.0f}, Vec3{1.0f, 1.0f, 1.0f}, rot_z(0.25f));
  // The same mesh with x negated; the turn changes sign too, so that both wing tips rise.
  geom::add_part(b, p, wing, 4, Vec3{-0.08f, 0.03f, 0.0f}, Vec3{-1.0f, 1.0f, 1.0f}, rot_z(-0.25f));
  geom::add_part(b, p, m.cone_s, 4, Vec3{0.0f, 0.0f, -0.32f}, Vec3{0.1f, 0.25f, 0.03f},
                 rot_x(-geom::kHalfPi));
  to_root(b);
}

// Chanfron over the horse's head and caparison over its torso.
void barding(ModelBuilder& b, const ShapeMeshes& m) {
  // Uses the identity placement and fixed positions that fit the one mount it is built for, with S
  // = 1, H = 1.55 and L = 1: the chanfron sits at (0, 2.5, 1.37) around a skull at (0, 2.47, 1.38)
  // and is 0.01 to 0.02 larger per axis. Changing that row of the table means changing these
  // numbers.
  const PartPlacement p{};
  geom::add_part(b, p, m.sph_s, 3, Vec3{0.0f, 2.5f, 1.37f}, Vec3{0.16f, 0.17f, 0.34f}, rot_x(0.75f));
  geom::add_part(b, p, m.sph_s, 5, Vec3{0.0f, 1.5f, 0.0f}, Vec3{0.45f, 0.4f, 1.12f}, Quat{});
}

}  // namespace

// The result points into the constant table, so it stays valid and the caller does not own it.
const MountedUnit* mounted_unit(uint8_t style, uint8_t kind) {
  for (const MountedUnit& u : kMountedUnits)
    if (u.kind == kind && u.style == style) return &u;
  return nullptr;
}

PartPlacement mount_placement(const MountParams& a) { return PartPlacement{Vec3{}, 0.0f, a.S}; }

void build_mount(ModelBuilder& b, const ShapeMeshes& m, const PartPlacement& p,
                 const MountParams& a) {
  const QuadrupedShape torso = torso_of(a);
  add_quadruped(b, m, p, torso);
  switch (a.head) {
    case MountHead::kHorse: horse_head(b, m, p, a); break;
    case MountHead::kCanine: add_canine_head(b, m, p, torso); break;
    // This head gets the placement and two slots but neither H nor L, so changing those in the
    // table does not move it.
    case MountHead::kPig: add_pig_head(b, m, p, a.body_slot, a.second_slot); break;
  }
  // The stag has the horse's head but antlers in place of the mane.
  if (a.head == MountHead::kHorse) {
    // Extras are looked at for the horse's head alone; a mane set on another mount has no effect.
    if (a.extras == MountExtras::kMane) mane(b, m, p, a);
    if (a.extras == MountExtras::kAntlers) antlers(b, m, p, a);
  }
  switch (a.head) {
    case MountHead::kHorse: horse_tail(b, m, p, a); break;
    case MountHead::kCanine: add_canine_tail(b, m, p, torso); break;
    case MountHead::kPig: break;  // the pig's tail came with its head
  }
  saddle(b, m, p, a);
}

PartPlacement rider_placement(const PartPlacement& mount_at, const MountParams& a, float drop,
                              float size) {
  // The drop is in the mount's units and is not multiplied by the rider's size. For the
  // Kundschafter the height is 1.55 + 0.85 × 0.46 − 1.15 = 0.791, times S = 0.62 about 0.49, and
  // the rider's scale is 0.85 × 0.62 = 0.527.
  const Vec3 seat{0.0f, a.H + 0.85f * a.T - drop, -0.1f};
  return PartPlacement{geom::place(mount_at, seat), 0.0f, size * mount_at.scale};
}

void build_mounted_unit(ModelBuilder& b, const ShapeMeshes& m, uint8_t style, uint8_t kind) {
  if (const MountedUnit* u = mounted_unit(style, kind)) {
    const PartPlacement at = mount_placement(u->mount);
    build_mount(b, m, at, u->mount);
    // Comes after the mount, which leaves the attach target at the model root; on a limb the rider
    // would get no limbs of its own.
    build_humanoid(b, m, style, rider_placement(at, u->mount, u->drop, u->size), u->equipment, 1);
    if (kind == 4 && style == 0) barding(b, m);
    return;
  }
  // Reached when the table has no row. Of these pairs only kind 1 with style 2 adds something, and
  // the falcon is added only if the figure was built.
  if (kind == 1 && style == 2 && build_unit_figure(b, m, style, kind)) falcon(b, m);
}

}  // namespace brunvalder::designs
