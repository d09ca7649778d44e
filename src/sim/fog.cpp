// Fog of war of the local player's side: which cells are visible now or were
// seen before, which units the local player may see, and the enemy buildings
// it remembers.
#include "sim/fog.h"

#include <algorithm>
#include <cmath>

#include "util/numeric.h"

namespace brunvalder {

namespace {

constexpr int64_t kFogSide = static_cast<int64_t>(FogGrid::kSide);
constexpr uint8_t kUnexplored = 0, kExplored = 1, kVisible = 2;

struct Sight {
  float x, z, r;
};

void reveal_everything(Sim& sim) {
  std::fill(sim.fog.cells.begin(), sim.fog.cells.end(), kVisible);
  for (Unit& u : sim.units) u.visible = 1;
}

// Marks the cells whose centres lie within the circle.
void mark_circle(std::vector<uint8_t>& cells, const Sight& s, float h, float cs) {
  const int64_t c0 = std::max<int64_t>(sat_cast<int64_t>(std::floor((s.x - s.r + h) / cs)), 0);
  const int64_t c1 = std::min<int64_t>(
      std::max<int64_t>(sat_cast<int64_t>(std::ceil((s.x + s.r + h) / cs)), 0), kFogSide - 1);
  const int64_t r0 = std::max<int64_t>(sat_cast<int64_t>(std::floor((s.z - s.r + h) / cs)), 0);
  const int64_t r1 = std::min<int64_t>(
      std::max<int64_t>(sat_cast<int64_t>(std::ceil((s.z + s.r + h) / cs)), 0), kFogSide - 1);
  const float rr = s.r * s.r;
  for (int64_t r = r0; r <= r1; ++r) {
    const float dz = (static_cast<float>(r) + 0.5f) * cs - h - s.z;
    const float dz2 = dz * dz;
    uint8_t* row = cells.data() + r * kFogSide;
    for (int64_t c = c0; c <= c1; ++c) {
      const float dx = (static_cast<float>(c) + 0.5f) * cs - h - s.x;
      if (rr >= dx * dx + dz2) row[c] = kVisible;
    }
  }
}

// The sight circles binned by centre on a coarse square grid, so that a unit
// is only tested against circles that could reach it. Whether some circle
// sees a unit does not depend on which circles are tested first, so the
// result is the same as testing all of them.
class SightIndex {
 public:
  SightIndex(const std::vector<Sight>& sights, float h) : h_(h) {
    // Far beyond any map: rounding could outgrow the one bucket of slack.
    if (!(h <= 1e4f)) {
      loose_ = sights;
      return;
    }
    bs_ = 2.0f * h / static_cast<float>(kBuckets);
    std::vector<int> bucket(sights.size(), -1);
    std::vector<uint32_t> count(kBuckets * kBuckets + 1, 0);
    for (size_t i = 0; i < sights.size(); ++i) {
      const Sight& s = sights[i];
      const int bx = bucket_of(s.x), bz = bucket_of(s.z);
      if (bx < 0 || bz < 0 || !(std::fabs(s.r) <= 1e4f)) {
        loose_.push_back(s);
        continue;
      }
      bucket[i] = bz * kBuckets + bx;
      ++count[bucket[i] + 1];
      max_r_ = std::max(max_r_, std::fabs(s.r));
    }
    for (int b = 0; b < kBuckets * kBuckets; ++b) count[b + 1] += count[b];
    start_ = count;
    binned_.resize(count.back());
    for (size_t i = 0; i < sights.size(); ++i)
      if (bucket[i] >= 0) binned_[count[bucket[i]]++] = sights[i];
  }

  // True when pred holds for some circle that could lie within max_r + |half|
  // of (x, z); pred is the exact visibility test.
  template <class Pred>
  bool any(float x, float z, float half, Pred pred) const {
    for (const Sight& s : loose_)
      if (pred(s)) return true;
    if (binned_.empty()) return false;
    const float q = max_r_ + std::fabs(half);
    if (!(std::fabs(x) <= 1e4f && std::fabs(z) <= 1e4f && q <= 1e4f)) {
      for (const Sight& s : binned_)
        if (pred(s)) return true;
      return false;
    }
    const int c0 = clamp_bucket((x - q + h_) / bs_, -1), c1 = clamp_bucket((x + q + h_) / bs_, 1);
    const int r0 = clamp_bucket((z - q + h_) / bs_, -1), r1 = clamp_bucket((z + q + h_) / bs_, 1);
    for (int r = r0; r <= r1; ++r) {
      const uint32_t end = start_[r * kBuckets + c1 + 1];
      for (uint32_t i = start_[r * kBuckets + c0]; i < end; ++i)
        if (pred(binned_[i])) return true;
    }
    return false;
  }

 private:
  static constexpr int kBuckets = 32;

  // Bucket of a coordinate inside the map, or -1 (outside or NaN).
  int bucket_of(float v) const {
    const float f = std::floor((v + h_) / bs_);
    if (!(f >= 0.0f && f <= static_cast<float>(kBuckets - 1))) return -1;
    return static_cast<int>(f);
  }
  // Bucket range end with one bucket of slack for rounding.
  static int clamp_bucket(float f, int slack) {
    const float b = std::floor(f) + static_cast<float>(slack);
    return static_cast<int>(std::clamp(b, 0.0f, static_cast<float>(kBuckets - 1)));
  }

  float h_;
  float bs_ = 1.0f;
  float max_r_ = 0.0f;
  std::vector<uint32_t> start_;
  std::vector<Sight> binned_;
  std::vector<Sight> loose_;
};

}  // namespace

float swamp_intensity(const std::vector<Circle>& swamps, float x, float z) {
  float best = 0.0f;
  for (const Circle& c : swamps) {
    const float dx = x - c.x, dz = z - c.z;
    const float t = 1.0f - std::sqrt(dx * dx + dz * dz) / c.r;
    if (t > 0.0f) best = std::max(best, std::min(2.5f * t, 1.0f));
  }
  return best;
}

void update_fog(Sim& sim) {
  FogGrid& fog = sim.fog;
  if (fog.side != FogGrid::kSide || fog.cells.size() != FogGrid::kSide * FogGrid::kSide) {
    fog.side = FogGrid::kSide;
    fog.cells.assign(FogGrid::kSide * FogGrid::kSide, kUnexplored);
  }
  if (sim.showcase || sim.reveal_all) {
    reveal_everything(sim);
    return;
  }

  std::vector<uint8_t> allied(std::max<size_t>(sim.players.size(), 1));
  const uint8_t local_team = sim.team_of(sim.local_player);
  for (size_t k = 0; k < allied.size(); ++k)
    allied[k] = k == sim.local_player || sim.team_of(k) == local_team;
  auto is_allied = [&](Index owner) { return owner < allied.size() && allied[owner]; };

  if (sim.valid_player(sim.local_player) && sim.players[sim.local_player].defeated) {
    reveal_everything(sim);
    return;
  }

  for (uint8_t& c : fog.cells)
    if (c == kVisible) c = kExplored;

  const float h = sim.half_size > 1.0f ? sim.half_size : 300.0f;
  const float cs = 2.0f * h / static_cast<float>(kFogSide);
  std::vector<Sight> sights;
  for (const Unit& u : sim.units) {
    if (!u.alive || u.docked || !is_allied(u.owner)) continue;
    const Sight s{u.x, u.z, u.sight * (1.0f - 0.6f * swamp_intensity(sim.swamps, u.x, u.z))};
    mark_circle(fog.cells, s, h, cs);
    sights.push_back(s);
  }

  sim.seen_buildings.resize(std::max(sim.seen_buildings.size(), sim.units.size()), 0);
  const SightIndex index(sights, h);
  for (size_t j = 0; j < sim.units.size(); ++j) {
    Unit& u = sim.units[j];
    if (!u.alive) continue;
    if (is_allied(u.owner)) {
      u.visible = 1;
      continue;
    }
    const float half = 0.5f * u.radius;
    if (u.is_building()) {
      const bool seen = index.any(u.x, u.z, half, [&](const Sight& s) {
        const float dx = u.x - s.x, dz = u.z - s.z;
        const float reach = s.r + half;
        return reach * reach >= dx * dx + dz * dz;
      });
      if (seen) sim.seen_buildings[j] = 1;
      u.visible = sim.seen_buildings[j];
    } else {
      // Deep in a poison swamp a unit is seen only at half the range.
      const float f = 1.0f - 0.5f * swamp_intensity(sim.swamps, u.x, u.z);
      const bool seen = index.any(u.x, u.z, half, [&](const Sight& s) {
        const float dx = u.x - s.x, dz = u.z - s.z;
        const float reach = f * s.r + half;
        return reach * reach >= dx * dx + dz * dz;
      });
      u.visible = seen ? 1 : 0;
    }
  }
}

uint8_t fog_at(const FogGrid& fog, float x, float z) {
  const uint64_t n = fog.side;
  if (n == 0 || fog.cells.size() < n * n) return kUnexplored;
  const float h = fog.half_size;
  const float last = static_cast<float>(n - 1);
  auto axis = [&](float v) -> uint64_t {
    const float f = std::floor((v + h) / (2.0f * h) * static_cast<float>(n));
    if (!(f > 0.0f)) return 0;  // negative or NaN
    return static_cast<uint64_t>(std::min(f, last));
  };
  return fog.cells[axis(z) * n + axis(x)];
}

}  // namespace brunvalder
