// The model show: a display match with one of every unit and building.
#pragma once

#include "sim/sim.h"

namespace brunvalder {

// Rows of every faction's units and buildings owned by the local player, a
// row of buildings looping their construction, and the player colours.
Sim setup_model_show();

}  // namespace brunvalder
