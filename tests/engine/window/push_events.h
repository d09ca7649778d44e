// SDL input for tests that drive the game's window: what the window layer
// reads on the next frame's poll.
#pragma once

#include <SDL2/SDL.h>

#include <cstring>
#include <string_view>

namespace bvtest {

// A press and release of one key.
inline void push_key(SDL_Scancode sc, SDL_Keycode kc, uint16_t mod = KMOD_NONE) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.state = SDL_PRESSED;
  e.key.keysym = {sc, kc, mod, 0};
  SDL_PushEvent(&e);
  e.type = SDL_KEYUP;
  e.key.state = SDL_RELEASED;
  SDL_PushEvent(&e);
}

// Text as an input method commits it (short texts: one event).
inline void push_text(std::string_view text) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  std::memcpy(e.text.text, text.data(), std::min(text.size(), size_t(SDL_TEXTINPUTEVENT_TEXT_SIZE - 1)));
  SDL_PushEvent(&e);
}

// The pointer moves to (x, y) and the left button goes down or up there.
inline void push_left_button(float x, float y, bool down) {
  SDL_Event m{};
  m.type = SDL_MOUSEMOTION;
  m.motion.x = static_cast<int>(x);
  m.motion.y = static_cast<int>(y);
  SDL_PushEvent(&m);
  SDL_Event b{};
  b.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  b.button.button = SDL_BUTTON_LEFT;
  b.button.state = down ? SDL_PRESSED : SDL_RELEASED;
  b.button.x = static_cast<int>(x);
  b.button.y = static_cast<int>(y);
  SDL_PushEvent(&b);
}

}  // namespace bvtest
