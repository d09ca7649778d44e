// The menu card's life as pure functions of the time since start-up: which
// joke the daily offer shows, how it pulses, where the drifting pictures are
// and how the card's items are lit.
#pragma once

#include <cstdint>

#include "engine/ui/color.h"
#include "ui/components.h"

namespace brunvalder::ui {

// The joke shown at time t (seconds): (7 · n) mod 20 with n = t / 6.5
// truncated (0 for negative times, saturating).
uint64_t splash_index(float t);

// The joke line's pulse: font size 13 + 1.2 s and its colour, s = 0.5 + 0.5 sin(3.2 t).
struct SplashPulse {
  float size;
  engine::ui::Color colour;
};
SplashPulse splash_pulse(float t);
// The largest size the pulse reaches.
inline constexpr float kSplashLargestSize = 13.0f + 1.2f;

// A drifting picture's insets in percent: it falls from 10 % above the top
// to 10 % below the bottom every 120 / speed seconds and sways sideways.
struct QuobPlace {
  float top;
  float left;
};
QuobPlace quob_place(const MenuQuob& q, float t);

// A menu item's background and border: the open page's tab stays marked,
// other items light up while hovered or pressed.
struct ItemLook {
  engine::ui::Color background;
  engine::ui::Color border;
};
ItemLook item_look(const UiButton& button, uint8_t menu_page, bool hovered_or_pressed);

}  // namespace brunvalder::ui
