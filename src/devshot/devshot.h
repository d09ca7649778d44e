// The developer harness: the running game builds scripted situations by
// itself (games on built-in maps, hand-placed units, menu pages, the editor,
// the settings screen), moves the camera, takes screenshots of the window,
// prints test lines and ends the program. It is the project's end-to-end
// test driver.
//
// Switched on by BRUNVALDER_DEVSHOT (the prefix of every picture file name);
// BRUNVALDER_DEVSCENE names the scene (scenes.h lists them). Without the
// switch nothing here reads another variable, prints or changes anything.
// BRUNVALDER_FPSLOG adds a frame-rate line every 5 seconds.
//
// Registration: `systems()` holds both per-frame systems under their full
// names; the schedule tables of src/shell place devshot_system in the main
// chain after the window icon and devshot_resume before the button system.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "engine/ecs/schedule.h"
#include "engine/ecs/world.h"
#include "sim/sim.h"

namespace brunvalder::devshot {

inline constexpr const char* kDevshotSystem = "brunvalder::devshot::devshot_system";
inline constexpr const char* kDevshotResume = "brunvalder::devshot::devshot_resume";

// Every variable of the harness.
inline constexpr const char* kShotVar = "BRUNVALDER_DEVSHOT";
inline constexpr const char* kFpsLogVar = "BRUNVALDER_FPSLOG";
inline constexpr const char* kSceneVar = "BRUNVALDER_DEVSCENE";
inline constexpr const char* kKindVar = "BRUNVALDER_DEVKIND";
inline constexpr const char* kYawVar = "BRUNVALDER_DEVYAW";
inline constexpr const char* kMoveVar = "BRUNVALDER_DEVMOVE";
inline constexpr const char* kGasVar = "BRUNVALDER_DEVGAS";
inline constexpr const char* kDistVar = "BRUNVALDER_DEVDIST";
inline constexpr const char* kMapVar = "BRUNVALDER_DEVMAP";
inline constexpr const char* kMinVar = "BRUNVALDER_DEVMIN";
inline constexpr const char* kMissionVar = "BRUNVALDER_DEVMISSION";
inline constexpr const char* kFactionVar = "BRUNVALDER_DEVFACTION";
inline constexpr const char* kSelectVar = "BRUNVALDER_DEVSELECT";
inline constexpr const char* kJoinVar = "BRUNVALDER_DEVJOIN";
inline constexpr const char* kSizeVar = "BRUNVALDER_DEVSIZE";
inline constexpr const char* kOnlineVar = "BRUNVALDER_DEVONLINE";
inline constexpr const char* kNetMenuVar = "BRUNVALDER_DEVNETMENU";

// The harness's own state, zero at start and kept for the whole run.
struct DevState {
  uint64_t step = 0;        // the scene's step; scenes only ever raise it
  float clock = 0.0f;       // seconds, raised by the frame time in every active frame
  float fps_time = 0.0f;    // frame time summed since the last frame-rate line
  uint32_t fps_frames = 0;  // frames since the last line (the LAN client's once-only mark too)
  float fps_worst = 0.0f;   // longest frame since the last line
  float fps_next = 0.0f;    // countdown to the next line; 0: the first frame prints one
};

// The button tests' own state, zero at start.
struct ResumeState {
  float test_clock = 0.0f;        // seconds of test time
  uint8_t step = 0;               // the running test's step
  float game_time_before = 0.0f;  // game time remembered before leaving the game
};

// One frame of the frame-rate log with frame time `dt`: counts the frame and,
// when a line is due, writes it to `out` and starts counting again.
void fps_frame(DevState& state, float dt, const Sim& sim, std::ostream& out);
// "FPS 60  schlechtestes Bild 16.7 ms  Einheiten 42"
std::string fps_line(uint32_t frames, float time, float worst, uint64_t units);

// The harness: the switch, the clock, the frame-rate log and the scene of
// the frame.
class DevshotSystem {
 public:
  void operator()(ecs::World& world);
  const DevState& state() const { return state_; }

 private:
  DevState state_;
};

// The second system: the tests that press interface buttons (leaving a game
// for the menu and resuming it, the network match's menu); resume.h.
class DevshotResume {
 public:
  void operator()(ecs::World& world);
  const ResumeState& state() const { return state_; }

 private:
  ResumeState state_;
};

// Both systems by full name.
std::vector<ecs::System> systems();

}  // namespace brunvalder::devshot
