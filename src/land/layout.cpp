// Placement of water, moor and swamp pieces.
#include "land/layout.h"

#include <algorithm>
#include <cmath>

#include "util/hash01.h"
#include "util/numeric.h"

namespace brunvalder::land {

namespace {

using geom::kTau;
using geom::Quat;
using geom::Vec3;

// A count from a radius: floor(r / per), saturated, held to lo..hi.
uint32_t held_count(float r, float per, uint32_t lo, uint32_t hi) {
  return std::clamp(sat_cast<uint32_t>(r / per), lo, hi);
}

Transform flat_disc(float x, float h, float z, float radius) {
  return {{x, h, z}, kFlat, {radius, radius, 1.0f}};
}

}  // namespace

Quat flat_turned(float theta) { return geom::quat_yaw(theta) * kFlat; }

// ---- Water ----

int32_t water_checksum(const std::vector<Segment>& water, const std::vector<Circle>& moors) {
  uint32_t sum = 0;  // wrapping
  for (const Segment& s : water) sum += static_cast<uint32_t>(sat_cast<int32_t>(s.x0 + 3.0f * s.z1 + s.width));
  for (const Circle& m : moors) sum += static_cast<uint32_t>(sat_cast<int32_t>(m.x - m.z + m.r));
  return static_cast<int32_t>(sum);
}

WaterKey water_key(uint32_t match_counter, const Sim& sim) {
  return {match_counter, sim.water.size(), sim.moors.size(), sim.backdrop, water_checksum(sim.water, sim.moors)};
}

uint32_t reed_count(float r) { return held_count(r, 1.8f, 6, 34); }

void add_moor_pieces(uint32_t i, const Circle& moor, std::vector<WaterPiece>& out) {
  const float x = moor.x, z = moor.z, r = moor.r;
  const uint32_t m = i * 131u + 9000u;
  const float h = static_cast<float>(i % 7) * 0.002f - 3.97f;
  out.push_back({WaterMesh::MoorQuad, WaterMaterial::Moor,
                 {{x, h, z}, flat_turned(kTau * hash01(i, 77)), {1.1f * r, 1.1f * r, 1.0f}}});

  if (hash01(m, 1) < 0.5f) {
    const float a = kTau * hash01(m, 10);
    const float e = std::sqrt(hash01(m, 20)) * r * 0.55f;
    const float q = (0.1f + 0.1f * hash01(m, 30)) * r;
    out.push_back({WaterMesh::Disc, WaterMaterial::Pond,
                   flat_disc(x + std::cos(a) * e, h + 0.03f, z + std::sin(a) * e, q)});
  }

  const uint32_t n = reed_count(r);
  for (uint32_t j = 0; j < n; ++j) {
    const float height = 2.2f + 2.6f * hash01(m, j + 300);
    const float psi = kTau * hash01(m, j + 100);
    const float e = std::sqrt(hash01(m, j + 200)) * r * 0.85f;
    const float tz = (hash01(m, j + 400) - 0.5f) * 0.4f;
    const float tx = (hash01(m, j + 500) - 0.5f) * 0.4f;
    // The cone stands on its mid-height: its foot is at −4.0.
    out.push_back({WaterMesh::Reed, WaterMaterial::Reed,
                   {{x + std::cos(psi) * e, height / 2.0f - 4.0f, z + std::sin(psi) * e},
                    geom::quat_z(tz) * geom::quat_x(tx),
                    {0.2f, height, 0.2f}}});
  }
}

void add_segment_pieces(uint32_t k, const Segment& segment, bool shore, std::vector<WaterPiece>& out) {
  const auto& [x0, z0, x1, z1, w] = segment;
  const float h = static_cast<float>(k % 5) * 0.001f + (shore ? -3.93f : -3.89f);
  const float s = shore ? 1.22f * w : w;
  const WaterMaterial material = shore ? WaterMaterial::Shore : WaterMaterial::Water;
  out.push_back({WaterMesh::Disc, material, flat_disc(x0, h, z0, s)});
  if (x0 != x1 || z0 != z1) out.push_back({WaterMesh::Disc, material, flat_disc(x1, h, z1, s)});
  const float dx = x1 - x0, dz = z1 - z0;
  const float length = std::sqrt(dx * dx + dz * dz);
  if (length > 0.01f)
    out.push_back({WaterMesh::RiverQuad, material,
                   {{(x0 + x1) / 2.0f, h, (z0 + z1) / 2.0f}, flat_turned(std::atan2(-dz, dx)),
                    {length, 2.0f * s, 1.0f}}});
}

std::vector<WaterPiece> water_pieces(const std::vector<Segment>& water, const std::vector<Circle>& moors) {
  std::vector<WaterPiece> out;
  out.reserve(moors.size() * 40 + water.size() * 6);
  for (size_t i = 0; i < moors.size(); ++i) add_moor_pieces(static_cast<uint32_t>(i), moors[i], out);
  for (const bool shore : {true, false})
    for (size_t k = 0; k < water.size(); ++k) add_segment_pieces(static_cast<uint32_t>(k), water[k], shore, out);
  return out;
}

// ---- Swamps ----

SwampKey swamp_key(uint32_t match_counter, const Sim& sim) {
  return {match_counter, sim.swamps.size(), sim.swamps.empty() ? 0 : sat_cast<int32_t>(sim.swamps.front().x)};
}

uint32_t puff_count(float r) { return held_count(r, 4.5f, 4, 14); }

Transform swamp_water_pose(uint32_t w, const Circle& swamp) {
  return {{swamp.x, 0.004f * static_cast<float>(w) - 3.95f, swamp.z},
          flat_turned(kTau * hash01(w, 99)),
          {1.05f * swamp.r, 1.05f * swamp.r, 1.0f}};
}

std::vector<PuffPiece> swamp_puffs(uint32_t w, const Circle& swamp) {
  const float r = swamp.r;
  const uint32_t n = puff_count(r);
  const uint32_t d = 97u * w + 7000u;
  std::vector<PuffPiece> out;
  out.reserve(n);
  for (uint32_t j = 0; j < n; ++j) {
    const uint32_t s = d + 13u * j;
    const float alpha = kTau * hash01(s, 1);
    const float rho = std::sqrt(hash01(s, 2)) * r * 0.75f;
    const uint32_t variant = static_cast<uint32_t>(3.0f * hash01(s, 6)) % 3;
    const bool small = hash01(s, 3) < 0.22f && rho < r / 2.0f;
    PuffPiece p;
    float size0, size1, rise, base;
    if (small) {
      p.material = static_cast<uint8_t>(2 * variant + (static_cast<uint32_t>(2.0f * hash01(s, 7)) & 1u));
      size0 = 0.15f, size1 = 0.18f, rise = 1.5f, base = -3.4f;
    } else {
      p.material = static_cast<uint8_t>(3 * variant + static_cast<uint32_t>(3.0f * hash01(s, 7)) % 3);
      size0 = 0.5f, size1 = 0.7f, rise = 6.0f, base = -2.5f;
    }
    const float size = (size0 * hash01(s, 5) + size1) * r;
    const float y = rise * hash01(s, 4) + base;
    float drift = 0.04f + 0.08f * hash01(s, 10);
    if (hash01(s, 11) >= 0.5f) drift = -drift;
    p.puff = {{swamp.x + std::cos(alpha) * rho, y, swamp.z + std::sin(alpha) * rho},
              size,
              kTau * hash01(s, 9),
              drift,
              50.0f * hash01(s, 12),
              small};
    out.push_back(p);
  }
  return out;
}

Transform puff_pose(const SwampPuff& puff, float t, Quat camera) {
  const float a = puff.drift_rate * t + puff.time_offset;
  const float s = puff.base_size;
  const Vec3 drift{0.06f * s * std::sin(a), 0.012f * s * std::sin(0.7f * a), 0.06f * s * std::cos(0.8f * a)};
  const float m = puff.small ? 0.7f + 0.4f * std::max(0.0f, std::sin(4.1f * a)) : 1.0f + 0.05f * std::sin(2.3f * a);
  const float size = s * m;
  return {puff.base_pos + drift, camera * geom::quat_z(0.6f * a + puff.roll_phase), {size, size, size}};
}

}  // namespace brunvalder::land
