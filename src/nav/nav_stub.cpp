// Temporary straight-line navigation until the grid lands.
#include "nav/nav.h"

namespace brunvalder {

// Copies the map's barriers and zones into the sim but leaves the nav grid empty; line tests then
// always pass and steering heads straight for the goal, whatever lies between.
void build_terrain(Sim& sim, const maps::MapDef& map) {
  // A half size of 1 or less, or NaN, falls back to 300.
  sim.half_size = map.half_size > 1.0f ? map.half_size : 300.0f;
  sim.fog = FogGrid{};
  // Must follow the reset above, which would overwrite it.
  sim.fog.half_size = sim.half_size;
  sim.barriers.clear();
  for (const auto& w : map.walls) sim.barriers.push_back({w.x0, w.z0, w.x1, w.z1, w.thickness});
  // Walls come first in barriers: with 3 walls and 2 water pieces, indices 0 to 2 are walls and 3
  // to 4 water.
  sim.wall_count = map.walls.size();
  sim.water.clear();
  for (const auto& w : map.water) {
    sim.barriers.push_back({w.x0, w.z0, w.x1, w.z1, w.width});
    sim.water.push_back({w.x0, w.z0, w.x1, w.z1, w.width});
  }
  sim.moors.clear();
  for (const auto& c : map.moors) sim.moors.push_back({c.x, c.z, c.r});
  sim.swamps.clear();
  for (const auto& c : map.swamps) sim.swamps.push_back({c.x, c.z, c.r});
  sim.backdrop = static_cast<uint8_t>(map.backdrop);
  sim.nav_cells.clear();
  sim.nav_side = 0;
  sim.nav_cell_size = 0;
  sim.nav_origin = 0;
  sim.path_cache.clear();
}

bool line_clear(const std::vector<Segment>&, float, float, float, float, float) { return true; }

SteerGoal follow_path(Sim&, Unit&, std::optional<Vec2> goal, float arrive, float) {
  SteerGoal g;
  // Without a goal, has_point stays false and arrive stays 0.
  if (goal) {
    g.has_point = true;
    g.x = goal->x;
    g.z = goal->z;
    g.arrive = arrive;
  }
  return g;
}

}  // namespace brunvalder
