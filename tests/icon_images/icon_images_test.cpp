// The drawn icons as renderer images and the `Icons` map that later takes
// the rendered thumbnails.
#include <gtest/gtest.h>

#include "icon_images/icon_images.h"

using namespace brunvalder::icons;
namespace render = brunvalder::engine::render;

TEST(IconImages, WhitePicturesWithCoverageAlpha) {
  IconCanvas c(4);
  c.pixels = {0.0f, 0.5f, 1.0f, 0.999f, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0.25f};
  const render::Image img = icon_image(c);
  EXPECT_EQ(img.width, 4u);
  EXPECT_EQ(img.height, 4u);
  EXPECT_EQ(img.format, render::ImageFormat::Rgba8Srgb);
  EXPECT_EQ(img.kind, render::ImageKind::D2);
  EXPECT_EQ(img.mip_levels, 1u);
  EXPECT_EQ(render::validate(img), "");
  const uint8_t expected_alpha[16] = {0, 127, 255, 254, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 63};
  for (size_t i = 0; i < 16; ++i) {
    EXPECT_EQ(img.data[4 * i], 255);
    EXPECT_EQ(img.data[4 * i + 1], 255);
    EXPECT_EQ(img.data[4 * i + 2], 255);
    EXPECT_EQ(img.data[4 * i + 3], expected_alpha[i]) << i;
  }
}

TEST(IconImages, BuildsTheFortyOneDrawnPictures) {
  render::Assets<render::Image> store;
  const Icons icons = build_icons(store);
  EXPECT_EQ(icons.size(), 41u);
  EXPECT_EQ(store.len(), 41u);
  for (const IconKey& key : kDrawnIconKeys) {
    SCOPED_TRACE(key.code());
    const ImageHandle* h = icons.find(key);
    ASSERT_NE(h, nullptr);
    const render::Image* img = store.get(*h);
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(img->width, 64u);
    EXPECT_EQ(img->height, 64u);
    EXPECT_EQ(render::validate(*img), "");
    EXPECT_EQ(img->data, icon_rgba(draw_icon(key)));
  }
  // No thumbnail before the world view renders one.
  for (uint8_t f = 0; f < 3; ++f)
    for (uint8_t k = 0; k <= 20; ++k) EXPECT_FALSE(icons.contains(IconKey::thumbnail(k, f)));
  // Commands are found whatever the other two bytes hold.
  EXPECT_EQ(*icons.find({1, 7, 3}), *icons.find(IconKey::command(category::kAttackMove)));
}

TEST(IconImages, ThumbnailsAreInsertedAndReplacedLater) {
  render::Assets<render::Image> store;
  Icons icons = build_icons(store);
  const ImageHandle first = store.add(render::render_target_image(112, 112));
  icons.insert(IconKey::thumbnail(5, 2), first);
  EXPECT_EQ(icons.size(), 42u);
  EXPECT_EQ(*icons.find({9, 5, 2}), first);
  EXPECT_EQ(icons.find({9, 5, 0}), nullptr);
  // Another picture under the same key replaces the first, which the store then drops.
  icons.insert(IconKey::thumbnail(5, 2), store.add(render::render_target_image(112, 112)));
  EXPECT_EQ(icons.size(), 42u);
  EXPECT_FALSE(*icons.find({9, 5, 2}) == first);
  EXPECT_EQ(first.use_count(), 1);
}
