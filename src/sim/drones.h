// Carriers and their Drones.
#pragma once

#include <cstdint>

#include "sim/types.h"

namespace brunvalder {

// Most Drones a Carrier of faction f keeps, with its owner's upgrade bits.
uint32_t drone_limit(Faction f, uint32_t upgrades);
// Seconds between two new Drones: 1.75 when a research raises the limit, else 3.5.
float drone_interval(Faction f, uint32_t upgrades);

}  // namespace brunvalder
