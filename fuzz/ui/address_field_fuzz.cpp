// The host address field of the LAN page, typed key by key as the game's
// typing system takes the keys, and the address a join connects to for it:
// the field holds digits and full stops only, at most 21; what it holds is
// never handed to the name resolution; a join goes exactly to the IPv4
// address typed, or to none.
//
// Input: one key per byte, by its low 4 bits: 0-9 that digit, 10 a full
// stop, 11 Backspace, 12 Enter, 13 typed text (the next byte is its length,
// then its bytes, anything), 14 a digit released, 15 another key.
#include <string>

#include "engine/window/input.h"
#include "fuzz_check.h"
#include "net/session.h"
#include "ui/ip_typing.h"
#include "ui/ui_state.h"

using namespace brunvalder;
using engine::window::Key;
using engine::window::KeyboardInput;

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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string field;
  bool connect = false;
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
      const size_t n = i + 1 < size ? std::min<size_t>(data[i + 1], size - i - 2) : 0;
      key.logical = Key::Character;
      if (i + 1 < size) key.text.assign(reinterpret_cast<const char*>(data + i + 2), n);
      i += 1 + n;
    } else if (b == 14) {
      key.logical = Key::Character;
      key.text = std::string(1, static_cast<char>('0' + (data[i] >> 4) % 10));
      key.pressed = false;
    } else {
      key.logical = static_cast<Key>((data[i] >> 4) + 2);  // Enter and the keys after it
      key.pressed = (data[i] >> 4) != 0;
    }
    ui::type_host_ip(field, connect, key);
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
