// Temporary fog (everything visible) until the fog grid lands.
#include "sim/fog.h"

namespace brunvalder {

void update_fog(Sim& sim) {
  for (auto& u : sim.units) u.visible = 1;
  sim.seen_buildings.resize(sim.units.size(), 0);
}

uint8_t fog_at(const FogGrid&, float, float) { return 2; }

float swamp_intensity(const std::vector<Circle>&, float, float) { return 0.0f; }

}  // namespace brunvalder
