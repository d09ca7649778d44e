// The window icon: a 64 × 64 emblem drawn in code, and the per-frame system
// that gives it to the main window once.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "engine/ecs/world.h"

namespace brunvalder {

inline constexpr uint32_t kIconSide = 64;
inline constexpr size_t kIconBytes = size_t{kIconSide} * kIconSide * 4;

// Rows from the top, RGBA, 8 bits each, straight alpha: a round green shield
// with a bronze rim and a golden tower, on a transparent ground.
const std::array<uint8_t, kIconBytes>& window_icon_pixels();

// Hands the icon to the window layer in the first frame in which the native
// window exists, and never again (also when making the icon fails).
class SetWindowIcon {
 public:
  void operator()(ecs::World& world);
  bool done() const { return done_; }

 private:
  bool done_ = false;
};

inline constexpr const char* kSetWindowIcon = "brunvalder::set_window_icon";

}  // namespace brunvalder
