// The seven "Orks" buildings: round huts with steep roofs in the player
// colour, palisades of pointed stakes, bone, rough wood and fires.
#include <algorithm>
#include <cmath>

#include "designs/animals.h"
#include "designs/building_builder.h"
#include "designs/humanoid.h"

namespace brunvalder::designs {

using geom::ModelBuilder;
using geom::PartPlacement;
using geom::Quat;
using geom::Vec2;
using geom::Vec3;

namespace {

// Identity placement: fixed parts are given in model coordinates. Which limb they hang on is
// decided by the builder's attach target, so this constant alone does not keep a part still.
const PartPlacement kRoot{};

// Parts are placed by their centre, so heights read as y ± size.y / 2. With no rotation given,
// cones point straight up; the tilts in the recipes are measured from there.
void part(ModelBuilder& b, geom::MeshIndex mesh, uint8_t slot, Vec3 at, Vec3 size,
          Quat rotation = Quat{}) {
  geom::add_part(b, kRoot, mesh, slot, at, size, rotation);
}

// Kind 10 "Häuptlingsfeste": palisade, great hut with tusks, fire, skull
// poles and a flag.
void chief_fortress(ModelBuilder& b, const ShapeMeshes& m) {
  // Hashed stake heights lie between 4.25 and 5.75. The gap of 0.7 rad is about 6.7 units of arc
  // at this radius and faces +Z, in line with the fire and the hut's door.
  add_palisade_ring(b, m.cyl_s, m.cone_s, kRoot, 9.6f, 5.0f, 34, 0.7f);
  part(b, m.cyl_s, 0, {0.0f, 0.3f, 0.0f}, {7.0f, 0.6f, 7.0f});
  // Floor, wall and roof are stacked without gaps: the floor ends at 0.6, the wall at 4.2 and the
  // roof at 10.6. The pole above starts at 10.0 so that it comes out of the tip.
  part(b, m.cyl_s, 1, {0.0f, 2.4f, -1.0f}, {5.2f, 3.6f, 5.2f});
  part(b, m.cone_s, 8, {0.0f, 7.4f, -1.0f}, {6.6f, 6.4f, 6.6f});
  part(b, m.cyl_s, 2, {0.0f, 10.8f, -1.0f}, {0.25f, 1.6f, 0.25f});
  for (const float s : {1.0f, -1.0f}) {
    // A positive turn about z leans +Y toward -X, so the factor s tips both tusks toward each
    // other, and the turn about x then leans them forward. For s = 1 the point ends near (0.83,
    // 4.85, 5.61).
    part(b, m.cone_s, 12, {1.6f * s, 3.0f, 4.6f}, {0.5f, 4.5f, 0.5f}, rot_z_then_x(0.35f * s, 0.5f));
    // The opposite sign makes these lean away from the hut.
    part(b, m.cone_s, 12, {5.0f * s, 6.0f, -1.0f}, {0.35f, 3.2f, 0.35f}, rot_z(-0.9f * s));
  }
  part(b, m.cube, 2, {0.0f, 1.5f, 4.15f}, {2.0f, 2.8f, 0.3f});
  for (int k = 0; k < 8; ++k) {
    const float t = deg(45.0f * static_cast<float>(k));
    part(b, m.sph_s, 0, {1.2f * std::cos(t), 0.3f, 7.0f + 1.2f * std::sin(t)}, {0.4f, 0.3f, 0.4f});
  }
  part(b, m.cone_s, 6, {0.0f, 0.9f, 7.0f}, {0.8f, 1.6f, 0.8f});
  for (const float x : {-4.5f, 4.5f}) {
    part(b, m.cyl_s, 1, {x, 2.5f, 6.0f}, {0.18f, 5.0f, 0.18f});
    part(b, m.sph_s, 12, {x, 5.2f, 6.0f}, {0.45f, 0.4f, 0.5f});
  }
  // The pole stands on the ground and ends at 13.0, above the roof pole's 11.6. Its hinge carries
  // the building's only limb, whose rate is also listed in kBuildingModels.
  add_flag(b, m, {-3.0f, 6.5f, -5.0f}, 0.15f, 13.0f, {-3.0f, 12.6f, -5.0f}, 1.0f, 1.8f, 2.2f);
}

// Kind 11 "Schweinepferch": hut, round pen with two pigs, cooking fire.
void pig_pen(ModelBuilder& b, const ShapeMeshes& m) {
  part(b, m.cyl_s, 1, {-1.6f, 1.0f, -1.4f}, {1.9f, 2.0f, 1.9f});
  part(b, m.cone_s, 8, {-1.6f, 3.1f, -1.4f}, {2.6f, 2.4f, 2.6f});
  // A closed ring around (1.2, 1.0) with radius 2.8; the rail and both pigs are placed by hand
  // around the same centre, so moving the pen means changing all of them.
  for (int k = 0; k < 12; ++k) {
    const float t = deg(30.0f * static_cast<float>(k));
    part(b, m.cyl_s, 1, {1.2f + 2.8f * std::cos(t), 0.6f, 1.0f + 2.8f * std::sin(t)},
         {0.12f, 1.2f, 0.12f});
  }
  part(b, m.torus_s, 1, {1.2f, 0.9f, 1.0f}, {2.8f, 0.4f, 2.8f});
  // Each pig brings four walking legs, which gives the eight limbs listed for this building. The
  // fire below is added without a call to to_root, so build_pig has to leave the root as attach
  // target.
  build_pig(b, m, PartPlacement{{0.6f, 0.0f, 1.4f}, 0.4f, 0.9f}, 12, 2);
  build_pig(b, m, PartPlacement{{2.0f, 0.0f, 0.4f}, -1.2f, 0.9f}, 12, 2);
  part(b, m.ball_s, 6, {-3.6f, 0.15f, 1.8f}, {0.45f, 0.2f, 0.45f});
  for (int k = 0; k < 3; ++k) {
    const float t = deg(120.0f * static_cast<float>(k));
    // A lean of 1.3 rad, about 74° from upright, lays the logs nearly flat, and the yaw gives each
    // its own direction.
    part(b, m.cyl_s, 1, {-3.6f + 0.55f * std::cos(t), 0.1f, 1.8f + 0.55f * std::sin(t)},
         {0.07f, 0.6f, 0.07f}, rot_z_then_yaw(1.3f, t));
  }
  // Turned upside down to make a pot from 0.35 to 1.15, where the rim sits.
  part(b, m.frust_s, 2, {-3.6f, 0.75f, 1.8f}, {0.62f, 0.8f, 0.62f}, rot_x(geom::kPi));
  part(b, m.torus_s, 2, {-3.6f, 1.15f, 1.8f}, {0.62f, 0.5f, 0.62f});
  for (int i = 0; i < 6; ++i) {
    // 1.05 rad is close to a sixth of a full turn, so six pieces go once around the pot. The leans
    // repeat as 0.12, 0.22, 0.32 to break the regularity.
    const float c = 1.05f * static_cast<float>(i);
    part(b, m.cube, 12, {-3.6f + 0.22f * std::cos(c), 1.35f, 1.8f + 0.22f * std::sin(c)},
         {0.07f, 0.6f, 0.07f}, rot_z_then_yaw(0.12f + 0.1f * static_cast<float>(i % 3), c));
  }
}

// Kind 12 "Kampfgrube": floor inside a palisade, skull gate, axe rack, flag.
void fighting_pit(ModelBuilder& b, const ShapeMeshes& m) {
  part(b, m.cyl_s, 0, {0.0f, 0.15f, 0.0f}, {7.2f, 0.3f, 7.2f});
  add_palisade_ring(b, m.cyl_s, m.cone_s, kRoot, 7.6f, 3.4f, 30, 0.8f);
  // The posts flank the palisade's gap: half of 0.8 rad at radius 7.6 ends at x = 7.6 · sin 0.4 ≈
  // 2.96. A change of opening or radius has to move them too.
  for (const float x : {-2.8f, 2.8f}) {
    part(b, m.cyl_s, 1, {x, 2.5f, 7.8f}, {0.3f, 5.0f, 0.3f});
    part(b, m.sph_s, 12, {x, 5.3f, 7.8f}, {0.6f, 0.55f, 0.65f});
    // The horns lean away from the skull, hence the mirrored signs.
    part(b, m.cone_s, 12, {x + 0.5f, 5.7f, 7.8f}, {0.12f, 0.7f, 0.12f}, rot_z(-0.6f));
    part(b, m.cone_s, 12, {x - 0.5f, 5.7f, 7.8f}, {0.12f, 0.7f, 0.12f}, rot_z(0.6f));
  }
  part(b, m.cube, 1, {0.0f, 1.0f, -3.5f}, {3.4f, 0.2f, 0.2f});
  for (const float x : {-1.2f, -0.4f, 0.4f, 1.2f}) {
    geom::add_part_between(b, kRoot, m.cyl_s, 1, {x, 0.3f, -3.2f}, {x, 2.2f, -3.8f}, 0.06f);
    // The blade follows the shaft by hand: at y = 2.0 the shaft has reached z ≈ -3.74.
    part(b, m.cube, 3, {x, 2.0f, -3.75f}, {0.06f, 0.4f, 0.5f}, rot_x(0.3f));
  }
  add_flag(b, m, {-5.0f, 4.0f, -4.5f}, 0.15f, 8.0f, {-5.0f, 7.6f, -4.5f}, 1.0f, 1.6f, 2.0f);
}

// Kind 13 "Bestiengehege": a roofed cage of bars holding one huge pig.
void beast_enclosure(ModelBuilder& b, const ShapeMeshes& m) {
  for (const Vec2 at : {Vec2{5.0f, 4.5f}, Vec2{5.0f, -4.5f}, Vec2{-5.0f, 4.5f}, Vec2{-5.0f, -4.5f}})
    part(b, m.cube, 1, {at.x, 3.0f, at.y}, {0.6f, 6.0f, 0.6f});
  const Vec3 bar{0.09f, 5.2f, 0.09f};
  // Nine bars per long side and eight per short side, one unit apart. The next steps, x = ±5 and z
  // = ±4.5, are taken by the corner posts.
  for (int i = -4; i <= 4; ++i) {
    const float x = static_cast<float>(i);
    part(b, m.cyl_s, 2, {x, 2.6f, 4.5f}, bar);
    part(b, m.cyl_s, 2, {x, 2.6f, -4.5f}, bar);
  }
  for (int i = 0; i < 8; ++i) {
    const float z = -3.5f + static_cast<float>(i);
    part(b, m.cyl_s, 2, {5.0f, 2.6f, z}, bar);
    part(b, m.cyl_s, 2, {-5.0f, 2.6f, z}, bar);
  }
  for (const float y : {0.4f, 5.2f}) {
    // 10.6 is the post spacing of 10 plus one post width, so the rails end flush with the outer
    // faces. The upper rail at 5.2 hides the bars' top ends.
    part(b, m.cube, 1, {0.0f, y, 4.5f}, {10.6f, 0.4f, 0.4f});
    part(b, m.cube, 1, {0.0f, y, -4.5f}, {10.6f, 0.4f, 0.4f});
    part(b, m.cube, 1, {5.0f, y, 0.0f}, {0.4f, 0.4f, 9.4f});
    part(b, m.cube, 1, {-5.0f, y, 0.0f}, {0.4f, 0.4f, 9.4f});
  }
  add_pitched_roof(b, m.cube, kRoot, {0.0f, 0.0f}, 5.6f, 10.4f, 9.4f, 2.6f, 1);
  // Its four legs are the building's four walking limbs; the scale is 2.4 against 0.9 in the pig
  // pen.
  build_pig(b, m, PartPlacement{{}, 0.6f, 2.4f}, 2, 4);  // the beast: dark hide, leather hooves
  part(b, m.sph_s, 12, {3.5f, 0.3f, 3.0f}, {0.5f, 0.25f, 0.3f});
}

// Kind 14 "Speerturm": splayed legs, spiked platform, roof on posts and a
// spear thrower on the turret.
void spear_tower(ModelBuilder& b, const ShapeMeshes& m) {
  for (const float sx : {1.0f, -1.0f}) {
    // The legs end at 8.2, inside the platform that spans 8.1 to 8.5.
    for (const float sz : {1.0f, -1.0f})
      geom::add_part_between(b, kRoot, m.cyl_s, 1, {2.6f * sx, 0.0f, 2.6f * sz},
                             {1.6f * sx, 8.2f, 1.6f * sz}, 0.28f);
    // The brace ends lie on the legs: at y = 2 a leg is 2.6 - 2 / 8.2 ≈ 2.36 from the axis, at y =
    // 6 about 1.87.
    geom::add_part_between(b, kRoot, m.cube, 1, {2.3f * sx, 2.0f, -2.3f}, {1.8f * sx, 6.0f, 1.8f},
                           0.15f);
  }
  part(b, m.cube, 1, {0.0f, 8.3f, 0.0f}, {4.2f, 0.4f, 4.2f});
  for (int k = 0; k < 12; ++k) {
    const float t = deg(30.0f * static_cast<float>(k));
    // Rooted at the platform's top and leaning 0.9 rad outward. At t = 90° the tilt is a pure turn
    // about x, toward +Z.
    part(b, m.cone_s, 12, {2.2f * std::cos(t), 8.5f, 2.2f * std::sin(t)}, {0.1f, 1.0f, 0.1f},
         outward_tilt(0.9f, t));
  }
  for (const float d : {45.0f, 135.0f, 225.0f, 315.0f}) {
    const float t = deg(d);
    part(b, m.cyl_s, 1, {1.9f * std::cos(t), 9.9f, 1.9f * std::sin(t)}, {0.12f, 2.8f, 0.12f});
  }
  part(b, m.cone_s, 8, {0.0f, 12.0f, 0.0f}, {3.0f, 2.0f, 3.0f});
  // The hinge height equals the platform's top, so the thrower stands on it with a zero offset.
  // Posts and roof were added before and therefore do not turn.
  add_turret_limb(b, {0.0f, 8.5f, 0.0f});
  build_humanoid(b, m, 1, PartPlacement{{}, 0.0f, 0.72f}, 5, 0);  // rigid on the turret
  to_root(b);
}

// Kind 15 "Knochenschrein": a totem of drums with glowing eyes, beams,
// tusks, a skull, an altar fire and an arc of skulls.
void bone_shrine(ModelBuilder& b, const ShapeMeshes& m) {
  part(b, m.cyl_s, 0, {0.0f, 0.4f, 0.0f}, {5.2f, 0.8f, 5.2f});
  struct Drum {
    float y, r;
    uint8_t slot;
  };
  // Centres 1.6 apart match the drum height of 1.6, so the drums touch: 0.8 to 2.4, 2.4 to 4.0 and
  // so on up to 7.2. The first rests on the floor's top at 0.8.
  constexpr Drum kDrums[] = {{1.6f, 1.0f, 1}, {3.2f, 0.85f, 12}, {4.8f, 0.95f, 1}, {6.4f, 0.8f, 12}};
  for (const Drum& d : kDrums) {
    part(b, m.cyl_s, d.slot, {0.0f, d.y, -1.5f}, {d.r, 1.6f, d.r});
    for (const float s : {1.0f, -1.0f})
      part(b, m.sph_s, 6, {0.25f * s, d.y + 0.2f, -1.5f + 0.92f * d.r}, {0.12f, 0.08f, 0.05f});
  }
  for (const float s : {1.0f, -1.0f}) {
    // The factor s raises the outer end of both beams, while in the next line it leans the tusks
    // inward.
    part(b, m.cube, 1, {1.6f * s, 6.6f, -1.5f}, {2.2f, 0.3f, 0.8f}, rot_z(0.3f * s));
    part(b, m.cone_s, 12, {2.6f * s, 3.0f, 2.2f}, {0.45f, 6.0f, 0.45f}, rot_z(0.42f * s));
  }
  part(b, m.sph_s, 12, {0.0f, 8.0f, -1.5f}, {0.9f, 0.8f, 1.0f});
  part(b, m.cyl_s, 2, {0.0f, 1.3f, 2.6f}, {1.0f, 0.6f, 1.0f});
  part(b, m.cone_s, 6, {0.0f, 2.2f, 2.6f}, {0.8f, 1.4f, 0.8f});
  for (int k = 0; k < 5; ++k) {
    // The angles run from 36° to 144° with the middle skull at 90°, so the arc is symmetric about
    // +Z.
    const float t = deg(36.0f + 27.0f * static_cast<float>(k));
    part(b, m.sph_s, 12, {4.2f * std::cos(t), 1.0f, 4.2f * std::sin(t)}, {0.35f, 0.3f, 0.38f});
  }
}

// Kind 16 "Ölgrube": a cone tent and a pit of "Ketchup-Öl" ringed by bone
// spikes, a ladle and two barrels.
void oil_pit(ModelBuilder& b, const ShapeMeshes& m) {
  part(b, m.cone_s, 8, {-1.2f, 1.9f, -1.0f}, {2.8f, 3.8f, 2.8f});
  part(b, m.cyl_s, 1, {-1.2f, 4.0f, -1.0f}, {0.1f, 1.2f, 0.1f});
  part(b, m.cube, 2, {-1.2f, 0.9f, 1.5f}, {1.2f, 1.8f, 0.1f});
  part(b, m.cyl_s, 1, {2.4f, 0.5f, 0.3f}, {1.7f, 1.0f, 1.7f});
  part(b, m.torus_s, 2, {2.4f, 0.95f, 0.3f}, {1.72f, 0.6f, 1.72f});
  part(b, m.cyl_s, 16, {2.4f, 0.98f, 0.3f}, {1.55f, 0.04f, 1.55f});
  // Ring around the pit's centre (2.4, 0.3), slightly outside its radius of 1.7; the spikes stand
  // upright and begin at 0.9, just below the edge.
  for (int k = 0; k < 6; ++k) {
    const float t = deg(60.0f * static_cast<float>(k));
    part(b, m.cone_s, 12, {2.4f + 1.75f * std::cos(t), 1.2f, 0.3f + 1.75f * std::sin(t)},
         {0.08f, 0.6f, 0.08f});
  }
  geom::add_part_between(b, kRoot, m.cyl_s, 1, {2.0f, 1.0f, 0.6f}, {1.2f, 2.4f, 1.4f}, 0.06f);
  part(b, m.sph_s, 2, {1.95f, 0.95f, 0.65f}, {0.28f, 0.14f, 0.28f});
  add_post_stack(b, m.cyl_s, m.torus_s, kRoot, {0.6f, 0.0f, 3.0f}, true);
  add_post_stack(b, m.cyl_s, m.torus_s, kRoot, {1.6f, 0.0f, 3.4f}, false);
}

}  // namespace

// Adds one whole building to the builder and ends at the root. Limb counts and rates must stay in
// step with the style 1 rows of kBuildingModels, where kinds 15 and 16 have none. Any other kind
// adds nothing.
void build_orks_building(ModelBuilder& b, const ShapeMeshes& m, uint8_t kind) {
  switch (kind) {
    case 10: chief_fortress(b, m); break;
    case 11: pig_pen(b, m); break;
    case 12: fighting_pit(b, m); break;
    case 13: beast_enclosure(b, m); break;
    case 14: spear_tower(b, m); break;
    case 15: bone_shrine(b, m); break;
    case 16: oil_pit(b, m); break;
    default: break;
  }
}

}  // namespace brunvalder::designs
