// Pointing the game camera at a start position when a match begins.
#pragma once

#include "input/input.h"
#include "sim/sim.h"

namespace brunvalder::ui {

// Looks from the start point toward the map centre: yaw atan2(x, z), focus
// 25 units from the point toward the centre at height 0, pitch 0.98,
// distance and target distance 150. The clamp limit stays.
void camera_focus_on(input::CamState& cam, float x, float z);
// The same at the first start point of the game (a corner without one).
void focus_on_first_start(input::CamState& cam, const Sim& sim);

}  // namespace brunvalder::ui
