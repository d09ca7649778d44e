// The three heroes and the cape.
#include "designs/heroes.h"

#include <cmath>

#include "designs/build_kit.h"
#include "designs/humanoid.h"
#include "designs/mounts.h"
#include "designs/unit_families.h"

namespace brunvalder::designs {

using geom::MeshIndex;
using geom::ModelBuilder;
using geom::OutlinePoint;
using geom::PartPlacement;
using geom::Quat;
using geom::Vec3;

namespace {

// The banner's cloth; whichever model asks first makes the mesh.
constexpr OutlinePoint kFlag[] = {{0.0f, 0.0f}, {0.0f, -1.0f}, {-1.4f, -1.0f}, {-1.12f, -0.5f},
                                  {-1.4f, 0.0f}};

// The knight's horse: the scout's horse in bone-white.
constexpr MountParams kKnightHorse{1.05f, 1.55f, 0.4f, 0.46f, 1.0f, 12, 2,
                                   Feet::kHooves, MountHead::kHorse, MountExtras::kMane};
constexpr float kKnightDrop = 1.15f, kKnightSize = 0.95f;

// The mark of every hero: a ring of light with four gems, turning slowly.
void hero_ring(ModelBuilder& b, const ShapeMeshes& m) {
  // The returned placement belongs to the limb just opened, so whatever is added through `ring`
  // turns with it until to_root below.
  const PartPlacement ring = geom::add_swing_limb(b, PartPlacement{}, Vec3{0.0f, 0.06f, 0.0f},
                                                  Vec3{0.0f, 1.0f, 0.0f}, 0.6f, 0.0f, 0.0f, false);
  const MeshIndex torus =
      geom::mesh_by_name(*b.library, "f_ring", [] { return geom::torus_mesh(48); });
  geom::add_part(b, ring, torus, 6, Vec3{}, Vec3{2.4f, 0.5f, 2.4f}, Quat{});
  for (int k = 0; k < 4; ++k) {
    // Quarter turns: k = 1 gives π/2 and a gem at (0, 0.05, 2.4). The radius repeats the ring's
    // scale of 2.4, so change both together.
    const float a = geom::kPi * static_cast<float>(k) / 2.0f;
    geom::add_part(b, ring, m.ball_s, 6, Vec3{2.4f * std::cos(a), 0.05f, 2.4f * std::sin(a)},
                   uniform(0.14f), Quat{});
  }
  // Closes the limb. The hero is built next, and build_humanoid gives legs and arms their walk
  // limbs only if it finds the builder at the root.
  to_root(b);
}

void knight(ModelBuilder& b, const ShapeMeshes& m) {
  const PartPlacement horse = mount_placement(kKnightHorse);
  build_mount(b, m, horse, kKnightHorse);
  geom::add_part(b, horse, m.sph_s, 5, Vec3{0.0f, 1.45f, 0.0f}, Vec3{0.46f, 0.42f, 1.15f}, Quat{});
  geom::add_part(b, horse, m.sph_s, 3, Vec3{0.0f, 2.47f, 1.38f}, Vec3{0.16f, 0.17f, 0.34f},
                 rot_x(0.75f));
  // Cape and crown hang on the rider's placement, not the horse's, so they follow the figure when
  // drop or size changes.
  const PartPlacement rider = rider_placement(horse, kKnightHorse, kKnightDrop, kKnightSize);
  build_humanoid(b, m, 0, rider, 0, 1);
  add_cape(b, rider, Vec3{0.0f, 2.08f, -0.3f}, 0.7f, 1.35f, 0.35f);
  // The crown's heights are fixed numbers, while build_humanoid derives the head's centre from the
  // style's height (2.4 H + 0.02). A new height for style 0 needs new numbers here.
  geom::add_part(b, rider, m.torus_s, 6, Vec3{0.0f, 2.64f, 0.0f}, Vec3{0.24f, 0.9f, 0.24f}, Quat{});
  for (int k = 0; k < 5; ++k) {
    const float a = geom::kTau * static_cast<float>(k) / 5.0f;
    geom::add_part(b, rider, m.cone_s, 6, Vec3{0.23f * std::cos(a), 2.76f, 0.23f * std::sin(a)},
                   Vec3{0.04f, 0.14f, 0.04f}, Quat{});
  }
}

void chieftain(ModelBuilder& b, const ShapeMeshes& m) {
  const PartPlacement p{Vec3{}, 0.0f, 1.35f};
  build_humanoid(b, m, 1, p, 1, 0);
  geom::add_part(b, p, m.dome_s, 12, Vec3{0.0f, 2.42f, 0.1f}, Vec3{0.23f, 0.22f, 0.25f}, Quat{});
  for (const float s : {1.0f, -1.0f}) {
    // The two struts of a horn share this point and the radius 0.05 there, so the horn tapers
    // without a step from 0.07 at the root to 0.005 at the tip.
    const Vec3 bend{0.42f * s, 2.72f, 0.12f};
    add_jointed_strut(b, m, p, 12, Vec3{0.2f * s, 2.55f, 0.1f}, bend, 0.07f, 0.05f);
    geom::add_limb_strut(b, p, 12, bend, Vec3{0.5f * s, 3.05f, 0.2f}, 0.05f, 0.005f);
  }
  geom::add_part(b, p, m.sph_s, 4, Vec3{0.0f, 2.0f, -0.08f}, Vec3{0.62f, 0.2f, 0.42f}, Quat{});
  geom::add_part(b, p, m.sph_s, 4, Vec3{0.0f, 1.6f, -0.32f}, Vec3{0.44f, 0.55f, 0.12f}, Quat{});
  geom::add_part(b, p, m.sph_s, 4, Vec3{0.0f, 2.05f, -0.38f}, Vec3{0.15f, 0.12f, 0.2f}, Quat{});

  // Trophy pole with three skulls and a flag.
  add_jointed_strut(b, m, p, 1, Vec3{0.22f, 0.8f, -0.4f}, Vec3{0.3f, 4.1f, -0.45f}, 0.05f, 0.04f);
  // Height on the pole, and a factor that shrinks the skull together with the size and offsets of
  // its eyes.
  struct Skull {
    float y, f;
  };
  constexpr Skull kSkulls[3] = {{4.1f, 1.0f}, {3.75f, 0.8f}, {3.45f, 0.7f}};
  for (const Skull& k : kSkulls) {
    // The skulls keep x 0.3 although the pole leans from 0.22 to 0.3. At y 3.45 its axis is at
    // about x 0.264, only 0.036 off, which the skull's width covers.
    geom::add_part(b, p, m.sph_s, 12, Vec3{0.3f, k.y, -0.45f}, Vec3{0.2f, 0.18f, 0.21f} * k.f,
                   Quat{});
    for (const float s : {1.0f, -1.0f})
      geom::add_part(b, p, m.ball_s, 2, Vec3{0.3f + s * (0.07f * k.f), k.y, -0.45f + 0.16f * k.f},
                     Vec3{0.05f, 0.05f, 0.03f} * k.f, Quat{});
  }
  const MeshIndex flag = geom::named_prism_mesh(*b.library, "f_flag", kFlag, 0.04f);
  // The scale makes the cloth 0.7 long and 0.55 wide and leaves its thickness at 0.04. The quarter
  // turn about z brings the length from the x axis to the vertical.
  geom::add_part(b, p, flag, 5, Vec3{0.3f, 3.3f, -0.47f}, Vec3{0.5f, 1.0f, 0.55f},
                 rot_z(geom::kHalfPi));
}

void warden(ModelBuilder& b, const ShapeMeshes& m) {
  const PartPlacement p{Vec3{}, 0.0f, 1.2f};
  build_humanoid(b, m, 2, p, 3, 0);
  add_cape(b, p, Vec3{0.0f, 2.15f, -0.3f}, 0.66f, 2.0f, 0.12f);
  struct Tine {
    float x0, y0, z0, x1, y1, z1, r0, r1;
  };
  // The first row is the main beam and the other two branch from it: at x 0.28 the beam has
  // reached y 3.06 and z -0.054, where the second row starts. Move the beam and the branches must
  // move too.
  constexpr Tine kAntlers[3] = {
      {0.1f,  2.75f, -0.02f, 0.42f, 3.3f,  -0.08f, 0.03f,  0.02f},
      {0.28f, 3.05f, -0.05f, 0.2f,  3.45f, 0.05f,  0.022f, 0.015f},
      {0.38f, 3.2f,  -0.07f, 0.62f, 3.4f,  0.0f,   0.02f,  0.014f},
  };
  for (const float s : {1.0f, -1.0f})
    for (const Tine& t : kAntlers)
      add_jointed_strut(b, m, p, 12, Vec3{t.x0 * s, t.y0, t.z0}, Vec3{t.x1 * s, t.y1, t.z1}, t.r0,
                        t.r1);

  // Three lights circling at slightly different heights.
  const PartPlacement lights = geom::add_swing_limb(b, p, Vec3{0.0f, 2.2f, 0.0f},
                                                    Vec3{0.0f, 1.0f, 0.0f}, 1.4f, 0.0f, 0.0f, false);
  for (int k = 0; k < 3; ++k) {
    const float fk = static_cast<float>(k);
    // The lights stand a third of a turn apart at radius 1. Their heights above the limb's pivot
    // are 0, 0.19 and 0.30.
    const float a = geom::kTau * fk / 3.0f;
    geom::add_part(b, lights, m.ball_s, 6,
                   Vec3{std::cos(a), 0.3f * std::sin(0.7f * fk), std::sin(a)}, uniform(0.12f),
                   Quat{});
  }
  to_root(b);
}

}  // namespace

// The points run round the edge in order. w is the width at the shoulders only: w = 0.7 gives
// 0.952 at 0.6 l and 0.868 at the hem's corners.
std::array<OutlinePoint, 7> cape_outline(float w, float l) {
  return {{{-w / 2.0f, 0.0f},
           {w / 2.0f, 0.0f},
           {0.68f * w, 0.6f * l},
           {0.62f * w, l},
           {0.0f, 1.04f * l},
           {-0.62f * w, l},
           {-0.68f * w, 0.6f * l}}};
}

void add_cape(ModelBuilder& b, const PartPlacement& p, Vec3 offset, float width, float length,
              float tilt) {
  const std::array<OutlinePoint, 7> outline = cape_outline(width, length);
  // Width and length differ between callers, so the mesh gets no shared name, and each call adds
  // one more to the library.
  const MeshIndex cape = b.library->append(geom::prism_mesh(outline, 0.05f));
  // The shoulder edge lies on the mesh's origin, so it stays at `offset` whatever the tilt. A tilt
  // of 0.12 turns the cloth by about 1.451.
  geom::add_part(b, p, cape, 5, offset, uniform(1.0f), rot_x(geom::kHalfPi - tilt));
}

void build_hero_unit(ModelBuilder& b, const ShapeMeshes& m, uint8_t style, uint8_t kind) {
  // Any other kind or style leaves the builder untouched, ring included. It also means the default
  // case below is style 2 alone.
  if (kind != 20 || style > 2) return;
  hero_ring(b, m);
  switch (style) {
    case 0: knight(b, m); break;
    case 1: chieftain(b, m); break;
    default: warden(b, m); break;
  }
}

}  // namespace brunvalder::designs
