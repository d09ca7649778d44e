// Terrain dressing: scaling, decoration rocks and wall rocks.
#include "world/wall_layout.h"

#include <algorithm>
#include <cmath>

#include "util/hash01.h"
#include "util/numeric.h"

namespace brunvalder::world {

namespace {

using geom::Quat;
using geom::Vec3;

// Fits fixed scenery to the map's size and turns walls into rows of rocks. wall_pieces takes the
// walls in index order, and add_wall_pieces walks along each one over the positions that
// wall_positions counts. Variation comes from hash01 with a fixed channel number per property, so
// changing one property's channel leaves the others as they were.
float scale_of(float half_size) { return half_size / kDressReferenceHalfSize; }

// Intrinsic x, then y, then z: Rx · Ry · Rz.
Quat turn_xyz(float a, float b, float c) { return geom::quat_x(a) * geom::quat_yaw(b) * geom::quat_z(c); }

bool finite(const Segment& s) {
  return std::isfinite(s.x0) && std::isfinite(s.z0) && std::isfinite(s.x1) && std::isfinite(s.z1) &&
         std::isfinite(s.width);
}

}  // namespace

Vec3 map_scaled(float half_size, bool fog_plane) {
  const float s = scale_of(half_size);
  return fog_plane ? Vec3{s, s, 1.0f} : Vec3{s, 1.0f, s};
}

Vec3 decor_rock_place(Vec3 base, float half_size) {
  const float t = std::max(scale_of(half_size), 1.0f);
  return {base.x * t, base.y, base.z * t};
}

uint32_t wall_positions(const Segment& wall) {
  if (!finite(wall) || !(wall.width > 0.0f)) return 0;
  const float dx = wall.x1 - wall.x0, dz = wall.z1 - wall.z0;
  const float length = std::sqrt(dx * dx + dz * dz);
  // Length 10 and width 2 give 10 / 1.6 = 6.25, so 7 steps and 8 positions. The minimum of one
  // step also covers a wall of zero length and keeps add_wall_pieces from dividing by zero; the
  // saturating cast handles huge quotients before the cap applies.
  const uint32_t n = std::max(sat_cast<uint32_t>(std::ceil(length / (0.8f * wall.width))), 1u);
  return std::min(n, kMaxWallPositions - 1) + 1;
}

void add_wall_pieces(uint32_t index, const Segment& wall, size_t rock_meshes, std::vector<WallPiece>& out) {
  const uint32_t positions = wall_positions(wall);
  if (positions == 0 || rock_meshes == 0) return;
  const uint32_t n = positions - 1;
  const float w = wall.width;
  const float dx = wall.x1 - wall.x0, dz = wall.z1 - wall.z0;
  const float length = std::sqrt(dx * dx + dz * dz);
  // The unit direction along the wall; a wall too short to have a usable one is treated as running
  // along +x.
  const float ux = length > 0.01f ? dx / length : 1.0f;
  const float uz = length > 0.01f ? dz / length : 0.0f;
  auto mesh_of = [rock_meshes](float r) {
    return static_cast<uint32_t>(static_cast<uint32_t>(97.0f * r) % rock_meshes);
  };
  for (uint32_t k = 0; k <= n; ++k) {
    const uint32_t a = k + 1000u * index;
    auto r = [a](uint32_t b) { return hash01(a, b); };
    const float t = static_cast<float>(k) / static_cast<float>(n);
    const float px = wall.x0 + dx * t, pz = wall.z0 + dz * t;

    const float h = std::min((1.3f + 0.8f * r(3)) * w, 30.0f);
    // A sideways shift, applied along (-uz, ux), the wall's perpendicular, so that the main rocks
    // do not stand in a perfect line.
    const float j = (r(1) - 0.5f) * w * 0.25f;
    const float f = (1.0f + 0.25f * r(2)) * w;
    out.push_back({mesh_of(r(4)),
                   {{px - j * uz, 0.2f * h - 4.0f, pz + j * ux}, turn_xyz(0.5f * r(5), 6.3f * r(6), 0.5f * r(7)), {f, h, f}},
                   true});

    const float c = (0.85f + 0.2f * r(10)) * w;
    const float e = (r(11) - 0.5f) * w;
    const float q = (0.3f + 0.2f * r(12)) * w;
    const uint32_t side_mesh = mesh_of(r(13));
    const Quat side_turn = turn_xyz(3.0f * r(14), 6.3f * r(15), 0.0f);
    const Vec3 side_scale{q, 0.7f * q, q};
    const float y = 0.1f * q - 4.0f;
    // Channels 8 and 9 decide each side separately, so a position may get both side rocks, one or
    // none. Both share mesh, turn, scale and the shift e along the wall; only the sign of c
    // differs.
    if (r(8) < 0.6f)
      out.push_back({side_mesh, {{px + c * uz + e * ux, y, pz - c * ux + e * uz}, side_turn, side_scale}, false});
    if (r(9) < 0.6f)
      out.push_back({side_mesh, {{px - c * uz + e * ux, y, pz + c * ux + e * uz}, side_turn, side_scale}, false});
  }
}

std::vector<WallPiece> wall_pieces(const std::vector<Segment>& segments, uint64_t wall_count, size_t rock_meshes) {
  std::vector<WallPiece> out;
  const size_t walls = static_cast<size_t>(std::min<uint64_t>(wall_count, segments.size()));
  for (size_t i = 0; i < walls && out.size() < kMaxWallPieces; ++i)
    add_wall_pieces(static_cast<uint32_t>(i), segments[i], rock_meshes, out);
  // The loop checks the limit between walls only, so the last wall may run past it and the excess
  // is cut here.
  if (out.size() > kMaxWallPieces) out.resize(kMaxWallPieces);
  return out;
}

}  // namespace brunvalder::world
