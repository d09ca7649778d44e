// The lobby chat on screen: the panel at the lower right of the LAN page
// (header, the last lines, the input field and the send button) and the
// online column at the lower left of every menu page, with the two per-frame
// systems that drive them.
//
// Registered under the names below: setup_lobby_chat in the start-up group of
// the screens' set-up systems; lobby_chat_input and lobby_chat_system as a
// chain of two before the host-address typing of the LAN page, which takes no
// keys while `LobbyChat::typing` is set.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/ecs/world.h"
#include "engine/window/input.h"
#include "lobbychat/lobbychat.h"
#include "settings_ui/settings_ui.h"

namespace brunvalder::lobbychat {

inline constexpr const char* kSetupLobbyChat = "brunvalder::lobbychat::setup_lobby_chat";
inline constexpr const char* kLobbyChatInput = "brunvalder::lobbychat::lobby_chat_input";
inline constexpr const char* kLobbyChatSystem = "brunvalder::lobbychat::lobby_chat_system";

inline constexpr std::string_view kRegularFont = "fonts/DejaVuSans.ttf";
// The panel's text size and line spacing, and the chat lines' height as spawned.
inline constexpr float kChatTextSize = 13.0f;
inline constexpr float kChatLineSpacing = 1.2f;
inline constexpr float kChatLinesHeight = 119.0f;
inline constexpr std::string_view kBoldFont = "fonts/DejaVuSans-Bold.ttf";

// Markers of the panel's entities; each marks exactly one.
struct ChatPanel {};
struct ChatLines {};
struct ChatInputField {};
struct ChatInputText {};
struct ChatSendButton {};
struct OnlineCounter {};
struct OnlineList {};

// Which starter the systems use; without this resource, detached threads.
// Tests insert one that records the starts.
struct LobbyChatWorkers {
  ChatWorkers* workers = nullptr;
};

// Start-up: loads the two fonts and spawns the online column and the panel,
// both showing nothing.
void setup_lobby_chat(ecs::World& world);

// Per frame: focus, keys and sending of the input field.
class LobbyChatInput {
 public:
  explicit LobbyChatInput(settings::Clipboard clipboard = settings::system_clipboard())
      : clipboard_(std::move(clipboard)) {}
  void operator()(ecs::World& world);

 private:
  ecs::EventReader<engine::window::KeyboardInput> reader_;
  settings::Clipboard clipboard_;
};

// Per frame: the chat's requests and events, and the panel's contents.
void lobby_chat_system(ecs::World& world);

// A key press as the input field reads it.
ChatKey chat_key(const engine::window::KeyboardInput& key);

}  // namespace brunvalder::lobbychat
