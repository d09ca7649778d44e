// Carrying the player's settings into the window (mode, vsync), the renderer
// (shadows of the directional lights, edge smoothing and bloom on the main
// camera) and the running match, in the first frame and whenever the settings
// change; the interface scale in every frame, as the window's size allows it.
#pragma once

#include <optional>

#include "engine/ecs/world.h"
#include "net/net.h"
#include "settings/settings.h"
#include "sim/sim.h"

namespace brunvalder::settings {

inline constexpr const char* kApplySettings = "brunvalder::settings::apply_settings";

// Whether the match takes the player's computer-player settings: no network
// match, computer players switched on, at least two players, no campaign
// mission and not the menu's background battle.
bool match_takes_ai_settings(const Sim& sim, const net::Net& net);

// Copies the computer-player settings into the match and sets every computer
// player's income factor to ki.income / 100.
void copy_ai_settings(const Settings& s, Sim& sim);

// Directional lights of this illuminance (lux) or less never cast shadows.
inline constexpr float kShadowMinLux = 5000.0f;
inline constexpr uint32_t kMsaaSamples = 4;

// The per-frame system. It keeps the settings it applied last and, but for
// the interface scale, does nothing while they are unchanged.
class ApplySettings {
 public:
  void operator()(ecs::World& world);

 private:
  std::optional<Settings> applied_;
};

}  // namespace brunvalder::settings
