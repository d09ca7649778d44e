// Maps: the map record (map_def.h) and everything done with it — the map-file
// text and its reader, the playability check and the transforms, the user map
// folder below the asset root, the shape generators and the ten built-in maps.
// Headless: no engine, no simulation.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "maps/map_def.h"
#include "util/result.h"

namespace brunvalder::maps {

// A point on the ground plane (river polylines, lake centres).
using Point = StartPoint;

// ---- Map-file text -------------------------------------------------------

inline constexpr std::string_view kMapHeader = "# Brunvalder-Karte";
inline constexpr size_t kMaxNameChars = 40;
inline constexpr size_t kMaxDescriptionChars = 120;
// The name of a map whose text names none.
inline constexpr std::string_view kUnnamed = "Unbenannt";

inline constexpr size_t kMaxStarts = 8;

// Terrain pieces a map may hold; far above any real map, low enough that a
// match on a map at every cap still starts at once.
inline constexpr size_t kMaxWalls = 2000;
inline constexpr size_t kMaxWaterPieces = 2000;
inline constexpr size_t kMaxSwamps = 1000;
inline constexpr size_t kMaxMoors = 1000;
// Resource fields: as many as the richest built-in map has. Every vein of a
// gold field is a resource node the simulation visits on every step.
inline constexpr size_t kMaxGoldFields = 15;
inline constexpr size_t kMaxOilSources = 20;
inline constexpr const char* kTooManyStarts = "zu viele Startpunkte (höchstens 8)";
inline constexpr const char* kTooManyGoldFields = "zu viele Goldfelder (höchstens 15)";
inline constexpr const char* kTooManyOilSources = "zu viele Ketchup-Öl-Quellen (höchstens 20)";
inline constexpr const char* kTooManyWalls = "zu viele Wände (höchstens 2000)";
inline constexpr const char* kTooManyWater = "zu viele Fluss- und Seestücke (höchstens 2000)";
inline constexpr const char* kTooManySwamps = "zu viele Giftsümpfe (höchstens 1000)";
inline constexpr const char* kTooManyMoors = "zu viele Moore (höchstens 1000)";

// The map-file text; numbers with one decimal, LF line ends. Never fails.
// Every value is written as the reader will give it back (its clamps, the
// written half size, lengths), so write -> read -> write gives the same text.
std::string map_to_text(const MapDef& map);
// Reads map-file text. Stops at the first bad line with its message; the
// result obeys the reader's limits (the caps above included: the line past a
// cap is refused) and holds finite numbers only.
util::Result<MapDef> parse_map(std::string_view text);
// Sorted map-file lines with negative zeros made positive.
std::vector<std::string> map_lines(const MapDef& map);
// Whether two maps write the same lines, in any order.
bool same_map_text(const MapDef& a, const MapDef& b);

// ---- Checks and transforms -----------------------------------------------

// Distance from (px, pz) to the segment (ax, az)-(bx, bz); a segment shorter
// than 1e-3 counts as its first end.
float segment_distance(float px, float pz, float ax, float az, float bx, float bz);
// Nothing when the map is playable, else the message of the first failed test.
std::optional<std::string> validate_map(const MapDef& map);
// Copy resized to half size `target` (river widths and wall thickness stay).
MapDef scale_map(const MapDef& map, float target);
// Copy with the start points permuted by `seed`.
MapDef shuffle_starts(const MapDef& map, uint64_t seed);

// ---- Shapes ---------------------------------------------------------------

// Layout hash of an integer cell; a world point is truncated toward zero.
uint32_t cell_seed(int32_t ix, int32_t iz);
uint32_t cell_seed_at(float x, float z);
// A number in [0, 1] drawn from a seed and a key.
float layout_unit(uint32_t seed, uint32_t key);

// Irregular blob of 6 circles (11 with `extra`, then point-symmetric).
std::vector<MapCircle> blob_circles(float x, float z, float r, bool extra);
// Irregular lake of three lake circles.
std::vector<WaterPiece> lake_circles(float x, float z, float r);

// A map with the starts (x, z) and (-x, -z), nothing else, half size 0.
MapDef new_map(std::string name, std::string description, float x, float z);
// Gold field and two sources in front of the first start and mirrored.
MapDef add_base_resources(MapDef map);
MapDef add_moor_pair(MapDef map, float x, float z, float r);
MapDef add_center_moor(MapDef map, float r);
MapDef add_lake_pair(MapDef map, float x, float z, float r);
// One river piece per pair of consecutive points, then their mirrors.
MapDef add_river(MapDef map, const std::vector<Point>& points, float width);

// ---- Built-in maps --------------------------------------------------------

inline constexpr size_t kBuiltinMapCount = 10;

// The ten built-in maps in their fixed order, built afresh on every call.
std::vector<MapDef> builtin_maps();

// ---- Map folder -----------------------------------------------------------

inline constexpr std::string_view kMapExtension = "qvmap";

// Where maps are read from: the maps shipped with the game, which are only
// read, and the player's own maps, where the editor, the LAN client and the
// map export write. An empty path is a folder without maps.
struct MapFolders {
  std::filesystem::path shipped;
  std::filesystem::path player;
};

// The shipped map folder: "maps" below the asset root.
std::filesystem::path map_folder(const std::filesystem::path& asset_root);
// The ".qvmap" files of a folder, sorted by file name; empty when unlistable.
std::vector<std::filesystem::path> map_files(const std::filesystem::path& folder);
// The map of a map file, or why there is none: the file cannot be read (the
// system's reason), is implausibly big, is not UTF-8 ("kein UTF-8-Text") or
// does not parse (the reader's message naming the line). A byte-order mark
// at the start, as some editors write one, is skipped.
util::Result<MapDef> load_map_file(const std::filesystem::path& path);
// The same without the reason.
std::optional<MapDef> read_map(const std::filesystem::path& path);

// A map file that the list leaves out, and why (the reader's or the
// playability check's message).
struct MapFileProblem {
  std::filesystem::path path;
  std::string reason;
  friend bool operator==(const MapFileProblem&, const MapFileProblem&) = default;
};

struct MapListing {
  std::vector<MapDef> maps;
  std::vector<MapFileProblem> problems;  // in the order the files were read
};

// Built-in maps, then the valid map files of the shipped folder, then those of
// the player's folder. A file may replace a built-in or earlier map of the same
// name (fewer starts that all lie on the listed map's first ones yield to it);
// a player's file always replaces a shipped one. Files that cannot be used are
// left out of the list and named in `problems`. Never fails.
MapListing scan_map_folders(const MapFolders& folders);
// The maps of scan_map_folders.
std::vector<MapDef> list_maps(const MapFolders& folders);
// Lower-case ASCII stem of a map name: umlauts and ß folded, everything else
// but letters and digits becomes "_", no "_" at either end.
std::string file_stem(std::string_view name);
// Validates and writes the map into `folder` (made when missing; atomically);
// returns the written path. A file holding a map of another name is never
// replaced: the stem then gets "_2", "_3", ...
util::Result<std::filesystem::path> save_map(const MapDef& map, const std::filesystem::path& folder);

}  // namespace brunvalder::maps
