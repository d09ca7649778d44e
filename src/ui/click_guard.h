// The second click of a double click that lands on a button whose meaning the
// first one changed does nothing: on a set-up slot "+ Gegner" becomes the
// computer player it added, and a second click would remove it again; after
// "SPIEL ERÖFFNEN" another button stands where the click landed. A double
// click is two real clicks within the input's double-click time and a few
// pixels of each other; scripted presses (the developer harness) pass.
#pragma once

#include <cstdint>

#include "engine/ecs/world.h"

namespace brunvalder::ui {

inline constexpr float kDoubleClickSlop = 6.0f;  // logical pixels between the two clicks

// A resource shared by the button systems of the menu, the HUD and the map
// editor, so a click that closes one screen is known to the next.
struct ClickGuard {
  bool armed = false;  // a first click waits for its second
  double time = 0.0;
  float x = 0.0f, y = 0.0f;
  ecs::Entity button;
  uint64_t meaning = 0;

  // Whether a click on `button` at (x, y) at `now`, where the button means
  // `meaning` (what a press of it would do now), is carried out. A second
  // click is carried out only on the same button with the same meaning; the
  // click after it starts a new pair.
  bool admits(double now, float at_x, float at_y, ecs::Entity pressed, uint64_t what);
};

// The guard's verdict on the button pressed this frame: true for a scripted
// press or when no pointer reports a click; otherwise ClickGuard::admits with
// the frame clock and the pointer's press position. Creates the resource.
bool click_admitted(ecs::World& world, ecs::Entity pressed, uint64_t meaning);

}  // namespace brunvalder::ui
