// The online status system on the engine: every frame it feeds the online
// frame logic (online.h) from the game's resources. Registered as
// "brunvalder::online::online_system", before the interface text system.
#pragma once

#include "engine/ecs/world.h"
#include "online/online.h"

namespace brunvalder::online {

inline constexpr const char* kOnlineSystem = "brunvalder::online::online_system";

// Which starter the system uses; without this resource, detached threads.
struct OnlineWorkersRes {
  OnlineWorkers* workers = nullptr;
};

// Reads OnlineState, Net, UiState, Settings, Phase, the frame time and
// UpdateUi, and MapList for the name of a hosted game's map.
void online_system(ecs::World& world);

}  // namespace brunvalder::online
