// How large the 2D interface is drawn: the chosen "Größe der Oberfläche"
// times the system's own scale factor, but a size above 100 % only as far as
// the window still holds the logical 1600 × 900 pixels the screens are laid
// out for. Beyond that the side panel, the menu and the settings would be cut
// off at the window's edge.
#pragma once

#include <cstdint>

namespace brunvalder::settings {

// The logical window the screens are laid out for.
inline constexpr float kLayoutWidth = 1600.0f;
inline constexpr float kLayoutHeight = 900.0f;

// The window's scale factor (physical pixels per logical pixel) for the
// chosen size `chosen` (1 = 100 %), the system's factor and the window's size
// in physical pixels. Sizes up to 100 % are taken as they are; a larger one
// is held where the logical window would become smaller than 1600 × 900,
// but never below 100 %. A chosen size that is not a positive number gives 0:
// keep the scale as it is.
float interface_scale(float chosen, float system_scale, uint32_t physical_width, uint32_t physical_height);

}  // namespace brunvalder::settings
