// The texts of the settings screen: option labels and values, key-row labels,
// key conflicts and the hints.
#include <algorithm>
#include <cmath>

#include "settings/screen_rules.h"
#include "sim/tables.h"
#include "util/numeric.h"
#include "util/utf8.h"

namespace brunvalder::settings {

namespace {

// Builds the texts of the settings screen from constant tables and the current values. The tables
// are indexed directly by option id, setting value or key kind, so their order is part of the
// rules: a row moved in one of them changes what another number shows. value_text formats one
// option at a time, while the key functions read the letters through KeyTable::key_for and compare
// them pairwise. Nothing here changes the settings or the key table, so the texts can be rebuilt
// at any time.
struct OptionRow {
  std::string_view label;
  uint64_t page;
};

// clang-format off
constexpr std::array<OptionRow, kOptionCount> kOptions = {{
    {"Voreinstellung",                          1},  //  0
    {"Angriffsverhalten",                       1},  //  1
    {"Frühester Angriff",                       1},  //  2
    {"Einkommen der KI",                        1},  //  3
    {"Reaktionstempo",                          1},  //  4
    {"Maximale Armeegröße",                     1},  //  5
    {"Baut weitere Basen",                      1},  //  6
    {"Baut Verteidigung",                       1},  //  7
    {"Spieltempo (Einzelspieler)",              0},  //  8
    {"Anzeige",                                 2},  //  9
    {"VSync",                                   2},  // 10
    {"Schatten",                                2},  // 11
    {"Kantenglättung (4× MSAA)",                2},  // 12
    {"Leuchteffekte (Bloom)",                   2},  // 13
    {"Größe der Oberfläche",                    2},  // 14
    {"Kamera am Bildschirmrand",                0},  // 15
    {"Kameratempo",                             0},  // 16
    {"Eigene Modelle verwenden",                4},  // 17
    {"Beim Start online nach Updates suchen",   0},  // 18
    {"Spieler online und Lobby-Chat",           0},  // 19
    {"Konsole (Befehle im Chat, z. B. /hilfe)", 0},  // 20
    {"Lautstärke der Soundeffekte",             0},  // 21
    {"Funksprüche beim Auswählen und Befehlen", 0},  // 22
}};

// Indexed by the result of preset_index.
constexpr std::array<std::string_view, 3> kPresetNames = {"Leicht", "Normal", "Schwer"};
constexpr std::array<std::string_view, 4> kStanceNames = {"Passiv (greift nie an)", "Defensiv", "Normal",
                                                          "Aggressiv"};
constexpr std::array<std::string_view, 4> kReactionNames = {"Sehr langsam", "Langsam", "Normal", "Schnell"};

// Indexed by the KeyKind values CamUp to Patrol, so the order must follow the enum; key_row_label
// reads it without a range check.
constexpr std::array<std::string_view, 12> kPlainKeyLabels = {
    "Kamera vor",      "Kamera zurück",     "Kamera links",     "Kamera rechts",
    "Kamera drehen links", "Kamera drehen rechts", "Pause",     "Angriffsbewegung",
    "Stopp / Abbrechen",   "Position halten",      "Abbauen",   "Patrouille",
};
// clang-format on

std::string on_off(bool on) { return on ? "An" : "Aus"; }

// A factor as whole percent: 1.25 -> "125 %".
std::string percent(float factor) { return fixed_text(static_cast<double>(factor * 100.0f), 0) + " %"; }

}  // namespace

// An id past the table gives an empty label, whereas option_page answers 0 for it, which is also a
// real page.
std::string_view option_label(uint8_t id) { return id < kOptions.size() ? kOptions[id].label : std::string_view{}; }

uint64_t option_page(uint8_t id) { return id < kOptions.size() ? kOptions[id].page : 0; }

std::string value_text(uint8_t id, const Settings& s) {
  const AiSettings& ki = s.ki;
  switch (id) {
    case kOptPreset: {
      // Without a preset index the row shows "Benutzerdefiniert" instead of a preset name.
      const auto p = preset_index(ki);
      return std::string(p ? kPresetNames[*p] : "Benutzerdefiniert");
    }
    // Clamped so that a value above 3 shows the last name instead of reading past the table: 7
    // gives "Aggressiv". The reaction row does the same.
    case kOptAggression: return std::string(kStanceNames[std::min<size_t>(ki.aggression, 3)]);
    case kOptFirstAttack:
      // Zero minutes gets its own word; 5 gives "nach 5 min".
      return ki.first_attack == 0 ? "Sofort" : "nach " + std::to_string(ki.first_attack) + " min";
    case kOptIncome: return std::to_string(ki.income) + " %";
    case kOptReaction: return std::string(kReactionNames[std::min<uint64_t>(ki.reaction, 3)]);
    case kOptArmyMax: return std::to_string(ki.army_max) + " Versorgung";
    case kOptExpand: return on_off(ki.expand != 0);
    case kOptDefend: return on_off(ki.defend != 0);
    case kOptTempo: return percent(s.tempo);
    case kOptFullscreen: return s.vollbild ? "Vollbild" : "Fenster";
    case kOptVsync: return on_off(s.vsync);
    case kOptShadows: return on_off(s.schatten);
    case kOptAntialias: return on_off(s.kantenglaettung);
    case kOptBloom: return on_off(s.leuchten);
    case kOptUiScale: return percent(s.ui_skalierung);
    case kOptEdgeScroll: return on_off(s.kamera_rand);
    case kOptCameraSpeed: return percent(s.kamera_tempo);
    case kOptModelImport: return on_off(s.modelle_import);
    case kOptOnlineUpdates: return on_off(s.online_updates);
    case kOptOnlineTreff: return on_off(s.online_treff);
    case kOptConsole: return s.konsole ? "☑ An" : "☐ Aus";
    // Silence reads "Aus" rather than "0 %", and a negative volume is shown the same way; 0.5
    // gives "50 %".
    case kOptEffectVolume: return s.ton_effekte <= 0.0f ? "Aus" : percent(s.ton_effekte);
    case kOptVoice: return on_off(s.ton_sprache);
    default: return {};
  }
}

std::string ui_scale_text(float chosen, float shown) {
  // The tolerance keeps float rounding from adding the window note: 1.5 and 1.5004 count as equal,
  // while 1.5 and 1.1 give "150 % (im Fenster 110 %)". Written as a negated comparison, it also
  // takes the plain form when the difference is NaN.
  if (!(std::fabs(chosen - shown) > 0.001f)) return percent(chosen);
  return percent(chosen) + " (im Fenster " + percent(shown) + ")";
}

std::string key_row_label(KeyAction a) {
  switch (a.kind) {
    case KeyKind::Build: return "Bauen: " + std::string(class_name(a.param));
    case KeyKind::Train: return "Ausbilden: " + std::string(class_name(a.param));
    // The parameter counts from 0 but the label from 1, so Ability(0) is shown as "Heldenfähigkeit
    // 1".
    case KeyKind::Ability: return "Heldenfähigkeit " + std::to_string(a.param + 1);
    default: return std::string(kPlainKeyLabels[static_cast<size_t>(a.kind)]);
  }
}

// By default Build(12) and Train(5) both have B: both carry a parameter and their kinds differ, so
// they do not conflict. Giving B to Attack as well would conflict with each of them, since Attack
// has no parameter.
bool keys_conflict(KeyAction a, char32_t letter_a, KeyAction b, char32_t letter_b) {
  if (a == b || letter_a != letter_b) return false;
  return !a.has_param() || !b.has_param() || a.kind == b.kind;
}

std::array<bool, kBindableCount> key_conflicts(const KeyTable& keys) {
  std::array<char32_t, kBindableCount> letters{};
  // Read through key_for, so a blank slot takes part with its default letter. Each call locks on
  // its own; copying the letters first means every pair below is judged on the same values.
  for (size_t i = 0; i < kBindableCount; ++i) letters[i] = keys.key_for(BINDABLE_ACTIONS[i]);
  std::array<bool, kBindableCount> out{};
  // The conflict test gives the same answer in either order, so each pair is checked once and a
  // hit marks both rows.
  for (size_t i = 0; i < kBindableCount; ++i)
    for (size_t j = i + 1; j < kBindableCount; ++j)
      if (keys_conflict(BINDABLE_ACTIONS[i], letters[i], BINDABLE_ACTIONS[j], letters[j])) out[i] = out[j] = true;
  return out;
}

std::string key_hint_text(bool conflict, std::string_view refused) {
  std::string text =
      "Eintrag anklicken, dann einen Buchstaben drücken (Esc bricht ab). Pfeiltasten bewegen die Kamera immer.\n"
      "Bau- und Produktionstasten dürfen sich überschneiden, weil sie je nach Auswahl gelten.";
  // One extra line at most, so the hint has two or three lines.
  if (!refused.empty())
    text += "\n" + std::string(refused);
  else if (conflict)
    text += "\nRot markierte Tasten sind doppelt belegt.";
  return text;
}

std::string refused_key_text(std::string_view typed) {
  constexpr std::string_view kOnlyLetters = " lässt sich nicht belegen – belegbar sind nur die Buchstaben A bis Z.";
  std::string key;
  // Drops the space and control characters, which would leave nothing readable between the quotes.
  // Typed "7" gives "„7“ lässt sich nicht belegen …".
  for (const char32_t c : utf8::decode(typed))
    if (c > U' ') utf8::append(key, utf8::to_upper(c));
  // Reached for keys without text, since settings_key passes an empty string for them, and also
  // for a typed space.
  if (key.empty()) return "Diese Taste" + std::string(kOnlyLetters);
  return "„" + key + "“" + std::string(kOnlyLetters);
}

std::string model_paths_text(const std::filesystem::path& export_dir, const std::filesystem::path& import_dir) {
  return "Export: " + export_dir.string() + "\nImport: " + import_dir.string() +
         "\nDateinamen wie beim Export, z. B. menschen_schwere_reiterei.stl (Liste in LIESMICH.txt)."
         "\nEinheit: 1 = 1 Spieleinheit, Z nach oben, vorne = −Y. Farben werden den Materialien zugeordnet."
         "\nImportierte Modelle sind starr (keine beweglichen Teile); zu große oder kleine werden auf "
         "Originalgröße gebracht.";
}

// The underscore is added to the returned text only; s.name stays as it is, so the mark cannot end
// up in the stored name.
std::string name_field_text(const Settings& s, bool editing) { return editing ? s.name + "_" : s.name; }

}  // namespace brunvalder::settings
