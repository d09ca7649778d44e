// Image size checks and small image makers.
#include "engine/render/image.h"

#include <algorithm>

namespace brunvalder::engine::render {

// Defines how pixel bytes are counted and laid out, checks images against that, and makes simple
// ones. Data holds each layer in turn with all its levels, largest first. The makers fill in an
// Image without checking it; validate() reports a mismatch as text, and an empty string means the
// image is usable.
uint32_t bytes_per_texel(ImageFormat f) { return f == ImageFormat::Rgba16Float ? 8 : 4; }

uint32_t layer_count(const Image& img) { return img.kind == ImageKind::Cube ? 6 : 1; }

// A 4x4 RGBA8 image with three levels needs 64 + 16 + 4 = 84 bytes, and a cube six times that.
size_t expected_data_size(const Image& img) {
  size_t per_layer = 0;
  for (uint32_t k = 0; k < img.mip_levels; ++k) {
    const size_t w = std::max(img.width >> k, 1u), h = std::max(img.height >> k, 1u);
    per_layer += w * h * bytes_per_texel(img.format);
  }
  return per_layer * layer_count(img);
}

std::string validate(const Image& img) {
  if (img.width == 0 || img.height == 0) return "image without pixels";
  if (img.width > 16384 || img.height > 16384) return "image larger than 16384";
  if (img.kind == ImageKind::Cube && img.width != img.height) return "cube faces must be square";
  // Counts the levels down to 1x1: a larger side of 8 allows four. The range check must precede
  // expected_data_size(), whose shifts rely on a small level count.
  uint32_t max_levels = 1;
  while ((std::max(img.width, img.height) >> max_levels) > 0) ++max_levels;
  if (img.mip_levels == 0 || img.mip_levels > max_levels)
    return "mip level count " + std::to_string(img.mip_levels) + " out of range";
  if (img.render_target && (img.kind != ImageKind::D2 || img.format == ImageFormat::Rgba16Float))
    return "render targets are 2D RGBA8 images";
  if (img.render_target && img.data.empty()) return {};
  if (img.data.size() != expected_data_size(img))
    return "pixel data holds " + std::to_string(img.data.size()) + " bytes, expected " +
           std::to_string(expected_data_size(img));
  return {};
}

Image solid_image(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  Image img;
  img.data = {r, g, b, a};
  return img;
}

Image rgba8_image(uint32_t width, uint32_t height, std::vector<uint8_t> rgba, bool srgb) {
  Image img;
  img.width = width;
  img.height = height;
  img.format = srgb ? ImageFormat::Rgba8Srgb : ImageFormat::Rgba8Unorm;
  img.data = std::move(rgba);
  return img;
}

Image render_target_image(uint32_t width, uint32_t height) {
  Image img;
  img.width = width;
  img.height = height;
  img.render_target = true;
  img.data.assign(size_t(width) * height * 4, 0);
  return img;
}

// Appends halved levels to the data until 1x1. Level 0 must be complete beforehand; an image that
// already has several levels is left alone.
void build_mip_chain(Image& img) {
  if (img.kind != ImageKind::D2 || img.format == ImageFormat::Rgba16Float || img.mip_levels != 1)
    return;
  uint32_t w = img.width, h = img.height;
  size_t src = 0;
  while (w > 1 || h > 1) {
    const uint32_t nw = std::max(w / 2, 1u), nh = std::max(h / 2, 1u);
    const size_t dst = img.data.size();
    img.data.resize(dst + size_t(nw) * nh * 4);
    for (uint32_t y = 0; y < nh; ++y)
      for (uint32_t x = 0; x < nw; ++x)
        for (int c = 0; c < 4; ++c) {
          // Clamping repeats the only column or row once a side is 1.
          const uint32_t x0 = std::min(2 * x, w - 1), x1 = std::min(2 * x + 1, w - 1);
          const uint32_t y0 = std::min(2 * y, h - 1), y1 = std::min(2 * y + 1, h - 1);
          auto at = [&](uint32_t xx, uint32_t yy) { return img.data[src + (size_t(yy) * w + xx) * 4 + c]; };
          // Adding 2 rounds to nearest: 1, 1, 2 and 2 give 8 / 4 = 2.
          img.data[dst + (size_t(y) * nw + x) * 4 + c] =
              static_cast<uint8_t>((at(x0, y0) + at(x1, y0) + at(x0, y1) + at(x1, y1) + 2) / 4);
        }
    src = dst;
    w = nw;
    h = nh;
    ++img.mip_levels;
  }
}

}  // namespace brunvalder::engine::render
