// The pictures of the menu card, drawn in code: the snack-bar logo and the
// four drifting pictures (a cone of fries, a single fry, a tray with
// ketchup and mayonnaise, the little fork).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/ui/font.h"

namespace brunvalder::pictures {

struct Picture {
  std::string path;  // below the assets folder, e.g. "ui/logo.png"
  uint32_t width = 0, height = 0;
  std::vector<uint8_t> rgba;  // rows from the top, straight alpha
};

// The logo, 560 × 220 (twice the 280 × 110 it is shown at). Its lettering
// uses the bold face loaded into `fonts`.
Picture draw_logo(engine::ui::Fonts& fonts, engine::ui::FontHandle bold);

// The drifting picture number i (0..3), 128 × 128.
Picture draw_pommes(int i);

}  // namespace brunvalder::pictures
