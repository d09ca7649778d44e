// The 3D view beside the HUD's side panel.
#pragma once

#include <cstdint>
#include <optional>

#include "engine/render/camera.h"
#include "hud_geometry/hud_geometry.h"

namespace brunvalder::ui {

// The side panel's width in physical pixels: `kSidePanelWidth` (414) × scale,
// rounded half away from zero, converted with saturation.
uint32_t side_panel_pixels(float scale);

// The main camera's viewport: the window left of the side panel while the HUD
// is shown and the window is wider than the panel plus 64 px; none (the whole
// window) otherwise.
std::optional<engine::render::Viewport> hud_viewport(uint32_t physical_width, uint32_t physical_height, float scale,
                                                     bool hud_shown);

}  // namespace brunvalder::ui
