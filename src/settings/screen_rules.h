// The settings screen's rules without a window: the option rows (labels,
// pages, value texts), the key rows (labels, conflicts, the hint under
// them), what a key press and a button press do to the panel's state, the
// page reset of "STANDARD" and the pause the panel puts on a running game.
// The screen itself (src/settings_ui) only lays out, finds its entities and
// calls these.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "settings/settings.h"
#include "settings/text_field.h"

namespace brunvalder::settings {

inline constexpr uint64_t kPageCount = 5;

// ---- Option rows -----------------------------------------------------------

// Label of an option row ("Voreinstellung", "VSync", ...); empty for an
// unknown id.
std::string_view option_label(uint8_t id);
// The page that shows the row (0 "SPIELER" .. 4 "IMPORT / EXPORT").
uint64_t option_page(uint8_t id);
// The value text of the row ("Normal", "125 %", "An", "☑ An", ...).
std::string value_text(uint8_t id, const Settings& s);
// The "Größe der Oberfläche" row when the window holds less than the chosen
// size: "125 % (im Fenster 100 %)"; the plain percent when both agree.
std::string ui_scale_text(float chosen, float shown);

// ---- Key rows --------------------------------------------------------------

// "Kamera vor", "Bauen: Kaserne", "Ausbilden: Held", "Heldenfähigkeit 2".
std::string key_row_label(KeyAction a);

// Whether two different bindable actions with these letters get in each
// other's way: same letter and one of them is a plain action (camera, pause,
// orders) or both are of the same kind. Build, train and ability keys may
// share a letter, as only the current selection decides which one acts.
bool keys_conflict(KeyAction a, char32_t letter_a, KeyAction b, char32_t letter_b);

// Per row of BINDABLE_ACTIONS: whether its letter conflicts with another row's.
std::array<bool, kBindableCount> key_conflicts(const KeyTable& keys);

// The explanation under the key rows, with the conflict line when `conflict`;
// a refusal of the waiting row (`refused_key_text`) takes that line's place.
std::string key_hint_text(bool conflict, std::string_view refused = {});

// Why a waiting key row does not take the key: only the letters A to Z can
// be bound (the key table stores the letter of a key position).
std::string refused_key_text(std::string_view typed);

// The model page's folder lines.
std::string model_paths_text(const std::filesystem::path& export_dir, const std::filesystem::path& import_dir);

// The name field: the name, with "_" while it is being typed.
std::string name_field_text(const Settings& s, bool editing);

// ---- Keyboard --------------------------------------------------------------

// The key press (`KeyPress`) is in settings/text_field.h.

struct KeyOutcome {
  bool changed = false;  // Settings or the key table changed
  bool closed = false;   // the panel closed: the caller writes the file
};

// One key press while the panel is open (the caller drops presses while it
// is closed): a waiting key row takes a letter or gives up on Escape and
// says why it keeps waiting on any other key; the name takes typed text and
// the text field shortcuts (`field_chord`); and otherwise Escape closes the
// panel (a blank name becomes `default_name`).
KeyOutcome settings_key(const KeyPress& key, SettingsOpen& open, SettingsUi& ui, Settings& s, KeyTable& keys,
                        std::string_view default_name, const Clipboard& clipboard = {});

// ---- Buttons ---------------------------------------------------------------

enum class SBtnKind : uint8_t { Tab, Prev, Next, Key, NameField, Reset, Close, Model };

// A press of one panel button. Returns whether the panel closed (the caller
// then writes the settings file).
bool settings_press(SBtnKind kind, uint64_t param, SettingsOpen& open, SettingsUi& ui, Settings& s, KeyTable& keys,
                    std::string_view default_name);

// "STANDARD": the defaults of the fields on page `tab` (never the name).
void reset_page(uint64_t tab, Settings& s, const Settings& defaults, KeyTable& keys);

// ---- Pause -----------------------------------------------------------------

// Follows the panel opening and closing: opening in a running single-player
// match that is not paused pauses it; closing resumes what the opening paused.
void follow_panel_pause(bool open, bool playing, bool network_game, SettingsUi& ui, bool& paused);

}  // namespace brunvalder::settings
