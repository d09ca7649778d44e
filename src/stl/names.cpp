// Name tables (kinds × factions), as the model files use them.
#include "stl/names.h"

#include <array>

namespace brunvalder::stl::detail {

namespace {

constexpr std::array<std::string_view, kFactionCount> kFactionNames = {"Menschen", "Orks", "Elfen"};
constexpr std::array<std::string_view, kFactionCount> kFactionKeys = {"menschen", "orks", "elfen"};

struct KindNames {
  std::string_view class_name;
  std::array<std::string_view, kFactionCount> unit;  // Menschen, Orks, Elfen
};

// clang-format off
constexpr std::array<KindNames, kKindCount> kKinds = {{
  /*  0 */ {"Arbeiter",         {"Tagelöhner",      "Schufter",          "Hainweber"}},
  /*  1 */ {"Späher",           {"Kundschafter",    "Wolfsläufer",       "Falknerin"}},
  /*  2 */ {"Nahkämpfer",       {"Landsknecht",     "Raufbold",          "Klingentänzer"}},
  /*  3 */ {"Fernkämpfer",      {"Bogenschütze",    "Speerwerfer",       "Langbogenschützin"}},
  /*  4 */ {"Schwere Reiterei", {"Panzerreiter",    "Keilerreiter",      "Hirschritter"}},
  /*  5 */ {"Belagerungsgerät", {"Mörserkarren",    "Sturmbock",         "Sturmruferin"}},
  /*  6 */ {"Heiler",           {"Feldscher",       "Knochenflicker",    "Quellsängerin"}},
  /*  7 */ {"Bestienführer",    {"Hundeführer",     "Rattenkönig",       "Bienenhüterin"}},
  /*  8 */ {"Luftkoloss",       {"Luftschiff",      "Lindwurm",          "Phönix"}},
  /*  9 */ {"Begleiter",        {"Bluthund",        "Rattenschwarm",     "Hornisse"}},
  /* 10 */ {"Hauptgebäude",     {"Burg",            "Häuptlingsfeste",   "Mondhain"}},
  /* 11 */ {"Versorgung",       {"Gehöft",          "Schweinepferch",    "Quellbrunnen"}},
  /* 12 */ {"Kaserne",          {"Waffenhof",       "Kampfgrube",        "Klingenhain"}},
  /* 13 */ {"Meisterhalle",     {"Zeughaus",        "Bestiengehege",     "Sternwarte"}},
  /* 14 */ {"Turm",             {"Wachturm",        "Speerturm",         "Dornenwächter"}},
  /* 15 */ {"Forschung",        {"Akademie",        "Knochenschrein",    "Mondbibliothek"}},
  /* 16 */ {"Ketchup-Öl-Lager", {"Ketchupsiederei", "Ölgrube",           "Tomatenpresse"}},
  /* 17 */ {"Riesentöter",      {"Arbalestier",     "Harpunier",         "Dornenwerfer"}},
  /* 18 */ {"Schutzträger",     {"Bannerträger",    "Kriegstrommler",    "Schildweberin"}},
  /* 19 */ {"Geschütz",         {"Bombarde",        "Felsschleuder",     "Sternenballiste"}},
  /* 20 */ {"Held",             {"Ritterin Isolde", "Häuptling Grubnak", "Hüterin Aelwen"}},
}};
// clang-format on

}  // namespace

std::string_view faction_display_name(uint8_t faction) {
  return faction < kFactionCount ? kFactionNames[faction] : std::string_view{};
}
std::string_view faction_key(uint8_t faction) {
  return faction < kFactionCount ? kFactionKeys[faction] : std::string_view{};
}
std::string_view kind_class_name(uint8_t kind) {
  return kind < kKindCount ? kKinds[kind].class_name : std::string_view{};
}
std::string_view unit_name(uint8_t faction, uint8_t kind) {
  if (faction >= kFactionCount || kind >= kKindCount) return {};
  return kKinds[kind].unit[faction];
}

}  // namespace brunvalder::stl::detail
