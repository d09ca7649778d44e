// A running match in the real game application, for pictures and timings of
// the world view before the developer harness exists: the game is assembled
// as the program does it, a computer-only match on a built-in map replaces
// the menu battle, and a fixed camera looks at the busiest place.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/ecs/app.h"
#include "sim/sim.h"

namespace brunvalder::worldbench {

struct MatchOptions {
  uint32_t map = 4;            // built-in map 1..10 ("Lavakessel")
  uint32_t players = 8;
  uint64_t seed = 1;
  float minutes = 0.0f;        // game time to advance before the first frame
  uint32_t units = 0;          // top up with armies until this many live records
  uint32_t width = 1600, height = 900;
  float camera_distance = 220.0f;
  uint32_t focus_player = 0;   // the camera looks at this player's units and buildings
  std::optional<float> fixed_delta;  // the same picture every run
  bool menu = false;                 // keep the battle behind the main menu instead
  bool no_driver_limits = false;  // draw as on a graphics card, also on a CPU rasterizer
};

// The match, advanced headless.
Sim make_match(const MatchOptions& o);
uint64_t alive_count(const Sim& sim);

// Assembles the game around the match: window runner, every game system, the
// match as the current game (phase playing, fog off) and the camera.
void assemble(ecs::App& app, const MatchOptions& o, Sim match);

// The camera looks at the mean place of a player's units and buildings.
void aim_camera(ecs::World& world, float distance, uint32_t player = 0);

// Records an explosion of `size` at the camera's focus, with weapon hits of
// every class around it, for world synchronisation to show.
void set_off_explosion(ecs::World& world, float size, uint32_t player = 0);

// Lays out a construction site of `kind` for a player beside the camera's
// focus and sends three of the player's workers to build it.
void start_site(ecs::World& world, uint8_t kind, uint32_t player = 0);

// Reads a number option; false on a bad value.
bool parse_u32(const std::string& s, uint32_t& out);
bool parse_float(const std::string& s, float& out);

}  // namespace brunvalder::worldbench
