// The input system's frame order.
#include "input/frame.h"

#include <algorithm>

#include "hud_geometry/hud_geometry.h"
#include "input/camera.h"
#include "input/card.h"
#include "input/orders.h"
#include "settings/keys.h"
#include "sim/step_driver.h"

namespace brunvalder::input {

namespace {

using engine::window::EventInfo;
using engine::window::KeyCode;
using engine::window::MouseButton;

using KeyPress = engine::window::ButtonEvent<KeyCode>;

void pause_key(FrameState& f) {
  if (f.net_mode == net_mode::HostGame || f.net_mode == net_mode::ClientGame)
    f.sim.notify(f.sim.local_player, "Im LAN-Spiel gibt es keine Pause.");
  else
    f.paused = !f.paused;
}

// The card of this moment: an earlier press of the frame may have changed
// the selection or armed a mode.
void card_hotkey(FrameState& f, char32_t letter, bool shift) {
  const Card card = command_card(f.sim, f.input);
  if (const CardButton* entry = card_entry_for_key(card, letter, shift)) press_card_button(f.sim, f.input, *entry);
}

// One key press, with the Ctrl, Shift and time of its own moment: the pause
// key, Escape, and unless paused the control groups, centring and the card
// hotkeys (not with Ctrl, which keeps the digit keys for storing groups).
void key_press(FrameState& f, const KeyPress& e) {
  const auto pause = letter_key_of(settings::key_for({settings::KeyKind::Pause}));
  if (pause && e.button == *pause) pause_key(f);
  if (e.button == KeyCode::Escape) {
    f.input.build_kind = kNoPlacement;
    f.input.attack_move_armed = false;
    f.input.patrol_armed = false;
  }
  if (f.paused) return;
  const int k = static_cast<int>(e.button) - static_cast<int>(KeyCode::Digit0);
  if (k >= 1 && k <= 9)
    control_group_key(f.sim, f.input, f.cam, static_cast<uint64_t>(k), e.info.mods.ctrl,
                      static_cast<float>(e.info.time));
  if (e.button == KeyCode::Space) centre_on_selection(f.sim, f.cam);
  if (const char letter = engine::window::key_letter(e.button); letter != 0 && !e.info.mods.ctrl)
    card_hotkey(f, static_cast<char32_t>(letter), e.info.mods.shift);
}

void follow_minimap(FrameState& f, const Devices& d, glm::vec2 at) {
  const glm::vec2 p = minimap_to_world(at, d.width, f.sim.half_size, f.cam.yaw);
  const float l = f.cam.limit;
  f.cam.focus = {std::clamp(p.x, -l, l), 0.0f, std::clamp(p.y, -l, l)};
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

// One press or release of the left or right button, at its own position,
// with its own Shift and time. A minimap drag holds the mouse to itself.
void mouse_event(FrameState& f, const Devices& d, const View& view, MouseButton b, bool down,
                 const EventInfo& at) {
  InputState& in = f.input;
  const glm::vec2 p = at.position;
  in.cursor_ground = cursor_ground_point(view.to_ray(p));
  in.over_hud = over_hud(p, d.width);
  if (b == MouseButton::Left && !down && in.minimap_drag) {
    in.minimap_drag = false;
    return;
  }
  if (in.minimap_drag) return;
  const bool inside = in_minimap(p, d.width);
  if (b == MouseButton::Left && down) {
    if (inside) {
      in.minimap_drag = true;
      follow_minimap(f, d, p);
    } else if (!in.over_hud) {
      left_press(f, view, p, at.mods.shift);
    }
  } else if (b == MouseButton::Left) {
    if (!in.drag_start) return;
    const glm::vec2 start = *in.drag_start;
    in.drag_start.reset();
    release_selection(f.sim, in, view, start, p, static_cast<float>(at.time), at.mods.shift, d.width, d.height);
  } else if (b == MouseButton::Right && down) {
    if (inside)
      smart_order(f.sim, in, {}, minimap_to_world(p, d.width, f.sim.half_size, f.cam.yaw));
    else if (!in.over_hud)
      right_click(f.sim, in, view, p);
  }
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

  // Every press of the frame once, in arrival order. A text field's presses
  // are its own, and while one has the keyboard no key is an order.
  if (!d.keys.text_focus())
    for (const KeyPress& e : d.keys.events())
      if (e.down && !e.taken) key_press(f, e);
  if (f.paused) return;
  if (auto press = std::move(in.card_press)) {
    in.card_press.reset();
    press_card_button(f.sim, in, *press);
  }
  disarm(f.sim, in);

  if (!d.cursor) {
    in.cursor_ground.reset();
    return;
  }
  f.cam.limit = focus_limit(f.sim.half_size);
  // The frame's presses and releases in arrival order, then the cursor where
  // it rests: a drag follows it, and so does a minimap drag while held.
  for (const auto& e : d.mouse.events())
    if (e.button == MouseButton::Left || e.button == MouseButton::Right)
      mouse_event(f, d, view, e.button, e.down, e.info);
  const glm::vec2 cursor = *d.cursor;
  in.cursor_ground = cursor_ground_point(view.to_ray(cursor));
  in.over_hud = over_hud(cursor, d.width);
  if (in.minimap_drag) {
    if (d.mouse.pressed(MouseButton::Left))
      follow_minimap(f, d, cursor);
    else
      in.minimap_drag = false;
  } else if (in.drag_start) {
    in.drag_now = cursor;
  }
}

}  // namespace brunvalder::input
