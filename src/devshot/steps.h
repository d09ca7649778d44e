// The steps every scene shares: screenshots, putting a new game in place,
// resetting the input, placing the camera, ending the program, and reading
// numbers and map names from the environment. Also the scene context `Dev`
// that hands a scene its world, its state and the picture prefix.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "devshot/devshot.h"
#include "engine/ecs/world.h"
#include "maps/map_def.h"
#include "sim/sim.h"
#include "web/web.h"

namespace brunvalder::input {
struct CamState;
struct InputState;
}  // namespace brunvalder::input
namespace brunvalder::settings {
struct Settings;
}

namespace brunvalder::devshot {

// Asks for a screenshot of the window, saved as PNG at prefix + suffix (the
// suffix holds the extension). The capture happens after the frame is drawn;
// a failed write is not reported back.
void dev_shot(ecs::World& world, std::string_view prefix, std::string_view suffix);
// A new game in place of the current one: the match counter goes up, the
// phase becomes Playing and the pause ends. The parked game stays.
void install_game(ecs::World& world, Sim sim);
// The input record back to its start value.
void reset_input(ecs::World& world);
// Focus, yaw, pitch and both distances of the camera; its limit stays.
void place_camera(ecs::World& world, float x, float y, float z, float yaw, float pitch, float distance);
// Ends the program after this frame with the success status. Scenes keep
// sending it every frame until the program has ended.
void send_exit(ecs::World& world);
// A decimal number (sign, digits, fraction, exponent; no blanks); none for
// any other text or a value that is not finite.
std::optional<float> parse_env_f32(std::string_view text);
// The first map of the list with exactly this name.
std::optional<size_t> map_position(const std::vector<maps::MapDef>& maps, std::string_view name);

// A variable's text: set and valid UTF-8 (an empty value counts).
using web::env_text;
// Set to anything at all.
bool env_present(const char* name);

// What a scene works with in one frame.
struct Dev {
  ecs::World& world;
  DevState& state;
  std::string prefix;  // of every picture name
  std::string scene;   // the scene word ("" when unset)

  uint64_t& step() { return state.step; }
  float& clock() { return state.clock; }

  GameRes& game();
  Sim& sim();
  input::CamState& cam();
  input::InputState& input();
  settings::Settings& settings();
  AiSettings ai();

  // Raises the step; `restart` also sets the clock back to 0.
  void next(bool restart = false);

  void shot(std::string_view suffix) { dev_shot(world, prefix, suffix); }
  // "{prefix}{name}{n}.png"
  void numbered_shot(std::string_view name, uint64_t n);
  void install(Sim next) { install_game(world, std::move(next)); }
  void reset_input() { devshot::reset_input(world); }
  void camera(float x, float y, float z, float yaw, float pitch, float distance) {
    place_camera(world, x, y, z, yaw, pitch, distance);
  }
  void exit() { send_exit(world); }
};

}  // namespace brunvalder::devshot
