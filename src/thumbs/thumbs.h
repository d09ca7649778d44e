// Unit thumbnails: once per run, when the models, the palette and the icon
// set have been there for 20 frames, every model of every faction is spawned
// far below the map with a camera of its own that renders it into a 112 × 112
// picture; the pictures go into the icon set under IconKey::thumbnail(kind,
// faction). After 30 more frames the models and cameras are removed and the
// pictures keep the last frame.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/ecs/world.h"

namespace brunvalder::thumbs {

inline constexpr const char* kThumbnailSystem = "brunvalder::thumbs::thumbnail_system";

inline constexpr uint32_t kThumbSide = 112;
inline constexpr uint32_t kFramesBeforeThumbs = 20;
inline constexpr uint32_t kFramesShown = 30;
inline constexpr float kThumbFovY = 0.6981317f;  // 40 degrees

// The kinds of one faction in thumbnail order: buildings first; kind 9 has none.
inline constexpr std::array<uint8_t, 20> kThumbKinds = {10, 11, 16, 12, 13, 14, 15, 0, 1,  2,
                                                        3,  6,  20, 17, 5,  18, 4,  19, 7, 8};

// Where the n-th thumbnail model stands and where its camera looks from.
struct ThumbFraming {
  glm::vec3 model{0.0f};
  glm::vec3 aim{0.0f};
  glm::vec3 camera{0.0f};
};
// nullopt for a kind without a thumbnail.
std::optional<ThumbFraming> thumb_framing(uint8_t kind, uint32_t n);

// The system's progress.
struct ThumbState {
  bool started = false;
  uint32_t frames_waited = 0;
  uint32_t frames_shown = 0;
  std::vector<ecs::Entity> entities;  // model roots and cameras, to remove
};

// One frame of the system on its state.
void thumbnail_frame(ecs::World& world, ThumbState& state);

// The per-frame system, keeping its state.
class ThumbnailSystem {
 public:
  void operator()(ecs::World& world) { thumbnail_frame(world, state_); }
  const ThumbState& state() const { return state_; }

 private:
  ThumbState state_;
};

}  // namespace brunvalder::thumbs
