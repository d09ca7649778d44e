// Building blocks of the material texture sets, exposed for their tests: the
// detail noise and the profile curves of the kinds.
#pragma once

#include <array>
#include <cstdint>

#include "textures/curves.h"

namespace brunvalder::textures::detail {

using textures::clamp01;
using textures::smooth;

// D(N1; N2) = (0.5 N1 + 0.25 N2) / 0.75.
float detail_noise(float n1, float n2);

// Kind 0: the plates of one band of 64 rows. A band is shifted by `shift`
// columns and cut into plates of 48 to 160 columns; the last plate ends past
// column 512 and is cut there.
struct BandPlates {
  int32_t shift = 0;
  int32_t count = 0;
  std::array<int32_t, 12> end{};  // end of plate k (uncut); plate k starts at min(end[k-1], 512)
};
BandPlates band_plates(uint32_t band);
// The groove depth at a whole-pixel distance e from a plate edge.
float plate_groove(float edge_distance);

// Kind 4: the pit profile at nearest-feature distance f1 for pit radius rho.
float pit_profile(float f1, float rho);

// Kind 5: the groove at across-board position w in [0, 1).
float board_groove(float w);

}  // namespace brunvalder::textures::detail

namespace brunvalder::textures {
struct SurfaceTexel;
}

namespace brunvalder::textures::detail {

// Paints the 512 texels of row y of a kind (the band layout of kind 0 is
// worked out once per row).
void paint_row(uint8_t kind, uint32_t y, SurfaceTexel* row);

}  // namespace brunvalder::textures::detail
