// A bare unit record for the HUD tests: owner, kind and faction, full health
// of 100.
#pragma once

#include "sim/sim.h"

namespace brunvalder::ui {

inline Unit unit_record(Index owner, UnitKind k, Faction f = 0) {
  Unit u;
  u.owner = owner;
  u.kind = k;
  u.faction = f;
  u.hp = u.hp_max = 100.0f;
  return u;
}

}  // namespace brunvalder::ui
