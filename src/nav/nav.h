// Navigation: the terrain build with its grid of blocked cells, line tests,
// cached distance fields and path following.
//
// The grid (nav_cells, nav_side, nav_cell_size, nav_origin of the Sim) is
// built once per map by build_terrain and read-only afterwards; only the
// path cache changes during play. Cell r * side + c is row r (along z),
// column c (along x); column 0 starts at x = -origin.
#pragma once

#include <bit>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include "maps/map_def.h"
#include "sim/sim.h"

namespace brunvalder {

// Distance of a cell the field has not reached.
inline constexpr float kUnreached = std::numeric_limits<float>::max();
// Step costs of the distance fields; the diagonal is 1.4142f, not sqrt(2).
inline constexpr float kStraightCost = 1.0f;
inline constexpr float kDiagonalCost = 1.4142f;
static_assert(std::bit_cast<uint32_t>(kDiagonalCost) == 0x3FB50481u);
// Fields kept in the path cache.
inline constexpr size_t kPathCacheSize = 24;
// Cells closer than this to a wall or water edge are blocked.
inline constexpr float kNavClearance = 3.0f;

// Copies the map's walls, water, moors, swamps, half size and backdrop into the
// game state, resets the fog and builds the navigation grid.
void build_terrain(Sim& sim, const maps::MapDef& map);

// True when the grid has cells to plan on.
bool nav_ready(const Sim& sim);
// Cell of a world point, clamped into the grid; a NaN coordinate counts as 0.
// Needs nav_ready.
uint64_t nav_cell_of(const Sim& sim, float x, float z);
// World centre of a cell.
Vec2 nav_cell_centre(const Sim& sim, uint64_t cell);

// True when the straight move from a to b keeps more than c from every segment.
bool line_clear(const std::vector<Segment>& segments, float ax, float az, float bx, float bz,
                float c);

// A fresh field toward `target`: only the target reached, at cost 0.
DistanceField make_field(uint64_t side, uint64_t target);
// The move masks of a grid of blocked cells (empty when the sizes disagree).
NavMoves nav_moves(const std::vector<uint8_t>& cells, uint64_t side);
// Runs the backward search of `field` until cell q is settled or nothing is
// left to expand.
void expand_field(DistanceField& field, const NavMoves& moves, uint64_t side, uint64_t q);
// The same on a grid without its move masks (builds them first).
void expand_field(DistanceField& field, const std::vector<uint8_t>& cells, uint64_t side,
                  uint64_t q);
// The same on the most recently used field of the path cache (no-op when empty).
void expand_field(Sim& sim, uint64_t q);
// The cached field toward `target`, moved to the front of the cache, or a new
// one put there; the cache keeps the kPathCacheSize most recently used.
DistanceField& path_field(Sim& sim, uint64_t target);
// First free cell on square rings around `cell`, nearest ring first.
std::optional<uint64_t> nearest_free_cell(const Sim& sim, uint64_t cell);

// The point to steer to on the way to `goal` (none: stand), with the caller's
// arrival radius when the point is the goal itself.
SteerGoal follow_path(Sim& sim, Unit& unit, std::optional<Vec2> goal, float arrive, float dt);

}  // namespace brunvalder
