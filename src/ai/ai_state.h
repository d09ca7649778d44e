// Per-player memory of a computer player.
#pragma once

#include <cstdint>

namespace brunvalder {

struct AiState {
  float think_timer = 0.0f;
  uint32_t wave_supply = 0;  // above 200: no wave size set yet
  int32_t retarget_countdown = 0;
  uint8_t attacking = 0;
};

}  // namespace brunvalder
