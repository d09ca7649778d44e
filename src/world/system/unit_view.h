// How one unit of the game state looks this frame: its visual height, whether
// the local player sees it, how hard it drives forward, its walk cycle, and
// where its turrets point. Pure rules over the unit record.
#pragma once

#include <optional>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "sim/sim.h"
#include "world/system/visuals.h"

namespace brunvalder::world {

// Buildings stand at -4 (an aiming point only); air colossi and hornets bob.
float visual_height(const Unit& u, float time);
// Own units unless untargetable; others when visible and targetable.
bool unit_shown(const Unit& u, Index local_player);

// Forward speed along the facing.
float forward_speed(const Unit& u);
// Target of the drive intensity from this and the previous frame's forward speed.
float intensity_target(const Unit& u, float forward, float prev_forward, float dt);
// The intensity moved toward its target: quicker up than down.
float approach_intensity(float value, float target, float dt);

// 0 at an attack, growing by 1 per strike time; 1 for a unit that never attacked.
float action_progress(const Unit& u, float time);
// One frame of the walk values; also with dt = 0 (then the phase stays).
void advance_walk(WalkState& w, const Unit& u, float time, float dt);

// The point a unit's target offers its turrets, when it has a live target.
std::optional<glm::vec3> turret_target(const Sim& sim, const Unit& u);
// Angle of a turret about +Y in the unit's frame: toward the target, or the idle sweep.
float turret_angle(const Unit& u, glm::vec3 unit_pos, glm::vec3 rest, std::optional<glm::vec3> target,
                   float phase, float rate, float amplitude, float elapsed);

}  // namespace brunvalder::world
