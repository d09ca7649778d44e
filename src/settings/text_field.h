// The one-line text fields of the screens that are typed at their end: the
// player name, the editor's map name, the host address and the lobby chat
// line. Besides typing and Backspace they share the shortcuts of the chat
// line: Ctrl+A selects the whole text, which the next typed text, paste or
// Backspace replaces; Ctrl+C and Ctrl+X copy or cut it; Ctrl+V pastes at the
// end. Text goes in within each field's length limit and character rule,
// and no chord with Ctrl or Alt types a character. Headless: the window
// layer's clipboard comes in as two calls.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace brunvalder::settings {

// Unicode text on a clipboard.
struct Clipboard {
  std::function<std::optional<std::string>()> read;  // none: no text there, or none readable
  std::function<bool(std::string_view)> write;       // false: the text could not be put
};

inline constexpr std::string_view kClipboardUnavailable = "Zwischenablage nicht verfügbar.";
inline constexpr std::string_view kClipboardHoldsNoText = "Zwischenablage enthält keinen Text.";

// One field: its text, whether all of it is selected, and its rules.
struct TextField {
  std::string& text;
  bool& selected;
  size_t max_chars;
  bool (*accept)(char32_t);
};

// Typed or pasted text: replaces a selection, then appends what the rule
// lets through while there is room. True when the text changed.
bool field_type(TextField f, std::string_view typed);
// Backspace: removes the selection, else the last character.
bool field_erase(TextField f);

// What a chord did.
struct ChordOutcome {
  bool changed = false;         // the text changed
  std::string_view problem;     // a clipboard failure, in the chat's words; empty when none
};

// A press with Ctrl or Alt held, by the physical letter under it ('A'..'Z',
// 0 for other keys): Ctrl+A, C, X and V act, anything else does nothing.
// Copy and cut need a selection and leave the clipboard alone without one.
ChordOutcome field_chord(TextField f, char letter, bool ctrl, const Clipboard& clipboard);

}  // namespace brunvalder::settings
