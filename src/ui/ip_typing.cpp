// Typing the host address.
#include "ui/ip_typing.h"

#include "engine/ecs/world.h"
#include "lobbychat/lobbychat.h"
#include "phase/phase.h"
#include "settings/settings.h"
#include "settings_ui/settings_ui.h"
#include "ui/systems.h"
#include "ui/ui_state.h"

namespace brunvalder::ui {

namespace {

bool is_address_char(char32_t c) { return (c >= U'0' && c <= U'9') || c == U'.'; }

}  // namespace

void type_host_ip(HostIpField field, const engine::window::KeyboardInput& key, const settings::Clipboard& clipboard) {
  if (!key.pressed) return;
  const settings::KeyPress press = settings::key_press(key);
  if (!press.chord && press.logical == settings::LogicalKey::Enter) {
    field.connect_request = true;
    return;
  }
  // An address has no spaces, and Space leaves a selected address alone.
  if (!press.chord && press.logical == settings::LogicalKey::Space) return;
  const settings::TextField f{field.host_ip, field.selected, kHostIpMaxChars, is_address_char};
  settings::field_key(f, press, clipboard);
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
