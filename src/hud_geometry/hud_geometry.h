// The in-game HUD's screen geometry in logical pixels from the window's
// top-left corner: the top bar, the side panel along the right edge and the
// minimap in it, with the minimap's turned projection between the map and its
// picture. The HUD is laid out with these numbers, and everything that must
// agree with that layout reads them here: the 3D view's cut, the input's HUD
// area, the minimap's painter and view outline, the sound's view centre and
// the map editor's clicks.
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

// The map square turned by the camera's yaw, so that the picture's top is
// where the camera looks. Picture points are (column, row) with pixel (i, j)
// covering i..i + 1 and j..j + 1; world points are (x, z).
struct MinimapProjection {
  float h = 300.0f;          // map half size
  float s = 0.0f;            // pixels per world unit
  float c = 1.0f, n = 0.0f;  // cos and sin of the yaw

  // A half size not above 1 (a map without one) is taken as 300.
  static MinimapProjection of(float half_size, float yaw);
  glm::vec2 to_picture(float x, float z) const;
  glm::vec2 to_world(glm::vec2 picture) const;
};

}  // namespace brunvalder
