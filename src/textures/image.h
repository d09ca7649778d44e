// CPU images as the texture library makes them: 2D RGBA8 pictures with a full
// mip chain, and RGBA16F cube maps from float texels. The renderer adapter
// (textures_gpu) turns them into renderer images without copying the pixels.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace brunvalder::textures {

enum class PixelFormat : uint8_t {
  Rgba8Srgb,    // colour pictures
  Rgba8Linear,  // data: roughness and metal, normal maps
  Rgba16Float,  // half-float bits, 8 bytes a texel, little-endian
};

// A square image. `data` holds layer after layer (cube faces +x, -x, +y, -y,
// +z, -z), each layer's mip levels (level k has side max(side >> k, 1)), rows
// from the top, texels left to right.
struct Image {
  uint32_t side = 1;
  uint32_t mip_levels = 1;
  PixelFormat format = PixelFormat::Rgba8Srgb;
  bool cube = false;
  bool repeat = false;      // repeat addressing, else clamp to edge
  float anisotropy = 1.0f;  // 8 for repeating pictures
  std::vector<uint8_t> data;
};

// Sides above this are cut down to it (the renderer's limit).
inline constexpr uint32_t kMaxImageSide = 16384;

// floor(log2(side)) + 1: 10 for 512, 8 for 128, 1 for 1.
uint32_t mip_count(uint32_t side);
// Bytes of a full RGBA8 mip chain: 1,398,100 for 512.
size_t mip_chain_bytes(uint32_t side);

// Level after level, each texel channel the truncated average of the 2 × 2
// block above it (an odd side drops its last row and column). Bad input has
// a fixed rule and is never read past its end: a side of 0 counts as 1, a
// side above kMaxImageSide as kMaxImageSide, and a pixel list of the wrong
// length is cut or padded with transparent black to side × side × 4 bytes.
Image make_mipmapped_image(uint32_t side, std::vector<uint8_t> pixels, bool srgb, bool repeat);

struct Rgb {
  float r = 0.0f, g = 0.0f, b = 0.0f;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};
// faces[face][level][texel]: six faces, each `mip_count` levels of RGB texels
// in row order.
using CubeFaces = std::vector<std::vector<std::vector<Rgb>>>;

// RGBA16F cube map: every channel through half_from_float_clamped, alpha 1.0.
// Always six faces of `mip_count` levels (mip_count 0 counts as 1, a count
// beyond the side's chain is cut to it); missing faces, levels or texels are
// black and extra ones are ignored.
Image make_half_float_image(uint32_t side, const CubeFaces& faces, uint32_t mip_count);

// byte(t): clamp t to [0, 1], scale by 255 and round to nearest; NaN gives 0.
uint8_t unit_byte(float t);

// The sRGB transfer curve: 12.92·c up to 0.0031308, else 1.055·c^(1/2.4) − 0.055.
float srgb_encode(float c);
// A linear channel as an sRGB byte: unit_byte(srgb_encode(clamp(c, 0, 1))).
uint8_t srgb_byte(float c);

}  // namespace brunvalder::textures
