// Game data tables, one row per kind.
#include "sim/tables.h"

#include <array>
#include <cmath>

namespace brunvalder {

namespace {

// Holds the game's numbers and German names and answers lookups by kind, faction and research.
// Rows are found by position, so their order must follow the ids, and a forgotten row at the end
// would compile and read as zeros or empty names. Costs and times combine a base value with a
// faction factor, while attack ranges first go through the attack class. The tables are constant,
// so returned references and string views stay valid for the whole run.
struct KindRow {
  std::string_view debug;
  std::string_view role;
  std::array<std::string_view, 3> names;  // Menschen, Orks, Elfen
};

// clang-format off
constexpr std::array<KindRow, kind::Count> kKindNames = {{
    {"Worker",   "Arbeiter",          {"Tagelöhner",      "Schufter",          "Hainweber"}},
    {"Scout",    "Späher",            {"Kundschafter",    "Wolfsläufer",       "Falknerin"}},
    {"Fighter",  "Nahkämpfer",        {"Landsknecht",     "Raufbold",          "Klingentänzer"}},
    {"Frigate",  "Fernkämpfer",       {"Bogenschütze",    "Speerwerfer",       "Langbogenschützin"}},
    {"Heavy",    "Schwere Reiterei",  {"Panzerreiter",    "Keilerreiter",      "Hirschritter"}},
    {"Bomber",   "Belagerungsgerät",  {"Mörserkarren",    "Sturmbock",         "Sturmruferin"}},
    {"Support",  "Heiler",            {"Feldscher",       "Knochenflicker",    "Quellsängerin"}},
    {"Carrier",  "Bestienführer",     {"Hundeführer",     "Rattenkönig",       "Bienenhüterin"}},
    {"Capital",  "Luftkoloss",        {"Luftschiff",      "Lindwurm",          "Phönix"}},
    {"Drone",    "Begleiter",         {"Bluthund",        "Rattenschwarm",     "Hornisse"}},
    {"Hq",       "Hauptgebäude",      {"Burg",            "Häuptlingsfeste",   "Mondhain"}},
    {"Depot",    "Versorgung",        {"Gehöft",          "Schweinepferch",    "Quellbrunnen"}},
    {"Yard",     "Kaserne",           {"Waffenhof",       "Kampfgrube",        "Klingenhain"}},
    {"Dock",     "Meisterhalle",      {"Zeughaus",        "Bestiengehege",     "Sternwarte"}},
    {"Turret",   "Turm",              {"Wachturm",        "Speerturm",         "Dornenwächter"}},
    {"Lab",      "Forschung",         {"Akademie",        "Knochenschrein",    "Mondbibliothek"}},
    {"Refinery", "Ketchup-Öl-Lager",  {"Ketchupsiederei", "Ölgrube",           "Tomatenpresse"}},
    {"Torpedo",  "Riesentöter",       {"Arbalestier",     "Harpunier",         "Dornenwerfer"}},
    {"Escort",   "Schutzträger",      {"Bannerträger",    "Kriegstrommler",    "Schildweberin"}},
    {"Cruiser",  "Geschütz",          {"Bombarde",        "Felsschleuder",     "Sternenballiste"}},
    {"Hero",     "Held",              {"Ritterin Isolde", "Häuptling Grubnak", "Hüterin Aelwen"}},
}};

// Indexed by research and then faction, in the same row order as kResearch in research.cpp. Only
// the three armour levels and the two faction researches, rows 9 and 10, have names that differ
// between factions.
constexpr std::array<std::array<std::string_view, 3>, research::Count> kResearchNames = {{
    {"Waffen I",           "Waffen I",          "Waffen I"},
    {"Waffen II",          "Waffen II",         "Waffen II"},
    {"Waffen III",         "Waffen III",        "Waffen III"},
    {"Plattenrüstung I",   "Kriegsrunen I",     "Rindenhaut I"},
    {"Plattenrüstung II",  "Kriegsrunen II",    "Rindenhaut II"},
    {"Plattenrüstung III", "Kriegsrunen III",   "Rindenhaut III"},
    {"Gewaltmarsch",       "Gewaltmarsch",      "Gewaltmarsch"},
    {"Belagerungskunst",   "Belagerungskunst",  "Belagerungskunst"},
    {"Ruf der Lüfte",      "Ruf der Lüfte",     "Ruf der Lüfte"},
    {"Segen des Lichts",   "Runenschild",       "Schwarmbrut"},
    {"Fernrohre",          "Blutrausch",        "Lebenssaft"},
    {"Große Meute",        "Große Meute",       "Große Meute"},
    {"Schwerer Schlag",    "Schwerer Schlag",   "Schwerer Schlag"},
}};

//                                hp     speed gold  time supply dmg range  interval sight radius given
constexpr std::array<KindStats, kind::Count> kStats = {{
    /*  0 Worker   */ {  60.0f, 10.0f,  50.0f, 11.0f,  1,  4.0f,  7.0f, 1.2f,  35.0f,  1.6f,  0},
    /*  1 Scout    */ {  55.0f, 23.0f,  50.0f, 10.0f,  1,  4.0f, 12.0f, 0.8f,  72.0f,  1.5f,  0},
    /*  2 Fighter  */ {  90.0f, 17.0f,  75.0f, 14.0f,  1,  9.0f, 15.0f, 0.55f, 40.0f,  1.9f,  0},
    /*  3 Frigate  */ { 230.0f, 11.0f, 125.0f, 20.0f,  2,  6.0f, 18.0f, 0.32f, 45.0f,  2.6f,  0},
    /*  4 Heavy    */ { 340.0f,  8.0f, 200.0f, 26.0f,  3, 26.0f, 24.0f, 1.5f,  45.0f,  3.4f,  0},
    /*  5 Bomber   */ { 210.0f,  7.0f, 175.0f, 24.0f,  3, 46.0f, 30.0f, 3.0f,  40.0f,  2.8f,  0},
    /*  6 Support  */ { 190.0f,  9.0f, 150.0f, 22.0f,  2,  0.0f, 16.0f, 0.25f, 45.0f,  2.4f,  0},
    /*  7 Carrier  */ { 950.0f,  5.0f, 450.0f, 45.0f,  6,  0.0f, 32.0f, 1.0f,  50.0f,  5.2f,  0},
    /*  8 Capital  */ {2700.0f,  3.2f, 900.0f, 80.0f, 10, 42.0f, 34.0f, 1.2f,  60.0f,  7.2f,  0},
    /*  9 Drone    */ {  28.0f, 22.0f,   0.0f,  0.0f,  0,  4.0f,  9.0f, 0.5f,  22.0f,  0.9f,  0},
    /* 10 Hq       */ {2200.0f,  0.0f, 400.0f, 70.0f,  0,  0.0f,  0.0f, 1.0f,  55.0f, 11.0f, 10},
    /* 11 Depot    */ { 550.0f,  0.0f, 100.0f, 22.0f,  0,  0.0f,  0.0f, 1.0f,  28.0f,  5.0f,  8},
    /* 12 Yard     */ {1300.0f,  0.0f, 150.0f, 40.0f,  0,  0.0f,  0.0f, 1.0f,  40.0f,  9.0f,  0},
    /* 13 Dock     */ {1600.0f,  0.0f, 250.0f, 50.0f,  0,  0.0f,  0.0f, 1.0f,  40.0f, 10.5f,  0},
    /* 14 Turret   */ { 700.0f,  0.0f, 125.0f, 28.0f,  0, 16.0f, 28.0f, 0.85f, 40.0f,  3.6f,  0},
    /* 15 Lab      */ { 950.0f,  0.0f, 150.0f, 40.0f,  0,  0.0f,  0.0f, 1.0f,  36.0f,  6.5f,  0},
    /* 16 Refinery */ { 650.0f,  0.0f,  75.0f, 25.0f,  0,  0.0f,  0.0f, 1.0f,  30.0f,  4.8f,  0},
    /* 17 Torpedo  */ { 260.0f,  9.0f, 160.0f, 24.0f,  2, 60.0f, 30.0f, 4.0f,  46.0f,  2.9f,  0},
    /* 18 Escort   */ { 460.0f,  8.0f, 190.0f, 28.0f,  3,  7.0f, 18.0f, 0.6f,  48.0f,  3.2f,  0},
    /* 19 Cruiser  */ {1350.0f,  4.6f, 560.0f, 55.0f,  6, 36.0f, 31.0f, 1.1f,  56.0f,  5.6f,  0},
    /* 20 Hero     */ {1100.0f, 12.0f, 400.0f, 50.0f,  0, 30.0f, 20.0f, 1.0f,  60.0f,  2.6f,  0},
}};

//                                              class 0/1 class 2
constexpr std::array<std::array<float, 2>, kind::Count> kReach = {{
    {2.6f, 3.1f},  {2.5f, 3.0f},   {2.9f, 3.4f}, {3.6f, 4.1f}, {4.4f, 4.9f}, {3.8f, 4.3f},
    {3.4f, 3.9f},  {6.2f, 6.7f},   {8.2f, 8.7f}, {1.9f, 2.4f}, {12.0f, 12.5f}, {6.0f, 6.5f},
    {10.0f, 10.5f}, {11.5f, 12.0f}, {4.6f, 5.1f}, {7.5f, 8.0f}, {5.8f, 6.3f}, {3.9f, 4.4f},
    {4.2f, 4.7f},  {6.6f, 7.1f},   {3.6f, 4.1f},
}};

//                                    hp     shield speed dmg   range gold_u gold_b oil   time
constexpr std::array<FactionFactors, faction::Count> kFactors = {{
    /* Menschen */ {1.0f,  0.45f, 1.0f, 1.0f,  1.0f,  1.0f,  1.0f,  1.0f,  1.0f},
    /* Orks     */ {1.05f, 0.6f,  0.9f, 1.25f, 1.2f,  1.3f,  1.1f,  1.2f,  1.15f},
    /* Elfen    */ {0.95f, 0.0f,  1.2f, 1.1f,  0.95f, 0.8f,  0.8f,  0.85f, 0.85f},
}};

// Hq, Depot, Yard, Dock, Turret, Lab, Refinery
constexpr std::array<float, 7> kElfenBuildingTime = {49.0f, 15.4f, 28.0f, 35.0f, 19.6f, 28.0f, 17.5f};

// Zero marks a kind that costs no oil. Among the buildings only Dock, with 100, and Lab, with 75,
// need some.
constexpr std::array<float, kind::Count> kBaseOil = {
    0, 0, 0, 25, 75, 75, 50, 150, 300, 0, 0, 0, 0, 100, 0, 75, 0, 50, 75, 175, 100,
};

// Attack class per kind for Menschen, Orks, Elfen.
constexpr std::array<std::array<uint8_t, 3>, kind::Count> kClass = {{
    {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {3, 5, 3}, {0, 0, 0}, {6, 2, 8}, {9, 9, 9},
    {9, 9, 9}, {7, 7, 7}, {1, 1, 1}, {9, 9, 9}, {9, 9, 9}, {9, 9, 9}, {9, 9, 9},
    {3, 5, 3}, {9, 9, 9}, {9, 9, 9}, {4, 5, 5}, {0, 0, 0}, {6, 6, 4}, {0, 0, 3},
}};
// clang-format on

constexpr KindStats kNoStats = {0, 0, 0, 0, 0, 0, 0, 1.0f, 0, 0, 0};

// The order must match the faction ids and the name columns of the tables above.
constexpr std::array<std::string_view, 3> kFactionNames = {"Menschen", "Orks", "Elfen"};

// Rounds to the nearest multiple of 5 and never goes below 5. An Orks Torpedo costs 160 * 1.3 =
// 208 gold, which becomes 210.
float rounded_cost(float base, float factor) {
  const float c = std::round(base * factor / 5.0f) * 5.0f;
  return c < 5.0f ? 5.0f : c;
}

}  // namespace

// An unknown kind gets a shared row of zeros with an attack interval of 1, so callers can read the
// result without a check of their own.
const KindStats& kind_stats(UnitKind k) { return k < kind::Count ? kStats[k] : kNoStats; }

const FactionFactors& faction_factors(Faction f) {
  // An unknown faction falls back to the first row, Menschen, whereas unit_name and faction_name
  // answer "?" for it.
  return kFactors[f < faction::Count ? f : 0];
}

// Each reach in this column is the kind's radius plus 1, so a changed radius in kStats calls for a
// change here too.
float reach_class01(UnitKind k) { return k < kind::Count ? kReach[k][0] : 0.0f; }
// Each entry lies 0.5 above the one for classes 0 and 1.
float reach_class2(UnitKind k) { return k < kind::Count ? kReach[k][1] : 0.0f; }

// The table starts at Hq, so the kind is shifted down: Hq reads entry 0 and Refinery entry 6. The
// is_building test keeps the index inside the seven entries.
float elfen_building_time(UnitKind k) {
  return is_building(k) ? kElfenBuildingTime[k - kind::Hq] : 0.0f;
}

float base_oil_cost(UnitKind k) { return k < kind::Count ? kBaseOil[k] : 0.0f; }

float gold_cost(Faction f, UnitKind k) {
  const auto& ff = faction_factors(f);
  // Units and buildings have separate factors: for Orks a Heavy costs 200 * 1.3 = 260, but an Hq
  // 400 * 1.1 = 440. A Drone has base 0 and still comes out at 5, the minimum of rounded_cost.
  return rounded_cost(kind_stats(k).gold, is_building(k) ? ff.gold_buildings : ff.gold_units);
}

float oil_cost(Faction f, UnitKind k) {
  const float base = base_oil_cost(k);
  // Returns early because rounded_cost would raise a free kind to 5. Otherwise an Elfen Frigate
  // pays 25 * 0.85 = 21.25, rounded to 20.
  if (base == 0.0f) return 0.0f;
  return rounded_cost(base, faction_factors(f).oil);
}

uint8_t kind_class(Faction f, UnitKind k) {
  // Unknown kinds share class 9 with Support, Carrier and the buildings other than Turret.
  if (k >= kind::Count) return 9;
  return kClass[k][f < faction::Count ? f : 0];
}

// Classes 0, 1 and 2 use the short reach tables, and their range in kStats is ignored here. A
// Fighter therefore gets 2.9 instead of 15. The class depends on the faction: a Menschen Bomber
// keeps 30, while an Orks Bomber of class 2 gets 4.3. The faction's range factor is not included;
// the spawn functions multiply it in.
float attack_range(Faction f, UnitKind k) {
  const uint8_t c = kind_class(f, k);
  if (c == 0 || c == 1) return reach_class01(k);
  if (c == 2) return reach_class2(k);
  return kind_stats(k).range;
}

std::string_view unit_name(Faction f, UnitKind k) {
  // Both indices are checked because the name is read straight from the row and column.
  if (k >= kind::Count || f >= faction::Count) return "?";
  return kKindNames[k].names[f];
}

std::string_view research_name(Faction f, ResearchKind r) {
  // An unknown research still yields a real name, so the result cannot be used to detect a bad id.
  if (r >= research::Count) return "Blutrausch";
  return kResearchNames[r][f < faction::Count ? f : 0];
}

// Gives the faction-independent debug name, while unit_name gives the one for a faction.
std::string_view unit_kind_name(UnitKind k) { return k < kind::Count ? kKindNames[k].debug : "?"; }
std::string_view class_name(UnitKind k) { return k < kind::Count ? kKindNames[k].role : "?"; }
std::string_view faction_name(Faction f) { return f < faction::Count ? kFactionNames[f] : "?"; }

float build_time(Faction f, UnitKind k) {
  // Elfen buildings take their time from their own table, without the faction factor: an Hq needs
  // 49 seconds, not 70 * 0.85 = 59.5. Elfen units do use the factor, so a Worker takes 11 * 0.85 =
  // 9.35. An Orks Hq takes 70 * 1.15 = 80.5.
  if (f == faction::Elfen && is_building(k)) return elfen_building_time(k);
  return kind_stats(k).build_time * faction_factors(f).build_time;
}

}  // namespace brunvalder
