// Steering of a single unit toward a goal point.
#pragma once

#include <optional>

#include "nav/nav_types.h"
#include "sim/unit.h"

namespace brunvalder {

struct SteerRates {
  float acceleration;
  float height_rate;
  float turn_rate;  // radians per second
  float bank_factor;
};
const SteerRates& steer_rates(UnitKind k);

// Changes velocity, height, position, facing, bank and the moving flag of one
// unit for dt seconds, heading for the goal and turning to `face` when given.
void steer_unit(Unit& u, const SteerGoal& goal, std::optional<Vec2> face, float dt);

}  // namespace brunvalder
