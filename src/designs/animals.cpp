// The quadruped torso and legs, and the hound, rat and pig.
#include "designs/animals.h"

#include <algorithm>

#include "designs/build_kit.h"

namespace brunvalder::designs {

using geom::ModelBuilder;
using geom::PartPlacement;
using geom::Quat;
using geom::Vec3;

void add_quadruped(ModelBuilder& b, const ShapeMeshes& m, const PartPlacement& p,
                   const QuadrupedShape& q) {
  // Every torso size scales with these four lengths. The end ellipsoids are centred at ±0.58 L
  // with half length 0.48 L, so they overlap the middle one and the torso reaches ±1.06 L, about
  // 0.66 for the hound.
  const float H = q.H, W = q.W, T = q.T, L = q.L;
  const uint8_t B = q.body_slot;
  geom::add_part(b, p, m.sph_s, B, Vec3{0.0f, H, 0.0f}, Vec3{W, T, L}, Quat{});
  geom::add_part(b, p, m.sph_s, B, Vec3{0.0f, H + 0.08f * T, 0.58f * L},
                 Vec3{W, 1.02f * T, 0.48f * L}, Quat{});
  geom::add_part(b, p, m.sph_s, B, Vec3{0.0f, H + 0.05f * T, -0.58f * L},
                 Vec3{1.05f * W, T, 0.48f * L}, Quat{});

  // The floor keeps very slim animals on legs of a visible size.
  const float R = std::max(0.3f * W, 0.05f);
  struct Leg {
    float side, end;
  };
  // The index i picks both the corner here and the walk kind in `kQuadrupedWalkKinds`, so the two
  // orders must match or the wrong legs swing together.
  constexpr Leg kLegs[4] = {{1.0f, 1.0f}, {-1.0f, 1.0f}, {1.0f, -1.0f}, {-1.0f, -1.0f}};
  for (int i = 0; i < 4; ++i) {
    const float s = kLegs[i].side, e = kLegs[i].end;
    const Vec3 hip{0.6f * W * s, H - 0.25f * T, 0.62f * L * e};
    // Front knees sit slightly ahead of the hip and back knees further behind it. For the hound,
    // hips at z ±0.384 give knees at 0.409 and −0.446.
    const float knee_z = e > 0.0f ? hip.z + 0.04f * L : hip.z - 0.1f * L;
    // H − T is the height of the belly, so T must stay below H to keep the knee above the ground;
    // the hound's knee is at 0.45 × 0.43 ≈ 0.19.
    const Vec3 knee{hip.x, 0.45f * (H - T), knee_z};
    const Vec3 foot{hip.x, 0.6f * R, hip.z + 0.02f};  // the 0.02 does not grow with the animal

    // The answer is the same for all four legs: a leg that made its own limb returns to the root
    // at the end of the pass, and otherwise the target never changes. Leg coordinates stay in the
    // animal's frame either way, not relative to the hip.
    const bool limb = at_root(b);
    const PartPlacement lp = limb ? geom::add_pivot_limb(b, p, hip, kQuadrupedWalkKinds[i]) : p;
    add_jointed_strut(b, m, lp, B, hip, knee, 1.25f * R, 0.62f * R);
    add_jointed_strut(b, m, lp, B, knee, foot, 0.6f * R, 0.5f * R);
    if (q.feet == Feet::kPaws)
      geom::add_part(b, lp, m.sph_s, B, Vec3{hip.x, 0.35f * R, foot.z + 0.4f * R},
                     Vec3{0.7f * R, 0.4f * R, R}, Quat{});
    else
      geom::add_part(b, lp, m.frust_s, q.hoof_slot, Vec3{hip.x, 0.35f * R, foot.z + 0.02f},
                     Vec3{0.62f * R, 0.7f * R, 0.7f * R}, Quat{});
    if (limb) to_root(b);
  }
}

void add_canine_head(ModelBuilder& b, const ShapeMeshes& m, const PartPlacement& p,
                     const QuadrupedShape& q) {
  const float H = q.H, W = q.W, T = q.T, L = q.L;
  const uint8_t B = q.body_slot;
  const float head_y = H + 0.65f * T, head_z = 1.12f * L;
  // The neck stops 0.2 W short of the head's centre, inside the head ellipsoid, so the joint is
  // hidden.
  add_jointed_strut(b, m, p, B, Vec3{0.0f, H + 0.2f * T, 0.75f * L},
                    Vec3{0.0f, head_y, head_z - 0.2f * W}, 0.7f * W, 0.55f * W);
  geom::add_part(b, p, m.sph_s, B, Vec3{0.0f, head_y, head_z}, Vec3{0.72f * W, 0.7f * T, 0.78f * W},
                 Quat{});
  geom::add_part(b, p, m.cone_s, B, Vec3{0.0f, head_y - 0.05f, head_z + 0.75f * W},
                 Vec3{0.36f * W, 0.95f * W, 0.3f * W}, rot_x(geom::kHalfPi));
  geom::add_part(b, p, m.ball_s, 2, Vec3{0.0f, head_y - 0.02f, head_z + 1.2f * W},
                 Vec3{0.035f, 0.03f, 0.03f}, Quat{});
  // Ear size is fixed while ear position follows the torso, so a larger animal gets relatively
  // smaller ears. The turn has the opposite sign to s, which tips each ear outward.
  for (const float s : {1.0f, -1.0f})
    geom::add_part(b, p, m.cone_s, B, Vec3{0.4f * W * s, H + 1.27f * T, head_z - 0.05f},
                   Vec3{0.07f, 0.2f, 0.045f}, rot_z(-0.2f * s));
}

void add_canine_tail(ModelBuilder& b, const ShapeMeshes& m, const PartPlacement& p,
                     const QuadrupedShape& q) {
  const float H = q.H, W = q.W, L = q.L;
  // The height offsets are absolute and only z follows L. Both tail struts meet at this point with
  // radius 0.17 W.
  const Vec3 bend{0.0f, H + 0.3f, -1.3f * L};
  add_jointed_strut(b, m, p, q.body_slot, Vec3{0.0f, H + 0.1f, -0.92f * L}, bend, 0.2f * W,
                    0.17f * W);
  add_jointed_strut(b, m, p, q.body_slot, bend, Vec3{0.0f, H + 0.15f, -1.7f * L}, 0.17f * W,
                    0.08f * W);
}

void add_pig_head(ModelBuilder& b, const ShapeMeshes& m, const PartPlacement& p, uint8_t B,
                  uint8_t S) {
  const auto part = [&](geom::MeshIndex mesh, uint8_t slot, Vec3 at, Vec3 size, Quat rot = Quat{}) {
    geom::add_part(b, p, mesh, slot, at, size, rot);
  };
  part(m.sph_s, B, Vec3{0.0f, 1.05f, 0.969f}, Vec3{0.36f, 0.34f, 0.42f});
  part(m.cyl_s, 11, Vec3{0.0f, 0.98f, 1.3585f}, Vec3{0.13f, 0.1f, 0.13f}, rot_x(geom::kHalfPi));
  for (const float s : {1.0f, -1.0f}) {
    // The turn about z splays the cone outward first, then the turn about x tips it forward.
    part(m.cone_s, 12, Vec3{0.2f * s, 1.05f, 1.311f}, Vec3{0.05f, 0.3f, 0.05f},
         rot_x(0.5f) * rot_z(-0.3f * s));
    part(m.cone_s, B, Vec3{0.22f * s, 1.4f, 0.931f}, Vec3{0.08f, 0.2f, 0.05f}, rot_z(-0.3f * s));
    part(m.ball_s, 6, Vec3{0.15f * s, 1.18f, 1.235f}, Vec3{0.035f, 0.03f, 0.02f});
  }
  // The six bristles run from z 0.7125 back to −0.6175 in steps of 0.266, with their feet sunk in
  // the back.
  for (int k = 0; k < 6; ++k)
    part(m.cone_s, S, Vec3{0.0f, 1.5836f, 0.7125f - 0.266f * static_cast<float>(k)},
         Vec3{0.07f, 0.24f, 0.07f}, rot_x(-0.35f));
  add_jointed_strut(b, m, p, B, Vec3{0.0f, 1.2f, -0.931f}, Vec3{0.0f, 0.9f, -1.045f}, 0.05f,
                    0.025f);
}

void build_hound(ModelBuilder& b, const ShapeMeshes& m, const PartPlacement& p) {
  // The torso gives 3 + 4 × 7 = 31 parts, the head 8 and the tail 6. `add_quadruped` leaves the
  // attach target as it found it, so head and tail join the same target as the torso.
  add_quadruped(b, m, p, kHoundShape);
  add_canine_head(b, m, p, kHoundShape);
  add_canine_tail(b, m, p, kHoundShape);
}

void build_rat(ModelBuilder& b, const ShapeMeshes& m, const PartPlacement& p) {
  add_quadruped(b, m, p, kRatShape);
  const auto part = [&](geom::MeshIndex mesh, uint8_t slot, Vec3 at, Vec3 size, Quat rot = Quat{}) {
    geom::add_part(b, p, mesh, slot, at, size, rot);
  };
  // These positions are plain numbers fitted to `kRatShape`, for example 0.4704 = 1.12 × 0.42, and
  // do not follow a change to that shape.
  part(m.cone_s, 2, Vec3{0.0f, 0.27f, 0.4704f}, Vec3{0.14f, 0.32f, 0.12f}, rot_x(geom::kHalfPi));
  for (const float s : {1.0f, -1.0f}) {
    part(m.sph_s, 11, Vec3{0.1f * s, 0.41f, 0.357f}, Vec3{0.06f, 0.07f, 0.02f});
    part(m.ball_s, 6, Vec3{0.06f * s, 0.33f, 0.441f}, uniform(0.02f));
  }
  const Vec3 bend{0.0f, 0.08f, -0.756f};
  add_jointed_strut(b, m, p, 11, Vec3{0.0f, 0.25f, -0.378f}, bend, 0.03f, 0.022f);
  add_jointed_strut(b, m, p, 11, bend, Vec3{0.15f, 0.05f, -1.092f}, 0.022f, 0.01f);
}

void build_pig(ModelBuilder& b, const ShapeMeshes& m, const PartPlacement& p, uint8_t body_slot,
               uint8_t second_slot) {
  // `add_pig_head` takes no shape, so these four sizes cannot change without refitting its
  // numbers.
  add_quadruped(b, m, p, QuadrupedShape{1.1f, 0.55f, 0.52f, 0.95f, body_slot, Feet::kHooves,
                                        second_slot});
  add_pig_head(b, m, p, body_slot, second_slot);
}

}  // namespace brunvalder::designs
