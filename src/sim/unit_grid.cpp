// The uniform grid of unit indices.
#include "sim/unit_grid.h"

#include <algorithm>
#include <cmath>

namespace brunvalder {

namespace {
constexpr int kMaxSide = 256;
}

UnitGrid::UnitGrid(float half, float cell) {
  if (!(half > 1.0f) || !std::isfinite(half)) half = 300.0f;
  if (!(cell > 0.0f)) cell = 16.0f;
  side_ = std::clamp(static_cast<int>(std::ceil(2.0f * half / cell)), 1, kMaxSide);
  origin_ = -half;
  inv_cell_ = static_cast<float>(side_) / (2.0f * half);
  cells_.resize(static_cast<size_t>(side_) * static_cast<size_t>(side_));
}

int UnitGrid::axis(float v) const {
  const float c = std::floor((v - origin_) * inv_cell_);
  if (!(c > 0.0f)) return 0;
  if (c >= static_cast<float>(side_ - 1)) return side_ - 1;
  return static_cast<int>(c);
}

uint32_t UnitGrid::cell_of(float x, float z) const {
  if (!std::isfinite(x) || !std::isfinite(z)) return kLoose;
  return static_cast<uint32_t>(axis(z) * side_ + axis(x));
}

void UnitGrid::insert(Index i, float x, float z) {
  if (i >= slot_.size()) slot_.resize(i + 1, kNone);
  if (slot_[i] != kNone) remove(i);
  const uint32_t c = cell_of(x, z);
  slot_[i] = c;
  (c == kLoose ? loose_ : cells_[c]).push_back(i);
}

void UnitGrid::remove(Index i) {
  std::vector<Index>& list = slot_[i] == kLoose ? loose_ : cells_[slot_[i]];
  const auto it = std::find(list.begin(), list.end(), i);
  if (it != list.end()) {
    *it = list.back();
    list.pop_back();
  }
  slot_[i] = kNone;
}

void UnitGrid::move(Index i, float x, float z) {
  if (!contains(i)) return;
  if (cell_of(x, z) == slot_[i]) return;
  insert(i, x, z);
}

bool UnitGrid::gather(float x, float z, float r, std::vector<Index>& out) const {
  if (!std::isfinite(x) || !std::isfinite(z) || !std::isfinite(r)) return false;
  const int x0 = axis(x - r), x1 = axis(x + r), z0 = axis(z - r), z1 = axis(z + r);
  for (int row = z0; row <= z1; ++row)
    for (int col = x0; col <= x1; ++col) {
      const std::vector<Index>& c = cells_[static_cast<size_t>(row * side_ + col)];
      out.insert(out.end(), c.begin(), c.end());
    }
  out.insert(out.end(), loose_.begin(), loose_.end());
  return true;
}

}  // namespace brunvalder
