// State of a running campaign mission: timed messages, waves and the goal.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "sim/types.h"

namespace brunvalder {

struct MissionMessage {
  std::string text;
  float time = 0.0f;
  uint8_t shown = 0;
};

struct MissionWave {
  std::vector<std::pair<UnitKind, uint64_t>> units;  // (kind, count)
  Index attacker = 0;
  float time = 0.0f;
  uint8_t fired = 0;
};

// kind: 0 none, 1 destroy a kind, 2 hold out, 3 gather gold, 4 build.
struct MissionGoal {
  uint8_t kind = 0;
  UnitKind unit_kind = 0;
  float value = 0.0f;
  uint64_t count = 0;
};

struct MissionState {
  std::string key;
  std::string title;
  std::vector<MissionMessage> messages;
  std::vector<MissionWave> waves;
  MissionGoal goal;
};

}  // namespace brunvalder
