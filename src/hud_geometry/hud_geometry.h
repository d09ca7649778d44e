// The in-game HUD's screen geometry in logical pixels from the window's
// top-left corner: the top bar, the side panel along the right edge and the
// minimap in it, with the minimap's turned projection between the map and its
// picture. The HUD is laid out with these numbers, and everything that must
// agree with that layout reads them here: the 3D view's cut, the input's HUD
// and minimap areas, the minimap's painter and view outline, the sound's view
// centre and the map editor's clicks.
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
// The laid-out picture's left edge lies 107.5 px right of the panel's left
// edge (the border plus half of what the picture leaves of the content).
// Clicks take the area from the whole pixel 107 on, 200 px wide and high,
// bounds included: x from W − 307 to W − 107 on a window W wide, y from 50 to
// 250. Its left and right edges are counted from the window's right edge.
inline constexpr float kMinimapPanelInset =
    kSidePanelBorder + float(int(kSidePanelWidth - kSidePanelBorder - float(kMinimapPx)) / 2);
inline constexpr float kMinimapLeftFromRight = kSidePanelWidth - kMinimapPanelInset;
inline constexpr float kMinimapRightFromRight = kMinimapLeftFromRight - float(kMinimapPx);
inline constexpr float kMinimapTop = kTopBarHeight + kMinimapMargin;
inline constexpr float kMinimapBottom = kMinimapTop + float(kMinimapPx);

// The map square turned by the camera's yaw, so that the picture's top is
// where the camera looks. Picture points are (column, row) with pixel (i, j)
// covering i..i + 1 and j..j + 1; world points are (x, z).
struct MinimapProjection {
  float h = 300.0f;          // map half size
  float s = 0.0f;            // pixels per world unit
  float c = 1.0f, n = 0.0f;  // cos and sin of the yaw

  // A half size not above 1 (a map without one) is taken as 300.
  static MinimapProjection of(float half_size, float yaw);
  // (column, row) of the world point (x, z): where the painter draws it.
  glm::vec2 to_picture(float x, float z) const;
  // (x, z) of a picture point: the ground the painter colours a pixel centre
  // for, and the ground a click there orders.
  glm::vec2 to_world(glm::vec2 picture) const;
};

// The click area on a window `width` wide, and the mapping between the
// window and the world through it: the picture point of a cursor is its
// offset from the area's top-left corner.
bool in_minimap(glm::vec2 cursor, float width);
glm::vec2 minimap_to_world(glm::vec2 cursor, float width, float half_size, float yaw);
glm::vec2 minimap_to_screen(glm::vec2 world, float width, float half_size, float yaw);

}  // namespace brunvalder
