// A uniform grid of unit indices over the map, for searches that must give
// exactly the result of a scan over the whole unit list: callers still test
// every candidate with the scan's own rule and tie-breaking, the grid only
// leaves out units that cannot pass.
#pragma once

#include <algorithm>
#include <cmath>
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
  // Takes a unit out; nothing when it is not in.
  void erase(Index i) {
    if (contains(i)) remove(i);
  }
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
  // Calls f(i) for every unit gather_box would append, in the same order.
  template <class F>
  bool visit_box(float x0, float z0, float x1, float z1, F&& f) const;
  // Room for units 0..n-1 without growing one at a time.
  void reserve(size_t n);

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

template <class F>
bool UnitGrid::visit_box(float x0, float z0, float x1, float z1, F&& f) const {
  if (!std::isfinite(x0) || !std::isfinite(z0) || !std::isfinite(x1) || !std::isfinite(z1))
    return false;
  const int c0 = axis(x0), c1 = axis(x1), r0 = axis(z0), r1 = axis(z1);
  for (int row = r0; row <= r1; ++row)
    for (int col = c0; col <= c1; ++col)
      for (uint32_t u = head_[static_cast<size_t>(row * side_ + col)]; u != kEnd; u = next_[u])
        f(static_cast<Index>(u));
  for (Index i : loose_) f(i);
  return true;
}

// A grid of points that stay put while it is in use (obstacles, position
// snapshots), packed cell by cell: building it fills a few flat arrays, and
// a query walks contiguous runs. Same cells as UnitGrid.
class FixedGrid {
 public:
  FixedGrid(float half, float cell);

  // Replaces the contents with points 0..count-1 at pos(k) (a Vec2-like
  // value with x and z).
  template <class Pos>
  void build(size_t count, Pos pos);
  bool has_loose() const { return !loose_.empty(); }

  // Calls f(k) for every point whose cell meets the box x0..x1, z0..z1
  // (x0 <= x1, z0 <= z1), cell by cell and within a cell in ascending
  // order, then for every point at a non-finite position. Returns false
  // (and calls nothing) when the box is not finite.
  template <class F>
  bool visit_box(float x0, float z0, float x1, float z1, F&& f) const;

 private:
  int axis(float v) const {
    const float c = std::floor((v - origin_) * inv_cell_);
    if (!(c > 0.0f)) return 0;
    if (c >= static_cast<float>(side_ - 1)) return side_ - 1;
    return static_cast<int>(c);
  }
  static constexpr uint32_t kLoose = 0xFFFFFFFEu;

  float origin_, inv_cell_;
  int side_;
  int col_lo_ = 0, row_lo_ = 0, cols_ = 0, rows_ = 0;  // the kept window of cells
  std::vector<uint32_t> start_;  // per kept cell: its first entry in items_; one more at the end
  std::vector<uint32_t> items_;
  std::vector<uint32_t> cell_;   // per point, while building
  std::vector<uint32_t> loose_;
};

template <class Pos>
void FixedGrid::build(size_t count, Pos pos) {
  // Only the cells between the outermost points are kept.
  cell_.resize(count);
  loose_.clear();
  col_lo_ = row_lo_ = side_;
  int col_hi = -1, row_hi = -1;
  for (size_t k = 0; k < count; ++k) {
    const auto p = pos(k);
    if (!std::isfinite(p.x) || !std::isfinite(p.z)) {
      cell_[k] = kLoose;
      loose_.push_back(static_cast<uint32_t>(k));
      continue;
    }
    const int col = axis(p.x), row = axis(p.z);
    cell_[k] = static_cast<uint32_t>(row * side_ + col);
    col_lo_ = std::min(col_lo_, col);
    col_hi = std::max(col_hi, col);
    row_lo_ = std::min(row_lo_, row);
    row_hi = std::max(row_hi, row);
  }
  cols_ = col_hi >= col_lo_ ? col_hi - col_lo_ + 1 : 0;
  rows_ = row_hi >= row_lo_ ? row_hi - row_lo_ + 1 : 0;
  const size_t cells = static_cast<size_t>(cols_) * static_cast<size_t>(rows_);
  start_.assign(cells + 1, 0);
  for (size_t k = 0; k < count; ++k) {
    if (cell_[k] == kLoose) continue;
    const int row = static_cast<int>(cell_[k]) / side_, col = static_cast<int>(cell_[k]) % side_;
    cell_[k] = static_cast<uint32_t>((row - row_lo_) * cols_ + (col - col_lo_));
    ++start_[cell_[k] + 1];
  }
  uint32_t sum = 0;  // running total kept in a register, not read back from the array
  for (size_t c = 1; c <= cells; ++c) {
    sum += start_[c];
    start_[c] = sum;
  }
  items_.resize(start_[cells]);
  std::vector<uint32_t> fill(start_.begin(), start_.end() - 1);
  for (size_t k = 0; k < count; ++k)
    if (cell_[k] != kLoose) items_[fill[cell_[k]]++] = static_cast<uint32_t>(k);
}

template <class F>
bool FixedGrid::visit_box(float x0, float z0, float x1, float z1, F&& f) const {
  if (!std::isfinite(x0) || !std::isfinite(z0) || !std::isfinite(x1) || !std::isfinite(z1))
    return false;
  const int c0 = std::max(axis(x0), col_lo_), c1 = std::min(axis(x1), col_lo_ + cols_ - 1);
  const int r0 = std::max(axis(z0), row_lo_), r1 = std::min(axis(z1), row_lo_ + rows_ - 1);
  for (int row = r0; row <= r1 && c0 <= c1; ++row) {
    // The cells of a row are adjacent.
    const size_t first = static_cast<size_t>((row - row_lo_) * cols_ + (c0 - col_lo_));
    const size_t last = first + static_cast<size_t>(c1 - c0) + 1;
    for (uint32_t e = start_[first]; e < start_[last]; ++e) f(static_cast<size_t>(items_[e]));
  }
  for (uint32_t k : loose_) f(static_cast<size_t>(k));
  return true;
}

}  // namespace brunvalder
