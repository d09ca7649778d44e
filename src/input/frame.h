// One frame of the input system as a rule over the devices' state: the
// guards, the pause and Escape keys, control groups, centring, card hotkeys
// and presses, disarming, the cursor's ground point, the minimap, left-button
// placement, order clicks and drags, the click or box selection on release,
// and right-click orders. The input system feeds it from the window layer.
#pragma once

#include <cstdint>
#include <optional>

#include <glm/vec2.hpp>

#include "engine/window/input.h"
#include "input/input.h"
#include "input/selection.h"
#include "sim/sim.h"

namespace brunvalder::input {

// The keyboard and mouse as the window layer reports them this frame. Their
// presses and releases carry their own modifiers, times (seconds of the
// frame clock) and positions; the frame handles them in arrival order.
struct Devices {
  const engine::window::Keys& keys;
  const engine::window::MouseButtons& mouse;
  std::optional<glm::vec2> cursor;  // logical pixels; none outside the window
  float width = 1600.0f, height = 900.0f;  // logical window size
};

// What the frame acts on, and the state of the screens around it.
struct FrameState {
  Sim& sim;
  InputState& input;
  CamState& cam;
  bool& paused;
  uint8_t net_mode = 0;
  bool playing = false;        // a match runs (not the menu, not game over)
  bool settings_open = false;
  bool chat_open = false;
};

void input_frame(FrameState& f, const Devices& d, const View& view);

// The key a binding letter names: 'A'..'Z' → KeyA..KeyZ; other characters none.
std::optional<engine::window::KeyCode> letter_key_of(char32_t c);

}  // namespace brunvalder::input
