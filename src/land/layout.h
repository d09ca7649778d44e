// Where the land's scene pieces go: the lakes, rivers and moors with their
// ponds and reeds, the swamp-water pools and their puffs, and the change keys
// that say when a map needs them laid out again. Pure functions of the game
// state, headless; the land systems turn the pieces into scene entities.
//
// Flat pieces are meshes in their local XY plane laid onto the ground by the
// flat rotation (−90° about X) and stacked just above the ground plane
// (−4.02) in small per-index steps: moors from −3.97, swamp water from
// −3.95, shore bands from −3.93, open water from −3.89. Every piece is placed
// with hash01, so the same map always looks the same.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "geom/render_mesh.h"
#include "geom/vec.h"
#include "nav/nav_types.h"
#include "sim/sim.h"

namespace brunvalder::land {

// A scene placement: scale, then rotate, then translate.
using geom::Transform;

inline constexpr float kGroundY = -4.02f;

// −90° about X: mesh +Z becomes world +Y, mesh +Y becomes world −Z.
inline constexpr geom::Quat kFlat{-0.70710677f, 0.0f, 0.0f, 0.70710677f};
// The flat rotation, then a turn by theta about the world's Y axis.
geom::Quat flat_turned(float theta);

// ---- Water ----

// What the water of the current match depends on; a change rebuilds it.
struct WaterKey {
  uint32_t match = 0;
  uint64_t water_count = 0;
  uint64_t moor_count = 0;
  uint64_t climate = 0;
  int32_t checksum = 0;
  friend bool operator==(const WaterKey&, const WaterKey&) = default;
};

// Wrapping sum of x0 + 3·z1 + width per water segment and x − z + r per moor,
// each term saturated to a signed 32-bit integer (NaN counts 0).
int32_t water_checksum(const std::vector<Segment>& water, const std::vector<Circle>& moors);
WaterKey water_key(uint32_t match_counter, const Sim& sim);

enum class WaterMesh : uint8_t { Disc, MoorQuad, RiverQuad, Reed };
enum class WaterMaterial : uint8_t { Water, Pond, Shore, Moor, Reed };

struct WaterPiece {
  WaterMesh mesh = WaterMesh::Disc;
  WaterMaterial material = WaterMaterial::Water;
  Transform pose;
  friend bool operator==(const WaterPiece&, const WaterPiece&) = default;
};

// Reeds of a moor of radius r: floor(r / 1.8) held to 6..34.
uint32_t reed_count(float r);

// Moor i: its surface, a pond on about half of the moors, then its reeds.
void add_moor_pieces(uint32_t i, const Circle& moor, std::vector<WaterPiece>& out);
// Water segment k in one pass (shore band or open water): a disc at each
// end (one for a lake, whose ends are equal) and, for a stretch longer than
// 0.01, the band between them.
void add_segment_pieces(uint32_t k, const Segment& segment, bool shore, std::vector<WaterPiece>& out);
// Every piece in spawn order: the moors, the shore pass, the water pass.
std::vector<WaterPiece> water_pieces(const std::vector<Segment>& water, const std::vector<Circle>& moors);

// ---- Swamps ----

// What the swamps of the current match depend on. Only the first swamp's x
// is part of it: moving any other swamp does not rebuild.
struct SwampKey {
  uint32_t match = 0;
  uint64_t count = 0;
  int32_t first_x = 0;
  friend bool operator==(const SwampKey&, const SwampKey&) = default;
};
SwampKey swamp_key(uint32_t match_counter, const Sim& sim);

// A decoration sprite over a swamp, at rest; the animation moves it from here.
struct SwampPuff {
  geom::Vec3 base_pos{};
  float base_size = 1.0f;
  float roll_phase = 0.0f;   // radians
  float drift_rate = 0.0f;   // signed, per second
  float time_offset = 0.0f;  // start of the animation parameter
  bool small = false;        // small sprites pulse, large ones breathe
  friend bool operator==(const SwampPuff&, const SwampPuff&) = default;
};

// Puffs of a swamp of radius r: floor(r / 4.5) held to 4..14.
uint32_t puff_count(float r);

// The pool of swamp w: a 2 × 2 quad scaled to ±1.05·r, turned at random.
Transform swamp_water_pose(uint32_t w, const Circle& swamp);

struct PuffPiece {
  SwampPuff puff;
  // Index into the nine blended puff materials (large) or the six additive
  // ones (small), as puff.small says.
  uint8_t material = 0;
  friend bool operator==(const PuffPiece&, const PuffPiece&) = default;
};
std::vector<PuffPiece> swamp_puffs(uint32_t w, const Circle& swamp);

// The puff's placement at elapsed time t, seen by a camera turned by
// `camera`: drifting about its rest point, facing the camera and rolling
// about the view axis, its size pulsing (small) or breathing (large).
Transform puff_pose(const SwampPuff& puff, float t, geom::Quat camera);

}  // namespace brunvalder::land
