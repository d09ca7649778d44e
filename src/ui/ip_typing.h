// The host address field of the LAN page: digits and full stops only, at most
// 21 characters, Backspace deletes, Enter asks for the connection; and the
// text field shortcuts (Ctrl+A, C, X, V).
#pragma once

#include <string>

#include "engine/window/input.h"
#include "settings/text_field.h"

namespace brunvalder::ui {

// The field as the typing changes it.
struct HostIpField {
  std::string& host_ip;
  bool& selected;         // all of it selected
  bool& connect_request;
};

// Applies one keyboard event to the field. Releases change nothing.
void type_host_ip(HostIpField field, const engine::window::KeyboardInput& key,
                  const settings::Clipboard& clipboard = {});

}  // namespace brunvalder::ui
