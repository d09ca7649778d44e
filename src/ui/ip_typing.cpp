// Typing the host address.
#include "ui/ip_typing.h"

#include "engine/ecs/world.h"
#include "lobbychat/lobbychat.h"
#include "phase/phase.h"
#include "settings/settings.h"
#include "ui/systems.h"
#include "ui/ui_state.h"

namespace brunvalder::ui {

void type_host_ip(std::string& host_ip, bool& connect_request, const engine::window::KeyboardInput& key) {
  using engine::window::Key;
  if (!key.pressed) return;
  switch (key.logical) {
    case Key::Enter: connect_request = true; break;
    // The field holds ASCII only, so one byte is one character.
    case Key::Backspace:
      if (!host_ip.empty()) host_ip.pop_back();
      break;
    case Key::Character:
      for (char c : key.text)
        if (((c >= '0' && c <= '9') || c == '.') && host_ip.size() < kHostIpMaxChars) host_ip += c;
      break;
    default: break;
  }
}

void IpTyping::operator()(ecs::World& world) {
  auto* events = world.try_resource<ecs::Events<engine::window::KeyboardInput>>();
  if (!events) return;
  auto& ui = world.resource<UiState>();
  const auto* settings_open = world.try_resource<settings::SettingsOpen>();
  // The lobby chat's input line takes the keys while it has the focus.
  const auto* chat = world.try_resource<lobbychat::LobbyChat>();
  const bool active = world.resource<Phase>() == Phase::Menu && ui.lobby_role == 2 &&
                      !(settings_open && settings_open->open) && !(chat && chat->typing);
  reader_.read(*events, [&](const engine::window::KeyboardInput& key) {
    if (active) type_host_ip(ui.host_ip, ui.connect_request, key);
  });
}

}  // namespace brunvalder::ui
