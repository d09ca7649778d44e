// The seven "Elfen" buildings: living trees and slim tapering towers, domes
// and leaf crowns in the player colour, silver rims and blades, glowing orbs
// and slowly turning moons, orbs and pages.
#include <cmath>

#include "designs/building_builder.h"

namespace brunvalder::designs {

using geom::ModelBuilder;
using geom::PartPlacement;
using geom::Quat;
using geom::Vec3;

namespace {

const PartPlacement kRoot{};

void part(ModelBuilder& b, geom::MeshIndex mesh, uint8_t slot, Vec3 at, Vec3 size,
          Quat rotation = Quat{}) {
  geom::add_part(b, kRoot, mesh, slot, at, size, rotation);
}

// A round platform around a trunk at height y: deck, rim and six lanterns
// whose ring is turned by the height read as an angle.
void tree_platform(ModelBuilder& b, const ShapeMeshes& m, float y, float r) {
  part(b, m.cyl_s, 1, {0.0f, y, 0.0f}, {r, 0.35f, r});
  part(b, m.torus_s, 3, {0.0f, y + 0.3f, 0.0f}, {r, 0.6f, r});
  for (int k = 0; k < 6; ++k) {
    const float phi = y + static_cast<float>(k) * (geom::kPi / 3.0f);
    part(b, m.sph_s, 6, {0.92f * r * std::cos(phi), y - 0.6f, 0.92f * r * std::sin(phi)},
         {0.22f, 0.3f, 0.22f});
  }
}

// Kind 10 "Mondhain": a great tree on roots with two platforms, a leaf
// crown and a crescent moon turning round a glowing orb.
void moon_grove(ModelBuilder& b, const ShapeMeshes& m) {
  part(b, m.frust_s, 0, {0.0f, 6.5f, 0.0f}, {3.2f, 13.0f, 3.2f});
  for (int k = 0; k < 7; ++k) {
    const float t = static_cast<float>(k) * (geom::kTau / 7.0f);
    const float c = std::cos(t), s = std::sin(t);
    geom::add_part_between(b, kRoot, m.cone_s, 0, {2.4f * c, 2.0f, 2.4f * s},
                           {6.5f * c, -0.3f, 6.5f * s}, 1.0f);
  }
  tree_platform(b, m, 5.0f, 5.5f);
  tree_platform(b, m, 9.0f, 4.2f);
  // Crown spheres are 0.65 as high as they are wide.
  part(b, m.sph_s, 8, {0.0f, 15.0f, 0.0f}, {6.5f, 4.225f, 6.5f});
  part(b, m.sph_s, 8, {3.5f, 13.0f, 2.0f}, {4.0f, 2.6f, 4.0f});
  part(b, m.sph_s, 8, {-3.5f, 13.5f, -1.5f}, {4.2f, 2.73f, 4.2f});
  part(b, m.sph_s, 8, {1.0f, 13.0f, -3.6f}, {3.8f, 2.47f, 3.8f});
  part(b, m.sph_s, 8, {-2.0f, 12.6f, 3.2f}, {3.6f, 2.34f, 3.6f});
  part(b, m.cube, 7, {0.0f, 1.8f, 2.95f}, {1.4f, 2.8f, 0.12f});
  part(b, m.sph_s, 6, {0.0f, 20.0f, 0.0f}, {1.0f, 1.0f, 1.0f});
  const PartPlacement moon = add_spin_limb(b, {0.0f, 20.0f, 0.0f}, 0.4f);
  geom::add_part(b, moon, moon_mesh(*b.library), 3, {}, {1.0f, 1.0f, 1.0f}, rot_z(-0.4712389f));  // −27°
  to_root(b);
}

// Kind 11 "Quellbrunnen": a basin of glowing water under a dome on four
// columns, a basket beside it.
void spring_well(ModelBuilder& b, const ShapeMeshes& m) {
  part(b, m.cyl_s, 0, {0.0f, 0.5f, 0.0f}, {3.2f, 1.0f, 3.2f});
  part(b, m.cyl_s, 6, {0.0f, 1.0f, 0.0f}, {2.8f, 0.06f, 2.8f});
  part(b, m.torus_s, 3, {0.0f, 1.05f, 0.0f}, {3.15f, 0.8f, 3.15f});
  for (const float d : {45.0f, 135.0f, 225.0f, 315.0f}) {
    const float t = deg(d);
    part(b, m.cyl_s, 0, {2.9f * std::cos(t), 3.0f, 2.9f * std::sin(t)}, {0.25f, 5.0f, 0.25f});
  }
  part(b, m.cyl_s, 0, {0.0f, 5.6f, 0.0f}, {3.3f, 0.3f, 3.3f});
  part(b, m.sph_s, 8, {0.0f, 5.7f, 0.0f}, {3.0f, 1.8f, 3.0f});
  part(b, m.cone_s, 3, {0.0f, 8.0f, 0.0f}, {0.2f, 1.2f, 0.2f});
  add_radial_cluster(b, m, kRoot, {3.7f, 0.0f, 2.4f});
}

// Kind 12 "Klingenhain": a silver-rimmed floor ringed by six trees, two
// great crossed blades on a pedestal under a glowing orb.
void blade_grove(ModelBuilder& b, const ShapeMeshes& m) {
  part(b, m.cyl_s, 0, {0.0f, 0.15f, 0.0f}, {5.0f, 0.3f, 5.0f});
  part(b, m.torus_s, 3, {0.0f, 0.3f, 0.0f}, {5.0f, 0.6f, 5.0f});
  for (int k = 0; k < 6; ++k) {
    const float t = static_cast<float>(k) / 6.0f * geom::kTau + 0.5235988f;
    const float X = k % 2 == 0 ? 9.0f : 11.0f;  // the trees alternate in size
    const float x = 7.0f * std::cos(t), z = 7.0f * std::sin(t);
    part(b, m.frust_s, 0, {x, 0.35f * X, z}, {0.09f * X, 0.7f * X, 0.09f * X});
    part(b, m.cone_s, 8, {x, 0.75f * X, z}, {0.28f * X, 0.6f * X, 0.28f * X});
    part(b, m.sph_s, 8, {x, 0.55f * X, z}, {0.25f * X, 0.2f * X, 0.25f * X});
  }
  part(b, m.cyl_s, 0, {0.0f, 1.2f, 0.0f}, {1.4f, 1.8f, 1.4f});
  const geom::MeshIndex blade = big_blade_mesh(*b.library);
  const float lean = 0.1f * geom::kPi;
  part(b, blade, 3, {0.6f, 2.0f, 0.0f}, {1.0f, 1.0f, 1.0f},
       rot_z_then_yaw(lean, geom::kHalfPi + 0.4f));
  part(b, blade, 3, {-0.6f, 2.0f, 0.0f}, {1.0f, 1.0f, 1.0f},
       rot_z_then_yaw(lean, geom::kHalfPi - 0.4f));
  part(b, m.sph_s, 6, {0.0f, 4.6f, 0.0f}, {0.4f, 0.4f, 0.4f});
}

// Kind 13 "Sternwarte": a tapering tower with dome and telescope, two domed
// side huts on bridges, four orbs circling above.
void observatory(ModelBuilder& b, const ShapeMeshes& m) {
  part(b, m.cyl_s, 0, {0.0f, 0.4f, 0.0f}, {5.5f, 0.8f, 5.5f});
  part(b, m.frust_s, 0, {0.0f, 7.5f, 0.0f}, {3.0f, 14.0f, 3.0f});
  part(b, m.cyl_s, 0, {0.0f, 14.6f, 0.0f}, {2.4f, 1.2f, 2.4f});
  part(b, m.sph_s, 8, {0.0f, 15.2f, 0.0f}, {2.3f, 2.0f, 2.3f});
  part(b, m.cyl_s, 3, {0.0f, 16.2f, 1.6f}, {0.35f, 3.2f, 0.35f}, rot_x(0.9f));
  const Vec3 window{0.45f, 1.2f, 0.1f};
  part(b, m.cube, 7, {0.0f, 4.0f, 2.5f}, window);
  part(b, m.cube, 7, {0.0f, 7.5f, 2.15f}, window);
  part(b, m.cube, 7, {0.0f, 11.0f, 1.8f}, window);
  for (const float s : {1.0f, -1.0f}) {
    part(b, m.cyl_s, 0, {5.5f * s, 2.0f, -2.5f}, {2.0f, 4.0f, 2.0f});
    part(b, m.sph_s, 8, {5.5f * s, 4.0f, -2.5f}, {2.1f, 1.6f, 2.1f});
    geom::add_part_between(b, kRoot, m.cube, 1, {3.6f * s, 3.4f, -1.5f}, {2.2f * s, 3.8f, -0.6f},
                           0.5f);
  }
  const PartPlacement orbit = add_spin_limb(b, {0.0f, 18.5f, 0.0f}, 0.5f);
  for (int k = 0; k < 4; ++k) {
    const float t = deg(90.0f * static_cast<float>(k));
    geom::add_part(b, orbit, m.sph_s, 6, {1.6f * std::cos(t), 0.0f, 1.6f * std::sin(t)},
                   {0.18f, 0.18f, 0.18f}, Quat{});
  }
  to_root(b);
}

// Kind 14 "Dornenwächter": a trunk on roots with thorn-tipped branches, an
// eye, a leaf crown, and a turning crown of thorns around a glowing bud.
void thorn_guardian(ModelBuilder& b, const ShapeMeshes& m) {
  part(b, m.frust_s, 1, {0.0f, 3.5f, 0.0f}, {1.6f, 7.0f, 1.6f});
  for (int k = 0; k < 5; ++k) {
    const float t = deg(72.0f * static_cast<float>(k));
    const float c = std::cos(t), s = std::sin(t);
    const float y = 4.0f + 0.5f * static_cast<float>(k);
    geom::add_part_between(b, kRoot, m.cone_s, 1, {1.2f * c, 1.0f, 1.2f * s},
                           {3.0f * c, -0.2f, 3.0f * s}, 0.6f);
    const Vec3 inner{0.8f * c, y, 0.8f * s}, outer{2.6f * c, y + 1.5f, 2.6f * s};
    geom::add_part_between(b, kRoot, m.cyl_s, 1, inner, outer, 0.18f);
    geom::add_part_along(b, kRoot, m.cone_s, 2, inner, outer, 0.15f, 0.7f);
  }
  part(b, m.sph_s, 6, {0.0f, 5.4f, 1.0f}, {0.45f, 0.35f, 0.3f});
  part(b, m.sph_s, 8, {0.0f, 8.0f, 0.0f}, {2.2f, 1.6f, 2.2f});
  const PartPlacement crown = add_turret_limb(b, {0.0f, 8.5f, 0.0f});
  for (int k = 0; k < 6; ++k) {
    const float t = deg(60.0f * static_cast<float>(k));
    geom::add_part(b, crown, m.cone_s, 2, {1.9f * std::cos(t), 0.6f, 1.9f * std::sin(t)},
                   {0.15f, 1.3f, 0.15f}, outward_tilt(0.7f, t));
  }
  geom::add_part(b, crown, m.cone_s, 6, {0.0f, 1.6f, 0.6f}, {0.2f, 0.8f, 0.2f}, rot_x(1.2f));
  to_root(b);
}

// Kind 15 "Mondbibliothek": a domed colonnade round a glowing orb with five
// pages circling it.
void moon_library(ModelBuilder& b, const ShapeMeshes& m) {
  part(b, m.cyl_s, 0, {0.0f, 0.4f, 0.0f}, {5.2f, 0.8f, 5.2f});
  for (int k = 0; k < 8; ++k) {
    const float t = deg(45.0f * static_cast<float>(k));
    part(b, m.cyl_s, 0, {4.2f * std::cos(t), 3.3f, 4.2f * std::sin(t)}, {0.35f, 5.0f, 0.35f});
  }
  part(b, m.cyl_s, 0, {0.0f, 6.0f, 0.0f}, {4.8f, 0.4f, 4.8f});
  part(b, m.torus_s, 3, {0.0f, 6.2f, 0.0f}, {4.8f, 0.7f, 4.8f});
  part(b, m.sph_s, 8, {0.0f, 6.2f, 0.0f}, {4.5f, 2.6f, 4.5f});
  part(b, m.cyl_s, 0, {0.0f, 1.4f, 0.0f}, {1.0f, 1.2f, 1.0f});
  part(b, m.sph_s, 6, {0.0f, 3.0f, 0.0f}, {0.6f, 0.6f, 0.6f});
  const PartPlacement pages = add_spin_limb(b, {0.0f, 3.0f, 0.0f}, 0.7f);
  for (int k = 0; k < 5; ++k) {
    const float t = deg(72.0f * static_cast<float>(k));
    geom::add_part(b, pages, m.cube, 12,
                   {1.8f * std::cos(t), 0.4f * std::sin(1.3f * static_cast<float>(k)),
                    1.8f * std::sin(t)},
                   {0.5f, 0.12f, 0.7f}, rot_z_then_yaw(0.3f, -t));
  }
  to_root(b);
}

// Kind 16 "Tomatenpresse": a hooped vat with a cone roof, a screw press over
// a tub of juice, two baskets.
void tomato_press(ModelBuilder& b, const ShapeMeshes& m) {
  for (int i = 0; i < 7; ++i)
    part(b, m.torus_s, 1, {-0.8f, 0.35f + 0.45f * static_cast<float>(i), -0.6f},
         {2.4f, 1.6f, 2.4f});
  part(b, m.cyl_s, 1, {-0.8f, 1.6f, -0.6f}, {2.3f, 3.2f, 2.3f});
  part(b, m.cone_s, 8, {-0.8f, 4.6f, -0.6f}, {3.0f, 2.8f, 3.0f});
  part(b, m.cube, 7, {-0.8f, 1.2f, 1.72f}, {1.0f, 2.0f, 0.1f});
  part(b, m.cube, 1, {3.6f, 1.4f, 2.0f}, {0.15f, 2.8f, 0.15f});
  part(b, m.cube, 1, {1.6f, 1.4f, 2.0f}, {0.15f, 2.8f, 0.15f});
  part(b, m.cube, 1, {2.6f, 2.75f, 2.0f}, {2.2f, 0.15f, 0.15f});
  part(b, m.cyl_s, 3, {2.6f, 2.0f, 2.0f}, {0.08f, 1.5f, 0.08f});
  part(b, m.cyl_s, 1, {2.6f, 1.2f, 2.0f}, {0.7f, 0.15f, 0.7f});
  part(b, m.cyl_s, 0, {2.6f, 0.4f, 2.0f}, {0.95f, 0.8f, 0.95f});
  part(b, m.cyl_s, 16, {2.6f, 0.82f, 2.0f}, {0.85f, 0.04f, 0.85f});
  add_radial_cluster(b, m, kRoot, {2.8f, 0.0f, -1.3f});
  add_radial_cluster(b, m, kRoot, {2.8f, 0.0f, 0.0f});
}

}  // namespace

void build_elfen_building(ModelBuilder& b, const ShapeMeshes& m, uint8_t kind) {
  switch (kind) {
    case 10: moon_grove(b, m); break;
    case 11: spring_well(b, m); break;
    case 12: blade_grove(b, m); break;
    case 13: observatory(b, m); break;
    case 14: thorn_guardian(b, m); break;
    case 15: moon_library(b, m); break;
    case 16: tomato_press(b, m); break;
    default: break;
  }
}

}  // namespace brunvalder::designs
