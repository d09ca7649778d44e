// Typing, erasing and the clipboard shortcuts of the screens' text fields.
#include "settings/text_field.h"

#include "util/utf8.h"

namespace brunvalder::settings {

namespace {

// Appends the characters of `text` that `accept` lets through while `s` has
// fewer than `max_chars` characters; true when one was appended.
bool append_typed(std::string& s, std::string_view text, size_t max_chars, bool (*accept)(char32_t)) {
  bool appended = false;
  size_t length = utf8::length(s);
  for (const char32_t c : utf8::decode(text)) {
    if (length >= max_chars) break;
    if (c == U'\uFFFD' || !accept(c)) continue;
    utf8::append(s, c);
    ++length;
    appended = true;
  }
  return appended;
}

// Removes the last character (however many bytes); false when `s` is empty.
bool erase_last_char(std::string& s) {
  if (s.empty()) return false;
  size_t start = s.size() - 1;
  // Step back over UTF-8 continuation bytes to the character's first byte.
  while (start > 0 && (static_cast<unsigned char>(s[start]) & 0xC0) == 0x80) --start;
  s.erase(start);
  return true;
}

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
