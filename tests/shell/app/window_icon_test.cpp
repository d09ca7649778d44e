// The window icon: a round picture, handed to the window exactly once.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/ecs/world.h"
#include "engine/window/window.h"
#include "phase/phase.h"
#include "shell/window_icon.h"

namespace brunvalder {
namespace {

namespace win = engine::window;

// Four bytes for each pixel, row by row, with alpha last. At x = 63, y = 0 and a side of 64 that
// is byte 63 * 4 + 3 = 255.
uint8_t alpha_at(uint32_t x, uint32_t y) { return window_icon_pixels()[(y * kIconSide + x) * 4 + 3]; }

TEST(WindowIcon, IsARoundEmblemOnATransparentGround) {
  for (auto [x, y] : {std::pair{0u, 0u}, {63u, 0u}, {0u, 63u}, {63u, 63u}}) EXPECT_EQ(alpha_at(x, y), 0);
  for (auto [x, y] : {std::pair{32u, 32u}, {32u, 2u}, {2u, 32u}, {61u, 32u}, {32u, 61u}})
    EXPECT_EQ(alpha_at(x, y), 255) << x << "," << y;
  size_t colours = 0;
  const auto& px = window_icon_pixels();
  // Counts pixels whose red or green differs from the pixel before. Starting at 4 keeps i - 4
  // inside the data.
  for (size_t i = 4; i < px.size(); i += 4) colours += px[i] != px[i - 4] || px[i + 1] != px[i - 3];
  EXPECT_GT(colours, 100u);  // a picture, not a flat disc
}

TEST(WindowIcon, IsSetInTheFirstFrameWithANativeWindowAndNeverAgain) {
  ecs::World world;
  win::add_window_resources(world);
  SetWindowIcon system;
  // Without a native window the system must wait: it hands over nothing and does not count itself
  // as done.
  world.resource<win::Window>().created = false;
  for (int frame = 0; frame < 3; ++frame) system(world);
  EXPECT_FALSE(world.resource<win::WindowIcon>().pending);
  EXPECT_FALSE(system.done());

  world.resource<win::Window>().created = true;
  system(world);
  ASSERT_TRUE(world.resource<win::WindowIcon>().pending);
  // Refers into the pending icon, so it must not be used after the reset further down.
  const auto& icon = *world.resource<win::WindowIcon>().pending;
  EXPECT_EQ(icon.width, 64u);
  EXPECT_EQ(icon.height, 64u);
  EXPECT_TRUE(std::equal(icon.rgba.begin(), icon.rgba.end(), window_icon_pixels().begin(),
                         window_icon_pixels().end()));
  EXPECT_TRUE(system.done());

  // Empties the slot as if the icon had been taken. A second handover would fill it again.
  world.resource<win::WindowIcon>().pending.reset();
  system(world);
  EXPECT_FALSE(world.resource<win::WindowIcon>().pending);
}

TEST(Phase, DebugNames) {
  EXPECT_EQ(phase_name(Phase::Menu), "Menu");
  EXPECT_EQ(phase_name(Phase::Playing), "Playing");
  EXPECT_EQ(phase_name(Phase::Over), "Over");
}

}  // namespace
}  // namespace brunvalder
