// The in-game screen's refresh, run by the frame update at most every 0.12 s
// while a match runs or has just ended: the command card, the selection
// panel with the selection card and the production row, and every HUD text.
#pragma once

#include <cstddef>

#include "engine/ecs/world.h"

namespace brunvalder::ui {

// Call only with at least one player in the match. Texts are replaced only
// when they change; the result is the number of texts replaced.
size_t refresh_hud(ecs::World& world);

// Every frame: the side panel's statistics take the largest size, from their
// 14 px down to 11 px, at which their lines fit the room the information area
// has left them in the last layout (a running research with a long list of
// done ones, a window smaller than the layout's); below that their box cuts
// them. The selection card and the queue keep their room.
void fit_statistics(ecs::World& world);

}  // namespace brunvalder::ui
