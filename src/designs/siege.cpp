// Kind 5 "Belagerungsgerät": the mortar cart, the battering ram under its
// roof with a swinging ram, and the storm caller on her floating disc.
#include <cmath>

#include "designs/build_kit.h"
#include "designs/humanoid.h"
#include "designs/unit_builder.h"
#include "designs/unit_families.h"

namespace brunvalder::designs {

using geom::MeshIndex;
using geom::ModelBuilder;
using geom::PartPlacement;
using geom::ProfilePoint;
using geom::Quat;
using geom::Vec3;

namespace {

// Squat barrel with a flared lip and a bore 0.3 deep; the repeated points
// give the muzzle rim sharp edges.
constexpr ProfilePoint kMortar[] = {{0.5f, -0.6f}, {0.55f, -0.4f}, {0.5f, 0.2f},
                                    {0.62f, 0.45f}, {0.62f, 0.6f}, {0.62f, 0.6f},
                                    {0.4f, 0.6f},  {0.4f, 0.6f},  {0.4f, 0.3f}};
constexpr ProfilePoint kRamHead[] = {
    {0.34f, 0.0f}, {0.42f, 0.15f}, {0.46f, 0.4f}, {0.3f, 0.62f}, {0.0f, 0.7f}};
// Starts and ends on the axis, so the disc is closed below and above. Placed at height 0.5, it
// reaches from 0.05 above the ground to 0.78.
constexpr ProfilePoint kDisc[] = {{0.0f, -0.45f}, {0.5f, -0.35f}, {1.05f, 0.0f},
                                  {1.2f, 0.15f},  {1.1f, 0.25f},  {0.0f, 0.28f}};

void mortar_cart(ModelBuilder& b, const ShapeMeshes& m) {
  const PartPlacement p{};
  geom::add_part(b, p, m.rbox, 1, Vec3{0.0f, 0.9f, 0.0f}, Vec3{1.4f, 0.3f, 2.4f}, Quat{});
  // The trail slopes from the deck's rear down to a height of 0.15; at 0.25 thick, its end just
  // about touches the ground.
  geom::add_part_between(b, p, m.rbox, 1, Vec3{0.0f, 0.85f, -1.1f}, Vec3{0.0f, 0.15f, -2.2f}, 0.25f);
  // The hub height equals the radius, so the wheel stands on the ground; change both together.
  add_wheel(b, m, p, Vec3{0.85f, 0.75f, 0.2f}, 0.75f, 0.16f);
  add_wheel(b, m, p, Vec3{-0.85f, 0.75f, 0.2f}, 0.75f, 0.16f);
  const MeshIndex mortar = geom::named_lathe_mesh(*b.library, "f_mortar", kMortar);
  // Tilts the barrel forward, towards +z: the muzzle centre, 0.6 along its axis, ends up near (0,
  // 2.06, 0.66).
  geom::add_part(b, p, mortar, 2, Vec3{0.0f, 1.55f, 0.35f}, uniform(1.0f), rot_x(0.55f));
  for (const float s : {1.0f, -1.0f})
    geom::add_part(b, p, m.cyl_s, 2, Vec3{0.55f * s, 1.45f, 0.3f}, Vec3{0.12f, 0.15f, 0.12f},
                   rot_z(geom::kHalfPi));
  // The balls rest on the deck: its top is at 0.9 + 0.15 = 1.05, and 1.05 plus the radius of 0.17
  // gives 1.22.
  for (const float x : {0.4f, 0.15f, -0.1f})
    geom::add_part(b, p, m.sph_s, 2, Vec3{x, 1.22f, -0.8f}, uniform(0.17f), Quat{});
}

void battering_ram(ModelBuilder& b, const ShapeMeshes& m) {
  const PartPlacement p{};
  geom::add_part(b, p, m.rbox, 1, Vec3{0.0f, 0.8f, 0.0f}, Vec3{1.6f, 0.25f, 3.6f}, Quat{});
  // Wheel and leaning post per corner; the posts form two A-frames.
  for (const float z : {1.0f, -1.0f}) {
    for (const float s : {1.0f, -1.0f}) {
      add_wheel(b, m, p, Vec3{0.95f * s, 0.6f, 1.2f * z}, 0.6f, 0.18f);
      geom::add_part_between(b, p, m.rbox, 1, Vec3{0.75f * s, 0.9f, 1.5f * z},
                             Vec3{0.3f * s, 2.7f, 1.5f * z}, 0.16f);
    }
  }
  // Opposite turns make the two slopes: their inner edges rise to about 2.81, and the outer ones
  // fall to about 1.89 at x = ±1.11.
  geom::add_part(b, p, m.rbox, 8, Vec3{0.62f, 2.35f, 0.0f}, Vec3{1.35f, 0.12f, 3.8f}, rot_z(-0.75f));
  geom::add_part(b, p, m.rbox, 8, Vec3{-0.62f, 2.35f, 0.0f}, Vec3{1.35f, 0.12f, 3.8f}, rot_z(0.75f));

  // The ram hangs from the roof on ropes and swings about x.
  const PartPlacement ram = geom::add_swing_limb(b, p, Vec3{0.0f, 2.3f, -1.0f},
                                                 Vec3{1.0f, 0.0f, 0.0f}, 1.2f, 0.12f, 0.0f, false);
  // Positions on this limb count from its hinge at (0, 2.3, −1), so the beam at −0.9 hangs 1.4
  // above the ground.
  geom::add_limb_strut(b, ram, 1, Vec3{0.0f, -0.9f, -0.5f}, Vec3{0.0f, -0.9f, 3.7f}, 0.3f, 0.34f);
  const MeshIndex head = geom::named_lathe_mesh(*b.library, "f_ramhead", kRamHead);
  // The quarter turn points the profile's axis along +z. The head starts at 3.55, 0.15 before the
  // beam's end at 3.7, so the two overlap and the wider head hides the end of the beam.
  geom::add_part(b, ram, head, 2, Vec3{0.0f, -0.9f, 3.55f}, uniform(1.0f), rot_x(geom::kHalfPi));
  geom::add_part(b, ram, m.cone_s, 12, Vec3{0.32f, -0.62f, 3.75f}, Vec3{0.08f, 0.38f, 0.08f},
                 rot_z(-0.8f));
  geom::add_part(b, ram, m.cone_s, 12, Vec3{-0.32f, -0.62f, 3.75f}, Vec3{0.08f, 0.38f, 0.08f},
                 rot_z(0.8f));
  for (const float z : {0.4f, 2.6f}) {
    geom::add_part(b, ram, m.torus_s, 2, Vec3{0.0f, -0.9f, z}, Vec3{0.33f, 0.6f, 0.33f},
                   rot_x(geom::kHalfPi));
    // Each rope runs from the hinge line down to −0.6, about the top of the beam, whose axis is at
    // −0.9 with a radius from 0.3 up. Starting on the hinge line keeps the upper ends in place
    // while the ram swings.
    geom::add_part_between(b, ram, m.thin_s, 4, Vec3{0.0f, 0.0f, z}, Vec3{0.0f, -0.6f, z}, 0.04f);
  }
  // Takes the attach target off the swinging limb, so that parts added later do not move with the
  // ram.
  to_root(b);
}

void storm_caller(ModelBuilder& b, const ShapeMeshes& m, uint8_t style, uint8_t kind) {
  const PartPlacement p{};
  const MeshIndex disc = geom::named_lathe_mesh(*b.library, "f_disc", kDisc);
  geom::add_part(b, p, disc, 0, Vec3{0.0f, 0.5f, 0.0f}, uniform(1.0f), Quat{});
  // Lies just around the disc's flank: 0.62 is 0.12 up the profile, where its radius is 1.17.
  geom::add_part(b, p, m.torus_s, 6, Vec3{0.0f, 0.62f, 0.0f}, Vec3{1.18f, 0.4f, 1.18f}, Quat{});
  // The disc and the figure come before the orb's limb, because parts added after it hang on that
  // limb until to_root.
  build_unit_figure(b, m, style, kind);

  // The storm orb spins 5 up with three bolts reaching down.
  const PartPlacement orb = geom::add_swing_limb(b, p, Vec3{0.0f, 5.0f, 0.0f},
                                                 Vec3{0.0f, 1.0f, 0.0f}, 2.5f, 0.0f, 0.0f, false);
  geom::add_part(b, orb, m.sph_s, 6, Vec3{}, uniform(0.45f), Quat{});
  for (int k = 0; k < 3; ++k) {
    // Spreads the bolts a third of a turn apart. Their tips are 1.1 from the axis and 0.4 below
    // the orb's centre; k = 1 ends near (−0.55, −0.4, 0.95).
    const float theta = static_cast<float>(k) * geom::kTau / 3.0f;
    geom::add_limb_strut(b, orb, 6, Vec3{},
                         Vec3{1.1f * std::cos(theta), -0.4f, 1.1f * std::sin(theta)}, 0.06f,
                         0.01f);
  }
  to_root(b);
}

}  // namespace

// Another kind, or a style above 2, leaves the builder untouched.
void build_siege_unit(ModelBuilder& b, const ShapeMeshes& m, uint8_t style, uint8_t kind) {
  if (kind != 5) return;
  switch (style) {
    case 0: mortar_cart(b, m); break;
    case 1: battering_ram(b, m); break;
    case 2: storm_caller(b, m, style, kind); break;
    default: break;
  }
}

}  // namespace brunvalder::designs
