// Entering and leaving a match, over the application's plain records, so
// that the interface (single games, campaign missions, the model show, the
// map editor, a parked game), the network step (the host's and the client's
// start) and the map editor's test game share one way in and one way out.
// What differs between them (the camera, the network's own steps, the
// interface's notice) stays with the caller.
#pragma once

#include <array>
#include <optional>

#include <glm/vec3.hpp>

#include "input/input.h"
#include "phase/phase.h"
#include "sim/sim.h"

namespace brunvalder::match {

// Where the camera looks from: focus, yaw, pitch and distance (the zoom's
// target as well). The camera's map limit is never part of it.
struct CameraPose {
  glm::vec3 focus{0.0f, 0.0f, 0.0f};
  float yaw = 0.0f;
  float pitch = 0.0f;
  float distance = 0.0f;
};

void place_camera(input::CamState& cam, const CameraPose& pose);

// Looking from a start point toward the map centre: the focus 25 from the
// point toward the centre at height 0 (the point itself at the centre, or
// when its distance is not finite), yaw atan2(x, z), pitch 0.98, distance 150.
CameraPose camera_at_start(float x, float z);
// The same at a match's first start point (a corner when it has none).
CameraPose camera_at_first_start(const Sim& sim);
// The camera a parked game was left with.
CameraPose parked_camera(const ParkedGame& parked);

// The application's records a match's start and end change.
struct MatchRecords {
  GameRes& game;
  Phase& phase;
  Paused& paused;
  input::InputState& input;
  input::CamState& cam;
};

// What every start of a match does: `next` replaces the current match (the
// match counter goes up; a parked game stays), the input state goes back to
// its start-up value, and the camera takes `camera` when one is given. On
// its own it serves a match that takes the place of a running one and keeps
// its phase and pause (the map editor's test game).
void replace_match(GameRes& game, Sim next, input::InputState& input, input::CamState& cam,
                   const std::optional<CameraPose>& camera);

// Enters the match `next` from the menu or a lobby: replace_match, then
// Phase Playing and no pause.
void enter_match(const MatchRecords& r, Sim next, const CameraPose& camera);

enum class Leaving : uint8_t {
  Drop,  // the match ends; a parked game stays as it is
  Park,  // the match and the camera of this moment become the parked game
         // (an older parked game goes)
};

// Leaves the running match for the menu: `menu_battle` takes its place (the
// match counter goes up), Phase Menu, no pause, the input state as at
// start-up. The camera stays where it is; the menu steers it from there.
void leave_match(const MatchRecords& r, Sim menu_battle, Leaving how);

}  // namespace brunvalder::match
