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
  for (size_t j = 0; j < sim.units.size(); ++j) {
    Unit& u = sim.units[j];
    if (!u.alive) continue;
    if (is_allied(u.owner)) {
      u.visible = 1;
      continue;
    }
    const float half = 0.5f * u.radius;
    if (u.is_building()) {
      bool seen = false;
      for (const Sight& s : sights) {
        const float dx = u.x - s.x, dz = u.z - s.z;
        const float reach = s.r + half;
        if (reach * reach >= dx * dx + dz * dz) {
          seen = true;
          break;
        }
      }
      if (seen) sim.seen_buildings[j] = 1;
      u.visible = sim.seen_buildings[j];
    } else {
      const float f = 1.0f - 0.5f * swamp_intensity(sim.swamps, u.x, u.z);
      bool seen = false;
      for (const Sight& s : sights) {
        const float dx = u.x - s.x, dz = u.z - s.z;
        const float reach = f * s.r + half;
        if (reach * reach >= dx * dx + dz * dz) {
          seen = true;
          break;
        }
      }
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
