// What key presses and button presses do to the settings panel.
#include "settings/screen_rules.h"
#include "util/utf8.h"

namespace brunvalder::settings {

namespace {

// Turns key and button presses into changes of the panel state, the settings and the key table.
// SettingsUi carries the shared state: a waiting key row (capture) and the name editing are two
// modes, and starting one by a button ends the other. settings_key asks the waiting row first,
// then the name field, then looks for Escape, so an active mode takes the press. Both ways of
// closing go through close_panel, which replaces a blank name before the caller learns of it.
bool is_blank(std::string_view name) { return utf8::trim(name).empty(); }

void set_capture(SettingsUi& ui, std::optional<KeyAction> a) {
  ui.capture = a;
  ui.refused.clear();
}

void set_name_edit(SettingsUi& ui, bool on) {
  ui.name_edit = on;
  ui.name_selected = false;
}

// The blank check waits until closing, so the name may be empty while it is being typed.
void close_panel(SettingsOpen& open, SettingsUi& ui, Settings& s, std::string_view default_name) {
  if (is_blank(s.name)) s.name = std::string(default_name);
  open.open = false;
  set_capture(ui, std::nullopt);
  set_name_edit(ui, false);
}

}  // namespace

KeyOutcome settings_key(const KeyPress& key, SettingsOpen& open, SettingsUi& ui, Settings& s, KeyTable& keys,
                        std::string_view default_name, const Clipboard& clipboard) {
  KeyOutcome out;
  if (!open.open) return out;
  // This branch returns for whatever key arrives, so Escape here gives up the capture and leaves
  // the panel open.
  if (ui.capture) {
    if (key.escape_key) {
      set_capture(ui, std::nullopt);
    } else if (key.letter >= 'A' && key.letter <= 'Z') {
      keys.set_key(*ui.capture, static_cast<char32_t>(key.letter));
      set_capture(ui, std::nullopt);
      // Reported even when the row already had this letter.
      out.changed = true;
    } else if (!key.modifier) {
      // The row keeps waiting, and says why.
      ui.refused = refused_key_text(key.logical == LogicalKey::Character ? key.text : "");
    }
    return out;
  }
  if (ui.name_edit) {
    // Leaves the field and keeps the text typed so far; with a chord held, the press goes on to
    // field_key instead.
    if (!key.chord && (key.logical == LogicalKey::Enter || key.logical == LogicalKey::Escape)) {
      set_name_edit(ui, false);
      return out;
    }
    const TextField name{s.name, ui.name_selected, kNameMaxChars, is_name_char};
    const ChordOutcome r = field_key(name, key, clipboard);
    // A typed character and Backspace count as a change even when the name stayed.
    out.changed =
        r.changed || (!key.chord && (key.logical == LogicalKey::Character || key.logical == LogicalKey::Backspace));
    return out;
  }
  if (key.escape_key) {
    close_panel(open, ui, s, default_name);
    out.closed = true;
  }
  return out;
}

// The fields of a case have to match the rows that kOptions puts on that page, or a visible row
// would keep its value.
void reset_page(uint64_t tab, Settings& s, const Settings& d, KeyTable& keys) {
  switch (tab) {
    case 0:
      s.tempo = d.tempo;
      s.kamera_rand = d.kamera_rand;
      s.kamera_tempo = d.kamera_tempo;
      s.ton_effekte = d.ton_effekte;
      s.ton_sprache = d.ton_sprache;
      s.online_updates = d.online_updates;
      s.online_treff = d.online_treff;
      s.konsole = d.konsole;
      break;
    case 1: s.ki = d.ki; break;
    case 2:
      s.vollbild = d.vollbild;
      s.vsync = d.vsync;
      s.schatten = d.schatten;
      s.kantenglaettung = d.kantenglaettung;
      s.leuchten = d.leuchten;
      s.ui_skalierung = d.ui_skalierung;
      break;
    case 3:
      for (const KeyAction a : BINDABLE_ACTIONS) keys.set_key(a, default_key(a));
      break;
    case 4: s.modelle_import = d.modelle_import; break;
    default: break;
  }
}

bool settings_press(SBtnKind kind, uint64_t param, SettingsOpen& open, SettingsUi& ui, Settings& s, KeyTable& keys,
                    std::string_view default_name) {
  if (!open.open) return false;
  if (kind == SBtnKind::NameField) {
    set_capture(ui, std::nullopt);
    set_name_edit(ui, true);
    return false;
  }
  set_name_edit(ui, false);
  if (kind == SBtnKind::Key) {
    // A row number past the list leaves a capture that was already waiting untouched.
    if (param < kBindableCount) set_capture(ui, BINDABLE_ACTIONS[param]);
    return false;
  }
  set_capture(ui, std::nullopt);
  switch (kind) {
    case SBtnKind::Tab:
      if (param < kPageCount) ui.tab = param;
      return false;
    case SBtnKind::Prev: step_option(static_cast<uint8_t>(param), s, -1); return false;
    case SBtnKind::Next: step_option(static_cast<uint8_t>(param), s, +1); return false;
    case SBtnKind::Reset:
      // Settings{} differs from Settings::defaults() only in the name, which stays.
      reset_page(ui.tab, s, Settings{}, keys);
      return false;
    case SBtnKind::Close: close_panel(open, ui, s, default_name); return true;
    case SBtnKind::Model: ui.model_request = static_cast<uint8_t>(param); return false;
    default: return false;
  }
}

void follow_panel_pause(bool open, bool playing, bool network_game, SettingsUi& ui, bool& paused) {
  // ui.shown remembers the last call, so repeated calls with the same state change nothing.
  if (open == ui.shown) return;
  ui.shown = open;
  if (open) {
    // paused_game is set just when the panel did the pausing, so a match paused beforehand stays
    // paused after closing.
    if (playing && !network_game && !paused) {
      paused = true;
      ui.paused_game = true;
    }
  } else if (ui.paused_game) {
    ui.paused_game = false;
    // When no match is running any more, the mark is dropped but paused keeps its value.
    if (playing) paused = false;
  }
}

}  // namespace brunvalder::settings
