// Terrain dressing, headless: how the fixed scenery laid out for a map of
// half size 300 is fitted to the current map, and the map's walls as rows of
// rock pieces. Every piece is placed with hash01 from the wall's index, the
// position's index and the wall's values, so the same map always gives the
// same walls.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "geom/render_mesh.h"
#include "geom/vec.h"
#include "nav/nav_types.h"

namespace brunvalder::world {

inline constexpr float kDressReferenceHalfSize = 300.0f;
// Bounds on the rocks of one wall and of all walls together: a wall of a
// map file may be very long, and no map needs more.
inline constexpr uint32_t kMaxWallPositions = 1024;
inline constexpr size_t kMaxWallPieces = 40000;

// What the dressing depends on; a change lays the walls out again. Half
// sizes compare as floats, so a NaN never matches.
struct TerrainKey {
  uint32_t match = 0;
  float half_size = 0.0f;
  uint64_t segments = 0;
  bool operator==(const TerrainKey& o) const {
    return match == o.match && half_size == o.half_size && segments == o.segments;
  }
};

// The scale of a map-covering mesh: (s, s, 1) for the fog plane (turned flat,
// its local y runs along the world's z), (s, 1, s) otherwise; s = H / 300.
geom::Vec3 map_scaled(float half_size, bool fog_plane);
// A decoration rock's place: pushed out by max(s, 1), never pulled in.
geom::Vec3 decor_rock_place(geom::Vec3 base, float half_size);

// Positions along a wall: ceil(L / (0.8 w)) + 1, at least 2; 0 for a wall
// that is skipped (width zero, negative or not finite, or ends not finite).
uint32_t wall_positions(const Segment& wall);

struct WallPiece {
  uint32_t mesh = 0;  // index into the rock meshes
  geom::Transform transform;
  bool main = true;   // the big rock of a position; else a smaller one at its foot
  friend bool operator==(const WallPiece&, const WallPiece&) = default;
};
// The pieces of wall `index`: per position its main rock, then up to two
// side rocks.
void add_wall_pieces(uint32_t index, const Segment& wall, size_t rock_meshes, std::vector<WallPiece>& out);
// Every wall of the segment list (its first `wall_count` entries), at most
// kMaxWallPieces pieces; nothing without rock meshes.
std::vector<WallPiece> wall_pieces(const std::vector<Segment>& segments, uint64_t wall_count, size_t rock_meshes);

}  // namespace brunvalder::world
