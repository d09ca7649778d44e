// Four-legged animals as sub-assemblies of unit and building models: the
// shared torso with four walking legs (`add_quadruped`) and the hound, rat
// and pig that add their heads and tails to it. Animal frame: x to the
// sides, y up, +Z toward the head, feet on y = 0, sizes at placement scale 1.
//
// Built at the model root every leg is a walk limb (kinds 8, 9, 10, 11 for
// front +x, front −x, back +x, back −x; diagonal legs swing together).
// Built while the attach target is a limb, the legs are rigid parts on that
// limb and the attach target stays there.
#pragma once

#include <cstdint>

#include "designs/mesh_library.h"
#include "geom/builder.h"

namespace brunvalder::designs {

enum class Feet : uint8_t { kPaws, kHooves };

// Torso centre height H, half width W, half height T, half length L (the
// radii of the middle torso ellipsoid), the body slot and the feet.
struct QuadrupedShape {
  float H, W, T, L;
  uint8_t body_slot;
  Feet feet;
  uint8_t hoof_slot;  // hooves only
};

inline constexpr QuadrupedShape kHoundShape{0.7f, 0.24f, 0.27f, 0.62f, 4, Feet::kPaws, 4};
inline constexpr QuadrupedShape kRatShape{0.25f, 0.22f, 0.2f, 0.42f, 2, Feet::kPaws, 2};

// Walk kinds of the four legs, in build order.
inline constexpr uint8_t kQuadrupedWalkKinds[4] = {8, 9, 10, 11};

// Three torso ellipsoids and four legs of seven parts each.
void add_quadruped(geom::ModelBuilder& b, const ShapeMeshes& m, const geom::PartPlacement& p,
                   const QuadrupedShape& shape);

// Canine head (neck, head, muzzle, nose, two ears) and raised tail, sized
// by the torso; at the hound's proportions they are the hound's own.
void add_canine_head(geom::ModelBuilder& b, const ShapeMeshes& m, const geom::PartPlacement& p,
                     const QuadrupedShape& shape);
void add_canine_tail(geom::ModelBuilder& b, const ShapeMeshes& m, const geom::PartPlacement& p,
                     const QuadrupedShape& shape);
// The pig's head, six bristles (second slot) and curled tail, at the pig's
// proportions (H 1.1, W 0.55, T 0.52, L 0.95).
void add_pig_head(geom::ModelBuilder& b, const ShapeMeshes& m, const geom::PartPlacement& p,
                  uint8_t body_slot, uint8_t second_slot);

// 45 parts, 4 limbs.
void build_hound(geom::ModelBuilder& b, const ShapeMeshes& m, const geom::PartPlacement& p);
// 42 parts, 4 limbs.
void build_rat(geom::ModelBuilder& b, const ShapeMeshes& m, const geom::PartPlacement& p);
// 48 parts, 4 limbs. Hooves and bristles in the second slot: (12, 2) for the
// farm pig, (2, 4) for the orc beast.
void build_pig(geom::ModelBuilder& b, const ShapeMeshes& m, const geom::PartPlacement& p,
               uint8_t body_slot, uint8_t second_slot);

}  // namespace brunvalder::designs
