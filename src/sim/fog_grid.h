// The local player's fog-of-war grid.
#pragma once

#include <cstdint>
#include <vector>

namespace brunvalder {

// 0 unexplored, 1 explored, 2 visible; row-major (row along z, column along x).
struct FogGrid {
  static constexpr uint64_t kSide = 96;
  std::vector<uint8_t> cells = std::vector<uint8_t>(kSide * kSide, 0);
  uint64_t side = kSide;
  float half_size = 300.0f;
};

}  // namespace brunvalder
