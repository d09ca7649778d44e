// Workers' economy: gathering, delivery, building sites and construction.
#pragma once

#include <optional>
#include <vector>

#include "sim/sim.h"

namespace brunvalder {

// Units alive, constructing `site`, within the site's radius + 7 of it.
uint32_t count_builders(const std::vector<Unit>& units, Index site);

// The nearest active node of a type whose squared distance to (x, z) is below
// `max_d2`; ties go to the lower index.
std::optional<Index> nearest_node(const Sim& sim, uint8_t type, float x, float z, float max_d2);

// The gather order a worker gets on a node: state 2 when it carries a load.
OrderGather gather_order(const Unit& worker, Index node);

}  // namespace brunvalder
