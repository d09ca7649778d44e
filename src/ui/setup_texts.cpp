// Texts of the game set-up panel.
#include "ui/setup_texts.h"

#include <array>
#include <cmath>

#include "net_proto/lobby.h"
#include "settings/settings.h"
#include "ui/palette.h"
#include "util/numeric.h"
#include "util/utf8.h"

namespace brunvalder::ui {

namespace {

struct SizeClass {
  float size;
  std::string_view name;
};
// Must stay in ascending order, because size_class walks the midpoints between neighbours. The
// sizes repeat those next_map_size steps through, so a change in one place is needed in the other.
constexpr std::array<SizeClass, 4> kSizeClasses = {{{220.0f, "Klein"}, {300.0f, "Mittel"},
                                                    {420.0f, "Groß"}, {560.0f, "Riesig"}}};

// Indexed by the result of settings::preset_index, so the order must follow the presets there.
constexpr std::array<std::string_view, 3> kPresetNames = {"Leicht", "Normal", "Schwer"};
constexpr std::string_view kCustomPreset = "Benutzerdefiniert";

constexpr std::array<std::string_view, 4> kBackdropNames = {"Grasland", "Wüste", "Winter", "Vulkanland"};

}  // namespace

std::string_view size_class(float half_size) {
  // The nearest class is the first whose midpoint to the next is not passed
  // (a tie at the midpoint goes to the smaller class); comparing against the
  // midpoints stays exact where differences of huge sizes would round equal.
  size_t best = 0;
  // The midpoints are 260, 360 and 490. A half size of 400 passes the first two and stops at
  // "Groß"; anything above 490 ends at the last class, and anything up to 260, even 0, stays at
  // the first.
  while (best + 1 < kSizeClasses.size() &&
         half_size > (kSizeClasses[best].size + kSizeClasses[best + 1].size) * 0.5f)
    ++best;
  return kSizeClasses[best].name;
}

// The class comes from the size shown; the listed size only decides the suffix. With 300 listed,
// 300.4 gives "Größe: Mittel (Karte)" and 420 gives "Größe: Groß".
std::string size_text(float list_size, float shown_size) {
  std::string s = "Größe: " + std::string(size_class(shown_size));
  if (std::fabs(list_size - shown_size) < 0.5f) s += " (Karte)";
  return s;
}

std::string map_description(const maps::MapDef& map) {
  // A map without a description (the player's own, often) starts with its starts.
  std::string s = utf8::trim(map.description).empty() ? std::string() : map.description + "  ·  ";
  s += std::to_string(map.starts.size()) + " Startpunkte";
  if (!map.walls.empty()) s += "  ·  " + std::to_string(map.walls.size()) + " Gebirgszüge";
  bool river = false, lake = false;
  for (const maps::WaterPiece& w : map.water) {
    // A water piece whose two ends coincide is a lake, any other a river. The flags make each word
    // appear once, however many pieces there are.
    if (w.x0 == w.x1 && w.z0 == w.z1)
      lake = true;
    else
      river = true;
  }
  if (river) s += "  ·  Flüsse";
  if (lake) s += "  ·  Seen";
  if (!map.moors.empty()) s += "  ·  Moore";
  if (!map.swamps.empty()) s += "  ·  Giftsumpf";
  // The backdrop's number picks the name; a value beyond the table falls back to the first name
  // instead of reading past the end.
  const auto backdrop = static_cast<size_t>(map.backdrop);
  s += "  ·  " + std::string(kBackdropNames[backdrop < kBackdropNames.size() ? backdrop : 0]);
  return s;
}

// Passing null for listed_map leaves out the note about start points. With 4 starts and 5 occupied
// slots the note appears, after the blocking reason if there is one.
std::string lobby_message(const std::vector<LobbySlot>& slots, const maps::MapDef* listed_map) {
  std::string s(net::check_lobby_start(slots).value_or(""));
  size_t players = 0;
  for (const LobbySlot& slot : slots) players += occupied(slot);
  if (listed_map && listed_map->starts.size() < players) {
    if (!s.empty()) s += "  ·  ";
    s += "Die Karte hat nur " + std::to_string(listed_map->starts.size()) +
         " Startpunkte – weitere Spieler starten ohne eigenes Rohstofffeld.";
  }
  return s;
}

std::string map_file_notice(const std::vector<maps::MapFileProblem>& problems) {
  constexpr size_t kShown = 3;
  std::string s;
  for (size_t i = 0; i < problems.size() && i < kShown; ++i) {
    std::string name = problems[i].path.filename().string();
    // File names need not be valid UTF-8, so an invalid one is decoded and encoded again before it
    // joins the text.
    if (!utf8::valid(name)) name = utf8::encode(utf8::decode(name));
    if (!s.empty()) s += '\n';
    s += "Kartendatei „" + name + "“ übergangen: " + problems[i].reason;
  }
  // Five problems give three lines followed by "… und 2 weitere".
  if (problems.size() > kShown) s += "\n… und " + std::to_string(problems.size() - kShown) + " weitere";
  return s;
}

std::string_view ai_preset_label(const AiSettings& ki) {
  const auto preset = settings::preset_index(ki);
  return preset && *preset < kPresetNames.size() ? kPresetNames[*preset] : kCustomPreset;
}

std::string map_button_text(std::string_view map_name) { return "Karte: " + std::string(map_name); }

namespace {
std::string ai_label_text(std::string_view preset) { return "Computer-KI: " + std::string(preset); }
}  // namespace

std::string ai_button_text(const AiSettings& ki) { return ai_label_text(ai_preset_label(ki)); }

std::vector<std::string> size_button_texts() {
  std::vector<std::string> out;
  // A listed size of 0 is far from every class and gives the label without the suffix; equal sizes
  // give the one with it. That makes two labels per class for hold_cycle_widths to measure.
  for (const SizeClass& c : kSizeClasses) {
    out.push_back(size_text(0.0f, c.size));
    out.push_back(size_text(c.size, c.size));
  }
  return out;
}

std::vector<std::string> ai_button_texts() {
  std::vector<std::string> out;
  for (std::string_view name : kPresetNames) out.push_back(ai_label_text(name));
  out.push_back(ai_label_text(kCustomPreset));
  return out;
}

std::string internet_button_text(bool on) { return on ? "Im Internet anzeigen: An" : "Im Internet anzeigen: Aus"; }

std::vector<std::string> internet_button_texts() { return {internet_button_text(true), internet_button_text(false)}; }

// Without a slot the text is empty. A computer is named after its row index, so index 3 reads
// "Computer 3".
std::string slot_name(const SlotView& v, std::string_view player_name) {
  if (!v.slot) return "";
  switch (v.slot->state) {
    case kSlotHuman:
      // Outside a host's lobby the own slot holds only a copy of the player
      // name from the last start; a rename since then must show at once.
      if (v.own && !v.client_view) return std::string(player_name) + " (du)";
      // In a client view the name held in the slot wins; the local player name only fills in when
      // that one is empty.
      if (v.own) return (v.slot->name.empty() ? std::string(player_name) : v.slot->name) + " (du)";
      return v.slot->name;
    case kSlotComputer: return "Computer " + std::to_string(v.index);
    case kSlotClosed: return "– geschlossen –";
    default: return v.lan ? "– wartet auf Mitspieler –" : "– frei –";
  }
}

Color slot_name_colour(const SlotView& v) { return v.slot && occupied(*v.slot) ? kLightText : kDimText; }

std::string_view slot_state_word(const SlotView& v) {
  if (!v.slot) return "";
  switch (v.slot->state) {
    case kSlotHuman: return "Mitspieler";
    case kSlotComputer: return "Computer";
    case kSlotClosed: return "Geschlossen";
    default: return v.lan ? "Offen" : "+ Gegner";
  }
}

// The own slot is tested first, so outside a client view the local choice overrides whatever the
// slot stores. The random flag counts only for computer slots.
std::string_view slot_faction(const SlotView& v, Faction local_faction) {
  if (!v.slot) return "";
  if (v.own && !v.client_view) return faction_label(local_faction);
  if (v.slot->state == kSlotComputer && v.slot->random_faction) return "Zufall";
  return faction_label(v.slot->faction);
}

// Tests the same cases in the same order as slot_faction, so word and colour agree; "Zufall" gets
// the neutral text colour. Change both functions together.
Color slot_faction_colour(const SlotView& v, Faction local_faction) {
  if (!v.slot) return kLightText;
  if (v.own && !v.client_view) return faction_colour(local_faction);
  if (v.slot->state == kSlotComputer && v.slot->random_faction) return kLightText;
  return faction_colour(v.slot->faction);
}

// Teams are stored from 0 and shown from 1.
std::string slot_team(const SlotView& v) {
  return v.slot ? "Team " + std::to_string(unsigned(v.slot->team) + 1) : "";
}

// Splits at the first bar: "Insel|420" gives "Insel" and 420. Without a bar the whole text is the
// name and the size is 0.
LobbyMapText parse_lobby_map(std::string_view text) {
  const size_t bar = text.find('|');
  if (bar == std::string_view::npos) return {std::string(text), 0.0f};
  const auto size = parse_float(text.substr(bar + 1));
  return {std::string(text.substr(0, bar)), size && std::isfinite(*size) ? *size : 0.0f};
}

// The pointer refers to an element of the caller's vector, so it is valid only until that vector
// changes. Among equal names the first wins.
const maps::MapDef* find_map(const std::vector<maps::MapDef>& maps, std::string_view name) {
  for (const maps::MapDef& m : maps)
    if (m.name == name) return &m;
  return nullptr;
}

}  // namespace brunvalder::ui
