// Applying the settings.
#include "shell/apply_settings.h"

#include <cmath>

#include "engine/render/render.h"
#include "engine/window/window.h"
#include "settings/interface_scale.h"
#include "world/main_cam.h"

namespace brunvalder::settings {

namespace win = engine::window;
namespace gfx = engine::render;

bool match_takes_ai_settings(const Sim& sim, const net::Net& net) {
  return !net.in_game() && sim.ai_enabled == 1 && sim.players.size() >= 2 && !sim.mission &&
         sim.menu_battle == 0;
}

void copy_ai_settings(const Settings& s, Sim& sim) {
  sim.ai_settings = s.ki;
  const float income = static_cast<float>(s.ki.income) / 100.0f;
  for (auto& p : sim.players)
    if (p.computer) p.income = income;
}

namespace {

void apply_to_window(const Settings& s, win::Window& w) {
  const auto mode = s.vollbild ? win::WindowMode::BorderlessFullscreen : win::WindowMode::Windowed;
  if (w.mode != mode) w.mode = mode;
  if (w.vsync != s.vsync) w.vsync = s.vsync;
}

// The interface layer draws in the window's logical pixels, so its scale is
// the window's scale factor: the system's factor times the chosen one, as far
// as the window holds the screens.
void apply_interface_scale(const Settings& s, win::Window& w) {
  const float wanted = interface_scale(s.ui_skalierung, w.system_scale_factor, w.physical_width, w.physical_height);
  if (wanted > 0.0f && std::fabs(w.scale_factor() - wanted) > 0.001f) w.scale_factor_override = wanted;
}

void apply_to_renderer(const Settings& s, ecs::World& world) {
  world.each<gfx::DirectionalLight>([&](ecs::Entity, gfx::DirectionalLight& light) {
    const bool wanted = s.schatten && light.illuminance > kShadowMinLux;
    if (light.shadows_enabled != wanted) light.shadows_enabled = wanted;
  });
  auto& commands = world.commands();
  world.each<brunvalder::world::MainCam>([&](ecs::Entity camera, brunvalder::world::MainCam&) {
    commands.insert(camera, gfx::Msaa{s.kantenglaettung ? kMsaaSamples : 1u});
    if (s.leuchten)
      commands.insert(camera, gfx::Bloom::natural());
    else
      commands.remove<gfx::Bloom>(camera);
  });
}

}  // namespace

void ApplySettings::operator()(ecs::World& world) {
  const auto* s = &world.resource<Settings>();
  // No window to apply to in a run without one.
  auto* w = world.try_resource<win::Window>();
  // Every frame: the window may have been resized or gone full screen.
  if (w) apply_interface_scale(*s, *w);
  if (applied_ && *applied_ == *s) return;
  applied_ = *s;
  if (w) apply_to_window(*s, *w);
  apply_to_renderer(*s, world);
  Sim& sim = world.resource<GameRes>().sim;
  if (match_takes_ai_settings(sim, world.resource<net::Net>())) copy_ai_settings(*s, sim);
}

}  // namespace brunvalder::settings
