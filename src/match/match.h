// Entering and leaving a match, over the application's plain records, so
// that the interface, the network step and the map editor share one way in
// and one way out.
#pragma once

#include "input/input.h"

namespace brunvalder::match {

// The camera at a start point: its focus 25 toward the map centre, looking
// from the start point's side.
void camera_at_start(input::CamState& cam, float x, float z);

}  // namespace brunvalder::match
