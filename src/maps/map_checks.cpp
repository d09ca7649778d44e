// Pure operations on a map: the playability check, scaling and the start
// shuffle.
#include <cmath>
#include <utility>

#include "maps/map_caps.h"
#include "maps/maps.h"
#include "maps/plane.h"
#include "util/utf8.h"

namespace brunvalder::maps {

using detail::distance;
using detail::min_clearance;

// Checks whether a map is playable, resizes it and reorders its starts. validate_map stops at the
// first broken rule and returns its text, or nothing for a playable map; it measures ridges and
// water through segment_distance. scale_map and shuffle_starts work on a copy and leave the
// caller's map unchanged.
float segment_distance(float px, float pz, float ax, float az, float bx, float bz) {
  const float dx = bx - ax, dz = bz - az;
  const float l = dx * dx + dz * dz;
  float nx = ax, nz = az;
  // Equal ends, as in round rocks and lakes, would divide by zero; the nearest point then stays at
  // the first end.
  if (!(l < 1e-6f)) {
    float t = ((px - ax) * dx + (pz - az) * dz) / l;
    // Keeps the nearest point between the ends. For (5, 3) and the segment (0, 0) to (4, 0), t is
    // 20 / 16 = 1.25, cut to 1, so the distance is taken to (4, 0).
    t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    nx = ax + t * dx;
    nz = az + t * dz;
  }
  return distance(px, pz, nx, nz);
}

// A comparison with NaN never fails a test: every test is written as
// "fails when value < limit".
std::optional<std::string> validate_map(const MapDef& map) {
  const size_t n = map.starts.size();
  if (n < 2 || n > kMaxStarts)
    return "Die Karte braucht 2 bis " + std::to_string(kMaxStarts) + " Startpunkte (hat " + std::to_string(n) + ").";
  for (size_t i = 0; i < n; ++i)
    for (size_t j = i + 1; j < n; ++j)
      if (distance(map.starts[i].x, map.starts[i].z, map.starts[j].x, map.starts[j].z) < 80.0f)
        return "Die Startpunkte liegen zu nah beieinander (mind. 80).";
  if (utf8::trim(map.name).empty()) return "Die Karte braucht einen Namen.";
  using detail::Capped;
  // Starts are absent because their number was checked first.
  for (const Capped list : {Capped::Walls, Capped::Water, Capped::Swamps, Capped::Moors, Capped::GoldFields,
                            Capped::OilSources}) {
    const detail::ListCap c = detail::list_cap(map, list);
    // A full list passes here, while the reader already refuses at the cap, since it asks before
    // adding an entry.
    if (c.n > c.cap) return "Die Karte hat " + std::string(c.too_many) + ".";
  }
  for (const auto& s : map.starts) {
    // Thickness counts from the centre line: a start 40 away from a ridge of thickness 26 has 14
    // left and is refused.
    const float c = min_clearance(map.walls, [&](const Wall& w) {
      return segment_distance(s.x, s.z, w.x0, w.z0, w.x1, w.z1) - w.thickness;
    });
    if (c < 15.0f) return "Ein Startpunkt liegt in oder zu nah an einem Gebirge.";
  }
  for (const auto& s : map.starts)
    for (const auto& c : map.swamps)
      if (distance(s.x, s.z, c.x, c.z) < c.r + 20.0f) return "Ein Startpunkt liegt in oder zu nah an einem Giftsumpf.";
  for (const auto& s : map.starts) {
    const float c = min_clearance(map.water, [&](const WaterPiece& w) {
      return segment_distance(s.x, s.z, w.x0, w.z0, w.x1, w.z1) - w.width;
    });
    if (c < 20.0f) return "Ein Startpunkt liegt in oder zu nah an einem Fluss oder See.";
  }
  for (const auto& s : map.starts)
    for (const auto& c : map.moors)
      if (distance(s.x, s.z, c.x, c.z) < c.r + 20.0f) return "Ein Startpunkt liegt in oder zu nah an einem Moor.";
  return std::nullopt;
}

MapDef scale_map(const MapDef& map, float target) {
  // An unset size counts as 300, so a target of 450 gives k = 1.5 and moves x = 100 to 150. Wall
  // thickness and resource amounts are not scaled.
  const float k = target / map.effective_half_size();
  MapDef out = map;
  for (auto& s : out.starts) s.x *= k, s.z *= k;
  for (auto& g : out.gold_fields) g.x *= k, g.z *= k;
  for (auto& o : out.oil_sources) o.x *= k, o.z *= k;
  for (auto& w : out.walls) w.x0 *= k, w.z0 *= k, w.x1 *= k, w.z1 *= k;
  for (auto& c : out.swamps) c.x *= k, c.z *= k, c.r *= k;
  for (auto& c : out.moors) c.x *= k, c.z *= k, c.r *= k;
  for (auto& w : out.water) {
    w.x0 *= k, w.z0 *= k, w.x1 *= k, w.z1 *= k;
    if (w.x0 == w.x1 && w.z0 == w.z1) w.width *= k;  // lakes grow, rivers keep their width
  }
  out.half_size = target;
  return out;
}

// A Fisher-Yates shuffle driven only by the seed: the same seed and the same start order give the
// same result.
MapDef shuffle_starts(const MapDef& map, uint64_t seed) {
  MapDef out = map;
  const size_t n = out.starts.size();
  if (n < 2) return out;
  uint64_t x = seed ^ 0x9e3779b97f4a7c15ull;
  for (size_t b = n; b >= 2; --b) {
    x = x * 0x5851f42d4c957f2dull + 0x14057b7ef767814full;
    // Uses the high bits, as the low bits of such a generator repeat quickly. j can equal b - 1,
    // which leaves that start in place.
    const size_t j = static_cast<size_t>((x >> 33) % b);
    std::swap(out.starts[b - 1], out.starts[j]);
  }
  return out;
}

}  // namespace brunvalder::maps
