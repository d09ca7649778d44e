// Translation of SDL key codes into the window layer's key types (internal).
#pragma once

#include <SDL2/SDL.h>

#include <string>

#include "engine/window/input.h"

namespace brunvalder::engine::window::detail {

KeyCode key_code_from_scancode(SDL_Scancode sc);
// The logical key of an SDL key code, and for Character keys the text the
// layout gives the key without modifiers.
Key logical_from_keycode(SDL_Keycode kc, std::string* fallback_text);

}  // namespace brunvalder::engine::window::detail
