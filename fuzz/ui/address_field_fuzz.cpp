// The host address field of the LAN page, typed key by key as the game's
// typing system takes the keys (shortcuts and the clipboard included), and
// the address a join connects to for it: the field holds digits and full
// stops only, at most 21; what it holds is never handed to the name
// resolution; a join goes exactly to the IPv4 address typed, or to none.
//
// Input: one key per byte, by its low 4 bits: 0-9 that digit, 10 a full
// stop, 11 Backspace, 12 Enter, 13 typed text (the next byte is its length,
// then its bytes, anything), 14 what the clipboard holds from now on (the
// same; length 255: nothing readable), 15 a shortcut or another key (the next
// byte: bits 0-1 pick A, C, X or V, bit 2 Ctrl, bit 3 released, bit 4
// instead another key by bits 5-7).
#include <optional>
#include <string>

#include "engine/window/input.h"
#include "fuzz_check.h"
#include "net/session.h"
#include "ui/ip_typing.h"
#include "ui/ui_state.h"

using namespace brunvalder;
using engine::window::Key;
using engine::window::KeyboardInput;
using engine::window::KeyCode;

namespace {

int asked = 0;

std::optional<net::SocketAddress> never_resolve(const std::string&, uint16_t) {
  ++asked;
  return std::nullopt;
}

void check_join(const std::string& field) {
  asked = 0;
  const auto target = net::join_address(field, net::kGamePort, never_resolve);
  BV_FUZZ_CHECK(asked == 0, "typed digits and full stops are never a name to resolve");
  if (target) BV_FUZZ_CHECK(target->text() == field + ":47820", "a join goes to the address typed");
}

// The bytes after position i: a length byte, then that many (cut at the end).
std::string text_at(const uint8_t* data, size_t size, size_t& i) {
  if (i + 1 >= size) return {};
  const size_t n = std::min<size_t>(data[i + 1], size - i - 2);
  std::string out(reinterpret_cast<const char*>(data + i + 2), n);
  i += 1 + n;
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string field, copied;
  bool selected = false, connect = false;
  std::optional<std::string> clip;
  const settings::Clipboard clipboard{[&] { return clip; }, [&](std::string_view t) {
                                        copied = std::string(t);
                                        return true;
                                      }};
  for (size_t i = 0; i < size; ++i) {
    KeyboardInput key;
    const uint8_t b = data[i] & 15;
    if (b <= 10) {
      key.logical = Key::Character;
      key.text = b == 10 ? "." : std::string(1, static_cast<char>('0' + b));
    } else if (b == 11) {
      key.logical = Key::Backspace;
    } else if (b == 12) {
      key.logical = Key::Enter;
    } else if (b == 13) {
      key.logical = Key::Character;
      key.text = text_at(data, size, i);
    } else if (b == 14) {
      const bool none = i + 1 < size && data[i + 1] == 255;
      clip = text_at(data, size, i);
      if (none) clip.reset();
      continue;
    } else {
      const uint8_t k = i + 1 < size ? data[++i] : 0;
      constexpr KeyCode kLetters[4] = {KeyCode::KeyA, KeyCode::KeyC, KeyCode::KeyX, KeyCode::KeyV};
      key.pressed = !(k & 8);
      if (k & 16) {
        key.logical = static_cast<Key>((k >> 5) + 2);  // Enter and the keys after it
      } else {
        key.key = kLetters[k & 3];
        key.mods.ctrl = k & 4;
        key.chord = true;
      }
    }
    ui::type_host_ip({field, selected, connect}, key, clipboard);
    BV_FUZZ_CHECK(field.size() <= ui::kHostIpMaxChars, "at most 21 characters");
    for (char c : field) BV_FUZZ_CHECK((c >= '0' && c <= '9') || c == '.', "digits and full stops only");
    if (connect) {
      check_join(field);
      connect = false;
    }
  }
  check_join(field);
  return 0;
}
