// Kind 6 "Heiler" (a figure with a staff and one token) and kind 7
// "Bestienführer" (one big wagon carrying a cage with hounds, a bone throne
// with a giant rat, or a beehive, and the handler).
#include "designs/animals.h"
#include "designs/build_kit.h"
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

// Radius and height pairs from the foot up; the final radius of 0 closes the top. rat_throne
// squeezes the turned shape to 0.25 in z, so the widest radius of 1.1 gives a slab 2.2 wide and
// 0.55 deep.
constexpr ProfilePoint kThrone[] = {
    {1.0f, 0.0f}, {0.9f, 0.4f}, {0.95f, 1.2f}, {1.1f, 1.6f}, {0.0f, 1.62f}};
// The rings in beehive follow this profile: the hive stands at y 1.4, so the ring at y 2.6 sits at
// height 1.2, where the radius is 1.35.
constexpr ProfilePoint kHive[] = {{1.3f, 0.0f},  {1.5f, 0.3f},  {1.45f, 0.9f}, {1.35f, 1.2f},
                                  {1.38f, 1.5f}, {1.2f, 2.0f},  {1.05f, 2.3f}, {1.0f, 2.5f},
                                  {0.6f, 3.0f},  {0.0f, 3.2f}};

// The healer's token, placed like the figure (origin, scale 1.05).
void healer_token(ModelBuilder& b, const ShapeMeshes& m, uint8_t style) {
  const PartPlacement p{Vec3{}, 0.0f, 1.05f};
  switch (style) {
    case 0:  // satchel at the +x hip with a glowing cross flat on its outer face
      geom::add_part(b, p, m.rbox, 12, Vec3{0.32f, 1.3f, -0.1f}, Vec3{0.22f, 0.28f, 0.18f}, Quat{});
      // The satchel's outer face lies at x 0.32 + 0.22 / 2 = 0.43, so both strips of the cross are
      // centred on it and stand out by half their 0.01 thickness.
      geom::add_part(b, p, m.rbox, 6, Vec3{0.43f, 1.3f, -0.1f}, Vec3{0.01f, 0.16f, 0.05f}, Quat{});
      geom::add_part(b, p, m.rbox, 6, Vec3{0.43f, 1.3f, -0.1f}, Vec3{0.01f, 0.05f, 0.14f}, Quat{});
      break;
    case 1:
      geom::add_part(b, p, m.sph_s, 12, Vec3{0.34f, 1.25f, 0.1f}, Vec3{0.12f, 0.11f, 0.13f}, Quat{});
      break;
    case 2: {  // halo spinning above the head
      const PartPlacement halo = geom::add_swing_limb(
          b, p, Vec3{0.0f, 3.55f, 0.0f}, Vec3{0.0f, 1.0f, 0.0f}, 0.8f, 0.0f, 0.0f, false);
      geom::add_part(b, halo, m.torus_s, 6, Vec3{}, Vec3{0.32f, 0.4f, 0.32f}, Quat{});
      // The halo's limb is the attach target until here; without the return, parts added later
      // would spin with it.
      to_root(b);
      break;
    }
    default: break;
  }
}

// Bed and four wheels, the same for every faction: 37 parts.
void wagon(ModelBuilder& b, const ShapeMeshes& m) {
  const PartPlacement p{};
  // The bed's top is at 1.2 + 0.4 / 2 = 1.4, the height at which hounds, throne, rat and hive are
  // placed.
  geom::add_part(b, p, m.rbox, 1, Vec3{0.0f, 1.2f, 0.0f}, Vec3{3.2f, 0.4f, 5.0f}, Quat{});
  for (const float z : {1.8f, -1.8f})
    for (const float x : {1.8f, -1.8f}) add_wheel(b, m, p, Vec3{x, 1.0f, z}, 1.0f, 0.25f);
}

void hound_cage(ModelBuilder& b, const ShapeMeshes& m) {
  const PartPlacement p{};
  // Centred at y 2.6, the bars run from 1.3 to 3.9, so they sink slightly into the bed (top 1.4)
  // and the roof (underside 3.875) and leave no gap.
  const Vec3 bar{0.08f, 2.6f, 0.08f};
  for (const float z : {2.2f, -2.2f})
    for (int i = 0; i < 4; ++i) {
      // Gives x = -1.4, -0.47, 0.46 and 1.39 at each end of the cage.
      const float x = -1.4f + 0.93f * static_cast<float>(i);
      geom::add_part(b, p, m.thin_s, 2, Vec3{x, 2.6f, z}, bar, Quat{});
    }
  for (const float x : {1.45f, -1.45f})
    for (const float z : {-1.5f, -0.5f, 0.5f, 1.5f})
      geom::add_part(b, p, m.thin_s, 2, Vec3{x, 2.6f, z}, bar, Quat{});
  geom::add_part(b, p, m.rbox, 8, Vec3{0.0f, 4.0f, 0.0f}, Vec3{3.4f, 0.25f, 5.0f}, Quat{});
  build_hound(b, m, PartPlacement{Vec3{-0.6f, 1.4f, 0.3f}, 0.0f, 1.4f});
  build_hound(b, m, PartPlacement{Vec3{0.6f, 1.4f, -0.5f}, 2.0f, 1.4f});
}

void rat_throne(ModelBuilder& b, const ShapeMeshes& m) {
  const PartPlacement p{};
  const MeshIndex throne = geom::named_lathe_mesh(*b.library, "f_throne", kThrone);
  geom::add_part(b, p, throne, 12, Vec3{0.0f, 1.4f, -1.2f}, Vec3{1.0f, 1.0f, 0.25f}, Quat{});
  geom::add_part(b, p, m.cone_s, 12, Vec3{1.0f, 3.4f, -1.2f}, Vec3{0.15f, 1.0f, 0.15f}, rot_z(-0.2f));
  geom::add_part(b, p, m.cone_s, 12, Vec3{-1.0f, 3.4f, -1.2f}, Vec3{0.15f, 1.0f, 0.15f}, rot_z(0.2f));
  // The rat stands in front of the throne; build_unit_figure later puts the handler between them,
  // at z -0.6.
  build_rat(b, m, PartPlacement{Vec3{0.0f, 1.4f, 0.2f}, 0.0f, 3.2f});
  geom::add_part(b, p, m.cone_s, 3, Vec3{0.0f, 3.0f, 1.0f}, Vec3{0.4f, 0.5f, 0.4f}, Quat{});
}

void beehive(ModelBuilder& b, const ShapeMeshes& m) {
  const PartPlacement p{};
  const MeshIndex hive = geom::named_lathe_mesh(*b.library, "f_hive", kHive);
  geom::add_part(b, p, hive, 1, Vec3{0.0f, 1.4f, -0.3f}, uniform(1.0f), Quat{});
  geom::add_part(b, p, m.torus_s, 8, Vec3{0.0f, 2.6f, -0.3f}, uniform(1.4f), Quat{});
  geom::add_part(b, p, m.torus_s, 8, Vec3{0.0f, 3.6f, -0.3f}, Vec3{1.08f, 1.2f, 1.08f}, Quat{});
  // The quarter turn points the cylinder's axis along z. At this height the hive's front is near z
  // 1.17, and the cylinder spans 1.05 to 1.25, so its end shows.
  geom::add_part(b, p, m.cyl_s, 2, Vec3{0.0f, 2.0f, 1.15f}, Vec3{0.25f, 0.2f, 0.25f},
                 rot_x(geom::kHalfPi));
}

}  // namespace

void build_support_unit(ModelBuilder& b, const ShapeMeshes& m, uint8_t style, uint8_t kind) {
  // Needed before the wagon's switch, whose default case would otherwise give an unknown style a
  // beehive.
  if (style > 2) return;
  if (kind == 6) {
    build_unit_figure(b, m, style, kind);
    healer_token(b, m, style);
  } else if (kind == 7) {
    wagon(b, m);
    switch (style) {
      case 0: hound_cage(b, m); break;
      case 1: rat_throne(b, m); break;
      default: beehive(b, m); break;
    }
    // The kFigures rows place the handler on the ground at z 3.4, clear of the bed's front edge at
    // 2.5, for styles 0 and 2, and on the bed for style 1.
    build_unit_figure(b, m, style, kind);
  }
}

}  // namespace brunvalder::designs
