// Terrain and navigation records kept in the game state: wall/water segments,
// moor and swamp circles, cached distance fields and the steering goal.
#pragma once

#include <cstdint>
#include <vector>

namespace brunvalder {

// A wall or water piece; a lake is a segment with equal ends and width = radius.
struct Segment {
  float x0 = 0, z0 = 0, x1 = 0, z1 = 0;
  float width = 0;  // half-thickness from the centre line
};

// A moor or poison-swamp zone.
struct Circle {
  float x = 0, z = 0, r = 0;
};

struct HeapEntry {
  uint64_t cell = 0;
  float cost = 0;
};

// Backward Dijkstra field toward one target cell, settled lazily.
struct DistanceField {
  std::vector<float> distance;   // per cell; unreached = largest finite float
  std::vector<uint8_t> settled;  // per cell, 1 once final
  std::vector<HeapEntry> open;   // binary min-heap by cost (may hold stale entries)
  uint64_t target = 0;
};

// What path following hands to steering.
struct SteerGoal {
  bool has_point = false;
  float x = 0, z = 0;
  float arrive = 0;  // arrival radius; 0 for a waypoint
};

}  // namespace brunvalder
