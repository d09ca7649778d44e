// The texts of the game set-up panel as pure functions: the map line (name,
// size class, description), the lobby message, the player slot texts and the
// computer-strength label.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/color.h"
#include "maps/map_def.h"
#include "maps/maps.h"
#include "sim/ai_settings.h"
#include "ui/ui_state.h"

namespace brunvalder::ui {

inline constexpr size_t kLobbySlotRows = 8;

// A human or computer player sits in the slot.
inline bool occupied(const LobbySlot& s) { return s.state == kSlotHuman || s.state == kSlotComputer; }

// A stored text of several lines as one paragraph (line feeds become blanks).
std::string one_paragraph(std::string_view lines);

// "Klein" 220, "Mittel" 300, "Groß" 420, "Riesig" 560: the class nearest to a
// half size; a tie goes to the smaller class.
std::string_view size_class(float half_size);

// "Größe: {class} (Karte)" when the shown size is within 0.5 of the listed
// map's own size, else "Größe: {class}".
std::string size_text(float list_size, float shown_size);

// "{description}  ·  {n} Startpunkte{walls}{water}{swamp}  ·  {backdrop}".
std::string map_description(const maps::MapDef& map);

// The reason the slot table may not start, then (after "  ·  ") the note
// that the map has fewer start points than there are players.
std::string lobby_message(const std::vector<LobbySlot>& slots, const maps::MapDef* listed_map);

// One line per map file the list left out: "Kartendatei „{file}“ übergangen:
// {reason}", at most three, then "… und {n} weitere"; empty when none.
std::string map_file_notice(const std::vector<maps::MapFileProblem>& problems);

// "Leicht", "Normal" or "Schwer" when the seven computer settings are exactly
// a preset (defence on), else "Benutzerdefiniert".
std::string_view ai_preset_label(const AiSettings& ki);

// The labels of the set-up's cycling buttons: "Karte: {name}",
// "Computer-KI: {preset label}" (the size button shows size_text).
std::string map_button_text(std::string_view map_name);
std::string ai_button_text(const AiSettings& ki);
// Every label the size and the computer-strength button can show.
std::vector<std::string> size_button_texts();
std::vector<std::string> ai_button_texts();
// "Im Internet anzeigen: An" or "…: Aus", and both of them.
std::string internet_button_text(bool on);
std::vector<std::string> internet_button_texts();

// What the menu shows of slot i. `own` marks the local player's slot; `lan`
// is the LAN page (open slots wait for players there).
struct SlotView {
  const LobbySlot* slot = nullptr;  // none: the row is empty
  uint64_t index = 0;
  bool own = false;
  bool client_view = false;
  bool lan = false;
};

std::string slot_name(const SlotView& v, std::string_view player_name);
engine::ui::Color slot_name_colour(const SlotView& v);
std::string_view slot_state_word(const SlotView& v);
// The faction text and its colour; the own slot shows the chosen faction.
std::string_view slot_faction(const SlotView& v, Faction local_faction);
engine::ui::Color slot_faction_colour(const SlotView& v, Faction local_faction);
std::string slot_team(const SlotView& v);

// The map the set-up shows: its name, the size it is played at and the size
// of the listed map of that name.
struct MapLine {
  std::string name;
  float shown_size = 300.0f;
  float list_size = 300.0f;
};

// The host's lobby map text "{name}|{half size}"; an unreadable or
// non-finite size reads as 0.
struct LobbyMapText {
  std::string name;
  float size = 0.0f;
};
LobbyMapText parse_lobby_map(std::string_view text);

// The listed map of exactly this name, if any.
const maps::MapDef* find_map(const std::vector<maps::MapDef>& maps, std::string_view name);

}  // namespace brunvalder::ui
