// Texts of the menu pages.
#include "ui/menu_texts.h"

#include <algorithm>
#include <cmath>

#include "settings/keys.h"
#include "sim/tables.h"
#include "ui/palette.h"
#include "ui/setup_texts.h"
#include "util/numeric.h"
#include "util/utf8.h"
#include "util/version.h"

namespace brunvalder::ui {

namespace {

// The separator goes before each part but the first, so an empty list gives an empty text and a
// single part stands alone.
std::string join(const std::vector<std::string>& parts, std::string_view separator) {
  std::string out;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i) out += separator;
    out += parts[i];
  }
  return out;
}

// The key is looked up on each call, so a text built after a key was changed shows the new one. It
// is appended as UTF-8, where a letter such as Ö takes two bytes.
std::string letter(settings::KeyKind kind) {
  std::string s;
  utf8::append(s, settings::key_for(settings::KeyAction{kind}));
  return s;
}

// Null stands for an index past the end, and the callers below turn it into an empty text. The
// pointer leads into c.missions and is valid only as long as those missions are.
const campaign::Mission* mission_at(const campaign::Campaign& c, uint64_t m) {
  return m < c.missions.size() ? &c.missions[m] : nullptr;
}

// Each goal kind reads its own field: 1 the unit kind, 2 and 3 the value, 4 the count and the unit
// kind. Kinds outside 1 to 4 read as destroying all enemy buildings.
std::string goal_line(const campaign::Campaign& c, const campaign::Mission& m) {
  const MissionGoal& g = m.goal;
  switch (g.kind) {
    case 1: {
      // Unit names depend on the faction, so the target is named as the first computer player's
      // faction calls it; further opponents do not count. Without any computer player the
      // campaign's own faction supplies the name.
      const Faction enemy = m.computer_players.empty() ? c.faction : m.computer_players.front().faction;
      return "Ziel: alle feindlichen " + std::string(unit_name(enemy, g.unit_kind)) + " zerstören";
    }
    // The value is in seconds here and is rounded to whole minutes, halves upwards: 600 gives 10,
    // and 630 gives 10.5 and so 11.
    case 2: return "Ziel: " + fixed_text(std::round(g.value / 60.0f), 0) + " Minuten durchhalten";
    case 3: return "Ziel: " + fixed_text(g.value, 0) + " Gold abbauen";
    case 4:
      return "Ziel: " + std::to_string(g.count) + "× " + std::string(unit_name(c.faction, g.unit_kind)) +
             " errichten";
    default: return "Ziel: alle feindlichen Gebäude zerstören";
  }
}

// Three sources in order: the mission's own half size, then that of the listed map with the
// mission's map name, then 300. An own value of 1 or less counts as not set, so a mission with 0
// on an unlisted map gets 300.
float mission_map_size(const campaign::Mission& m, const std::vector<maps::MapDef>& listed_maps) {
  if (m.map_half_size > 1.0f) return m.map_half_size;
  if (const maps::MapDef* listed = find_map(listed_maps, m.map)) return listed->effective_half_size();
  return 300.0f;
}

}  // namespace

// Pages 1 to 3 have their own titles and every other number gives the campaign's. The LAN state
// matters on page 2 only.
std::string_view page_title(uint8_t page, LanView lan) {
  switch (page) {
    case 1: return "EINZELSPIELER";
    case 2:
      switch (lan) {
        case LanView::Hosting: return "LAN-SPIEL · DEINE LOBBY";
        case LanView::Client: return "LAN-SPIEL · LOBBY";
        default: return "LAN-SPIEL";
      }
    case 3: return "STEUERUNG";
    default: return "KAMPAGNE";
  }
}

// Uses the same page numbers as page_title(); a change in one has to be made in the other, or
// title and hint would speak of different pages.
std::string_view page_hint(uint8_t page, LanView lan) {
  switch (page) {
    case 1:
      return "Wähle deine Fraktion und bis zu sieben Computergegner. Gleiches Team = verbündet "
             "(gemeinsame Sicht).";
    case 2:
      switch (lan) {
        case LanView::Hosting:
          return "Mitspieler treten offenen Plätzen bei. Freie Plätze kannst du mit Computergegnern "
                 "füllen oder schließen.";
        case LanView::Client: return "Wähle deine Fraktion und dein Team – der Host startet das Spiel.";
        default: return "Bis zu acht Spieler im lokalen Netz, Computergegner füllen freie Plätze.";
      }
    case 3: return "Alle Tasten lassen sich unter EINSTELLUNGEN ändern.";
    default:
      // The numbers three and five are plain words in the text and do not follow the campaign
      // table.
      return "Drei Feldzüge, je fünf Missionen. Jede gewonnene Mission schaltet die nächste frei – und "
             "neue Einheiten, Gebäude und Forschungen.";
  }
}

std::string_view close_lobby_label(bool hosting) { return hosting ? "LOBBY SCHLIESSEN" : "TRENNEN"; }

std::string version_text() {
  return "Version " + std::string(VERSION) + " · " + std::string(PLATFORM);
}

// Only the presence of a value counts; it is not compared with VERSION. The caller must pass an
// empty optional when nothing newer is known.
ColouredText updates_label(const std::optional<std::string>& newer_version) {
  if (!newer_version) return {"UPDATES", brown(1.0f)};
  return {"UPDATES  ● " + *newer_version, kCardRed};
}

std::string controls_text() {
  using K = settings::KeyKind;
  // The four camera letters are joined without a gap in the order up, left, down, right, so that
  // W, A, S and D read as WASD. Mouse, arrow, digit and space bar hints are fixed words.
  return "Linksklick/Ziehen: auswählen · Rechtsklick: bewegen, angreifen, abbauen, Sammelpunkt · " +
         letter(K::Attack) + " + Klick: Angriffsbewegung · " + letter(K::Stop) + " Stopp · " + letter(K::Hold) +
         " Halten\n" + letter(K::CamUp) + letter(K::CamLeft) + letter(K::CamDown) + letter(K::CamRight) +
         " / Pfeiltasten / Bildschirmrand: Kamera · " + letter(K::RotLeft) + "/" + letter(K::RotRight) +
         ": drehen · Mausrad: Zoom · Strg+1–9 Gruppe speichern · 1–9 wählen · Leertaste: zur Auswahl · " +
         letter(K::Pause) + " Pause";
}

ColouredText mission_entry(const campaign::Campaign& c, uint64_t m, const Done& done) {
  const campaign::Mission* mission = mission_at(c, m);
  if (!mission) return {"", kLightText};
  const std::string head = std::to_string(m + 1) + ". " + std::string(mission->title);
  // mission_id() takes the mission's number from 1, mission_unlocked() its index from 0: for m = 0
  // the calls get 1 and 0. Won is tested first, so a won mission shows its tick whatever the lock
  // says.
  if (done.count(campaign::mission_id(c.key, m + 1))) return {head + "  ✓", Color::srgba(0.55f, 0.95f, 0.6f, 1.0f)};
  if (campaign::mission_unlocked(c, m, done)) return {head, kLightText};
  return {head + "  · gesperrt", white(0.35f)};
}

std::string mission_title(const campaign::Campaign& c, uint64_t m) {
  const campaign::Mission* mission = mission_at(c, m);
  if (!mission) return "";
  return std::string(c.title) + " · Mission " + std::to_string(m + 1) + ": " + std::string(mission->title);
}

std::string mission_briefing(const campaign::Campaign& c, uint64_t m) {
  const campaign::Mission* mission = mission_at(c, m);
  if (!mission) return "";
  if (m == 0) return std::string(c.intro) + "\n\n" + std::string(mission->briefing);
  return std::string(mission->briefing);
}

// Names what this level adds to the one before, in the order mission_kinds() gives. If level 1
// allowed kinds 1 and 2, and level 2 allowed 1, 2 and 4, level 2 would list only the name of 4.
std::vector<std::string> new_unit_names(Faction f, uint8_t level) {
  const auto kinds = campaign::mission_kinds(level);
  // Levels 0 and 1 are compared with an empty list, so everything they allow counts as new, and
  // level 0 never asks for a level below zero.
  const auto before = level < 2 ? std::vector<UnitKind>{} : campaign::mission_kinds(level - 1);
  std::vector<std::string> names;
  for (UnitKind k : kinds)
    if (k != 9 && std::find(before.begin(), before.end(), k) == before.end())
      names.emplace_back(unit_name(f, k));
  return names;
}

// Takes the same difference as new_unit_names(), but leaves no kind out. The result is empty when
// the level adds no research, and mission_details() then drops the whole line.
std::vector<std::string> new_research_names(Faction f, uint8_t level) {
  const auto kinds = campaign::mission_research(level);
  const auto before = level < 2 ? std::vector<ResearchKind>{} : campaign::mission_research(level - 1);
  std::vector<std::string> names;
  for (ResearchKind r : kinds)
    if (std::find(before.begin(), before.end(), r) == before.end()) names.emplace_back(research_name(f, r));
  return names;
}

std::string mission_details(const campaign::Campaign& c, uint64_t m, const Done& done,
                            const std::vector<maps::MapDef>& listed_maps) {
  const campaign::Mission* mission = mission_at(c, m);
  if (!mission) return "";
  constexpr std::string_view kLevels[3] = {"Leicht", "Normal", "Schwer"};
  // Strengths 0, 1 and 2 pick their names; min() makes any higher level read as "Schwer" instead
  // of running past the three entries.
  std::string s = goal_line(c, *mission) + "   ·   Karte: " + std::string(mission->map) + " (" +
                  std::string(size_class(mission_map_size(*mission, listed_maps))) + ")   ·   Stärke: " +
                  std::string(kLevels[std::min<size_t>(mission->computer_level, 2)]);
  // The level comes from mission->number, not from the index m. This line is written even when the
  // list is empty, unlike the research line.
  s += "\nVerfügbar: " + join(new_unit_names(c.faction, mission->number), ", ");
  const auto research = new_research_names(c.faction, mission->number);
  if (!research.empty()) s += "\nForschung: " + join(research, ", ");
  if (!campaign::mission_unlocked(c, m, done)) s += "\nGesperrt – schließe zuerst die vorige Mission ab.";
  return s;
}

}  // namespace brunvalder::ui
