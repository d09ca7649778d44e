// The computed pictures of the land's decoration, each 256 × 256 RGBA8 bytes,
// sRGB-encoded, rows from the top: the three swamp puff variants (ragged
// cloudy blobs), the swamp-water pool (a dark green ragged disc) and the moor
// surface (a grey-white noisy disc). All fade to transparent at their corners.
#pragma once

#include <cstdint>
#include <vector>

namespace brunvalder::land {

inline constexpr uint32_t kDecorSide = 256;
inline constexpr uint32_t kPuffVariants = 3;

// Variant 0..2 (a larger variant counts as 2).
std::vector<uint8_t> puff_bytes(uint32_t variant);
std::vector<uint8_t> swamp_bytes();
std::vector<uint8_t> moor_bytes();

}  // namespace brunvalder::land
