// Internal: the capped lists of a map, each with its cap and the text that
// refuses one too many; shared by the map reader and the map check.
#pragma once

#include <cstddef>

#include "maps/maps.h"

namespace brunvalder::maps::detail {

enum class Capped { Starts, Walls, Water, Swamps, Moors, GoldFields, OilSources };

struct ListCap {
  size_t n, cap;
  const char* too_many;
};

inline ListCap list_cap(const MapDef& map, Capped list) {
  switch (list) {
    case Capped::Starts: return {map.starts.size(), kMaxStarts, kTooManyStarts};
    case Capped::Walls: return {map.walls.size(), kMaxWalls, kTooManyWalls};
    case Capped::Water: return {map.water.size(), kMaxWaterPieces, kTooManyWater};
    case Capped::Swamps: return {map.swamps.size(), kMaxSwamps, kTooManySwamps};
    case Capped::Moors: return {map.moors.size(), kMaxMoors, kTooManyMoors};
    case Capped::GoldFields: return {map.gold_fields.size(), kMaxGoldFields, kTooManyGoldFields};
    case Capped::OilSources: return {map.oil_sources.size(), kMaxOilSources, kTooManyOilSources};
  }
  return {0, 0, nullptr};
}

}  // namespace brunvalder::maps::detail
