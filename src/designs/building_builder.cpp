// Building dispatch and the helpers every building recipe shares.
#include "designs/building_builder.h"

#include <algorithm>
#include <cmath>

#include "designs/unit_families.h"
#include "geom/mesh.h"

namespace brunvalder::designs {

using geom::MeshIndex;
using geom::ModelBuilder;
using geom::PartPlacement;
using geom::Quat;
using geom::Vec2;
using geom::Vec3;

namespace {

constexpr Vec3 kUp{0.0f, 1.0f, 0.0f};

// Rounding down instead of toward zero keeps the result from going negative: −0.25 gives 0.75.
float fract(float x) { return x - std::floor(x); }

}  // namespace

std::optional<BuildingModel> building_model(uint8_t style, uint8_t kind) {
  // Styles above 2 share the rows of style 2, matching the dispatch below, where everything but 0
  // and 1 goes to the same recipe.
  const uint8_t row_style = style > 2 ? 2 : style;
  for (const BuildingModel& m : kBuildingModels)
    if (m.style == row_style && m.kind == kind) return m;
  return std::nullopt;
}

void build_building_parts(ModelBuilder& b, const ShapeMeshes& m, uint8_t style, uint8_t kind) {
  // One comparison checks both ends of the range 10 to 16. Kind 9 gives −1, which the cast wraps
  // to 255, so it is turned away as well.
  if (static_cast<uint8_t>(kind - 10) > 6) return;
  if (style == 0)
    build_menschen_building(b, m, kind);
  else if (style == 1)
    build_orks_building(b, m, kind);
  else
    build_elfen_building(b, m, kind);
  // Whatever limb a recipe was last working on, the caller gets the builder back at the root.
  to_root(b);
}

void add_post_stack(ModelBuilder& b, MeshIndex body, MeshIndex hoop, const PartPlacement& p,
                    Vec3 point, bool lid) {
  geom::add_part(b, p, body, 1, point + Vec3{0.0f, 0.55f, 0.0f}, Vec3{0.45f, 1.1f, 0.45f}, Quat{});
  geom::add_part(b, p, hoop, 2, point + Vec3{0.0f, 0.25f, 0.0f}, Vec3{0.47f, 0.5f, 0.47f}, Quat{});
  geom::add_part(b, p, hoop, 2, point + Vec3{0.0f, 0.85f, 0.0f}, Vec3{0.47f, 0.5f, 0.47f}, Quat{});
  // The cap is the body mesh pressed flat to 0.04; `lid` changes only its slot, not its shape.
  geom::add_part(b, p, body, lid ? 16 : 1, point + Vec3{0.0f, 1.06f, 0.0f},
                 Vec3{0.4f, 0.04f, 0.4f}, Quat{});
}

void add_radial_cluster(ModelBuilder& b, const ShapeMeshes& m, const PartPlacement& p, Vec3 point) {
  geom::add_part(b, p, m.frust_s, 1, point + Vec3{0.0f, 0.3f, 0.0f}, Vec3{0.45f, 0.6f, 0.45f},
                 rot_x(geom::kPi));  // wide end up
  geom::add_part(b, p, m.torus_s, 1, point + Vec3{0.0f, 0.6f, 0.0f}, Vec3{0.55f, 0.6f, 0.55f},
                 Quat{});
  for (int k = 0; k < 5; ++k) {
    const float a = 1.26f * static_cast<float>(k);  // not 2π/5: the fruits bunch up
    geom::add_part(b, p, m.sph_s, 11,
                   point + Vec3{0.22f * std::cos(a), 0.66f, 0.22f * std::sin(a)},
                   Vec3{0.1f, 0.09f, 0.2f}, rot_y(a));
  }
}

void add_pitched_roof(ModelBuilder& b, MeshIndex mesh, const PartPlacement& p, Vec2 centre,
                      float base, float width, float depth, float height, uint8_t gable_slot) {
  const float cx = centre.x, cz = centre.y;
  // The width must be above zero, since it divides here. For width 4 and height 3 the pitch is
  // atan(1.5) ≈ 0.98, and each slab is 2.4 / cos(pitch) ≈ 4.33 long.
  const float pitch = std::atan(height / (width / 2.0f));
  const Vec3 slab{(width / 2.0f + 0.4f) / std::cos(pitch), 0.22f, depth + 0.6f};
  // The slab is centred on the middle of its slope, so the extra 0.4 of horizontal reach is
  // shared: 0.2 past the eave and 0.2 past the ridge, where the two slabs cross under the ridge
  // beam.
  geom::add_part(b, p, mesh, 8, Vec3{cx + width / 4.0f, base + height / 2.0f, cz}, slab,
                 rot_z(-pitch));
  geom::add_part(b, p, mesh, 8, Vec3{cx - width / 4.0f, base + height / 2.0f, cz}, slab,
                 rot_z(pitch));
  // Each gable is its own unnamed plate: roofs differ in shape.
  const geom::OutlinePoint gable[] = {{-width / 2.0f, 0.0f}, {width / 2.0f, 0.0f}, {0.0f, height}};
  const Quat upright = rot_x(deg(-90.0f));  // outline z becomes height
  for (const float side : {1.0f, -1.0f}) {
    // Each call appends two plates to the library, one per end, so roofs add meshes that later
    // roofs do not reuse.
    const MeshIndex plate = b.library->append(geom::prism_mesh(gable, 0.2f));
    geom::add_part(b, p, plate, gable_slot, Vec3{cx, base, cz + side * (depth / 2.0f)},
                   Vec3{1.0f, 1.0f, 1.0f}, upright);
  }
  geom::add_part(b, p, mesh, 1, Vec3{cx, base + height + 0.05f, cz},
                 Vec3{0.3f, 0.3f, depth + 0.7f}, Quat{});
}

void add_post_row(ModelBuilder& b, MeshIndex mesh, const PartPlacement& p, Vec2 centre, float base,
                  float width, float depth, float size) {
  const float cx = centre.x, cz = centre.y;
  // Dividing by twice the size leaves gaps about as wide as the blocks: width 6 and size 0.5 give
  // 6 steps and 7 blocks a side. The size must be above zero. The minimum of 2 keeps a middle
  // block on a short side.
  const int n = std::max(2, static_cast<int>(std::floor(width / (2.0f * size))));
  const int m = std::max(2, static_cast<int>(std::floor(depth / (2.0f * size))));
  const float y = base + size / 2.0f;
  const Vec3 block{size, size, size};
  for (int j = 0; j <= n; ++j) {
    const float x = cx - width / 2.0f + static_cast<float>(j) * width / static_cast<float>(n);
    geom::add_part(b, p, mesh, 0, Vec3{x, y, cz + depth / 2.0f}, block, Quat{});
    geom::add_part(b, p, mesh, 0, Vec3{x, y, cz - depth / 2.0f}, block, Quat{});
  }
  // The first and last positions are left out because the loop above has already set the four
  // corners.
  for (int k = 1; k <= m - 1; ++k) {
    const float z = cz - depth / 2.0f + static_cast<float>(k) * depth / static_cast<float>(m);
    geom::add_part(b, p, mesh, 0, Vec3{cx + width / 2.0f, y, z}, block, Quat{});
    geom::add_part(b, p, mesh, 0, Vec3{cx - width / 2.0f, y, z}, block, Quat{});
  }
}

namespace {

float stake_angle(uint32_t i, uint32_t count) {
  // Stake 0 stands at +z and the angle grows toward −x. The count must not be zero; the ring's
  // loop never gets here in that case.
  return static_cast<float>(i) / static_cast<float>(count) * geom::kTau + geom::kHalfPi;
}

}  // namespace

bool palisade_gap(uint32_t i, uint32_t count, float opening) {
  // Taking off the quarter turn centres the gap on stake 0. If rounding leaves that stake just
  // below zero, the wrap puts it near a full turn and the second test still catches it. With 24
  // stakes and an opening of 0.6, stakes 23, 0 and 1 are dropped.
  float e = std::fmod(stake_angle(i, count) - geom::kHalfPi, geom::kTau);
  if (e < 0.0f) e += geom::kTau;
  return e < opening / 2.0f || e > geom::kTau - opening / 2.0f;
}

float palisade_stake_height(uint32_t i, float radius, float height) {
  // A sine hash stands in for random numbers: the same index and radius give the same height on
  // every call, with no state kept. Heights range from 0.85 to 1.15 times the nominal one.
  const float u =
      fract(std::sin(static_cast<float>(i) * 127.1f + 311.7f * radius + 74.7f) * 43758.547f);
  return (0.85f + 0.3f * u) * height;
}

void add_palisade_ring(ModelBuilder& b, MeshIndex stake, MeshIndex tip, const PartPlacement& p,
                       float radius, float height, uint32_t count, float opening) {
  for (uint32_t i = 0; i < count; ++i) {
    if (palisade_gap(i, count, opening)) continue;
    const float a = stake_angle(i, count);
    const float s = palisade_stake_height(i, radius, height);
    const float x = radius * std::cos(a), z = radius * std::sin(a);
    geom::add_part(b, p, stake, 1, Vec3{x, s / 2.0f, z}, Vec3{0.38f, s, 0.38f}, Quat{});
    // The tip is 0.8 tall and centred 0.4 above the stake's top, so it starts exactly where the
    // stake ends, whatever that stake's height.
    geom::add_part(b, p, tip, 1, Vec3{x, s + 0.4f, z}, Vec3{0.38f, 0.8f, 0.38f}, Quat{});
  }
}

void add_flag(ModelBuilder& b, const ShapeMeshes& m, Vec3 pole, float width, float height,
              Vec3 hinge, float rate, float cloth_height, float cloth_length) {
  const PartPlacement root;
  geom::add_part(b, root, m.cyl_s, 1, pole, Vec3{width, height, width}, Quat{});
  const PartPlacement limb = geom::add_swing_limb(b, root, hinge, kUp, rate, 0.25f, 0.0f, false);
  // The offset by half the cloth's size puts its top corner at the hinge, so the cloth swings
  // about its edge and trails toward −z. The pole stays on the root and keeps still.
  geom::add_part(b, limb, m.cube, 5, Vec3{0.0f, -cloth_height / 2.0f, -cloth_length / 2.0f},
                 Vec3{0.06f, cloth_height, cloth_length}, Quat{});
  to_root(b);
}

PartPlacement add_spin_limb(ModelBuilder& b, Vec3 at, float rate) {
  // The new limb is still the attach target on return, so the caller adds its parts and then calls
  // `to_root`. The turret limb below works the same way.
  return geom::add_swing_limb(b, PartPlacement{}, at, kUp, rate, 0.0f, 0.0f, false);
}

PartPlacement add_turret_limb(ModelBuilder& b, Vec3 at) {
  return geom::add_swing_limb(b, PartPlacement{}, at, kUp, 0.6f, 0.6f, 0.0f, true);
}

MeshIndex moon_mesh(geom::MeshLibrary& library) {
  // The arc spans 4.08407 radians, or 234°, well over a half circle; the big blade below spans
  // 162°.
  return geom::mesh_by_name(library, "f_moon",
                            [] { return geom::arc_blade_mesh(1.8f, 0.35f, 0.2f, 4.08407f, 18); });
}

MeshIndex big_blade_mesh(geom::MeshLibrary& library) {
  return geom::mesh_by_name(library, "f_bigblade", [] {
    return geom::arc_blade_mesh(2.5f, 0.45f, 0.18f, 2.8274333f, 18);
  });
}

}  // namespace brunvalder::designs
