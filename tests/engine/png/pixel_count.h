// Counting colours in a region of a picture, for screenshot tests.
#pragma once

#include <cstdint>
#include <cstdlib>

#include "engine/png/png.h"

namespace bvtest {

struct Rgb {
  int r, g, b;
};

// Pixels in [x0, x1) × [y0, y1) whose channels lie within `tol` of the colour.
inline size_t count_pixels(const brunvalder::engine::PngImage& png, Rgb c, int tol, uint32_t x0, uint32_t x1,
                           uint32_t y0, uint32_t y1) {
  size_t n = 0;
  for (uint32_t y = y0; y < y1 && y < png.height; ++y)
    for (uint32_t x = x0; x < x1 && x < png.width; ++x) {
      const uint8_t* p = &png.rgba[(size_t(y) * png.width + x) * 4];
      n += std::abs(p[0] - c.r) <= tol && std::abs(p[1] - c.g) <= tol && std::abs(p[2] - c.b) <= tol;
    }
  return n;
}

}  // namespace bvtest
