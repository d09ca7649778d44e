// From surface texels to the byte images of a material texture set, and the
// parallel painting of one or all six sets.
#include <cmath>

#include "textures/material_sets.h"
#include "textures/material_terms.h"

namespace brunvalder::textures {

namespace {

// Turns painted surface texels into RGBA8 buffers and those into mipmapped images. paint_sets does
// this in three pool phases, each reading what the one before wrote, so all texel rows must be
// finished before the first byte row starts. The single-set and all-sets painters both go through
// it. paint_surface stops at the texels, and normal_map_bytes applies the same normal_row to a
// caller's list of heights.
constexpr uint32_t kSide = kTextureSide;
constexpr size_t kTexels = size_t(kSide) * kSide;

// One row of a normal map over a wrapping height field.
template <class Height>
void normal_row(const Height& height, uint32_t side, float strength, uint32_t y, uint8_t* out) {
  // Adding side before subtracting keeps the unsigned index from running below zero: with side
  // 512, row 0 has up = 511, and row 511 has down = 0.
  const uint32_t up = (y + side - 1) % side, down = (y + 1) % side;
  for (uint32_t x = 0; x < side; ++x) {
    const uint32_t left = (x + side - 1) % side, right = (x + 1) % side;
    const float dx = -strength * (height(right, y) - height(left, y));
    const float dy = -strength * (height(x, down) - height(x, up));
    // The 1 under the root keeps len at 1 or more, so the divisions are defined on flat ground.
    // With dx = -0.75 and dy = 0, len is 1.25 and the values given to unit_byte are 0.2, 0.5 and
    // 0.9.
    const float len = std::sqrt(dx * dx + dy * dy + 1.0f);
    *out++ = unit_byte(0.5f * (dx / len) + 0.5f);
    *out++ = unit_byte(0.5f * (dy / len) + 0.5f);
    *out++ = unit_byte(0.5f * (1.0f / len) + 0.5f);
    *out++ = 255;
  }
}

// Byte buffers of one set, four bytes per texel. An empty emissive buffer means the kind has no
// emission mask, and the later phases test for exactly that.
struct SetBytes {
  std::vector<uint8_t> base, orm, normal, emissive;
};

void byte_row(const std::vector<SurfaceTexel>& surface, uint8_t kind, uint32_t y, SetBytes& out) {
  const size_t first = size_t(y) * kSide;
  uint8_t* base = out.base.data() + first * 4;
  uint8_t* orm = out.orm.data() + first * 4;
  uint8_t* emissive = out.emissive.empty() ? nullptr : out.emissive.data() + first * 4;
  for (uint32_t x = 0; x < kSide; ++x) {
    const SurfaceTexel& s = surface[first + x];
    // Only the shade is clamped here, not the tint. The product is raised to about 1/2.2 for the
    // sRGB picture, so a linear 0.5 becomes about 0.73.
    const float d = detail::clamp01(s.shade);
    *base++ = unit_byte(std::pow(d * s.red, 0.45454544f));
    *base++ = unit_byte(std::pow(d * s.green, 0.45454544f));
    *base++ = unit_byte(std::pow(d * s.blue, 0.45454544f));
    *base++ = 255;
    *orm++ = 255;
    *orm++ = unit_byte(s.roughness);
    *orm++ = unit_byte(s.metal);
    *orm++ = 255;
    if (emissive) {
      const uint8_t e = unit_byte(s.emission);
      *emissive++ = e;
      *emissive++ = e;
      *emissive++ = e;
      *emissive++ = 255;
    }
  }
  // Reads rows above and below y, so the whole surface must be painted by now. The coordinates
  // arrive already wrapped and need no bounds check.
  auto height = [&](uint32_t hx, uint32_t hy) { return surface[size_t(hy) * kSide + hx].height; };
  normal_row(height, kSide, normal_strength(kind), y, out.normal.data() + first * 4);
}

// Paints the given kinds together: all their rows, then all their byte rows,
// then all their mip chains, each phase spread over the pool.
std::vector<TextureSetImages> paint_sets(const std::vector<uint8_t>& kinds, WorkPool& pool) {
  const size_t n = kinds.size();
  std::vector<std::vector<SurfaceTexel>> surfaces(n);
  for (auto& s : surfaces) {
    s.reserve(kTexels);
    s.resize(kTexels);
  }
  // Item i is row i / n of set i % n: with six sets, item 13 is row 2 of set 1. Each item writes
  // its own row, so the workers need no lock.
  pool.run(n * kSide, [&](size_t i) {
    const size_t set = i % n;
    detail::paint_row(kinds[set], static_cast<uint32_t>(i / n), surfaces[set].data() + (i / n) * kSide);
  });

  std::vector<SetBytes> bytes(n);
  for (size_t set = 0; set < n; ++set) {
    // Full size is set before the workers start, because they write through pointers into these
    // buffers and a later resize could move them.
    bytes[set].base.resize(kTexels * 4);
    bytes[set].orm.resize(kTexels * 4);
    bytes[set].normal.resize(kTexels * 4);
    if (kinds[set] == 1) bytes[set].emissive.resize(kTexels * 4);
  }
  pool.run(n * kSide, [&](size_t i) {
    const size_t set = i % n;
    byte_row(surfaces[set], kinds[set], static_cast<uint32_t>(i / n), bytes[set]);
  });
  // The bytes now hold all that is needed. At 32 bytes a texel, this releases 8 MiB per set before
  // the mip chains are built.
  surfaces.clear();
  surfaces.shrink_to_fit();

  std::vector<TextureSetImages> out(n);
  // The optional is filled with an empty image first, since the emission job below uses it as its
  // signal to build a mask.
  for (size_t set = 0; set < n; ++set)
    if (!bytes[set].emissive.empty()) out[set].emissive.emplace();
  // Item i is image i % 4 of set i / 4, so item 6 is the normal map of set 1. Each job moves from
  // one buffer and assigns one member that no other job touches.
  pool.run(n * 4, [&](size_t i) {
    const size_t set = i / 4;
    SetBytes& b = bytes[set];
    TextureSetImages& o = out[set];
    switch (i % 4) {
      case 0: o.base_color = make_mipmapped_image(kSide, std::move(b.base), true, true); break;
      case 1: o.orm = make_mipmapped_image(kSide, std::move(b.orm), false, true); break;
      case 2: o.normal = make_mipmapped_image(kSide, std::move(b.normal), false, true); break;
      default:
        if (o.emissive) *o.emissive = make_mipmapped_image(kSide, std::move(b.emissive), true, true);
    }
  });
  return out;
}

}  // namespace

std::vector<SurfaceTexel> paint_surface(uint8_t kind, WorkPool& pool) {
  std::vector<SurfaceTexel> surface(kTexels);
  pool.run(kSide, [&](size_t y) {
    detail::paint_row(kind, static_cast<uint32_t>(y), surface.data() + y * kSide);
  });
  return surface;
}

std::vector<uint8_t> normal_map_bytes(const std::vector<float>& heights, uint32_t side,
                                      float strength) {
  std::vector<uint8_t> out(size_t(side) * side * 4);
  // Rows follow each other from the top. Entries beyond side * side are never read, as normal_row
  // wraps both coordinates below side.
  auto height = [&](uint32_t x, uint32_t y) {
    const size_t i = size_t(y) * side + x;
    return i < heights.size() ? heights[i] : 0.0f;
  };
  for (uint32_t y = 0; y < side; ++y) normal_row(height, side, strength, y, out.data() + size_t(y) * side * 4);
  return out;
}

TextureSetImages paint_texture_set(uint8_t kind, WorkPool& pool) {
  return std::move(paint_sets({kind}, pool).front());
}

std::array<TextureSetImages, kTextureKinds> paint_texture_sets(WorkPool& pool) {
  // The list is in ascending order so that position equals kind, unlike kTextureSetOrder. It must
  // hold at least kTextureKinds entries for the loop below.
  std::vector<TextureSetImages> sets = paint_sets({0, 1, 2, 3, 4, 5}, pool);
  std::array<TextureSetImages, kTextureKinds> out;
  for (uint8_t k = 0; k < kTextureKinds; ++k) out[k] = std::move(sets[k]);
  return out;
}

}  // namespace brunvalder::textures
