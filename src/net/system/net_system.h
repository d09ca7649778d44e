// The network step as an engine system: it gathers the resources the step
// works on and runs it. Registered as "brunvalder::net::net_system"; the
// frame schedule places it right after the simulation step and before world
// synchronisation.
//
// With the environment variable BRUNVALDER_NETLOG set (any value), the
// step logs the replicated state hash of every snapshot the host sends and
// the client applies ("Schnappschuss gesendet|angewandt t=… hash=…").
#pragma once

#include "engine/ecs/world.h"

namespace brunvalder::net {

inline constexpr const char* kNetSystem = "brunvalder::net::net_system";
inline constexpr const char* kNetLogVar = "BRUNVALDER_NETLOG";

struct NetSystem {
  void operator()(ecs::World& world);
};

}  // namespace brunvalder::net
