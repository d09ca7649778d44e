// Key code names, event times and the merging of key presses with typed text.
#include "engine/window/input.h"

#include <algorithm>
#include <array>

#include "util/utf8.h"

namespace brunvalder::engine::window {

namespace {

// One name per KeyCode, in enum order.
constexpr std::array<std::string_view, kKeyCodeCount> kKeyCodeNames = {
    "Unidentified",
    "KeyA", "KeyB", "KeyC", "KeyD", "KeyE", "KeyF", "KeyG", "KeyH", "KeyI", "KeyJ", "KeyK",
    "KeyL", "KeyM", "KeyN", "KeyO", "KeyP", "KeyQ", "KeyR", "KeyS", "KeyT", "KeyU", "KeyV",
    "KeyW", "KeyX", "KeyY", "KeyZ",
    "Digit0", "Digit1", "Digit2", "Digit3", "Digit4", "Digit5", "Digit6", "Digit7", "Digit8",
    "Digit9",
    "Enter", "Escape", "Backspace", "Tab", "Space",
    "Minus", "Equal", "BracketLeft", "BracketRight", "Backslash", "Semicolon", "Quote",
    "Backquote", "Comma", "Period", "Slash", "IntlBackslash", "CapsLock",
    "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12",
    "PrintScreen", "ScrollLock", "Pause", "Insert", "Home", "PageUp", "Delete", "End",
    "PageDown",
    "ArrowRight", "ArrowLeft", "ArrowDown", "ArrowUp",
    "NumLock", "NumpadDivide", "NumpadMultiply", "NumpadSubtract", "NumpadAdd", "NumpadEnter",
    "Numpad0", "Numpad1", "Numpad2", "Numpad3", "Numpad4", "Numpad5", "Numpad6", "Numpad7",
    "Numpad8", "Numpad9", "NumpadDecimal",
    "ContextMenu", "ControlLeft", "ShiftLeft", "AltLeft", "MetaLeft", "ControlRight",
    "ShiftRight", "AltRight", "MetaRight",
};

constexpr std::array<std::string_view, 39> kKeyNames = {
    "Unidentified", "Character", "Enter", "Tab", "Space", "Backspace", "Escape", "Delete",
    "Insert", "Home", "End", "PageUp", "PageDown", "ArrowLeft", "ArrowRight", "ArrowUp",
    "ArrowDown", "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12",
    "Shift", "Control", "Alt", "Super", "CapsLock", "NumLock", "ScrollLock", "PrintScreen",
    "Pause", "ContextMenu",
};
static_assert(static_cast<size_t>(Key::ContextMenu) + 1 == kKeyNames.size());

}  // namespace

std::string_view key_code_name(KeyCode k) {
  const size_t i = static_cast<size_t>(k);
  return i < kKeyCodeNames.size() ? kKeyCodeNames[i] : kKeyCodeNames[0];
}

std::optional<KeyCode> key_code_from_name(std::string_view name) {
  for (size_t i = 0; i < kKeyCodeNames.size(); ++i)
    if (kKeyCodeNames[i] == name) return static_cast<KeyCode>(i);
  return std::nullopt;
}

std::optional<KeyCode> letter_key(char32_t c) {
  if (c >= U'a' && c <= U'z') c -= U'a' - U'A';
  if (c < U'A' || c > U'Z') return std::nullopt;
  return static_cast<KeyCode>(static_cast<size_t>(KeyCode::KeyA) + (c - U'A'));
}

std::string_view key_name(Key k) {
  const size_t i = static_cast<size_t>(k);
  return i < kKeyNames.size() ? kKeyNames[i] : kKeyNames[0];
}

double event_time(uint32_t stamp_ms, uint64_t from_ms, uint64_t to_ms, double elapsed, float delta) {
  if (to_ms <= from_ms) return elapsed + delta;
  // SDL's stamps are the low 32 bits of its millisecond clock.
  const auto since = static_cast<int32_t>(stamp_ms - static_cast<uint32_t>(from_ms));
  const double span = static_cast<double>(to_ms - from_ms);
  const double share = std::clamp(static_cast<double>(since) / span, 0.0, 1.0);
  return elapsed + share * static_cast<double>(delta);
}

void KeyEventMerger::key_down(KeyCode key, Key logical, std::string fallback_text, bool repeat, Modifiers mods,
                              uint64_t serial) {
  flush_pending();
  echo_.reset();
  KeyboardInput ev{key, logical, {}, true, repeat, mods, serial, mods.ctrl || mods.alt};
  if (logical == Key::Space) {
    ev.text = " ";
    echo_ = ev.text;  // the text input that follows repeats it
  }
  if (logical == Key::Character) {
    // Hold the press back: the text input event that follows carries what the
    // layout really typed (shift, AltGr, dead keys).
    ev.text = std::move(fallback_text);
    pending_ = std::move(ev);
    return;
  }
  out_.push_back(std::move(ev));
}

void KeyEventMerger::key_up(KeyCode key, Key logical, Modifiers mods) {
  flush_pending();
  echo_.reset();
  out_.push_back(KeyboardInput{key, logical, {}, false, false, mods});
}

void KeyEventMerger::text(std::string utf8, Modifiers mods) {
  if (utf8.empty()) return;
  if (echo_ && *echo_ == utf8) {
    echo_.reset();
    return;
  }
  echo_.reset();
  if (pending_) {
    // With Alt held the layout's own text is a shortcut's echo; a different
    // character is AltGr typing (either case of the key's letter is the echo).
    pending_->chord = pending_->mods.ctrl ||
                      (pending_->mods.alt && utf8::lower(utf8) == utf8::lower(pending_->text));
    pending_->text = std::move(utf8);
    out_.push_back(std::move(*pending_));
    pending_.reset();
    return;
  }
  // Text of its own (input method, or a key whose press was a named key).
  out_.push_back(KeyboardInput{KeyCode::Unidentified, Key::Character, std::move(utf8), true, false, mods});
}

void KeyEventMerger::flush_pending() {
  if (!pending_) return;
  out_.push_back(std::move(*pending_));
  pending_.reset();
}

std::vector<KeyboardInput> KeyEventMerger::take() {
  flush_pending();
  return std::move(out_);
}

void KeyboardFeed::down(KeyCode key, Key logical, std::string fallback_text, bool repeat, EventInfo at) {
  at.mods |= keys_.held_modifiers();
  at.serial = ++serial_;
  if (!repeat) keys_.press(key, at);
  merger_.key_down(key, logical, std::move(fallback_text), repeat, at.mods, at.serial);
}

void KeyboardFeed::up(KeyCode key, Key logical, EventInfo at) {
  keys_.release(key, at);
  merger_.key_up(key, logical, keys_.held_modifiers());
}

void KeyboardFeed::text(std::string utf8) { merger_.text(std::move(utf8), keys_.held_modifiers()); }

}  // namespace brunvalder::engine::window
