// The input system's frame order.
#include "input/frame.h"

#include <algorithm>

#include "input/camera.h"
#include "input/card.h"
#include "input/orders.h"
#include "settings/keys.h"
#include "sim/step_driver.h"

namespace brunvalder::input {

namespace {

using engine::window::KeyCode;
using engine::window::MouseButton;

bool pressed_letter(const engine::window::Keys& keys, char32_t c) {
  const auto k = letter_key_of(c);
  return k && keys.just_pressed(*k);
}

void pause_key(FrameState& f, const Devices& d) {
  if (!pressed_letter(d.keys, settings::key_for({settings::KeyKind::Pause}))) return;
  if (f.net_mode == net_mode::HostGame || f.net_mode == net_mode::ClientGame)
    f.sim.notify(f.sim.local_player, "Im LAN-Spiel gibt es keine Pause.");
  else
    f.paused = !f.paused;
}

void card_hotkeys(FrameState& f, const Devices& d) {
  for (const CardSlot& slot : command_card(f.sim, f.input))
    if (slot && pressed_letter(d.keys, slot->hotkey)) {
      press_card_button(f.sim, f.input, *slot);
      return;
    }
}

// Presses and drags on the minimap; true when they end the frame.
bool minimap(FrameState& f, const Devices& d, glm::vec2 cursor) {
  const bool inside = in_minimap(cursor, d.width);
  if (d.mouse.just_pressed(MouseButton::Left) && inside) f.input.minimap_drag = true;
  if (d.mouse.pressed(MouseButton::Left) && f.input.minimap_drag) {
    const glm::vec2 p = minimap_to_world(cursor, d.width, f.sim.half_size, f.cam.yaw);
    const float l = f.cam.limit;
    f.cam.focus = {std::clamp(p.x, -l, l), 0.0f, std::clamp(p.y, -l, l)};
    return true;
  }
  if (!d.mouse.pressed(MouseButton::Left)) f.input.minimap_drag = false;
  if (d.mouse.just_pressed(MouseButton::Right) && inside) {
    smart_order(f.sim, f.input, {}, minimap_to_world(cursor, d.width, f.sim.half_size, f.cam.yaw));
    return true;
  }
  return false;
}

void left_press(FrameState& f, const View& view, glm::vec2 cursor, bool shift) {
  if (f.input.build_kind != kNoPlacement)
    placement_click(f.sim, f.input, shift);
  else if (f.input.patrol_armed)
    patrol_click(f.sim, f.input, shift);
  else if (f.input.attack_move_armed)
    attack_move_click(f.sim, f.input, view, cursor, shift);
  else
    f.input.drag_start = f.input.drag_now = cursor;
}

}  // namespace

std::optional<KeyCode> letter_key_of(char32_t c) {
  if (c < U'A' || c > U'Z') return std::nullopt;
  return static_cast<KeyCode>(static_cast<int>(KeyCode::KeyA) + static_cast<int>(c - U'A'));
}

void input_frame(FrameState& f, const Devices& d, const View& view) {
  InputState& in = f.input;
  if (!f.playing || f.settings_open || f.chat_open) {
    in.drag_start.reset();
    return;
  }
  if (!f.sim.valid_player(f.sim.local_player)) return;
  const auto& keys = d.keys;
  const bool ctrl = keys.pressed(KeyCode::ControlLeft) || keys.pressed(KeyCode::ControlRight);
  const bool shift = keys.pressed(KeyCode::ShiftLeft) || keys.pressed(KeyCode::ShiftRight);

  pause_key(f, d);
  if (keys.just_pressed(KeyCode::Escape)) {
    in.build_kind = kNoPlacement;
    in.attack_move_armed = false;
    in.patrol_armed = false;
  }
  if (f.paused) return;
  for (uint64_t k = 1; k <= 9; ++k)
    if (keys.just_pressed(static_cast<KeyCode>(static_cast<int>(KeyCode::Digit0) + k)))
      control_group_key(f.sim, in, f.cam, k, ctrl, f.now);
  if (keys.just_pressed(KeyCode::Space)) centre_on_selection(f.sim, f.cam);
  if (!ctrl) card_hotkeys(f, d);
  if (auto press = std::move(in.card_press)) {
    in.card_press.reset();
    press_card_button(f.sim, in, *press);
  }
  disarm(f.sim, in);

  if (!d.cursor) {
    in.cursor_ground.reset();
    return;
  }
  const glm::vec2 cursor = *d.cursor;
  f.cam.limit = focus_limit(f.sim.half_size);
  in.cursor_ground = cursor_ground_point(view.to_ray(cursor));
  in.over_hud = cursor.x > d.width - kSidePanelWidth || cursor.y < kTopBarHeight;
  if (minimap(f, d, cursor)) return;

  if (d.mouse.just_pressed(MouseButton::Left) && !in.over_hud) {
    left_press(f, view, cursor, shift);
    if (!in.drag_start) return;
  } else if (in.drag_start) {
    in.drag_now = cursor;
  }
  if (d.mouse.just_released(MouseButton::Left) && in.drag_start) {
    const glm::vec2 start = *in.drag_start;
    in.drag_start.reset();
    release_selection(f.sim, in, view, start, cursor, f.now, shift, d.width, d.height);
  }
  if (d.mouse.just_pressed(MouseButton::Right) && !in.over_hud) right_click(f.sim, in, view, cursor);
}

}  // namespace brunvalder::input
