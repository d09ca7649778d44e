// The in-game screen's per-frame refresh, run by the frame update at most
// every 0.12 s while a match runs or has just ended.
#pragma once

#include "engine/ecs/world.h"

namespace brunvalder::ui {

// The command card, the selection panel and the HUD texts.
void refresh_hud(ecs::World& world);

}  // namespace brunvalder::ui
