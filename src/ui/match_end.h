// What the end of a match records.
#pragma once

#include <optional>
#include <string>

#include "sim/sim.h"

namespace brunvalder::ui {

// The completion key of the campaign mission this match won for the local
// player's team; none for a lost or undecided match or one without a mission.
std::optional<std::string> won_mission_key(const Sim& sim);

}  // namespace brunvalder::ui
