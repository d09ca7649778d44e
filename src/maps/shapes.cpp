// Shape generators and builders for generated maps. Every irregular value is
// hashed from a shape's integer centre, so every machine builds the same map.
#include <cmath>
#include <utility>

#include "maps/maps.h"
#include "maps/plane.h"
#include "util/numeric.h"

namespace brunvalder::maps {

namespace {

using detail::direction;

constexpr float kTau = 6.2831855f;

// Reflects a shape through the map centre, the same half turn that takes the first start point of
// new_map to the second, so both sides get matching terrain. Radii and widths keep their sign.
MapCircle mirrored(const MapCircle& c) { return {-c.x, -c.z, c.r}; }
WaterPiece mirrored(const WaterPiece& w) { return {-w.x0, -w.z0, -w.x1, -w.z1, w.width}; }

// Adds the whole shape first and its reflections after it. The list and the shape must be
// different vectors, since growing the list would invalidate a shape that lived inside it.
template <class T>
void append_with_mirrors(std::vector<T>& list, const std::vector<T>& shape) {
  list.insert(list.end(), shape.begin(), shape.end());
  for (const auto& item : shape) list.push_back(mirrored(item));
}

}  // namespace

uint32_t cell_seed(int32_t ix, int32_t iz) {
  // The casts to unsigned make negative coordinates and overflowing products wrap in a defined
  // way, which keeps the seed equal on every machine. The products are formed before the exclusive
  // or.
  return static_cast<uint32_t>(ix) * 73856093u ^ static_cast<uint32_t>(iz) * 19349663u;
}

// Centres that convert to the same integer pair share a seed, and so the same irregularities.
uint32_t cell_seed_at(float x, float z) { return cell_seed(sat_cast<int32_t>(x), sat_cast<int32_t>(z)); }

// Draws a repeatable value from 0 to 1, both ends included, without any running state. Each key
// gives its own draw from one seed, so adding a draw does not shift the others. Changing a key or
// a constant reshapes existing generated maps.
float layout_unit(uint32_t seed, uint32_t key) {
  uint32_t m = seed ^ key;
  m ^= m >> 13;
  m *= 0x5bd1e995u;
  m ^= m >> 15;
  return static_cast<float>(m & 0xFFFFu) / 65535.0f;
}

// The core has radius 0.72 r. Satellite centres lie 0.38 r to 0.68 r out with radii of 0.36 r to
// 0.58 r, so each one overlaps the core and none reaches beyond 1.26 r.
std::vector<MapCircle> blob_circles(float x, float z, float r, bool extra) {
  std::vector<MapCircle> out;
  out.push_back({x, z, 0.72f * r});
  const uint32_t seed = cell_seed_at(x, z);
  for (uint32_t j = 0; j < 5; ++j) {
    const uint32_t step = j * 83492791u;
    // Five satellites spread around the core, each turned forward by up to
    // 0.6 of its fifth of the circle.
    const float a = (layout_unit(seed, step + 834927910u) * 0.6f + static_cast<float>(j)) / 5.0f * kTau;
    const float d = 0.38f + 0.3f * layout_unit(seed, step + 0x6387fa4cu);
    const float s = 0.36f + 0.22f * layout_unit(seed, step + 0x954bf772u);
    const float ox = std::cos(a) * d * r, oz = std::sin(a) * d * r;
    out.push_back({x + ox, z + oz, s * r});
    // The opposite twin makes the blob symmetric about its own centre, giving 11 circles instead
    // of 6.
    if (extra) out.push_back({x - ox, z - oz, s * r});
  }
  return out;
}

std::vector<WaterPiece> lake_circles(float x, float z, float r) {
  const uint32_t seed = cell_seed_at(x, z);
  std::vector<WaterPiece> out;
  // A piece whose two ends coincide stands for a round patch rather than a stretch of river.
  out.push_back({x, z, x, z, 0.8f * r});

  const float a1 = kTau * layout_unit(seed, 0xc70ff498u);
  const float d1 = (0.35f + 0.2f * layout_unit(seed, 0xf8d3f1beu)) * r;
  const float r1 = (0.5f + 0.15f * layout_unit(seed, 0x2a97eee4u)) * r;
  const float x1 = x + std::cos(a1) * d1, z1 = z + std::sin(a1) * d1;
  out.push_back({x1, z1, x1, z1, r1});

  // On average opposite the first satellite.
  const float a2 = (layout_unit(seed, 0xcc09f44fu) + 0.5f) * kTau;
  const float d2 = (0.35f + 0.2f * layout_unit(seed, 0xfdcdf175u)) * r;
  const float r2 = (0.5f + 0.15f * layout_unit(seed, 0x2f91ee9bu)) * r;
  const float x2 = x + std::cos(a2) * d2, z2 = z + std::sin(a2) * d2;
  out.push_back({x2, z2, x2, z2, r2});
  return out;
}

MapDef new_map(std::string name, std::string description, float x, float z) {
  MapDef map;
  map.name = std::move(name);
  map.description = std::move(description);
  map.starts = {{x, z}, {-x, -z}};
  return map;
}

MapDef add_base_resources(MapDef map) {
  // Throws std::out_of_range when the map has no start point, so the starts must be set first.
  const StartPoint s = map.starts.at(0);
  const Point u = direction(s.x, s.z);
  const Point p = {-u.z, u.x};  // sideways
  // With a start of (200, 0) and u = (1, 0), the gold lies at (202, 0) and the oil at (194, 32)
  // and (194, -32). The negated entries serve the opposite start.
  const float gx = s.x + 2.0f * u.x, gz = s.z + 2.0f * u.z;
  map.gold_fields.push_back({gx, gz, 8, 1300.0f, false});
  map.gold_fields.push_back({-gx, -gz, 8, 1300.0f, false});
  const float ax = s.x + 32.0f * p.x - 6.0f * u.x, az = s.z + 32.0f * p.z - 6.0f * u.z;
  const float bx = s.x - 32.0f * p.x - 6.0f * u.x, bz = s.z - 32.0f * p.z - 6.0f * u.z;
  map.oil_sources.push_back({ax, az, 2400.0f});
  map.oil_sources.push_back({-ax, -az, 2400.0f});
  map.oil_sources.push_back({bx, bz, 2400.0f});
  map.oil_sources.push_back({-bx, -bz, 2400.0f});
  return map;
}

MapDef add_moor_pair(MapDef map, float x, float z, float r) {
  // The partner is reflected from the finished circles. A second blob_circles call at (-x, -z)
  // would hash another seed and give the two sides different outlines.
  append_with_mirrors(map.moors, blob_circles(x, z, r, false));
  return map;
}

MapDef add_center_moor(MapDef map, float r) {
  // A centre moor has no partner to balance it, so it asks for the twins that make it fair to both
  // sides.
  const auto blob = blob_circles(0.0f, 0.0f, r, true);
  map.moors.insert(map.moors.end(), blob.begin(), blob.end());
  return map;
}

MapDef add_lake_pair(MapDef map, float x, float z, float r) {
  append_with_mirrors(map.water, lake_circles(x, z, r));
  return map;
}

MapDef add_river(MapDef map, const std::vector<Point>& points, float width) {
  std::vector<WaterPiece> segments;
  // Three points give two segments, and four pieces once mirrored. Writing i + 1 on the left keeps
  // an empty list from wrapping below zero; fewer than two points add nothing.
  for (size_t i = 0; i + 1 < points.size(); ++i)
    segments.push_back({points[i].x, points[i].z, points[i + 1].x, points[i + 1].z, width});
  append_with_mirrors(map.water, segments);
  return map;
}

}  // namespace brunvalder::maps
