// Typing in the lobby chat's input field.
#include "lobbychat/lobbychat.h"
#include "util/utf8.h"

namespace brunvalder::lobbychat {

namespace {

bool is_control(char32_t c) { return c <= 31 || (c >= 127 && c <= 159); }

void append_char(std::string& input, char32_t c) {
  if (utf8::length(input) >= kInputMaxChars) return;
  utf8::append(input, c);
}

void remove_last_char(std::string& input) {
  if (input.empty()) return;
  size_t i = input.size() - 1;
  while (i > 0 && (static_cast<unsigned char>(input[i]) & 0xC0) == 0x80) --i;
  input.erase(i);
}

}  // namespace

std::optional<std::string> lobby_chat_typing(LobbyChat& chat, const ChatInputFrame& f) {
  if (f.left_click) chat.typing = f.pointer_over_field;
  bool send = f.send_pressed;
  if (chat.typing) {
    for (const ChatKey& key : f.keys) {
      switch (key.kind) {
        case ChatKey::Kind::Text:
          for (char32_t c : utf8::decode(key.text))
            if (!is_control(c)) append_char(chat.input_text, c);
          break;
        case ChatKey::Kind::Space: append_char(chat.input_text, U' '); break;
        case ChatKey::Kind::Backspace: remove_last_char(chat.input_text); break;
        case ChatKey::Kind::Escape: chat.typing = false; break;
        case ChatKey::Kind::Enter: send = true; break;
        case ChatKey::Kind::Other: break;
      }
    }
  }
  if (!send) return std::nullopt;
  const std::string_view trimmed = utf8::trim(chat.input_text);
  if (trimmed.empty()) return std::nullopt;
  std::string line(trimmed);
  chat.input_text.clear();
  return line;
}

}  // namespace brunvalder::lobbychat
