// IEEE 754 half-precision floats as 16-bit patterns (RGBA16F image data),
// shared by the renderer and the headless texture library.
#pragma once

#include <cstdint>

namespace brunvalder {

// Round to nearest even; overflow gives infinity, NaN stays NaN, small values
// become subnormals or signed zero.
uint16_t half_from_float(float f);
float float_from_half(uint16_t h);

// The conversion of the computed lighting images: clamped to [0, 65000] (NaN
// and negatives give 0), 0 below the smallest normal half 2^-14 (no
// subnormals), and otherwise rounded toward zero (1.0 gives 0x3C00, 0.3 gives
// 0x34CC, 65000 and above give 0x7BEF).
uint16_t half_from_float_clamped(float f);

}  // namespace brunvalder
