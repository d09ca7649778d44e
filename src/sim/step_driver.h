// Cutting a frame's time into simulation steps, and when no step runs.
#pragma once

#include <cstdint>

#include "sim/sim.h"

namespace brunvalder {

// Network modes as the network session reports them.
namespace net_mode {
inline constexpr uint8_t Offline = 0, HostLobby = 1, HostGame = 2, ClientLobby = 3, ClientGame = 4;
}

// What the step driver looks at every frame.
struct StepGate {
  bool playing = false;  // the phase is a running match
  bool paused = false;
  uint8_t net_mode = net_mode::Offline;
  bool editor_preview = false;  // the Sim is the editor's static preview
  float speed = 1.0f;           // the game-speed setting
};

struct StepPlan {
  uint32_t count = 0;  // 0: no step this frame
  float dt = 0.0f;     // length of each step
};

// The steps for one frame: min(frame time, 0.1) × speed (speed 1 on a
// network host) in equal steps of at most 0.05 s, at least one.
StepPlan plan_steps(float frame_time, const StepGate& gate);

// Runs the planned steps on the match.
void run_steps(Sim& sim, const StepPlan& plan);

}  // namespace brunvalder
