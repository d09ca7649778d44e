// The one-line text fields of the screens that are typed at their end: the
// player name, the editor's map name, the host address and the lobby chat
// line. Besides typing and Backspace they share the shortcuts of the chat
// line: Ctrl+A selects the whole text, which the next typed text, paste or
// Backspace replaces; Ctrl+C and Ctrl+X copy or cut it; Ctrl+V pastes at the
// end. Text goes in within each field's length limit and character rule,
// and no chord with Ctrl or Alt types a character. Headless: a key event
// comes in as a `KeyPress`, the window layer's clipboard as two calls.
#pragma once

#include <cstddef>
#include <cstdint>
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

// A key press as the settings and editor screens see it: the physical letter
// position (US layout), whether the physical key is Escape, and what the
// layout made of it.
enum class LogicalKey : uint8_t { Other, Character, Space, Backspace, Enter, Escape };
struct KeyPress {
  char letter = 0;          // 'A'..'Z' for the keys KeyA..KeyZ, else 0
  bool escape_key = false;  // the physical Escape key
  LogicalKey logical = LogicalKey::Other;
  std::string text;         // typed text of a Character key
  bool chord = false;       // Ctrl or Alt held: a shortcut, it types nothing
  bool ctrl = false;        // Ctrl held
  bool modifier = false;    // Shift, Ctrl, Alt, Super or a lock key itself
};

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

// A key press on the field: a chord goes to `field_chord`, a Character is
// typed, Space types " ", Backspace erases; any other key does nothing (the
// caller handles Enter and Escape).
ChordOutcome field_key(TextField f, const KeyPress& key, const Clipboard& clipboard);

}  // namespace brunvalder::settings
