// The 3D view beside the HUD's side panel.
#include <gtest/gtest.h>

#include "ui/viewport.h"

namespace brunvalder::ui {
namespace {

// The panel is 414 pixels times the scale: 1.5 gives 621, and 1.25 gives 517.5, rounded to 518.
// More than 64 pixels must remain beside it, so a width of 478 yields no viewport and 479 yields
// one of 65.
TEST(Viewport, CutsTheSidePanelInPhysicalPixels) {
  struct Case {
    const char* what;
    uint32_t w, h;
    float scale;
    bool shown;
    std::optional<uint32_t> width;  // of the viewport, at (0, 0) and full height
  };
  const Case cases[] = {
      {"1600 at scale 1", 1600, 900, 1.0f, true, 1186},
      {"scale 1.5 takes 621", 2400, 1350, 1.5f, true, 2400 - 621},
      {"scale 1.25 takes 518", 2000, 1125, 1.25f, true, 2000 - 518},
      {"414 + 64 is too narrow", 478, 300, 1.0f, true, std::nullopt},
      {"one more is enough", 479, 300, 1.0f, true, 65},
      {"minimised", 1600, 0, 1.0f, true, std::nullopt},
      {"HUD hidden", 1600, 900, 1.0f, false, std::nullopt},
      {"absurd scale", 1600, 900, 1e30f, true, std::nullopt},
  };
  for (const auto& c : cases) {
    const auto vp = hud_viewport(c.w, c.h, c.scale, c.shown);
    // Stops on a mismatch, so that both optionals are filled once the checks below read them.
    ASSERT_EQ(vp.has_value(), c.width.has_value()) << c.what;
    if (!vp) continue;
    EXPECT_EQ(vp->position, glm::uvec2(0, 0)) << c.what;
    EXPECT_EQ(vp->size, glm::uvec2(*c.width, c.h)) << c.what;
  }
  EXPECT_EQ(side_panel_pixels(1.25f), 518u);
  // A negative scale gives 0 and does not wrap round in the unsigned result.
  EXPECT_EQ(side_panel_pixels(-2.0f), 0u);
}

}  // namespace
}  // namespace brunvalder::ui
