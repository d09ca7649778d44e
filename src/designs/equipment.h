// What a figure holds and carries, by equipment code 0..14: the two hand
// targets with the arm walk kinds, the items built on each hand, the items on
// the back, and the shields.
//
//  0 sword and shield   5 throwing spear   10 sickle and basket
//  1 axe and shield     6 harpoon          11 banner
//  2 two swords         7 glowing spear    12 drum
//  3 bow                8 staff            13 lance and shield
//  4 crossbow           9 pickaxe and sack 14 empty hands held forward
#pragma once

#include <array>
#include <cstdint>

#include "designs/mesh_library.h"
#include "geom/builder.h"

namespace brunvalder::designs {

inline constexpr uint8_t kEquipmentCodes = 15;
inline constexpr uint8_t kNoArmLimb = 0;

// Hand points in the figure's frame and the walk kind of each arm
// (kNoArmLimb: the arm stays rigid with the body).
struct HandPose {
  geom::Vec3 right{}, left{};
  uint8_t right_walk = kNoArmLimb, left_walk = kNoArmLimb;
};

// Codes above 14 take the pose of 14.
HandPose hand_pose(uint8_t equipment, uint8_t style);

// The items of one hand, added under the arm's placement `p` (the arm's limb
// frame when it has one). The banner's flag limb is made only at the root.
void add_right_hand_items(geom::ModelBuilder& b, const ShapeMeshes& m, uint8_t style,
                          const geom::PartPlacement& p, uint8_t equipment, const HandPose& hands);
void add_left_hand_items(geom::ModelBuilder& b, const ShapeMeshes& m, uint8_t style,
                         const geom::PartPlacement& p, uint8_t equipment, const HandPose& hands);
// Quiver, spare spear, rope, sack, basket or drum, under the figure's placement.
void add_back_items(geom::ModelBuilder& b, const ShapeMeshes& m, uint8_t style,
                    const geom::PartPlacement& p, uint8_t equipment);

// A shield centred on `at`, flat side facing ±X: kind 0 heater shield, 1 round
// wooden shield (radius 0.45 × size), any other kind the elven leaf shield.
void add_shield(geom::ModelBuilder& b, const ShapeMeshes& m, uint8_t kind,
                const geom::PartPlacement& p, geom::Vec3 at, float size);

}  // namespace brunvalder::designs
