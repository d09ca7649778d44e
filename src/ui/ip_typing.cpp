// Typing the host address.
#include "ui/ip_typing.h"

#include "engine/ecs/world.h"
#include "lobbychat/lobbychat.h"
#include "phase/phase.h"
#include "settings/settings.h"
#include "ui/systems.h"
#include "ui/ui_state.h"

namespace brunvalder::ui {

namespace {

bool is_address_char(char32_t c) { return (c >= U'0' && c <= U'9') || c == U'.'; }

}  // namespace

void type_host_ip(HostIpField field, const engine::window::KeyboardInput& key, const settings::Clipboard& clipboard) {
  using engine::window::Key;
  if (!key.pressed) return;
  const settings::TextField f{field.host_ip, field.selected, kHostIpMaxChars, is_address_char};
  if (key.chord) {
    settings::field_chord(f, engine::window::key_letter(key.key), key.mods.ctrl, clipboard);
    return;
  }
  switch (key.logical) {
    case Key::Enter: field.connect_request = true; break;
    case Key::Backspace: settings::field_erase(f); break;
    case Key::Character: settings::field_type(f, key.text); break;
    default: break;
  }
}

void IpTyping::operator()(ecs::World& world) {
  auto* events = world.try_resource<ecs::Events<engine::window::KeyboardInput>>();
  if (!events) return;
  auto& ui = world.resource<UiState>();
  // The lobby chat's input line takes the keys while it has the focus; an
  // assembly without the lobby chat has none.
  const auto* chat = world.try_resource<lobbychat::LobbyChat>();
  const bool active = world.resource<Phase>() == Phase::Menu && ui.lobby_role == 2 &&
                      !world.resource<settings::SettingsOpen>().open && !(chat && chat->typing);
  auto* keys = world.try_resource<engine::window::Keys>();
  if (!active) ui.host_ip_selected = false;
  reader_.read(*events, [&](const engine::window::KeyboardInput& key) {
    if (!active) return;
    if (keys && key.pressed) keys->take(key.serial);
    type_host_ip({ui.host_ip, ui.host_ip_selected, ui.connect_request}, key, clipboard_);
  });
  if (keys && active) keys->hold_for_text();
}

}  // namespace brunvalder::ui
