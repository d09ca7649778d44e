// The game data for a web page: "spieldaten.json" with every faction, unit,
// building, research and built-in map, and one picture per built-in map.
// Runs without a window, before anything else of the game starts.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "maps/map_def.h"
#include "sim/sim.h"

namespace brunvalder::webexport {

// Writes everything into `folder` (created with its parents). Returns the
// system's text of the first input/output error; "spieldaten.json" is only
// written, atomically, once its whole text is complete.
std::optional<std::string> export_web_data(const std::filesystem::path& folder);

// The two writer rules of the file.
std::string json_quote(std::string_view text);
std::string json_number(float x);

// The record lines of the four arrays (two blanks, one record, no separator).
std::vector<std::string> faction_records();
std::vector<std::string> object_records(Sim& scratch);
std::vector<std::string> research_records();
// Writes each built-in map's picture before building its line; the first
// write error ends it.
struct MapRecords {
  std::vector<std::string> lines;
  std::optional<std::string> error;
};
MapRecords map_records(const std::filesystem::path& folder);

struct PlanePoint {
  float x = 0, z = 0;
};
// How many points a greedy pass keeps when each must lie at least `d` from
// every point kept before it.
size_t thin_points(const std::vector<PlanePoint>& points, float d);

// Size class of a map of half size h: the nearest of 220, 300, 420 and 560,
// the smaller one on a tie.
std::string_view size_class(float h);

// File name of the picture of the map at position i (from 0): "karte_01.ppm".
std::string map_picture_name(size_t i);
// A 360 × 360 map picture as a binary PPM file.
std::string map_picture(const maps::MapDef& map);

}  // namespace brunvalder::webexport
