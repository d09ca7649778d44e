// The viewport system: the main camera renders left of the HUD's side panel
// while the HUD is shown, and to the whole window otherwise; behind the menu
// card at the scale the driver limits give a covered view.
#include "ui/viewport.h"

#include <cmath>

#include "engine/render/render.h"
#include "engine/window/window.h"
#include "phase/phase.h"
#include "ui/components.h"
#include "ui/systems.h"
#include "util/numeric.h"
#include "world/main_cam.h"

namespace brunvalder::ui {

// Turns the HUD's visibility and the window's size into the main camera's viewport, and the phase
// into its render scale. The system gathers these inputs anew on each run, a helper works out the
// rectangle from plain numbers, and the camera is changed only where the result differs. The panel
// width follows the window's scale factor: 1.25 gives 517.5, rounded to 518 pixels.
uint32_t side_panel_pixels(float scale) { return sat_cast<uint32_t>(std::round(scale * kSidePanelWidth)); }

std::optional<engine::render::Viewport> hud_viewport(uint32_t physical_width, uint32_t physical_height, float scale,
                                                     bool hud_shown) {
  const uint32_t p = side_panel_pixels(scale);
  // The 64-bit sum cannot wrap even for a saturated panel width. At scale 1 a window 478 pixels
  // wide still gets no viewport, while 479 leaves a view of 65, so the subtraction below never
  // underflows.
  if (!hud_shown || physical_height == 0 || uint64_t(physical_width) <= uint64_t(p) + 64) return std::nullopt;
  return engine::render::Viewport{{0, 0}, {physical_width - p, physical_height}};
}

void viewport_system(ecs::World& world) {
  const auto* window = world.try_resource<engine::window::Window>();
  if (!window) return;
  bool shown = false;
  // Follows the display value ui_update sets on the HUD root, so hiding the HUD through
  // BRUNVALDER_NOHUD also frees the whole window.
  world.each<UiNode, eui::Node>([&](ecs::Entity, UiNode& tag, eui::Node& node) {
    shown = shown || (tag.kind == pane::Hud && node.display != eui::Display::None);
  });
  const auto wanted = hud_viewport(window->physical_width, window->physical_height, window->scale_factor(), shown);
  const auto* limits = world.try_resource<engine::render::DriverLimits>();
  const auto* phase = world.try_resource<Phase>();
  const float scale = limits && phase && *phase == Phase::Menu ? limits->covered_view_scale : 1.0f;
  auto& commands = world.commands();
  world.each<world::MainCam, engine::render::Camera>([&](ecs::Entity e, world::MainCam&, engine::render::Camera& cam) {
    auto* drawn = world.get<engine::render::RenderScale>(e);
    // Full scale is expressed by having no RenderScale component, so leaving the menu removes it
    // instead of storing 1.
    if (scale < 1.0f && (!drawn || drawn->factor != scale))
      commands.insert(e, engine::render::RenderScale{scale});
    else if (scale >= 1.0f && drawn)
      commands.remove<engine::render::RenderScale>(e);
    if (!wanted) {
      if (cam.viewport) cam.viewport.reset();
      return;
    }
    if (cam.viewport && cam.viewport->position == wanted->position && cam.viewport->size == wanted->size) return;
    cam.viewport = wanted;
  });
}

}  // namespace brunvalder::ui
