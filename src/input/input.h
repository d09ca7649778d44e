// Input, orders and the strategy camera: the player's interaction state kept
// between frames (control groups, the orders waiting for the network step,
// armed order modes, the building being placed) and the camera record.
//
// The module's rules work on plain state and run without a window:
//   selection.h  selection helpers, picking, click, box, groups, centring
//   orders.h     right-click orders, placement, attack-move, patrol, minimap
//   card.h       the command card and what pressing an entry does
//   camera.h     zoom, pan, edge scrolling, turning, the menu orbit
//   markers.h    selection circles, order lines, placement footprint
//   frame.h      one frame of the input system over the devices' state
// systems.h puts them on the engine as the camera, input and marker systems.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "sim/commands.h"
#include "sim/types.h"

namespace brunvalder::input {

// What pressing a command-card entry does.
enum class CardAction : uint8_t {
  AttackMove = 0,
  Stop = 1,
  Hold = 2,
  Gather = 3,
  Patrol = 4,
  Build = 5,
  Train = 6,
  AbortConstruction = 7,
  Cancel = 8,
  Research = 9,
  Ability = 10,
};

// One command-card entry.
struct CardButton {
  std::string label;
  std::string tooltip;     // for a refused entry: the reason or the wait time
  char32_t hotkey = U' ';  // upper case
  bool hotkey_shift = false;  // pressed with Shift: an earlier entry of the card has the letter
  float gold = 0.0f;       // costs shown on the button, 0 = none
  float oil = 0.0f;
  uint32_t supply = 0;
  CardAction action = CardAction::AttackMove;
  uint8_t param = 0;       // unit, building or research kind, or ability
  bool blocked = false;    // refused: pressing only posts the tooltip
  bool active = false;     // its mode is armed or its building is being placed
  std::array<uint8_t, 3> icon{};  // picture: category, index, faction
};

// A card slot: empty slots only fill rows.
using CardSlot = std::optional<CardButton>;

inline constexpr uint8_t kNoPlacement = 255;
inline constexpr uint8_t kCueMove = 0, kCueAttack = 1, kCueNone = 2;

// Every start of a match and every return to the menu puts the whole record
// back to this initial value. Times are application seconds, not game time.
struct InputState {
  std::optional<Index> last_click;       // unit the last single click picked
  std::optional<Index> inspected;        // what the info panel shows instead of a selection
  std::array<std::vector<Index>, 10> groups;  // control group k on digit key k; 0 unused
  std::vector<Command> pending;          // orders of this frame, drained by the network step
  std::optional<CardButton> card_press;  // a card entry the user interface pressed
  glm::vec2 drag_now{0.0f, 0.0f};        // moving corner of the drag box, logical pixels
  uint64_t last_group = 0;               // control group recalled last (0 = none)
  float last_group_time = 0.0f;
  std::optional<glm::vec2> drag_start;   // where a drag began; none while no drag runs
  std::optional<glm::vec2> cursor_ground;  // ground point (x, z) under the cursor
  float last_click_time = 0.0f;
  bool minimap_drag = false;
  bool attack_move_armed = false;
  bool patrol_armed = false;
  bool over_hud = false;                 // clicks do not reach the map
  uint8_t order_cue = kCueNone;          // acknowledgement voice: move, attack or none
  uint8_t build_kind = kNoPlacement;     // building kind being placed, 255 = none
};

// The strategy camera: it looks at `focus` from `distance` away, turned by
// `yaw` and raised by `pitch`.
struct CamState {
  glm::vec3 focus{0.0f, 0.0f, 0.0f};
  float yaw = 0.0f;
  float pitch = 0.98f;
  float distance = 330.0f;
  float target_distance = 330.0f;  // where zooming wants to go
  float limit = 300.0f;            // focus x and z stay within ±limit

  // Where the camera sits.
  glm::vec3 eye() const;
};

}  // namespace brunvalder::input
