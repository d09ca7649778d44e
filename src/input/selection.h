// The player's selection: which of the game's units count as the local
// player's selection, how a new selection is stored, and the screen
// selections (picking, double click, box) that the input system makes.
//
// The screen is described by a `View`: the 3D camera's projection in logical
// pixels from the view's top-left, so these rules run without a window.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "input/input.h"
#include "sim/sim.h"

namespace brunvalder::input {

using UnitList = std::vector<Index>;

struct Ray {
  glm::vec3 origin;
  glm::vec3 direction;
};

// The main camera as the rules see it. The default sees nothing.
struct View {
  // World point to logical pixels; none behind the camera.
  std::function<std::optional<glm::vec2>(glm::vec3)> to_screen = [](glm::vec3) { return std::optional<glm::vec2>(); };
  // Logical pixels to a world ray; none for a degenerate camera.
  std::function<std::optional<Ray>(glm::vec2)> to_ray = [](glm::vec2) { return std::optional<Ray>(); };
  glm::vec3 right{1.0f, 0.0f, 0.0f};  // the camera's world x axis, unit length
};

// Where a unit is drawn: buildings at -4, fliers bobbing with the game time.
glm::vec3 unit_position(const Unit& u, float time);

// Alive units of the selection owned by the local player, in selection order.
UnitList own_selection(const Sim& sim);
// The same without buildings, and only the buildings.
UnitList selected_units(const Sim& sim);
UnitList selected_buildings(const Sim& sim);
// Stores the alive units of `list` (any owner) as the selection and moves the
// `selected` flags from the old selection to the new one.
void set_selection(Sim& sim, const UnitList& list);

// The entries that are not buildings.
UnitList unit_ids(const Sim& sim, const UnitList& list);
bool any_worker(const Sim& sim, const UnitList& list);
// Sums of the units' ground positions (x, z).
glm::vec2 sum_positions(const Sim& sim, const UnitList& list);

// The ground plane point (x, z) under a screen ray; none when the ray runs
// along the plane or the plane lies behind it.
std::optional<glm::vec2> cursor_ground_point(const std::optional<Ray>& ray);

enum class PickKind : uint8_t { Unit = 0, Node = 1, Nothing = 2 };
struct Pick {
  PickKind kind = PickKind::Nothing;
  Index index = 0;
  friend bool operator==(const Pick&, const Pick&) = default;
};

// The unit (or, with `with_nodes`, the resource node) under the cursor: hit
// within 1.1 × its screen radius (at least 12 px); the nearest screen centre
// wins, the lower index on a tie.
Pick pick_unit(const Sim& sim, const View& view, glm::vec2 cursor, bool with_nodes);

// Own alive units of a kind whose position lies in the 3D view (side panel
// excluded), in index order.
UnitList own_kind_on_screen(const Sim& sim, const View& view, UnitKind kind, float width, float height);

struct Box {
  float minx, miny, maxx, maxy;
};
// Own alive units (no companions) whose position projects into the box,
// bounds included, in index order.
UnitList own_units_in_box(const Sim& sim, const View& view, Box box);

// A press and release closer than this (dx + dy) is a click, else a box.
inline constexpr float kClickSlop = 7.0f;
inline constexpr float kDoubleClickTime = 0.35f;
inline constexpr float kGroupRecallTime = 0.4f;

// The left button came up after a drag from `start`: click or box selection.
void release_selection(Sim& sim, InputState& input, const View& view, glm::vec2 start, glm::vec2 end,
                       float now, bool shift, float width, float height);

// Digit key k (1..9): Ctrl stores the group, otherwise it is recalled (and a
// quick second recall centres the camera on it).
void control_group_key(Sim& sim, InputState& input, CamState& cam, uint64_t k, bool ctrl, float now);

// Space: the camera looks at the selection, or at the nearest own main building.
void centre_on_selection(const Sim& sim, CamState& cam);

}  // namespace brunvalder::input
