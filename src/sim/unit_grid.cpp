// The uniform grid of unit indices.
#include "sim/unit_grid.h"

#include <algorithm>
#include <cmath>

namespace brunvalder {

namespace {
// At most 256 × 256 = 65536 cells, so no cell number can collide with kLoose or kNone.
constexpr int kMaxSide = 256;
}

UnitGrid::UnitGrid(float half, float cell) {
  // Negated so that NaN also takes the default.
  if (!(half > 1.0f) || !std::isfinite(half)) half = 300.0f;
  if (!(cell > 0.0f)) cell = 16.0f;
  side_ = std::clamp(static_cast<int>(std::ceil(2.0f * half / cell)), 1, kMaxSide);
  origin_ = -half;
  // Taken from the rounded side, not from `cell`, so the cells span the map exactly: half 100 and
  // cell 16 give 12.5, hence 13 cells about 15.4 wide.
  inv_cell_ = static_cast<float>(side_) / (2.0f * half);
  head_.assign(static_cast<size_t>(side_) * static_cast<size_t>(side_), kEnd);
}

int UnitGrid::axis(float v) const {
  const float c = std::floor((v - origin_) * inv_cell_);
  // Both limits are tested as floats, since casting a float beyond int's range is undefined.
  if (!(c > 0.0f)) return 0;
  if (c >= static_cast<float>(side_ - 1)) return side_ - 1;
  return static_cast<int>(c);
}

uint32_t UnitGrid::cell_of(float x, float z) const {
  if (!std::isfinite(x) || !std::isfinite(z)) return kLoose;
  return static_cast<uint32_t>(axis(z) * side_ + axis(x));
}

void UnitGrid::insert(Index i, float x, float z) {
  if (i >= slot_.size()) {
    slot_.resize(i + 1, kNone);
    next_.resize(i + 1, kEnd);
    prev_.resize(i + 1, kEnd);
  }
  // A unit has one next_/prev_ pair, so it must leave its old chain before joining another.
  if (slot_[i] != kNone) remove(i);
  const uint32_t c = cell_of(x, z);
  slot_[i] = c;
  if (c == kLoose) {
    loose_.push_back(i);
    return;
  }
  const uint32_t u = static_cast<uint32_t>(i);
  next_[u] = head_[c];
  prev_[u] = kEnd;
  if (head_[c] != kEnd) prev_[head_[c]] = u;
  head_[c] = u;
}

// Unit i must be in the grid: slot_ is read unchecked, and kNone would be taken for a cell number.
void UnitGrid::remove(Index i) {
  const uint32_t c = slot_[i];
  slot_[i] = kNone;
  if (c == kLoose) {
    const auto it = std::find(loose_.begin(), loose_.end(), i);
    if (it != loose_.end()) {
      *it = loose_.back();
      // The order in loose_ is free, so the last entry fills the gap.
      loose_.pop_back();
    }
    return;
  }
  const uint32_t u = static_cast<uint32_t>(i);
  if (prev_[u] != kEnd)
    next_[prev_[u]] = next_[u];
  else
    head_[c] = next_[u];
  if (next_[u] != kEnd) prev_[next_[u]] = prev_[u];
}

void UnitGrid::move(Index i, float x, float z) {
  if (!contains(i)) return;
  // Also true for a unit that stays non-finite, as both sides are kLoose.
  if (cell_of(x, z) == slot_[i]) return;
  insert(i, x, z);
}

bool UnitGrid::gather(float x, float z, float r, std::vector<Index>& out) const {
  return gather_box(x - r, z - r, x + r, z + r, out);
}

bool UnitGrid::gather_box(float x0, float z0, float x1, float z1, std::vector<Index>& out) const {
  return visit_box(x0, z0, x1, z1, [&out](Index i) { out.push_back(i); });
}

void UnitGrid::reserve(size_t n) {
  if (n <= slot_.size()) return;
  slot_.resize(n, kNone);
  next_.resize(n, kEnd);
  prev_.resize(n, kEnd);
}

// Must compute the same layout as UnitGrid. Until build runs, the kept window is empty and
// visit_box finds nothing.
FixedGrid::FixedGrid(float half, float cell) {
  if (!(half > 1.0f) || !std::isfinite(half)) half = 300.0f;
  if (!(cell > 0.0f)) cell = 16.0f;
  side_ = std::clamp(static_cast<int>(std::ceil(2.0f * half / cell)), 1, kMaxSide);
  origin_ = -half;
  inv_cell_ = static_cast<float>(side_) / (2.0f * half);
}

}  // namespace brunvalder
