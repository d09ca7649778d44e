// Computer-player settings of a match; the same record is part of the player's settings.
#pragma once

#include <cstdint>

namespace brunvalder {

struct AiSettings {
  uint64_t reaction = 2;       // 0..3, think interval
  uint32_t first_attack = 5;   // minutes before the first wave
  uint32_t income = 100;       // percent
  uint32_t army_max = 200;     // supply
  uint8_t aggression = 2;      // 0 passive .. 3 aggressive
  uint8_t expand = 1;
  uint8_t defend = 1;
  friend bool operator==(const AiSettings&, const AiSettings&) = default;
};

}  // namespace brunvalder
