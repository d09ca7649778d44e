// SDL scancodes to W3C key codes, SDL key codes to logical keys.
#include "engine/window/sdl_keys.h"

#include <array>
#include <utility>

#include "util/utf8.h"

namespace brunvalder::engine::window::detail {

namespace {

// Answers two separate questions about a key press: which physical key it was, from the scancode,
// and what it means under the current layout, from the key code. The scancode path resolves the
// contiguous runs by arithmetic and searches a table of these rows for the rest. The key code path
// tries a switch, the function key run, a number block table and finally the Unicode range,
// handing back text along with Character. Both paths are stateless and give Unidentified when
// nothing matches.
struct ScanRow {
  SDL_Scancode sc;
  KeyCode key;
};

// Searched from the top, so the first row for a scancode wins. Two scancodes may share a key, as
// BACKSLASH and NONUSHASH do. Letters, digits and F1 to F12 are absent because
// key_code_from_scancode settles them before it reaches the table.
constexpr ScanRow kScanTable[] = {
    {SDL_SCANCODE_RETURN,       KeyCode::Enter},
    {SDL_SCANCODE_ESCAPE,       KeyCode::Escape},
    {SDL_SCANCODE_BACKSPACE,    KeyCode::Backspace},
    {SDL_SCANCODE_TAB,          KeyCode::Tab},
    {SDL_SCANCODE_SPACE,        KeyCode::Space},
    {SDL_SCANCODE_MINUS,        KeyCode::Minus},
    {SDL_SCANCODE_EQUALS,       KeyCode::Equal},
    {SDL_SCANCODE_LEFTBRACKET,  KeyCode::BracketLeft},
    {SDL_SCANCODE_RIGHTBRACKET, KeyCode::BracketRight},
    {SDL_SCANCODE_BACKSLASH,    KeyCode::Backslash},
    {SDL_SCANCODE_NONUSHASH,    KeyCode::Backslash},
    {SDL_SCANCODE_SEMICOLON,    KeyCode::Semicolon},
    {SDL_SCANCODE_APOSTROPHE,   KeyCode::Quote},
    {SDL_SCANCODE_GRAVE,        KeyCode::Backquote},
    {SDL_SCANCODE_COMMA,        KeyCode::Comma},
    {SDL_SCANCODE_PERIOD,       KeyCode::Period},
    {SDL_SCANCODE_SLASH,        KeyCode::Slash},
    {SDL_SCANCODE_NONUSBACKSLASH, KeyCode::IntlBackslash},
    {SDL_SCANCODE_CAPSLOCK,     KeyCode::CapsLock},
    {SDL_SCANCODE_PRINTSCREEN,  KeyCode::PrintScreen},
    {SDL_SCANCODE_SCROLLLOCK,   KeyCode::ScrollLock},
    {SDL_SCANCODE_PAUSE,        KeyCode::Pause},
    {SDL_SCANCODE_INSERT,       KeyCode::Insert},
    {SDL_SCANCODE_HOME,         KeyCode::Home},
    {SDL_SCANCODE_PAGEUP,       KeyCode::PageUp},
    {SDL_SCANCODE_DELETE,       KeyCode::Delete},
    {SDL_SCANCODE_END,          KeyCode::End},
    {SDL_SCANCODE_PAGEDOWN,     KeyCode::PageDown},
    {SDL_SCANCODE_RIGHT,        KeyCode::ArrowRight},
    {SDL_SCANCODE_LEFT,         KeyCode::ArrowLeft},
    {SDL_SCANCODE_DOWN,         KeyCode::ArrowDown},
    {SDL_SCANCODE_UP,           KeyCode::ArrowUp},
    {SDL_SCANCODE_NUMLOCKCLEAR, KeyCode::NumLock},
    {SDL_SCANCODE_KP_DIVIDE,    KeyCode::NumpadDivide},
    {SDL_SCANCODE_KP_MULTIPLY,  KeyCode::NumpadMultiply},
    {SDL_SCANCODE_KP_MINUS,     KeyCode::NumpadSubtract},
    {SDL_SCANCODE_KP_PLUS,      KeyCode::NumpadAdd},
    {SDL_SCANCODE_KP_ENTER,     KeyCode::NumpadEnter},
    {SDL_SCANCODE_KP_PERIOD,    KeyCode::NumpadDecimal},
    {SDL_SCANCODE_APPLICATION,  KeyCode::ContextMenu},
    {SDL_SCANCODE_LCTRL,        KeyCode::ControlLeft},
    {SDL_SCANCODE_LSHIFT,       KeyCode::ShiftLeft},
    {SDL_SCANCODE_LALT,         KeyCode::AltLeft},
    {SDL_SCANCODE_LGUI,         KeyCode::MetaLeft},
    {SDL_SCANCODE_RCTRL,        KeyCode::ControlRight},
    {SDL_SCANCODE_RSHIFT,       KeyCode::ShiftRight},
    {SDL_SCANCODE_RALT,         KeyCode::AltRight},
    {SDL_SCANCODE_RGUI,         KeyCode::MetaRight},
};

// Steps i enumerators on from first by integer arithmetic, without a range check. This holds only
// while the target enum keeps the run contiguous and in SDL's order: KeyA plus 2 must be KeyC. An
// enumerator inserted inside such a run would shift the results without a compile error.
template <class E>
E offset(E first, int i) {
  return static_cast<E>(static_cast<int>(first) + i);
}

}  // namespace

KeyCode key_code_from_scancode(SDL_Scancode sc) {
  if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) return offset(KeyCode::KeyA, sc - SDL_SCANCODE_A);
  if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9) return offset(KeyCode::Digit1, sc - SDL_SCANCODE_1);
  // SDL orders the digit row 1 to 9 and then 0, so 0 cannot be part of the run above.
  if (sc == SDL_SCANCODE_0) return KeyCode::Digit0;
  // The run has to stop at F12, since SDL's F13 does not follow it directly; F13 and up end as
  // Unidentified.
  if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12) return offset(KeyCode::F1, sc - SDL_SCANCODE_F1);
  if (sc >= SDL_SCANCODE_KP_1 && sc <= SDL_SCANCODE_KP_9)
    return offset(KeyCode::Numpad1, sc - SDL_SCANCODE_KP_1);
  if (sc == SDL_SCANCODE_KP_0) return KeyCode::Numpad0;
  for (const auto& row : kScanTable)
    if (row.sc == sc) return row.key;
  return KeyCode::Unidentified;
}

// fallback_text may be null. It is written only when the result is Character; with other results
// the caller's string keeps its old contents.
Key logical_from_keycode(SDL_Keycode kc, std::string* fallback_text) {
  switch (kc) {
    // Variants collapse here: the number block's Enter is plain Enter and both Shift keys are
    // Shift, whereas key_code_from_scancode keeps them apart.
    case SDLK_RETURN: case SDLK_RETURN2: case SDLK_KP_ENTER: return Key::Enter;
    case SDLK_TAB: return Key::Tab;
    // Must be caught before the Unicode range below, which starts at 0x20 and would report the
    // space bar as Character.
    case SDLK_SPACE: return Key::Space;
    case SDLK_BACKSPACE: return Key::Backspace;
    case SDLK_ESCAPE: return Key::Escape;
    case SDLK_DELETE: return Key::Delete;
    case SDLK_INSERT: return Key::Insert;
    case SDLK_HOME: return Key::Home;
    case SDLK_END: return Key::End;
    case SDLK_PAGEUP: return Key::PageUp;
    case SDLK_PAGEDOWN: return Key::PageDown;
    case SDLK_LEFT: return Key::ArrowLeft;
    case SDLK_RIGHT: return Key::ArrowRight;
    case SDLK_UP: return Key::ArrowUp;
    case SDLK_DOWN: return Key::ArrowDown;
    case SDLK_LSHIFT: case SDLK_RSHIFT: return Key::Shift;
    case SDLK_LCTRL: case SDLK_RCTRL: return Key::Control;
    case SDLK_LALT: case SDLK_RALT: case SDLK_MODE: return Key::Alt;
    case SDLK_LGUI: case SDLK_RGUI: return Key::Super;
    case SDLK_CAPSLOCK: return Key::CapsLock;
    case SDLK_NUMLOCKCLEAR: return Key::NumLock;
    case SDLK_SCROLLLOCK: return Key::ScrollLock;
    case SDLK_PRINTSCREEN: return Key::PrintScreen;
    case SDLK_PAUSE: return Key::Pause;
    case SDLK_APPLICATION: case SDLK_MENU: return Key::ContextMenu;
    default: break;
  }
  // These key codes are SDL's scancodes with a mask bit added, so their differences match the
  // scancode run: F5 is 4 past F1.
  if (kc >= SDLK_F1 && kc <= SDLK_F12) return offset(Key::F1, kc - SDLK_F1);
  // Number block: the layout's character (numlock on gives text input too).
  static constexpr std::pair<SDL_Keycode, char> kKeypad[] = {
      {SDLK_KP_0, '0'}, {SDLK_KP_1, '1'}, {SDLK_KP_2, '2'}, {SDLK_KP_3, '3'},
      {SDLK_KP_4, '4'}, {SDLK_KP_5, '5'}, {SDLK_KP_6, '6'}, {SDLK_KP_7, '7'},
      {SDLK_KP_8, '8'}, {SDLK_KP_9, '9'}, {SDLK_KP_PERIOD, '.'}, {SDLK_KP_COMMA, ','},
      {SDLK_KP_DIVIDE, '/'}, {SDLK_KP_MULTIPLY, '*'}, {SDLK_KP_MINUS, '-'},
      {SDLK_KP_PLUS, '+'},
  };
  // Number block codes carry the scancode mask, so the Unicode test below would turn them away;
  // this table is what gives them their text.
  for (auto [k, c] : kKeypad)
    if (k == kc) {
      if (fallback_text) *fallback_text = std::string(1, c);
      return Key::Character;
    }
  // Key codes below the scancode mask are the Unicode character of the key.
  if (kc >= 0x20 && kc != 0x7f && (kc & SDLK_SCANCODE_MASK) == 0 && kc <= 0x10ffff) {
    if (fallback_text) {
      // The append adds to what is there, so text from an earlier key has to go first. A key code
      // of 0xE4 then leaves just the two UTF-8 bytes of ä.
      fallback_text->clear();
      utf8::append(*fallback_text, static_cast<char32_t>(kc));
    }
    return Key::Character;
  }
  return Key::Unidentified;
}

}  // namespace brunvalder::engine::window::detail
