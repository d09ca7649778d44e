// The "fraktionen" array: names, texts, colours, factors and heroes.
#include <array>
#include <string>

#include "settings/keys.h"
#include "sim/tables.h"
#include "util/numeric.h"
#include "util/utf8.h"
#include "webexport/records.h"
#include "webexport/webexport.h"

namespace brunvalder::webexport {

namespace {

// Writes one JSON object per faction, joining the fixed texts and figures of kFactions with the
// factors from the simulation's tables and the key letters from the settings. faction_records
// walks the factions by number, so the order of kFactions must follow the Faction values.
// faction_key and key_letter also serve the object records and therefore stand outside the unnamed
// namespace. The lines come back without commas between them; export_web_data adds those.
struct Ability {
  std::string_view name, desc;
  float cooldown;
};

// The key is the machine word that object lines repeat as "fraktion", so both arrays can be joined
// on it; the other texts are for display.
struct FactionText {
  std::string_view key, name, sub, desc, supply;
  std::array<float, 3> colour;
  float healing;
  int companions;
  bool builds_itself;
  std::array<Ability, 2> abilities;
};

// Healing: share of maximum hit points per second; companions: per beast handler.
constexpr std::array<FactionText, 3> kFactions = {{
    {"menschen", "Menschen", "Die Königreiche",
     "Ausgewogene Truppen in Rüstung.\nSchutzzauber laden sich außerhalb\ndes Kampfes wieder auf.",
     "Nahrung", {0.95f, 0.78f, 0.32f}, 0.0f, 6, false,
     {{{"Heiliges Licht", "Heilt alle eigenen und verbündeten Einheiten im Umkreis um 150 Leben.", 30},
       {"Schlachtruf",
        "Eigene und verbündete Einheiten im Umkreis richten 10 s lang 40 % mehr Schaden an und sind 25 % schneller.",
        45}}}},
    {"orks", "Orks", "Die Stämme",
     "Teuer, aber zäh und schlagkräftig.\nKriegsrunen schützen, Wurfwaffen\nreichen weit.",
     "Fressen", {1.0f, 0.42f, 0.25f}, 0.0f, 5, true,
     {{{"Erdstampfer",
        "120 Schaden an allen Bodenfeinden im Umkreis, die danach 5 s lang nur halb so schnell sind.", 30},
       {"Kriegsgeheul", "Eigene und verbündete Einheiten im Umkreis greifen 10 s lang 50 % schneller an.",
        45}}}},
    {"elfen", "Elfen", "Das Waldvolk",
     "Günstig und flink. Wunden heilen\nvon selbst, Bienenhüterinnen\nführen große Schwärme.",
     "Quellkraft", {0.4f, 1.0f, 0.6f}, 0.012f, 9, true,
     {{{"Sternenregen", "100 Schaden an allen Feinden im Umkreis – auch an Fliegern.", 30},
       {"Wurzelgriff", "Ranken halten alle Bodenfeinde im Umkreis 5 s lang fest.", 40}}}},
}};

}  // namespace

// A number of 3 or more falls back to the first entry, "menschen", instead of reading past the
// table.
std::string_view faction_key(Faction f) { return kFactions[f < 3 ? f : 0].key; }

std::string key_letter(settings::KeyAction action) {
  std::string s;
  utf8::append(s, settings::key_for(action));
  return s;
}

std::vector<std::string> faction_records() {
  std::vector<std::string> lines;
  for (Faction f = 0; f < 3; ++f) {
    const FactionText& t = kFactions[f];
    const FactionFactors& ff = faction_factors(f);
    // Works on a copy, since the table is constant. The line breaks become blanks before quoting,
    // as json_quote would otherwise write them as \n escapes: "Rüstung.\nSchutzzauber" turns into
    // "Rüstung. Schutzzauber".
    std::string desc(t.desc);
    for (char& c : desc)
      if (c == '\n') c = ' ';
    std::string s = "  {\"key\": " + json_quote(t.key) + ", \"name\": " + json_quote(t.name) +
                    ", \"sub\": " + json_quote(t.sub) + ", \"desc\": " + json_quote(desc) +
                    ", \"res\": " + json_quote("Gold") + ", \"gas\": " + json_quote("Ketchup-Öl") +
                    ", \"sup\": " + json_quote(t.supply) + ", \"farbe\": [" + json_number(t.colour[0]) +
                    ", " + json_number(t.colour[1]) + ", " + json_number(t.colour[2]) + "]";
    // json_number keeps two decimals at most, so a factor with a finer step would lose it here.
    s += ", \"huelle\": " + json_number(ff.hp) + ", \"schild\": " + json_number(ff.shield_share) +
         ", \"kosten\": " + json_number(ff.gold_units) +
         ", \"gebaeudekosten\": " + json_number(ff.gold_buildings) +
         ", \"bauzeit\": " + json_number(ff.build_time) + ", \"tempo\": " + json_number(ff.speed) +
         ", \"schaden\": " + json_number(ff.damage) + ", \"reichweite\": " + json_number(ff.range);
    // Healing is written with four decimals because json_number would shorten 0.012 to 0.01. The
    // value of "heilung_max" is part of the literal and the same for every faction.
    s += ", \"heilung\": " + fixed_text(t.healing, 4) + ", \"heilung_max\": 6, \"drohnen\": " +
         std::to_string(t.companions) + ", \"selbstbau\": " + (t.builds_itself ? "true" : "false") +
         ", \"held\": " + json_quote(unit_name(f, kind::Hero)) + ", \"faehigkeiten\": [";
    // The slot number picks both the text and the key, so the order of abilities in the table must
    // match the slots of KeyAction::ability.
    for (uint8_t a = 0; a < 2; ++a) {
      const Ability& ab = t.abilities[a];
      if (a) s += ", ";
      s += "{\"name\": " + json_quote(ab.name) + ", \"desc\": " + json_quote(ab.desc) +
           ", \"abklingzeit\": " + json_number(ab.cooldown) +
           ", \"taste\": " + json_quote(key_letter(settings::KeyAction::ability(a))) + "}";
    }
    s += "]}";
    lines.push_back(std::move(s));
  }
  return lines;
}

}  // namespace brunvalder::webexport
