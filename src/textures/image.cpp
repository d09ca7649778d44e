// Mip-chain and half-float cube image builders.
#include "textures/image.h"

#include <algorithm>
#include <cmath>

#include "util/half.h"

namespace brunvalder::textures {

uint32_t mip_count(uint32_t side) {
  uint32_t n = 1;
  while (side > 1) {
    side /= 2;
    ++n;
  }
  return n;
}

// Side 4 gives 64 + 16 + 4 = 84 bytes; side 0 counts as a single texel, 4 bytes.
size_t mip_chain_bytes(uint32_t side) {
  size_t bytes = 0;
  for (uint32_t k = 0, n = mip_count(side); k < n; ++k) {
    const size_t s = std::max(side >> k, 1u);
    bytes += s * s * 4;
  }
  return bytes;
}

Image make_mipmapped_image(uint32_t side, std::vector<uint8_t> pixels, bool srgb, bool repeat) {
  side = std::clamp(side, 1u, kMaxImageSide);
  Image img;
  img.side = side;
  img.mip_levels = mip_count(side);
  img.format = srgb ? PixelFormat::Rgba8Srgb : PixelFormat::Rgba8Linear;
  img.repeat = repeat;
  img.anisotropy = repeat ? 8.0f : 1.0f;
  img.data = std::move(pixels);
  img.data.resize(size_t(side) * side * 4, 0);
  // Room for the whole chain is taken once, so the resizes in the loop do not have to move the
  // pixels already written.
  img.data.reserve(mip_chain_bytes(side));

  size_t src = 0;
  for (uint32_t s = side; s > 1; s /= 2) {
    const uint32_t n = s / 2;
    const size_t dst = img.data.size();
    img.data.resize(dst + size_t(n) * n * 4);
    // Both pointers are taken after the resize, since a resize may move the buffer and leave
    // earlier pointers dangling.
    uint8_t* out = img.data.data() + dst;
    const uint8_t* in = img.data.data() + src;
    const size_t row = size_t(s) * 4;
    for (uint32_t y = 0; y < n; ++y) {
      const uint8_t* top = in + 2 * y * row;
      const uint8_t* bottom = top + row;
      for (uint32_t x = 0; x < n * 4; ++x) {
        // x counts bytes, not texels: x = 5 is channel 1 of texel 1, so i = 9 and its right
        // neighbour is 13. The two rows together give the four bytes to average.
        const uint32_t i = (x / 4) * 8 + x % 4;
        *out++ = static_cast<uint8_t>((top[i] + top[i + 4] + bottom[i] + bottom[i + 4]) >> 2);
      }
    }
    // The next level is averaged from the one just written, not from the full picture.
    src = dst;
  }
  return img;
}

Image make_half_float_image(uint32_t side, const CubeFaces& faces, uint32_t mip_levels) {
  side = std::clamp(side, 1u, kMaxImageSide);
  Image img;
  img.side = side;
  img.mip_levels = std::clamp(mip_levels, 1u, mip_count(side));
  img.format = PixelFormat::Rgba16Float;
  img.cube = true;
  size_t texels = 0;
  for (uint32_t k = 0; k < img.mip_levels; ++k) {
    const size_t s = std::max(side >> k, 1u);
    texels += s * s;
  }
  img.data.reserve(texels * 6 * 8);
  auto put = [&](uint16_t h) {
    img.data.push_back(static_cast<uint8_t>(h & 0xFF));
    img.data.push_back(static_cast<uint8_t>(h >> 8));
  };
  constexpr uint16_t kOne = 0x3C00;
  for (size_t f = 0; f < 6; ++f) {
    for (uint32_t k = 0; k < img.mip_levels; ++k) {
      const size_t count = size_t(std::max(side >> k, 1u)) * std::max(side >> k, 1u);
      // A null level still runs through all its texels below, so each face and level keeps the
      // offset that follows from side and mip count alone.
      const std::vector<Rgb>* level =
          f < faces.size() && k < faces[f].size() ? &faces[f][k] : nullptr;
      for (size_t t = 0; t < count; ++t) {
        const Rgb c = level && t < level->size() ? (*level)[t] : Rgb{};
        put(half_from_float_clamped(c.r));
        put(half_from_float_clamped(c.g));
        put(half_from_float_clamped(c.b));
        put(kOne);
      }
    }
  }
  return img;
}

uint8_t unit_byte(float t) {
  if (!(t > 0.0f)) return 0;  // also NaN
  // Adding 0.5 makes the cast round to nearest: 0.5 becomes 128. For t = 1 the sum is 255.5, which
  // the next line limits to 255.
  const float v = std::min(t, 1.0f) * 255.0f + 0.5f;
  return static_cast<uint8_t>(std::min(v, 255.0f));
}

float srgb_encode(float c) {
  return c <= 0.0031308f ? 12.92f * c : 1.055f * std::pow(c, 1.0f / 2.4f) - 0.055f;
}

uint8_t srgb_byte(float c) {
  if (!(c > 0.0f)) return 0;  // also NaN
  // The limit comes before the curve, so bright values end at 255; a linear 0.5 becomes 188.
  return unit_byte(srgb_encode(std::min(c, 1.0f)));
}

}  // namespace brunvalder::textures
