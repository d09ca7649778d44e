// Typing in the lobby chat's input field.
#include "chat/chat.h"
#include "lobbychat/lobbychat.h"
#include "util/utf8.h"

namespace brunvalder::lobbychat {

namespace {

// The characters a chat line keeps as they are: no controls, and no tab or
// line break either, which a line would turn into spaces.
bool is_text_char(char32_t c) { return chat::chat_char(c) == c; }

}  // namespace

std::optional<std::string> lobby_chat_typing(LobbyChat& chat, const ChatInputFrame& f,
                                             const settings::Clipboard& clipboard) {
  if (f.left_click) chat.typing = f.pointer_over_field;
  bool send = f.send_pressed;
  if (chat.typing) {
    const settings::TextField field{chat.input_text, chat.input_selected, kInputMaxChars, is_text_char};
    for (const ChatKey& key : f.keys) {
      if (key.chord) {
        settings::field_chord(field, key.letter, key.ctrl, clipboard);
        continue;
      }
      switch (key.kind) {
        case ChatKey::Kind::Text: settings::field_type(field, key.text); break;
        case ChatKey::Kind::Space: settings::field_type(field, " "); break;
        case ChatKey::Kind::Backspace: settings::field_erase(field); break;
        case ChatKey::Kind::Escape: chat.typing = false; break;
        case ChatKey::Kind::Enter: send = true; break;
        case ChatKey::Kind::Other: break;
      }
    }
  }
  if (!chat.typing) chat.input_selected = false;
  if (!send) return std::nullopt;
  const std::string_view trimmed = utf8::trim(chat.input_text);
  if (trimmed.empty()) return std::nullopt;
  std::string line(trimmed);
  chat.input_text.clear();
  chat.input_selected = false;
  return line;
}

}  // namespace brunvalder::lobbychat
