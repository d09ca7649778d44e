// IEEE 754 half-precision floats as 16-bit patterns (RGBA16F image data).
#pragma once

#include <cstdint>

namespace brunvalder::engine::render {

// Round to nearest even; overflow gives infinity, NaN stays NaN, small values
// become subnormals or signed zero.
uint16_t half_from_float(float f);
float float_from_half(uint16_t h);

}  // namespace brunvalder::engine::render
