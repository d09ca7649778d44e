// The in-game HUD's screen geometry in logical pixels from the window's
// top-left corner: the top bar, the side panel along the right edge and the
// minimap in it. The HUD is laid out with these numbers, and everything that
// must agree with that layout reads them here: the 3D view's cut, the input's
// HUD area, the minimap's view outline, the sound's view centre and the map
// editor's clicks.
#pragma once

#include <glm/vec2.hpp>

namespace brunvalder {

// The bar along the top edge, the whole width.
inline constexpr float kTopBarHeight = 40.0f;
// The panel along the right edge below the bar, its left border included.
inline constexpr float kSidePanelWidth = 414.0f;
inline constexpr float kSidePanelBorder = 1.0f;

// The cursor lies over the side panel or the top bar (a NaN coordinate does not).
inline bool over_hud(glm::vec2 cursor, float width) {
  return cursor.x > width - kSidePanelWidth || cursor.y < kTopBarHeight;
}

// The minimap: a square picture at the top of the side panel, this far below
// the bar, centred in the panel's content.
inline constexpr int kMinimapPx = 200;
inline constexpr float kMinimapMargin = 10.0f;

}  // namespace brunvalder
