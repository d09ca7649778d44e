// Kind 8 "Luftkoloss": the airship with its spinning propeller, the dragon
// and the fire bird with flapping wings. Built at the model root with scale
// 1; long along z, centred near y = 0.
#include <cmath>

#include "designs/build_kit.h"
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

constexpr ProfilePoint kBalloon[] = {{0.0f, -6.0f}, {0.9f, -5.6f},  {1.7f, -4.4f}, {2.25f, -2.6f},
                                     {2.45f, -0.6f}, {2.4f, 1.2f},  {2.1f, 3.0f},  {1.5f, 4.6f},
                                     {0.8f, 5.6f},   {0.0f, 6.0f}};
constexpr OutlinePoint kFin[] = {{0.0f, 0.0f}, {0.0f, 1.6f}, {1.8f, 0.9f}, {1.9f, -0.2f}};
constexpr ProfilePoint kGondola[] = {{0.0f, -2.3f}, {0.45f, -2.1f}, {0.8f, -1.4f}, {0.85f, 0.0f},
                                     {0.8f, 1.6f},  {0.45f, 2.2f},  {0.0f, 2.4f}};
constexpr OutlinePoint kPropBlade[] = {{0.0f, -0.08f}, {0.5f, -0.14f}, {1.1f, -0.08f},
                                       {1.15f, 0.05f}, {0.5f, 0.12f},  {0.0f, 0.08f}};
constexpr OutlinePoint kFeather[] = {{0.0f, 0.0f},   {0.22f, -0.8f},  {0.18f, -2.4f},
                                     {0.0f, -3.2f},  {-0.18f, -2.4f}, {-0.22f, -0.8f}};

constexpr OutlinePoint kDragonWing[] = {{0.0f, 1.0f},  {2.5f, 1.6f},  {5.5f, 0.8f},
                                        {7.5f, -0.6f}, {5.0f, -1.4f}, {3.2f, -0.6f},
                                        {1.6f, -1.6f}, {0.0f, -1.0f}};
constexpr OutlinePoint kBirdOuterWing[] = {{0.0f, 1.4f},  {3.0f, 1.8f},  {6.0f, 1.0f},
                                           {8.0f, -0.4f}, {6.5f, -1.0f}, {5.0f, -0.4f},
                                           {3.5f, -1.2f}, {2.0f, -0.5f}, {0.0f, -1.0f}};
constexpr OutlinePoint kBirdInnerWing[] = {{0.0f, 1.0f}, {2.5f, 1.4f},  {5.0f, 0.8f},
                                           {6.0f, -0.2f}, {3.5f, -0.6f}, {0.0f, -0.6f}};

// The envelope's radius factor at z along its 12-long axis.
float rib_factor(float z) {
  // This traces half an ellipse, 1 at the middle and 0 at the ends: ribs at ±1.2 get about 0.98,
  // ribs at ±3.5 about 0.81. A z beyond ±6 would take the root of a negative number and give NaN.
  const float t = z / 6.0f;
  return std::sqrt(1.0f - t * t);
}

void airship(ModelBuilder& b, const ShapeMeshes& m) {
  const PartPlacement p{};
  const Quat lie = rot_x(geom::kHalfPi);  // lathe axis along +z
  geom::MeshLibrary& lib = *b.library;
  // The scale acts on the mesh's own axes before the turn, so after `lie` 1.06 widens x, 1.0 keeps
  // the length along z and 0.94 flattens the height.
  geom::add_part(b, p, geom::named_lathe_mesh(lib, "f_balloon", kBalloon), 8,
                 Vec3{0.0f, 2.2f, 0.0f}, Vec3{1.06f, 1.0f, 0.94f}, lie);
  for (const float z : {-3.5f, -1.2f, 1.2f, 3.5f}) {
    const float q = rib_factor(z);
    // The ribs follow the ellipse, not the balloon's profile. Their 2.62 and 2.32 sit just above
    // the envelope's largest half sizes, 2.45 × 1.06 ≈ 2.60 and 2.45 × 0.94 ≈ 2.30, so a change to
    // the balloon's scale needs a matching change here.
    geom::add_part(b, p, m.torus_s, 4, Vec3{0.0f, 2.2f, z}, Vec3{2.62f * q, 0.8f, 2.32f * q}, lie);
  }
  // Fins mirrored backward by the negative z scale; the −x fin mirrored in x too.
  const MeshIndex fin = geom::named_prism_mesh(lib, "f_fin", kFin, 0.08f);
  // The outline lies flat in x and z, so the small turns about z tilt the side fins. Because the
  // −x fin is mirrored first, its opposite angle lifts its outer edge just as on the +x side; the
  // third fin takes a quarter turn to stand upright.
  geom::add_part(b, p, fin, 5, Vec3{0.6f, 2.2f, -5.0f}, Vec3{1.0f, 1.0f, -1.0f}, rot_z(0.2f));
  geom::add_part(b, p, fin, 5, Vec3{-0.6f, 2.2f, -5.0f}, Vec3{-1.0f, 1.0f, -1.0f}, rot_z(-0.2f));
  geom::add_part(b, p, fin, 5, Vec3{0.0f, 2.8f, -5.0f}, Vec3{1.0f, 1.0f, -1.0f},
                 rot_z(geom::kHalfPi));

  geom::add_part(b, p, geom::named_lathe_mesh(lib, "f_gondola", kGondola), 1,
                 Vec3{0.0f, -1.6f, 0.0f}, Vec3{1.0f, 1.0f, 0.55f}, lie);
  geom::add_part(b, p, m.rbox, 1, Vec3{0.0f, -1.18f, 0.0f}, Vec3{1.5f, 0.12f, 3.8f}, Quat{});
  for (const float s : {1.0f, -1.0f})
    geom::add_part(b, p, m.rbox, 3, Vec3{0.76f * s, -1.35f, 0.0f}, Vec3{0.06f, 0.18f, 3.4f}, Quat{});
  for (const float z : {-1.2f, 0.0f, 1.2f})
    for (const float s : {1.0f, -1.0f})
      geom::add_part(b, p, m.ball_s, 7, Vec3{0.8f * s, -1.55f, z}, Vec3{0.03f, 0.14f, 0.14f},
                     Quat{});
  geom::add_part(b, p, m.cyl_s, 2, Vec3{0.0f, -1.5f, -2.4f}, Vec3{0.12f, 0.6f, 0.12f}, lie);

  // A swing of 0 makes the limb spin without end instead of rocking. From here on parts attach to
  // this limb, and their positions count from its pivot, which is why the blades and the hub sit
  // at the zero vector.
  const PartPlacement prop = geom::add_swing_limb(b, p, Vec3{0.0f, -1.5f, -2.75f},
                                                  Vec3{0.0f, 0.0f, 1.0f}, 9.0f, 0.0f, 0.0f, false);
  const MeshIndex blade = geom::named_prism_mesh(lib, "f_prop", kPropBlade, 0.05f);
  const float third = geom::kTau / 3.0f;
  // The right-hand turn applies first: it spreads the blades by 120° in the plane they lie in,
  // then `lie` stands that plane across z, the spin axis. With the factors swapped the blades
  // would leave the propeller disc.
  for (const Quat r : {lie, lie * rot_y(third), lie * rot_y(-third)})
    geom::add_part(b, prop, blade, 1, Vec3{}, uniform(1.0f), r);
  geom::add_part(b, prop, m.sph_s, 2, Vec3{}, Vec3{0.16f, 0.16f, 0.2f}, Quat{});
  // Without this the last sphere would hang on the propeller and spin with it.
  to_root(b);
  geom::add_part(b, p, m.sph_s, 6, Vec3{0.0f, -1.0f, 0.0f}, uniform(0.25f), Quat{});
}

void dragon(ModelBuilder& b, const ShapeMeshes& m) {
  const PartPlacement p{};
  struct Segment {
    float z, w, l;
  };
  constexpr Segment kBody[5] = {
      {0.0f, 1.4f, 2.0f}, {-1.8f, 1.2f, 1.4f}, {-3.4f, 0.9f, 1.1f}, {-4.7f, 0.6f, 0.8f},
      {-5.8f, 0.4f, 0.6f}};
  for (const Segment& s : kBody) {
    geom::add_part(b, p, m.sph_s, 2, Vec3{0.0f, 0.0f, s.z}, Vec3{s.w, 0.85f * s.w, s.l}, Quat{});
    // The second ellipsoid is narrower but reaches 0.9 w down against the body's 0.85 w, so only a
    // strip of slot 4 shows underneath. For w = 1.4 that is −1.26 against −1.19.
    geom::add_part(b, p, m.sph_s, 4, Vec3{0.0f, -0.3f * s.w, s.z},
                   Vec3{0.8f * s.w, 0.6f * s.w, 0.9f * s.l}, Quat{});
    geom::add_part(b, p, m.cone_s, 12, Vec3{0.0f, 0.85f * s.w, s.z}, Vec3{0.15f, 0.5f, 0.25f},
                   rot_x(-0.3f));
  }
  geom::add_part(b, p, m.cone_s, 2, Vec3{0.0f, 0.0f, -7.0f}, Vec3{0.3f, 1.4f, 0.15f},
                 rot_x(-geom::kHalfPi));
  // Both neck struts share the point at z 2.6 and the radius 0.5, so their joint balls coincide
  // and the bend shows no gap. Move both ends together.
  add_jointed_strut(b, m, p, 2, Vec3{0.0f, 0.3f, 1.5f}, Vec3{0.0f, 1.0f, 2.6f}, 0.62f, 0.5f);
  add_jointed_strut(b, m, p, 2, Vec3{0.0f, 1.0f, 2.6f}, Vec3{0.0f, 1.65f, 3.45f}, 0.5f, 0.42f);
  geom::add_part(b, p, m.sph_s, 2, Vec3{0.0f, 1.8f, 3.9f}, Vec3{0.6f, 0.52f, 0.9f}, rot_x(0.2f));
  geom::add_part(b, p, m.sph_s, 2, Vec3{0.0f, 1.5f, 4.4f}, Vec3{0.42f, 0.22f, 0.65f}, rot_x(0.35f));

  for (const float s : {1.0f, -1.0f}) {
    geom::add_limb_strut(b, p, 12, Vec3{0.3f * s, 2.15f, 3.5f}, Vec3{0.5f * s, 2.6f, 2.6f}, 0.12f,
                         0.01f);
    geom::add_part(b, p, m.ball_s, 6, Vec3{0.33f * s, 1.95f, 4.4f}, Vec3{0.08f, 0.08f, 0.06f},
                   Quat{});
    geom::add_part(b, p, m.cone_s, 12, Vec3{0.15f * s, 1.3f, 4.85f}, Vec3{0.04f, 0.16f, 0.04f},
                   rot_x(-geom::kPi));
    const Vec3 front_knee{1.15f * s, -1.4f, 1.1f};
    add_jointed_strut(b, m, p, 2, Vec3{0.9f * s, -0.6f, 0.6f}, front_knee, 0.32f, 0.2f);
    add_jointed_strut(b, m, p, 2, front_knee, Vec3{1.2f * s, -2.0f, 0.8f}, 0.2f, 0.15f);
    const Vec3 hind_knee{1.05f * s, -1.3f, -1.2f};
    add_jointed_strut(b, m, p, 2, Vec3{0.8f * s, -0.5f, -1.6f}, hind_knee, 0.3f, 0.2f);
    add_jointed_strut(b, m, p, 2, hind_knee, Vec3{1.1f * s, -1.9f, -1.5f}, 0.2f, 0.14f);
    for (const float j : {-1.0f, 0.0f, 1.0f})
      geom::add_part(b, p, m.cone_s, 12, Vec3{1.2f * s + 0.15f * j, -2.05f, 0.95f},
                     Vec3{0.04f, 0.22f, 0.04f}, rot_x(geom::kHalfPi + 0.4f));
  }
  geom::add_part(b, p, m.ball_s, 6, Vec3{0.0f, 1.32f, 4.95f}, Vec3{0.2f, 0.12f, 0.15f}, Quat{});

  // The hinge (0.8, 0.9, 0.2), the swing 0.5 and the rate 1.1 are repeated in the bone limbs below
  // and must stay equal, or the bones drift out of the membrane. The two calls take swing and rate
  // in opposite order.
  geom::add_wing_pair(b, kDragonWing, 0.1f, 5, 0.8f, 0.9f, 0.2f, 0.5f, 1.1f);
  // Bones on limbs of their own that flap exactly like that side's membrane.
  for (const float s : {1.0f, -1.0f}) {
    // The previous pass leaves the attach target on its bone limb, so each new limb first needs
    // the root back.
    to_root(b);
    // Both sides turn about the same +z axis, where a positive angle lifts the +x wing but lowers
    // the −x wing. Half a cycle of phase flips the sign on the −x side, so both wings rise
    // together.
    const PartPlacement bone = geom::add_swing_limb(b, p, Vec3{0.8f * s, 0.9f, 0.2f},
                                                    Vec3{0.0f, 0.0f, 1.0f}, 1.1f, 0.5f,
                                                    s > 0.0f ? 0.0f : geom::kPi, false);
    // The wrist and the three bone tips reuse corners of `kDragonWing`, with outline x mirrored by
    // s and the second coordinate as z: (2.5, 1.6), (7.5, −0.6), (5.0, −1.4) and (3.2, −0.6).
    // Reshaping the membrane means moving these too.
    const Vec3 wrist{2.5f * s, 0.05f, 1.6f};
    add_jointed_strut(b, m, bone, 2, Vec3{0.0f, 0.0f, 0.8f}, wrist, 0.14f, 0.11f);
    add_jointed_strut(b, m, bone, 2, wrist, Vec3{7.5f * s, 0.05f, -0.6f}, 0.11f, 0.05f);
    geom::add_limb_strut(b, bone, 2, wrist, Vec3{5.0f * s, 0.05f, -1.4f}, 0.06f, 0.03f);
    geom::add_limb_strut(b, bone, 2, wrist, Vec3{3.2f * s, 0.05f, -0.6f}, 0.05f, 0.03f);
  }
  to_root(b);
}

void fire_bird(ModelBuilder& b, const ShapeMeshes& m) {
  const PartPlacement p{};
  geom::add_part(b, p, m.sph_s, 1, Vec3{}, Vec3{1.2f, 1.1f, 2.4f}, Quat{});
  geom::add_part(b, p, m.sph_s, 6, Vec3{0.0f, -0.3f, 0.6f}, Vec3{0.9f, 0.7f, 1.4f}, Quat{});
  add_jointed_strut(b, m, p, 1, Vec3{0.0f, 0.4f, 1.7f}, Vec3{0.0f, 1.5f, 3.0f}, 0.62f, 0.48f);
  geom::add_part(b, p, m.sph_s, 1, Vec3{0.0f, 1.7f, 3.3f}, Vec3{0.6f, 0.6f, 0.7f}, Quat{});
  geom::add_part(b, p, m.cone_s, 3, Vec3{0.0f, 1.55f, 4.15f}, Vec3{0.22f, 0.8f, 0.18f},
                 rot_x(geom::kHalfPi + 0.3f));
  for (const float s : {1.0f, -1.0f})
    geom::add_part(b, p, m.ball_s, 6, Vec3{0.38f * s, 1.85f, 3.6f}, Vec3{0.09f, 0.09f, 0.07f},
                   Quat{});
  // Each step moves 0.3 back and leans 0.25 further, from −0.6 to −1.1, which fans the crest
  // backward.
  for (int j = 0; j < 3; ++j) {
    const float fj = static_cast<float>(j);
    geom::add_part(b, p, m.cone_s, 6, Vec3{0.0f, 2.3f, 3.0f - 0.3f * fj}, Vec3{0.1f, 0.8f, 0.1f},
                   rot_x(-0.6f - 0.25f * fj));
  }
  const MeshIndex feather = geom::named_prism_mesh(*b.library, "f_feather", kFeather, 0.06f);
  // The feather outline already runs toward −z, so the middle one, j = 0, trails straight back
  // without a turn.
  for (int j = -2; j <= 2; ++j) {
    const float fj = static_cast<float>(j);
    geom::add_part(b, p, feather, 6, Vec3{0.3f * fj, -0.1f, -2.0f}, uniform(1.0f),
                   rot_y(0.25f * fj));
  }
  // Both pairs share the swing 0.55 and the rate 1.3, which keeps the layers together through the
  // beat. The shorter inner pair is hinged 0.1 higher and 0.1 further forward, so it lies over the
  // outer one.
  geom::add_wing_pair(b, kBirdOuterWing, 0.12f, 6, 0.9f, 0.6f, 0.3f, 0.55f, 1.3f);
  geom::add_wing_pair(b, kBirdInnerWing, 0.16f, 5, 0.9f, 0.7f, 0.4f, 0.55f, 1.3f);
}

}  // namespace

void build_air_colossus_unit(ModelBuilder& b, const ShapeMeshes& m, uint8_t style, uint8_t kind) {
  // Another kind, or a style above 2, leaves the builder untouched.
  if (kind != 8) return;
  switch (style) {
    case 0: airship(b, m); break;
    case 1: dragon(b, m); break;
    case 2: fire_bird(b, m); break;
    default: break;
  }
}

}  // namespace brunvalder::designs
