// Orders by mouse: right-click orders (`smart_order`), building placement (a
// refused place says what blocks it), armed attack-move and patrol clicks and
// the disarming of modes. Each order appends `Command`s to the pending list
// and usually a ground marker event to the game state. A click on the
// minimap finds its ground point through the minimap's click area and
// projection (hud_geometry/hud_geometry.h), the projection its painter draws
// with.
#pragma once

#include <optional>
#include <string>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "hud_geometry/hud_geometry.h"
#include "input/input.h"
#include "input/selection.h"
#include "sim/sim.h"
#include "sim/spawn.h"

namespace brunvalder::input {

// Ground marker colours (sRGB).
inline constexpr glm::vec3 kMarkMove{0.3f, 1.0f, 0.55f};
inline constexpr glm::vec3 kMarkAttack{1.0f, 0.25f, 0.25f};
inline constexpr glm::vec3 kMarkGather{1.0f, 0.82f, 0.38f};  // gather, help build, rally point
inline constexpr glm::vec3 kMarkPatrol{0.4f, 0.8f, 1.0f};

// A ground marker at (x, 0, z) for the world view.
void add_marker(Sim& sim, float x, float z, glm::vec3 colour);

// The right-click order for the own selection at a picked unit, resource node
// or the ground point.
void smart_order(Sim& sim, InputState& input, Pick pick, std::optional<glm::vec2> ground);

// A left click in the world while a building is being placed, while patrol
// is armed, or while attack-move is armed.
void placement_click(Sim& sim, InputState& input, bool shift);
// The notice of a refused place: "Hier kann nicht gebaut werden", then what
// blocks it ("zu nah an einer Goldader", "zu nah am Kartenrand", …).
std::string placement_refusal(PlaceBlock block);
void patrol_click(Sim& sim, InputState& input, bool shift);
void attack_move_click(Sim& sim, InputState& input, const View& view, glm::vec2 cursor, bool shift);

// A right click in the world: ends a placement, else disarms the modes, else
// gives the right-click order.
void right_click(Sim& sim, InputState& input, const View& view, glm::vec2 cursor);

// Drops armed modes without units to order, and a placement without a worker
// or without the gold for it.
void disarm(const Sim& sim, InputState& input);

}  // namespace brunvalder::input
