// The humanoid figure: legs, garment, belt, head with the faction's head
// dress, two arms with the equipment of an equipment code, shoulder pads and
// back items. The figure faces +Z with its right hand on −X.
//
// Built at the model root it gets walk limbs: +x leg (1), −x leg (2), right
// arm, the banner's flag, left arm (each only where the code gives one).
// Built while the attach target is a limb it makes no limb at all and hangs
// every part on that limb (a rider on a swaying platform).
#pragma once

#include <array>
#include <cstdint>

#include "designs/mesh_library.h"
#include "geom/builder.h"

namespace brunvalder::designs {

// The figure's proportions and limb materials for one faction style.
struct FigureStyle {
  float height;      // H
  float breadth;     // W
  float depth;       // D, torso depth
  uint8_t upper_leg_slot;
  uint8_t lower_leg_slot;  // shin and foot
  uint8_t upper_arm_slot;
  uint8_t forearm_slot;
  uint8_t hand_slot;
};

inline constexpr std::array<FigureStyle, 3> kFigureStyles = {{
    //  H      W      D       thigh shin uarm farm hand
    {1.00f, 1.00f, 0.7200f, 2,    4,   5,   3,   4 },  // Menschen
    {0.94f, 1.28f, 0.8208f, 4,    2,   11,  4,   11},  // Orks
    {1.10f, 0.84f, 0.6624f, 2,    4,   5,   4,   11},  // Elfen
}};
static_assert(kFigureStyles.size() == 3);

// The row of a style; styles above 2 read the "Menschen" row.
inline const FigureStyle& figure_style(uint8_t style) {
  return kFigureStyles[style < kFigureStyles.size() ? style : 0];
}

// Adds one figure under the placement (feet at its height). Styles above 2
// add nothing; equipment codes above 14 show empty hands.
void build_humanoid(geom::ModelBuilder& b, const ShapeMeshes& m, uint8_t style,
                    const geom::PartPlacement& placement, uint8_t equipment, uint8_t seated);

}  // namespace brunvalder::designs
