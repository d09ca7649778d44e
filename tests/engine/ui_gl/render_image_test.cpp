// Renderer images shown by the interface layer.
#include <gtest/gtest.h>

#include "engine/render/gl_harness.h"
#include "engine/ui/gl/ui_plugin.h"
#include "engine/ui/ui.h"

namespace brunvalder::engine::ui {
namespace {

namespace gltest = render::gltest;

// Lays out a 40 by 40 px box whose top is at 10 px, so it covers x to x + 40 across and 10 to 50
// down. The boxes placed at 10, 60 and 110 therefore have their centres at 30, 80 and 130, the
// columns read back below.
ecs::Entity box(ecs::World& w, float x, uint64_t external) {
  return w.spawn_with(Node{.position = PositionType::Absolute, .left = px(x), .top = px(10), .width = px(40),
                           .height = px(40)},
                      ImageNode{.external = external});
}

TEST(UiRenderImages, ShowsRendererImagesInTheirOwnColours) {
  const auto pixels = gltest::render({
      .plugins =
          [](ecs::App& app) {
            UiPlugin ui(BV_BINARY_DIR "/assets");
            app.add_plugin(ui);
          },
      .setup =
          [](ecs::World& w) {
            auto& images = w.resource<render::Assets<render::Image>>();
            // An sRGB picture samples as linear light; the layer encodes it back.
            auto srgb = images.add(render::rgba8_image(2, 2, std::vector<uint8_t>(16, 0), true));
            auto data = images.add(render::rgba8_image(2, 2, std::vector<uint8_t>(16, 0), false));
            // Both images get the same bytes, so the sRGB flag is the only difference between them
            // and both must come out in the same colour.
            for (auto* img : {images.get_mut(srgb), images.get_mut(data)})
              for (size_t i = 0; i < 16; i += 4) {
                img->data[i] = 200;
                img->data[i + 1] = 100;
                img->data[i + 2] = 50;
                // Full alpha keeps the background from mixing into the expected colour.
                img->data[i + 3] = 255;
              }
            box(w, 10, ui_image_key(w, srgb));
            box(w, 60, ui_image_key(w, data));
            box(w, 110, 987654);  // never registered: nothing drawn
            EXPECT_EQ(ui_image_key(w, render::Handle<render::Image>{}), 0u);
          },
      .frames = 3,
  });
  ASSERT_EQ(pixels.gl_errors, 0u);
  // The tolerance of 2 leaves room for rounding when the sRGB picture is decoded and encoded
  // again.
  for (uint32_t x : {30u, 80u}) {
    const auto c = pixels.at(x, 30);
    EXPECT_NEAR(c.r, 200, 2) << x;
    EXPECT_NEAR(c.g, 100, 2) << x;
    EXPECT_NEAR(c.b, 50, 2) << x;
  }
  // (5, 5) lies outside all three boxes, so it gives the plain background to compare with.
  const auto bg = pixels.at(5, 5), missing = pixels.at(130, 30);
  EXPECT_EQ(missing, bg);
}

}  // namespace
}  // namespace brunvalder::engine::ui
