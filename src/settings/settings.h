// The player's settings: the Settings record with its defaults, the settings
// file "einstellungen.txt" (writer and tolerant reader), the value steps of the
// settings screen and the screen's plain resources. Key bindings live in
// keys.h, the program's folders in paths.h; both are included here.
//
// Start-up order (startup_settings): Settings::defaults(), set_default_keys(),
// read_settings_file(); then the record becomes the Settings resource. Writers
// call save_settings().
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "settings/keys.h"
#include "settings/paths.h"
#include "sim/ai_settings.h"

namespace brunvalder::settings {

inline constexpr const char* kDefaultName = "Feldherr";
inline constexpr size_t kNameMaxChars = 20;
inline constexpr size_t kOnlineIdMaxChars = 64;
inline constexpr const char* kLogTarget = "brunvalder::settings";

// The player's settings, one resource for the whole run. Fields are in the
// order of the file. Values read from the file stay in range: whole numbers
// clamped, decimals on their step lists, the name filtered, the id hexadecimal.
// A plain Settings{} is named "Feldherr"; Settings::defaults() asks the account.
struct Settings {
  std::string name = kDefaultName;  // at most 20 characters
  AiSettings ki;                    // computer players
  float tempo = 1.0f;               // game speed factor
  bool vollbild = false;
  bool vsync = true;
  bool schatten = false;
  bool kantenglaettung = true;
  bool leuchten = true;
  float ui_skalierung = 1.0f;
  bool kamera_rand = true;
  float kamera_tempo = 1.0f;
  bool modelle_import = true;
  bool online_updates = true;
  bool online_lobby = false;
  bool online_treff = true;
  std::string online_id;  // hexadecimal digits, at most 64
  bool konsole = false;
  float ton_effekte = 0.75f;
  bool ton_sprache = true;

  // The defaults, with the name taken from the user's account name.
  static Settings defaults();

  friend bool operator==(const Settings&, const Settings&) = default;
};

// Characters a player name may hold: letters and digits of any script, space,
// "-", "." and "_".
bool is_name_char(char32_t c);

// Keeps the name characters of `text`, at most 20 of them, trimmed at both ends.
// Bytes that are not UTF-8 count as dropped characters.
std::string sanitize_name(std::string_view text);

// The default player name: the user's account name ($USERNAME, else $USER, else
// the password database) through sanitize_name, or "Feldherr".
std::string default_name();

// The whole settings file text for the record and the key table's letters.
std::string settings_text(const Settings& s, const KeyTable& keys = KEYMAP);

// Writes the settings file (atomically, creating its folder). A failure is
// logged as a warning; the old file stays as it was.
void save_settings(const Settings& s, const KeyTable& keys = KEYMAP);

// Applies the lines of a settings file to the record and the key table, then
// swaps an old Patrol "I" / Pause "P" pair. Bytes that are not valid UTF-8 are
// read as U+FFFD within their own line; every other line keeps its value.
void apply_settings_text(std::string_view bytes, Settings& s, KeyTable& keys = KEYMAP);

// The settings file is read only up to this size (far above any real one).
inline constexpr uint64_t kMaxSettingsBytes = 1u << 20;

// Reads the settings file over the record and the key table. A missing or
// unreadable file, one that is not a regular file (a device, a pipe, a folder)
// or one larger than kMaxSettingsBytes leaves both unchanged, silently.
void read_settings_file(Settings& s, KeyTable& keys = KEYMAP);

// Start-up in one call: the defaults, every bindable action's default letter in
// the key table, then the settings file over both.
Settings startup_settings(KeyTable& keys = KEYMAP);

// Settings screen state (plain records; the screen itself lives elsewhere).
struct SettingsOpen {
  bool open = false;
};

struct SettingsUi {
  std::string status;                  // model import/export result line
  bool status_failed = false;          // `status` tells of a failure
  uint64_t tab = 0;                    // shown page 0..4
  std::optional<KeyAction> capture;    // key row waiting for a letter
  std::string refused;                 // why the waiting row did not take the last key pressed
  bool name_edit = false;              // the name is being typed
  bool name_selected = false;          // the whole name is selected (Ctrl+A)
  bool paused_game = false;            // opening the panel paused the game
  bool shown = false;                  // SettingsOpen as the last frame saw it
  uint8_t model_request = kNoModelRequest;  // 0 export, 1 import, 2 open folder

  static constexpr uint8_t kNoModelRequest = 255;
};

// Value steps of the settings screen's arrow rows.

// Computer-player presets "Leicht", "Normal" (the defaults) and "Schwer".
//                                             reaktion angriff einkommen armee aggr. exp. vert.
inline constexpr std::array<AiSettings, 3> AI_PRESETS = {{
    {1, 15,  70,  40, 0, 0, 1},
    {2,  5, 100, 200, 2, 1, 1},
    {3,  3, 135, 200, 3, 1, 1},
}};

// The preset whose seven values `ki` holds (with defence on), if any.
std::optional<size_t> preset_index(const AiSettings& ki);

// The lists the arrows step through; the four decimal lists are also the values
// the file reader snaps to.
inline constexpr std::array<uint8_t, 4> kAggressionSteps = {0, 1, 2, 3};
inline constexpr std::array<uint32_t, 9> kFirstAttackSteps = {0, 2, 3, 5, 8, 10, 15, 20, 30};
inline constexpr std::array<uint32_t, 9> kIncomeSteps = {50, 70, 85, 100, 120, 135, 150, 175, 200};
inline constexpr std::array<uint64_t, 4> kReactionSteps = {0, 1, 2, 3};
inline constexpr std::array<uint32_t, 7> kArmyMaxSteps = {10, 20, 40, 60, 100, 150, 200};
inline constexpr std::array<float, 5> kTempoSteps = {0.5f, 0.75f, 1.0f, 1.25f, 1.5f};
inline constexpr std::array<float, 6> kUiScaleSteps = {0.8f, 0.9f, 1.0f, 1.1f, 1.25f, 1.5f};
inline constexpr std::array<float, 5> kCameraSpeedSteps = {0.5f, 0.75f, 1.0f, 1.5f, 2.0f};
inline constexpr std::array<float, 6> kEffectVolumeSteps = {0.0f, 0.25f, 0.5f, 0.75f, 1.0f, 1.25f};

// Option ids of the arrow rows.
enum OptionId : uint8_t {
  kOptPreset = 0,
  kOptAggression = 1,
  kOptFirstAttack = 2,
  kOptIncome = 3,
  kOptReaction = 4,
  kOptArmyMax = 5,
  kOptExpand = 6,
  kOptDefend = 7,
  kOptTempo = 8,
  kOptFullscreen = 9,
  kOptVsync = 10,
  kOptShadows = 11,
  kOptAntialias = 12,
  kOptBloom = 13,
  kOptUiScale = 14,
  kOptEdgeScroll = 15,
  kOptCameraSpeed = 16,
  kOptModelImport = 17,
  kOptOnlineUpdates = 18,
  kOptOnlineTreff = 19,
  kOptConsole = 20,
  kOptEffectVolume = 21,
  kOptVoice = 22,
  kOptionCount = 23,
};

// Moves option `id` one step (`dir` +1 or -1): list values wrap at both ends (a
// value not in the list counts as the first entry), switches flip, the preset
// row moves to the neighbouring preset (or to "Normal" when ki matches none).
// Unknown ids change nothing. A negative `dir` steps left, any other right.
void step_option(uint8_t id, Settings& s, int dir);

}  // namespace brunvalder::settings
