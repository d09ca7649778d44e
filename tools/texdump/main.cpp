// texdump: writes every computed texture as a PNG into a folder: the six
// material texture sets, both environment cube maps as strips of six faces
// (+x, -x, +y, -y, +z, -z from left to right) and the five effect sprites,
// with an overview of the sprites over a dark background.
//
//   build/texdump DIR [--threads N]
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "engine/png/png.h"
#include "textures/textures.h"
#include "util/half.h"
#include "util/numeric.h"

namespace {

using namespace brunvalder;
using namespace brunvalder::textures;

// Reports a failure and returns false instead of stopping, so the caller can go on with the other
// pictures. An empty string from write_png() means success.
bool write(const std::filesystem::path& dir, const std::string& name, uint32_t w, uint32_t h,
           const uint8_t* rgba) {
  const std::string err = engine::write_png((dir / name).string(), w, h, rgba);
  if (!err.empty()) std::fprintf(stderr, "texdump: %s: %s\n", name.c_str(), err.c_str());
  return err.empty();
}

// Level 0 of an RGBA8 image.
bool write_level0(const std::filesystem::path& dir, const std::string& name, const Image& img) {
  return write(dir, name, img.side, img.side, img.data.data());
}

// Level 0 of each cube face side by side, linear light clamped to 1 and
// gamma-encoded, every texel drawn as a `zoom` × `zoom` block.
bool write_cube_strip(const std::filesystem::path& dir, const std::string& name, const Image& cube,
                      uint32_t zoom) {
  const uint32_t n = cube.side, w = 6 * n * zoom, h = n * zoom;
  size_t face_bytes = 0;
  // Each face is stored with its whole mip chain, so the step to the next face is the sum of all
  // levels at 8 bytes per texel. With side 4 and three levels that is (16 + 4 + 1) * 8 = 168
  // bytes.
  for (uint32_t k = 0; k < cube.mip_levels; ++k) face_bytes += size_t(std::max(n >> k, 1u)) * std::max(n >> k, 1u) * 8;
  std::vector<uint8_t> out(size_t(w) * h * 4);
  for (uint32_t y = 0; y < h; ++y)
    for (uint32_t x = 0; x < w; ++x) {
      // Integer division maps a pixel back to its texel: with side 32 and zoom 8, x = 300 lies on
      // face 1, column 5.
      const uint32_t face = x / (n * zoom), c = (x % (n * zoom)) / zoom, r = y / zoom;
      const uint8_t* t = cube.data.data() + face * face_bytes + (size_t(r) * n + c) * 8;
      uint8_t* o = out.data() + (size_t(y) * w + x) * 4;
      for (int ch = 0; ch < 3; ++ch) {
        // Joins two bytes, low byte first, into one half float. The fourth channel is not read;
        // the picture is always opaque.
        const float v = float_from_half(static_cast<uint16_t>(t[2 * ch] | (t[2 * ch + 1] << 8)));
        // The clamp comes before the power, so brighter light turns plain white; linear 0.5 is
        // encoded as about 0.73.
        o[ch] = unit_byte(std::pow(std::min(v, 1.0f), 1.0f / 2.2f));
      }
      o[3] = 255;
    }
  return write(dir, name, w, h, out.data());
}

// The sprites side by side over a dark background, since white sprites on a
// viewer's white page show nothing.
bool write_sprite_sheet(const std::filesystem::path& dir, const std::string& name,
                        const std::vector<const Image*>& sprites) {
  // No sprite may be wider than a cell: the margin below is computed unsigned and would wrap
  // around. A sprite of side 128 gets 4 pixels on each side.
  constexpr uint32_t kCell = 136, kBack[3] = {34, 38, 46};
  const uint32_t w = kCell * static_cast<uint32_t>(sprites.size()), h = kCell;
  std::vector<uint8_t> out(size_t(w) * h * 4);
  for (size_t i = 0; i < out.size(); i += 4) {
    out[i] = kBack[0];
    out[i + 1] = kBack[1];
    out[i + 2] = kBack[2];
    out[i + 3] = 255;
  }
  for (size_t s = 0; s < sprites.size(); ++s) {
    const Image& img = *sprites[s];
    const uint32_t x0 = static_cast<uint32_t>(s) * kCell + (kCell - img.side) / 2, y0 = (kCell - img.side) / 2;
    for (uint32_t y = 0; y < img.side; ++y)
      for (uint32_t x = 0; x < img.side; ++x) {
        const uint8_t* t = img.data.data() + (size_t(y) * img.side + x) * 4;
        uint8_t* o = out.data() + (size_t(y0 + y) * w + x0 + x) * 4;
        // Blends by the sprite's straight, not premultiplied, alpha. White at alpha 128 over the
        // background's 34 gives (255 * 128 + 34 * 127) / 255 = 144, rounded down.
        for (int ch = 0; ch < 3; ++ch) o[ch] = static_cast<uint8_t>((t[ch] * t[3] + o[ch] * (255 - t[3])) / 255);
      }
  }
  return write(dir, name, w, h, out.data());
}

}  // namespace

// Returns 2 for a bad command line, 1 if the folder cannot be made or a picture cannot be written,
// and 0 otherwise.
int main(int argc, char** argv) {
  std::string dir_arg;
  unsigned threads = 0;
  for (int i = 1; i < argc; ++i) {
    // A --threads without a value fails this test, and its leading dash then sends it to the usage
    // message. A second folder name ends there too.
    if (std::strcmp(argv[i], "--threads") == 0 && i + 1 < argc) {
      const auto n = parse_u64(argv[++i]);
      if (!n || *n > 1024) {
        std::fprintf(stderr, "texdump: bad thread count %s\n", argv[i]);
        return 2;
      }
      threads = static_cast<unsigned>(*n);
    } else if (dir_arg.empty() && argv[i][0] != '-') {
      dir_arg = argv[i];
    } else {
      std::fprintf(stderr, "usage: texdump DIR [--threads N]\n");
      return 2;
    }
  }
  if (dir_arg.empty()) {
    std::fprintf(stderr, "usage: texdump DIR [--threads N]\n");
    return 2;
  }
  const std::filesystem::path dir(dir_arg);
  std::error_code ec;
  // The error_code form reports failure without throwing, and a folder that already exists is not
  // an error.
  std::filesystem::create_directories(dir, ec);
  if (ec) {
    std::fprintf(stderr, "texdump: cannot create %s: %s\n", dir_arg.c_str(), ec.message().c_str());
    return 1;
  }

  WorkPool pool(threads);
  // The clock covers the three computations, which share one pool, and stops before any PNG is
  // written.
  const auto start = std::chrono::steady_clock::now();
  auto sets = paint_texture_sets(pool);
  const EnvironmentMaps env = compute_environment_maps(pool);
  const FxImages fx = paint_fx_images(pool);
  const double ms =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();

  // The &= evaluates its right side even after a failure, so one picture that cannot be written
  // does not keep the rest from being tried.
  bool ok = true;
  for (uint8_t k = 0; k < kTextureKinds; ++k) {
    const std::string stem = "material_" + std::to_string(k);
    ok &= write_level0(dir, stem + "_base.png", sets[k].base_color);
    ok &= write_level0(dir, stem + "_orm.png", sets[k].orm);
    ok &= write_level0(dir, stem + "_normal.png", sets[k].normal);
    // Not every set has to have an emissive image; a missing one is skipped and does not count as
    // a failure.
    if (sets[k].emissive) ok &= write_level0(dir, stem + "_emissive.png", *sets[k].emissive);
  }
  ok &= write_cube_strip(dir, "sky_specular.png", env.specular, 1);
  ok &= write_cube_strip(dir, "sky_diffuse.png", env.diffuse, 8);
  ok &= write_level0(dir, "fx_glow.png", fx.glow);
  ok &= write_level0(dir, "fx_smoke.png", fx.smoke);
  ok &= write_level0(dir, "fx_ring.png", fx.ring);
  ok &= write_level0(dir, "fx_streak.png", fx.streak);
  ok &= write_level0(dir, "fx_puff.png", fx.puff);
  // The list order is the order from left to right. The pointers refer to fx, which outlives the
  // call.
  ok &= write_sprite_sheet(dir, "fx_overview.png", {&fx.glow, &fx.smoke, &fx.ring, &fx.streak, &fx.puff});
  std::printf("texdump: %u threads, %.1f ms computing, pictures in %s\n", pool.threads(), ms,
              dir_arg.c_str());
  return ok ? 0 : 1;
}
