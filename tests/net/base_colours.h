// What a match picture shows around the own main building, which the
// camera puts just below the middle of the 3D view (left of the side
// panel): how many pixels are blue (player 0) and how many red (player 1).
// Player colours are pale in the sun; the sand, grass, rocks and the red of
// the oil wells beside the building do not count.
#pragma once

#include <cstdint>
#include <utility>

#include "engine/png/png.h"

namespace brunvalder::net::testing {

inline std::pair<int, int> blue_and_red(const engine::PngImage& img) {
  int blue = 0, red = 0;
  for (uint32_t y = img.height * 53 / 100; y < img.height * 75 / 100; ++y)
    for (uint32_t x = img.width * 26 / 100; x < img.width * 41 / 100; ++x) {
      const uint8_t* p = &img.rgba[(y * img.width + x) * 4];
      blue += p[2] > p[0] + 25 && p[2] + 10 > p[1] && p[2] > 120;
      red += p[0] > p[1] + 40 && p[0] > p[2] + 40;
    }
  return {blue, red};
}

}  // namespace brunvalder::net::testing
