// The host address field of the LAN page: digits and full stops only, at most
// 21 characters, Backspace deletes, Enter asks for the connection.
#pragma once

#include <string>

#include "engine/window/input.h"

namespace brunvalder::ui {

// Applies one keyboard event to the field. Releases change nothing.
void type_host_ip(std::string& host_ip, bool& connect_request, const engine::window::KeyboardInput& key);

}  // namespace brunvalder::ui
