// The chat's systems: the key system that opens, edits, recalls and sends
// the chat line, and the chat panel at the bottom left of the window (eight
// fading history lines and the input box below them).
//
// Registered under the names below; the schedule places chat_keys right
// before chat_ui in the chain of screen systems, so every key press of a
// frame reaches the chat before the camera and the in-match input read
// `ChatState::open`, and the panel shows the result in the same frame.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/ecs/world.h"
#include "engine/window/input.h"
#include "settings_ui/settings_ui.h"

namespace brunvalder::chat {

inline constexpr const char* kSetupChat = "brunvalder::chat::setup_chat";
inline constexpr const char* kChatKeys = "brunvalder::chat::chat_keys";
inline constexpr const char* kChatUi = "brunvalder::chat::chat_ui";

inline constexpr std::string_view kPanelFont = "fonts/DejaVuSans.ttf";

// Panel components.
struct ChatLineText {
  uint64_t slot = 0;  // 0..7, 0 the top line
};
struct ChatInputBox {};
struct ChatInputText {};
struct ChatSpan {
  uint8_t piece = 0;  // 0 before the caret or selection, 1 the selection, 2 after
};

// Unicode text on the clipboard, as the screens' text fields have it. Tests
// hand the key system their own.
using ChatClipboard = settings::Clipboard;

// Start-up: loads the panel font and spawns the panel, input box hidden.
void setup_chat(ecs::World& world);

// Per frame: the chat clock, then the frame's key presses. In the menu, with
// the settings panel open or while the editor's name field takes the keys,
// the line is closed and the presses are skipped.
class ChatKeys {
 public:
  explicit ChatKeys(ChatClipboard clipboard = settings::system_clipboard()) : clipboard_(std::move(clipboard)) {}
  void operator()(ecs::World& world);

 private:
  ecs::EventReader<engine::window::KeyboardInput> reader_;
  ChatClipboard clipboard_;
};

// Per frame: rewrites the panel from ChatState (texts only when they changed).
void chat_ui(ecs::World& world);

}  // namespace brunvalder::chat
