// The unit thumbnails in the assembled game under the test display: after
// the system's frames every model of every faction has a picture in the icon
// set, the thumbnail cameras are gone, and each picture shows a model. The
// pictures are written side by side to tests/shots/thumbnails.png (one row
// per faction, in thumbnail order).
#include <gtest/gtest.h>

#include "engine/window/gl.h"

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "engine/png/png.h"
#include "engine/render/render.h"
#include "engine/window/window.h"
#include "icon_images/icon_images.h"
#include "settings/test_env.h"
#include "shell/app.h"
#include "thumbs/thumbs.h"

namespace brunvalder::thumbs {
namespace {

namespace fs = std::filesystem;
namespace render = brunvalder::engine::render;

constexpr uint64_t kReadFrame = kFramesBeforeThumbs + kFramesShown + 5;

TEST(ThumbsShot, EveryModelIsPicturedAndTheCamerasAreGone) {
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
  bvtest::TempDir appdata;
  bvtest::EnvVar env("APPDATA", appdata.path().string());
  const fs::path shot = fs::path(BV_BINARY_DIR) / "tests" / "shots" / "thumbnails.png";
  fs::create_directories(shot.parent_path());
  fs::remove(shot);

  ecs::App app;
  startup::AppOptions options;
  options.asset_root = BV_BINARY_DIR;
  options.seed = 5;
  startup::assemble_app(app, options);
  ecs::World& w = app.world();

  constexpr uint32_t kColumns = kThumbKinds.size();
  const uint32_t sheet_w = kColumns * kThumbSide, sheet_h = 3 * kThumbSide;
  std::vector<uint8_t> sheet(size_t{sheet_w} * sheet_h * 4, 0);
  size_t pictures = 0, showing_a_model = 0, cameras_left = ~size_t{0};
  engine::window::frame_hooks(w).add_overlay("test::read_thumbnails", 0, [&](ecs::World& world) {
    if (world.resource<ecs::Time>().frame != kReadFrame) return;
    world.resource<ecs::AppExit>().requested = true;
    cameras_left = 0;
    world.each<render::Camera>([&](ecs::Entity, render::Camera& c) { cameras_left += c.target.valid(); });
    const auto& icons = world.resource<icons::Icons>();
    std::vector<uint8_t> texels(size_t{kThumbSide} * kThumbSide * 4);
    for (uint8_t f = 0; f < 3; ++f) {
      for (uint32_t col = 0; col < kColumns; ++col) {
        const auto* image = icons.find(icons::IconKey::thumbnail(kThumbKinds[col], f));
        if (!image) continue;
        ++pictures;
        const uint32_t tex = render::gl_texture(world, *image);
        if (tex == 0) continue;
        glBindTexture(GL_TEXTURE_2D, tex);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
        // A model differs from the background in a good part of the picture.
        const uint8_t* corner = texels.data();
        size_t differ = 0;
        for (size_t i = 0; i < texels.size(); i += 4)
          differ += std::abs(texels[i] - corner[0]) + std::abs(texels[i + 1] - corner[1]) +
                        std::abs(texels[i + 2] - corner[2]) > 24;
        showing_a_model += differ > texels.size() / 4 / 20;
        for (uint32_t y = 0; y < kThumbSide; ++y)
          std::copy_n(&texels[size_t{y} * kThumbSide * 4], kThumbSide * 4,
                      &sheet[((size_t{f} * kThumbSide + y) * sheet_w + size_t{col} * kThumbSide) * 4]);
      }
    }
  });

  engine::window::RunnerConfig cfg;
  cfg.vsync = false;
  cfg.width = 640;
  cfg.height = 360;
  cfg.fixed_delta = 1.0f / 60.0f;
  cfg.max_frames = kReadFrame + 10;
  engine::window::install_window_runner(app, cfg);
  ASSERT_EQ(app.run(), 0);

  EXPECT_EQ(pictures, 60u);
  EXPECT_EQ(showing_a_model, 60u);
  EXPECT_EQ(cameras_left, 0u);
  EXPECT_EQ(engine::write_png(shot.string(), sheet_w, sheet_h, sheet.data()), "");
}

}  // namespace
}  // namespace brunvalder::thumbs
