// A uniform grid of unit indices over the map, for searches that must give
// exactly the result of a scan over the whole unit list: callers still test
// every candidate with the scan's own rule and tie-breaking, the grid only
// leaves out units that cannot pass.
#pragma once

#include <cstdint>
#include <vector>

#include "sim/types.h"

namespace brunvalder {

class UnitGrid {
 public:
  // A grid over -half .. +half with square cells of `cell` world units.
  // Points beyond the edge fall into the border cells.
  UnitGrid(float half, float cell);

  void insert(Index i, float x, float z);
  // Moves an inserted unit to its new position.
  void move(Index i, float x, float z);
  bool contains(Index i) const { return i < slot_.size() && slot_[i] != kNone; }
  // Whether some unit stands at a non-finite position.
  bool has_loose() const { return !loose_.empty(); }

  // Appends to `out` every unit whose cell meets the square of half side r
  // around (x, z), plus every unit whose position is not finite. The order
  // is unspecified. Returns false (and appends nothing) when the square is
  // not finite; the caller then scans everything.
  bool gather(float x, float z, float r, std::vector<Index>& out) const;
  // The same for the box x0..x1, z0..z1 (x0 <= x1, z0 <= z1).
  bool gather_box(float x0, float z0, float x1, float z1, std::vector<Index>& out) const;

 private:
  static constexpr uint32_t kNone = 0xFFFFFFFFu;
  static constexpr uint32_t kLoose = 0xFFFFFFFEu;  // not finite: in loose_
  static constexpr uint32_t kEnd = 0xFFFFFFFFu;    // end of a cell's chain
  uint32_t cell_of(float x, float z) const;
  int axis(float v) const;
  void remove(Index i);

  float origin_, inv_cell_;
  int side_;
  // Each cell is a chain of units through next_/prev_, so building, moving
  // and clearing the grid allocate nothing per cell.
  std::vector<uint32_t> head_;
  std::vector<uint32_t> next_, prev_;
  std::vector<Index> loose_;
  std::vector<uint32_t> slot_;  // per unit: its cell, kLoose or kNone
};

}  // namespace brunvalder
