// Drawing and clicking the minimap agree: the HUD lays the picture out where
// the input takes clicks, every pixel is painted for the ground a click on it
// gives, and a unit drawn at a pixel is where a right click there sends it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <variant>

#include <glm/geometric.hpp>

#include "hud_geometry/hud_geometry.h"
#include "input/frame.h"
#include "input/rules/input_fixture.h"
#include "ui/minimap.h"
#include "ui_fixture.h"

namespace brunvalder::ui {
namespace {

namespace eui = engine::ui;

constexpr float kWidth = 1600.0f;
// The picture point (0, 0) as clicks see it.
const glm::vec2 kCorner{kWidth - kMinimapLeftFromRight, kMinimapTop};

// Map half sizes (0: none, drawn as 300) and camera turns.
constexpr float kHalfSizes[] = {0.0f, 150.0f, 300.0f, 777.5f};
constexpr float kYaws[] = {0.0f, 0.6f, 2.2f, -1.1f};

TEST(MinimapClicks, TheLaidOutPictureIsTheClickArea) {
  for (float width : {1600.0f, 1365.0f}) {
    SCOPED_TRACE(width);
    UiWorld u;
    u.w.insert_resource(eui::UiViewport{width, 900.0f, 1.0f});
    u.res<Phase>() = Phase::Playing;
    u.sim().players.resize(2);
    ui_update(u.w);
    eui::update_layout(u.w);
    const eui::ImageHandle map_image = u.res<MinimapImg>().image;
    std::optional<eui::ComputedNode> box;
    u.w.each<eui::ImageNode>([&](ecs::Entity e, eui::ImageNode& img) {
      if (img.image == map_image) box = *u.w.get<eui::ComputedNode>(e);
    });
    ASSERT_TRUE(box);
    // The layout centres the picture on a half pixel; the area starts at the
    // whole pixel left of it and is as large as the picture.
    EXPECT_EQ(std::floor(box->x), width - kMinimapLeftFromRight);
    EXPECT_EQ(box->x + box->w - 0.5f, width - kMinimapRightFromRight);
    EXPECT_EQ(box->y, kMinimapTop);
    EXPECT_EQ(box->y + box->h, kMinimapBottom);
    EXPECT_TRUE(in_minimap({box->x, box->y}, width));
    EXPECT_TRUE(in_minimap({box->x + box->w - 1.0f, box->y + box->h}, width));
  }
}

TEST(MinimapClicks, AClickOnAPixelGivesTheGroundItIsPaintedFor) {
  for (float half : kHalfSizes)
    for (float yaw : kYaws) {
      Sim sim;
      sim.half_size = half;
      const MinimapFrame f = MinimapFrame::of(sim, yaw);
      size_t differ = 0;
      for (int j = 0; j < kMinimapPx; ++j)
        for (int i = 0; i < kMinimapPx; ++i) {
          const glm::vec2 centre = kCorner + glm::vec2(float(i) + 0.5f, float(j) + 0.5f);
          differ += minimap_to_world(centre, kWidth, half, yaw) != f.pixel_world(i, j);
        }
      EXPECT_EQ(differ, 0u) << "half " << half << " yaw " << yaw;
    }
}

// The orders of one input frame with a right click at `where`.
std::vector<Command> right_click(Sim& sim, float yaw, glm::vec2 where) {
  using engine::window::MouseButton;
  input::InputState input;
  input::CamState cam;
  cam.yaw = yaw;
  bool paused = false;
  engine::window::Keys keys;
  engine::window::MouseButtons mouse;
  const engine::window::EventInfo at{{}, 1.0, where};
  mouse.press(MouseButton::Right, at);
  mouse.release(MouseButton::Right, at);
  input::FrameState frame{sim, input, cam, paused, 0, true, false, false};
  input::input_frame(frame, input::Devices{keys, mouse, where, kWidth, 900.0f}, input::test::top_down());
  return input.pending;
}

TEST(MinimapClicks, AUnitDrawnAtAPixelIsWhereARightClickThereSendsTheSelection) {
  const std::array<glm::vec2, 4> no_outline = {glm::vec2{5000, 5000}, {5000, 5000}, {5000, 5000}, {5000, 5000}};
  const uint32_t white = pixel_word(255, 255, 255, 255);  // an own unit, selected
  for (float half : kHalfSizes)
    for (float yaw : kYaws)
      for (const glm::vec2 at : {glm::vec2{0, 0}, {-95.5f, 40.25f}, {131, -127}}) {
        SCOPED_TRACE(testing::Message() << "half " << half << " yaw " << yaw << " at " << at.x << ", " << at.y);
        Sim sim = input::test::explored({{faction::Menschen, 0}, {faction::Orks, 1}});
        sim.half_size = half;
        const Index fighter = input::test::unit(sim, 0, kind::Fighter, at.x, at.y);
        input::set_selection(sim, {fighter});
        const std::vector<uint32_t> px = paint_minimap(sim, yaw, no_outline);
        // The middle of the square the unit is drawn as.
        glm::vec2 lo{kMinimapPx, kMinimapPx}, hi{0, 0};
        for (int j = 0; j < kMinimapPx; ++j)
          for (int i = 0; i < kMinimapPx; ++i)
            if (px[size_t(j) * kMinimapPx + size_t(i)] == white) {
              lo = glm::min(lo, glm::vec2(i, j));
              hi = glm::max(hi, glm::vec2(i + 1, j + 1));
            }
        ASSERT_LT(lo.x, hi.x) << "drawn";
        const std::vector<Command> orders = right_click(sim, yaw, kCorner + (lo + hi) / 2.0f);
        ASSERT_EQ(orders.size(), 1u);
        const auto* move = std::get_if<cmd::Move>(&orders[0]);
        ASSERT_TRUE(move);
        // Within the half pixel the square's middle may lie off the unit.
        const float pixel = 1.0f / MinimapFrame::of(sim, yaw).s;
        EXPECT_LE(glm::distance(glm::vec2(move->x, move->z), at), 0.71f * pixel);
      }
}

}  // namespace
}  // namespace brunvalder::ui
