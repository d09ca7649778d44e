// The fog-of-war picture, headless: an RGBA8 image at six times the fog
// grid's resolution whose alpha veils what the local player cannot see.
// Ground never explored is nearly opaque, ground explored before is half
// veiled, and what the player's or an ally's units see now is clear, with a
// soft, noise-frayed, faintly glowing rim.
//
// The picture does not read the game's fog grid: it draws its own soft vision
// discs from the units and keeps its own memory of explored ground, which
// starts afresh whenever the match counter changes. Texel (column i, row j)
// shows the world point x = (i + 0.5)/k − h, z = (j + 0.5)/k − h with
// k = N / (2h) texels per world unit.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "sim/sim.h"

namespace brunvalder::world {

inline constexpr uint32_t kFogImageScale = 6;  // texels per fog grid cell
inline constexpr float kFogRepaintEvery = 0.1f;

// What the fog plane does this frame: hidden in the menu and the model show
// (and then nothing is repainted), hidden with the fog switched off, else
// shown and repainted.
struct FogPlaneState {
  bool visible = false;
  bool repaint = false;
};
FogPlaneState fog_plane_state(bool in_menu, const Sim& sim);

// One texel's bytes from the most vision ever seen there (e), the vision of
// this repaint (v), its noise value (n) and its place in the picture (i, j of N).
std::array<uint8_t, 4> fog_texel(float e, float v, float n, uint32_t i, uint32_t j, uint32_t side);

// The picture's memory between repaints.
class FogPainter {
 public:
  // Counts the frame time down; true (and the next repaint 0.1 s away) when
  // a repaint is due. Call it only on frames that may repaint.
  bool due(float dt);

  // The picture's side for the game state: 6 × the fog grid's side.
  static uint32_t side(const Sim& sim);

  // Repaints the N × N picture into `pixels` (row after row, four bytes a
  // texel). With `unchanged` the caller promises that `pixels` still hold
  // this painter's last picture: then only texels that units see now or saw
  // at the last repaint are written again. Does nothing and returns false
  // when `pixels` is too small.
  bool paint(const Sim& sim, uint32_t match_counter, std::span<uint8_t> pixels, bool unchanged = false);

  // The explored memory, for tests: per texel the most vision seen.
  const std::vector<float>& explored() const { return explored_; }

 private:
  void prepare(uint32_t n);
  void add_vision(const Sim& sim, uint32_t n);
  void write_texel(uint32_t i, uint32_t j, uint8_t* out);

  float timer_ = 0.0f;
  uint32_t match_ = 0;
  uint32_t side_ = 0;  // of the caches below
  std::vector<float> noise_;
  // Texel bytes of the two common states, ready to copy: never explored and
  // unseen, and explored (fully) but unseen now.
  std::vector<std::array<uint8_t, 4>> unexplored_, remembered_;
  std::array<uint8_t, 4> seen_{};
  std::vector<float> explored_, vision_;
  // Per row the columns that units saw into, this repaint and the one before
  // (first > last when none). Outside both nothing changed since the last
  // repaint, so those texels are not written again.
  std::vector<int32_t> seen_first_, seen_last_, before_first_, before_last_;
};

}  // namespace brunvalder::world
