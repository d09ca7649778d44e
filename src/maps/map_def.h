// The map record: start points, resources and terrain features of a square
// playing field centred on (0, 0).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace brunvalder::maps {

enum class Backdrop : uint8_t { Grassland = 0, Desert = 1, Winter = 2, Volcanic = 3 };

struct StartPoint {
  float x = 0, z = 0;
  friend bool operator==(const StartPoint&, const StartPoint&) = default;
};

struct GoldField {
  float x = 0, z = 0;
  uint64_t veins = 0;
  float amount = 0;
  bool circular = false;
  friend bool operator==(const GoldField&, const GoldField&) = default;
};

struct OilSource {
  float x = 0, z = 0;
  float amount = 0;
  friend bool operator==(const OilSource&, const OilSource&) = default;
};

// A ridge; equal ends make a round rock of radius `thickness`.
struct Wall {
  float x0 = 0, z0 = 0, x1 = 0, z1 = 0;
  float thickness = 0;
  friend bool operator==(const Wall&, const Wall&) = default;
};

// A river piece; equal ends make a lake circle of radius `width`.
struct WaterPiece {
  float x0 = 0, z0 = 0, x1 = 0, z1 = 0;
  float width = 0;
  friend bool operator==(const WaterPiece&, const WaterPiece&) = default;
};

struct MapCircle {
  float x = 0, z = 0, r = 0;
  friend bool operator==(const MapCircle&, const MapCircle&) = default;
};

struct MapDef {
  std::string name;
  std::string description;
  std::vector<StartPoint> starts;
  std::vector<GoldField> gold_fields;
  std::vector<OilSource> oil_sources;
  std::vector<Wall> walls;
  std::vector<MapCircle> swamps;
  std::vector<WaterPiece> water;
  std::vector<MapCircle> moors;
  float half_size = 0;  // up to 1 means the default 300
  Backdrop backdrop = Backdrop::Grassland;

  float effective_half_size() const { return half_size > 1.0f ? half_size : 300.0f; }
  friend bool operator==(const MapDef&, const MapDef&) = default;
};

// Start point of slot j derived from the first start point (x, z) on a map of
// half size h: mirrored, turned by quarter turns, or by eighth turns and pulled
// in to 0.85 h; then clamped to ±0.9 h. Callers pass the effective half size.
StartPoint start_slot(float x, float z, uint64_t j, float h);

}  // namespace brunvalder::maps
