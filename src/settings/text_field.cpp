// Typing, erasing and the clipboard shortcuts of the screens' text fields.
#include "settings/text_field.h"

#include "settings/screen_rules.h"
#include "util/utf8.h"

namespace brunvalder::settings {

namespace {

bool clear_selection(TextField f) {
  if (!f.selected) return false;
  f.selected = false;
  const bool had_text = !f.text.empty();
  f.text.clear();
  return had_text;
}

}  // namespace

bool field_type(TextField f, std::string_view typed) {
  const bool cleared = clear_selection(f);
  return append_typed(f.text, typed, f.max_chars, f.accept) || cleared;
}

bool field_erase(TextField f) {
  if (f.selected) return clear_selection(f);
  return erase_last_char(f.text);
}

ChordOutcome field_chord(TextField f, char letter, bool ctrl, const Clipboard& clipboard) {
  ChordOutcome out;
  if (!ctrl) return out;
  switch (letter) {
    case 'A':
      f.selected = !f.text.empty();
      break;
    case 'C':
    case 'X':
      if (!f.selected) break;
      if (!clipboard.write || !clipboard.write(f.text)) {
        out.problem = kClipboardUnavailable;
        break;
      }
      if (letter == 'X') out.changed = clear_selection(f);
      break;
    case 'V': {
      std::optional<std::string> text;
      if (clipboard.read) text = clipboard.read();
      if (!text || text->empty() || !utf8::valid(*text)) {
        out.problem = kClipboardHoldsNoText;
        break;
      }
      out.changed = field_type(f, *text);
      break;
    }
    default:
      break;
  }
  return out;
}

ChordOutcome field_key(TextField f, const KeyPress& key, const Clipboard& clipboard) {
  if (key.chord) return field_chord(f, key.letter, key.ctrl, clipboard);
  ChordOutcome out;
  switch (key.logical) {
    case LogicalKey::Character: out.changed = field_type(f, key.text); break;
    case LogicalKey::Space: out.changed = field_type(f, " "); break;
    case LogicalKey::Backspace: out.changed = field_erase(f); break;
    case LogicalKey::Enter:
    case LogicalKey::Escape:
    case LogicalKey::Other: break;
  }
  return out;
}

}  // namespace brunvalder::settings
