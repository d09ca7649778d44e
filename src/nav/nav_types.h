// Terrain and navigation records kept in the game state: wall/water segments,
// moor and swamp circles, cached distance fields and the steering goal.
#pragma once

#include <cstddef>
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

// Cells reached by a distance field but not yet settled, kept in three rings
// by whole cost (floor(cost) mod 3). A step costs 1 or 1.4142, so no entry
// lies more than two whole costs above the lowest, and no step can improve a
// cost below the lowest whole cost + 1: the lowest entries are final already
// and leave first in, first out. Stale entries (a cell reached again more
// cheaply) are skipped when they leave.
struct OpenCells {
  struct Entry {
    uint32_t cell = 0;
    float cost = 0;
  };
  // Per ring: storage, next entry to leave and end of the entries; the
  // storage is kept when a ring is emptied and grows ahead of the pushes.
  std::vector<Entry> ring[3];
  size_t head[3] = {0, 0, 0};
  size_t fill[3] = {0, 0, 0};
  uint64_t lowest = 0;  // whole cost of the entries that leave next
  uint64_t count = 0;   // entries not yet left

  bool empty() const { return count == 0; }
  uint64_t size() const { return count; }
};

// Per nav cell, bit i set when neighbour step i of the field search, in the
// order (+1, 0), (-1, 0), (0, +1), (0, -1), (+1, +1), (+1, -1), (-1, +1),
// (-1, -1) as (column, row), stays in the grid, enters a free cell and, for a
// diagonal, crosses no blocked corner. Built with the grid.
struct NavMoves {
  std::vector<uint8_t> mask;
};

// Backward Dijkstra field toward one target cell, settled lazily.
struct DistanceField {
  std::vector<float> distance;   // per cell; unreached = largest finite float
  std::vector<uint8_t> settled;  // per cell, 1 once final
  OpenCells open;
  uint64_t target = 0;
};

// What path following hands to steering.
struct SteerGoal {
  bool has_point = false;
  float x = 0, z = 0;
  float arrive = 0;  // arrival radius; 0 for a waypoint
};

}  // namespace brunvalder
