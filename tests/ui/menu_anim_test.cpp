// The menu card's animation at sample times: the jokes in their order, the
// pulse, the drifting pictures and the lit items.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "ui/menu_anim.h"
#include "ui/menu_card_table.h"

namespace brunvalder::ui {
namespace {

using engine::ui::Color;

// The index is the number of full 6.5-second steps times 7, modulo 20: at 19.5 s three steps give
// 21, hence joke 1. As 7 and 20 share no factor, all twenty come up before one repeats.
TEST(Splash, ChangesEverySixAndAHalfSecondsVisitingAllTwentyJokes) {
  struct Case {
    float t;
    uint64_t index;
  };
  // Just below 6.5 the first joke still stands, and at exactly 6.5 the next one begins. For
  // infinity the step count saturates at the largest 64-bit value; the product wraps to 2^64 - 7,
  // which leaves 9 modulo 20.
  const Case cases[] = {
      {0.0f, 0},  {6.49f, 0},  {6.5f, 7},   {13.0f, 14}, {19.5f, 1}, {26.0f, 8},
      {-5.0f, 0},  // before start-up reads as 0
      {std::numeric_limits<float>::quiet_NaN(), 0},
      {std::numeric_limits<float>::infinity(), (7 * UINT64_MAX) % 20},  // saturated, the product wraps
  };
  for (const auto& c : cases) EXPECT_EQ(splash_index(c.t), c.index) << c.t;

  std::vector<uint64_t> order;
  // The added 0.1 s keeps each sample clear of the boundary, where rounding could put it in the
  // step before. The 21st sample shows the cycle starting over.
  for (int n = 0; n < 21; ++n) order.push_back(splash_index(6.5f * float(n) + 0.1f));
  const std::vector<uint64_t> want = {0, 7, 14, 1, 8, 15, 2, 9, 16, 3, 10, 17, 4, 11, 18, 5, 12, 19, 6, 13, 0};
  EXPECT_EQ(order, want);
  EXPECT_EQ(kSplashTexts[7], "Die Menschen bestellen Pommes Schranke.");
}

TEST(Splash, PulsesInSizeAndColour) {
  struct Case {
    float t;
    float s;  // 0.5 + 0.5 sin(3.2 t)
  };
  // A quarter of the sine's period, about 0.49 s, where 3.2 t equals half of pi.
  const float quarter = 3.14159265f / (2.0f * 3.2f);
  // Middle, peak and trough of the wave: the size runs through 13.6, 14.2 and 13.0. Green falls
  // while red rises.
  const Case cases[] = {{0.0f, 0.5f}, {quarter, 1.0f}, {3.0f * quarter, 0.0f}};
  for (const auto& c : cases) {
    const SplashPulse p = splash_pulse(c.t);
    EXPECT_NEAR(p.size, 13.0f + 1.2f * c.s, 1e-5f) << c.t;
    EXPECT_NEAR(p.colour.r, 0.24f + 0.3f * c.s, 1e-5f) << c.t;
    EXPECT_NEAR(p.colour.g, 0.12f - 0.012f * c.s, 1e-5f) << c.t;
    EXPECT_EQ(p.colour.b, 0.06f);
    EXPECT_EQ(p.colour.a, 1.0f);
  }
}

TEST(Pictures, DriftValuesAndPlaces) {
  // Picture 0 sways about the left edge and falls slowest of all.
  const MenuQuob q0 = menu_quob(0);
  EXPECT_EQ(q0.x, 0.0f);
  EXPECT_EQ(q0.speed, 2.2f);
  EXPECT_EQ(q0.phase, 0.0f);
  EXPECT_EQ(q0.sway, 0.6f);
  for (uint32_t j = 1; j < kMenuQuobs; ++j) EXPECT_GT(menu_quob(j).speed, q0.speed) << j;
  const MenuQuob q5 = menu_quob(5);
  // Subtracting 3 leaves the fractional part of 5 × 0.618034 = 3.09017, so the picture stands at
  // about 9.02 percent.
  EXPECT_NEAR(q5.x, (5 * 0.618034f - 3.0f) * 100.0f, 1e-3f);
  // Again only the fraction counts: 1.85 gives 0.85, times 3 plus 2.2 makes a speed of 4.75.
  EXPECT_NEAR(q5.speed, (5 * 0.37f - 1.0f) * 3.0f + 2.2f, 1e-5f);

  struct Case {
    MenuQuob q;
    float t, top, left;
  };
  // One fall covers 120 percent, from 10 above the top to 10 below the bottom, so at speed 3 it
  // takes 40 s. The sway goes on even at speed 0: its angle starts at 1.5 for phase 0.25 and grows
  // by 60 in 100 s.
  const Case cases[] = {
      {{10, 0, 0.25f, 2}, 0.0f, 20.0f, 10.0f + 2.0f * std::sin(1.5f)},  // speed 0 stands at phase × 120 − 10
      {{10, 0, 0.25f, 2}, 100.0f, 20.0f, 10.0f + 2.0f * std::sin(1.5f + 60.0f)},
      {{50, 3, 0, 0}, 0.0f, -10.0f, 50.0f},     // starts 10 % above the top
      {{50, 3, 0, 0}, 20.0f, 50.0f, 50.0f},     // half way after 20 of 40 s
      {{50, 3, 0, 0}, 40.0f, -10.0f, 50.0f},    // and again from the top
  };
  for (const auto& c : cases) {
    const QuobPlace p = quob_place(c.q, c.t);
    EXPECT_NEAR(p.top, c.top, 1e-3f) << c.t;
    EXPECT_NEAR(p.left, c.left, 1e-3f) << c.t;
  }
}

TEST(MenuItems, TheOpenPagesTabStaysMarkedOthersLightUnderThePointer) {
  // Both states share the same gold and differ in opacity, 0.55 against 0.3, and only the marked
  // one has a border.
  const Color marked_bg = Color::srgba(1.0f, 0.84f, 0.3f, 0.55f), marked_border = Color::srgba(0.74f, 0.1f, 0.06f, 1);
  const Color hover_bg = Color::srgba(1.0f, 0.84f, 0.3f, 0.3f);
  struct Case {
    UiButton b;
    uint8_t page;
    bool hovered;
    Color bg, border;
  };
  // Hovering over the open page's tab must not weaken its mark, so the page is decided before the
  // pointer. The Quit row carries the argument 1 with page 1 open: a matching argument marks
  // nothing unless the action is MenuPage.
  const Case cases[] = {
      {{act::MenuPage, 1}, 1, false, marked_bg, marked_border},
      {{act::MenuPage, 1}, 1, true, marked_bg, marked_border},
      {{act::MenuPage, 0}, 1, true, hover_bg, Color::transparent()},
      {{act::MenuPage, 0}, 1, false, Color::transparent(), Color::transparent()},
      {{act::Quit, 1}, 1, false, Color::transparent(), Color::transparent()},
  };
  for (const auto& c : cases) {
    const ItemLook look = item_look(c.b, c.page, c.hovered);
    EXPECT_EQ(look.background, c.bg);
    EXPECT_EQ(look.border, c.border);
  }
}

}  // namespace
}  // namespace brunvalder::ui
