// Images: 2D RGBA8 (sRGB or linear) with CPU mip chains, RGBA16F cube maps
// from half-float bits, and camera render targets.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace brunvalder::engine::render {

enum class ImageFormat : uint8_t {
  Rgba8Srgb,    // colour pictures: sampled as linear light
  Rgba8Unorm,   // data (normal maps, roughness/metal)
  Rgba16Float,  // HDR data as half-float bit patterns, 8 bytes a texel
};
enum class ImageKind : uint8_t { D2, Cube };
enum class AddressMode : uint8_t { ClampToEdge, Repeat };

struct Sampler {
  AddressMode address = AddressMode::ClampToEdge;
  bool linear = true;        // magnification and minification filter
  float anisotropy = 1.0f;   // clamped to what the driver offers; 1 = off
};

// Pixel data: layer after layer (cube faces in the order +X, -X, +Y, -Y, +Z,
// -Z), each layer's mip levels in order (level k has side max(side >> k, 1)),
// rows from the top, texels left to right. Render targets may leave `data`
// empty (the camera fills the texture).
struct Image {
  uint32_t width = 1, height = 1;
  ImageFormat format = ImageFormat::Rgba8Srgb;
  ImageKind kind = ImageKind::D2;
  uint32_t mip_levels = 1;
  std::vector<uint8_t> data;
  Sampler sampler;
  bool render_target = false;
};

uint32_t bytes_per_texel(ImageFormat f);
uint32_t layer_count(const Image& img);
// Bytes the data must hold for the size, format, kind and mip count.
size_t expected_data_size(const Image& img);
// Empty when the image can be uploaded, else what is wrong with it.
std::string validate(const Image& img);

// One-texel image of an sRGB colour (the renderer's default white is one).
Image solid_image(uint8_t r, uint8_t g, uint8_t b, uint8_t a);
// A 2D RGBA8 picture with one mip level.
Image rgba8_image(uint32_t width, uint32_t height, std::vector<uint8_t> rgba, bool srgb);
// A transparent sRGB picture that a camera renders into.
Image render_target_image(uint32_t width, uint32_t height);
// Appends box-filtered mip levels to a 2D RGBA8 image with one level.
void build_mip_chain(Image& img);

}  // namespace brunvalder::engine::render
