// The "objekte" array: every unit and building kind of every faction, with
// the figures the game itself gives a freshly made one.
#include <array>
#include <string>

#include "sim/spawn.h"
#include "sim/tables.h"
#include "webexport/records.h"
#include "webexport/webexport.h"

namespace brunvalder::webexport {

namespace {

// Produces one JSON line for each pair of faction and kind. object_records spawns the kind in a
// scratch game and reads its combat figures from there, while costs and supply come from the
// simulation's tables. Texts, weapon words, flight and origin come from the tables and switches
// here, which must be kept in step with the kind numbers. Spawned units are not removed again, so
// the caller should hand over a game it has no other use for.
struct KindText {
  std::string_view word, desc;
};

// Entries are found by kind number, so their order is fixed. A new kind needs a row here and in
// kWeapons: a row left out at the end still compiles and yields empty texts, while one too many
// does not compile.
constexpr std::array<KindText, kind::Count> kKinds = {{
    {"worker", "Baut Gold ab, zapft Ketchup-Öl und errichtet Gebäude."},
    {"scout", "Sehr schnell, enorme Sichtweite, kaum bewaffnet."},
    {"fighter", "Flinker Nahkämpfer, stark in Gruppen."},
    {"frigate", "Schnelle Schüsse: doppelter Schaden gegen leichte Einheiten."},
    {"heavy", "Schwer gepanzert, hohe Schlagkraft."},
    {"bomber", "Langsames Belagerungsgerät: 2,5-facher Schaden gegen Gebäude."},
    {"support", "Heilt eigene Einheiten und repariert Gebäude in der Nähe."},
    {"carrier", "Schickt automatisch Begleiter gegen Ziele in Reichweite."},
    {"capital", "Gewaltiger Luftkoloss, greift aus der Höhe an."},
    {"drone", "Vom Bestienführer ausgesandter Begleiter."},
    {"hq", "Bildet Arbeiter aus, nimmt Gold an, +10 Versorgung."},
    {"depot", "Erhöht die Versorgung um 8."},
    {"yard", "Bildet Späher, Nahkämpfer, Fernkämpfer, Riesentöter, schwere Reiterei und Belagerungsgeräte aus."},
    {"dock", "Bildet Heiler, Schutzträger, Geschütze, Bestienführer und Luftkolosse aus."},
    {"turret", "Schießt selbsttätig auf Feinde in Reichweite."},
    {"lab", "Erforscht Waffen, Rüstung, Tempo, Sonderfähigkeiten, mehr Begleiter und den schweren Schlag und "
            "schaltet Belagerungsgeräte und Luftkolosse frei."},
    {"refinery", "Nimmt Ketchup-Öl aus den Quellen an. Arbeiter per Rechtsklick auf eine Ketchup-Öl-Quelle "
                 "schicken."},
    {"torpedo", "Schwere Waffen: 1,8-facher Schaden gegen große Einheiten, gegen kleine kaum wirksam."},
    {"escort", "Schutzaura: eigene und verbündete Einheiten in der Nähe erleiden 30 % weniger Schaden."},
    {"cruiser", "Schweres Geschütz mit großer Reichweite – eine Nummer kleiner, schneller und günstiger als der "
                "Luftkoloss."},
    {"hero", "Einzigartiger Anführer mit zwei Spezialfähigkeiten (Tasten R und T). Höchstens einer zur gleichen "
             "Zeit, braucht eine Kaserne."},
}};

// Weapon words per kind and faction; empty for kinds without a weapon.
constexpr std::array<std::array<std::string_view, 3>, kind::Count> kWeapons = {{
    {"Schwert", "Axt", "Klingen"},                            // 0
    {"Schwert", "Axt", "Klingen"},                            // 1
    {"Schwert", "Axt", "Klingen"},                            // 2
    {"Bogen", "Speer", "Bogen"},                              // 3
    {"Lanze", "Axt", "Klingen"},                              // 4
    {"Kugel (Schießpulver)", "Rammbock", "Blitz"},            // 5
    {"", "", ""},                                             // 6
    {"", "", ""},                                             // 7
    {"Feuer", "Feuer", "Feuer"},                              // 8
    {"Biss", "Biss", "Biss"},                                 // 9
    {"", "", ""},                                             // 10
    {"", "", ""},                                             // 11
    {"", "", ""},                                             // 12
    {"", "", ""},                                             // 13
    {"Bogen", "Speer", "Bogen"},                              // 14
    {"", "", ""},                                             // 15
    {"", "", ""},                                             // 16
    {"Armbrust", "Speer", "Speer"},                           // 17
    {"Schwert", "Axt", "Klingen"},                            // 18
    {"Kugel (Schießpulver)", "Felsbrocken", "Armbrust"},      // 19
    {"Schwert", "Axt", "Bogen"},                              // 20
}};

// The "Elfen" buildings grow by themselves: their build times are their own.
constexpr std::array<float, 7> kElfenBuildingTimes = {0, 0, 100, 0, 75, 0, 50};

// For the Elfen the table value is taken as it stands, without the faction's factor; all other
// cases multiply the kind's base time by that factor. The index counts from Hq, so the building
// kinds must be consecutive numbers in the table's order: Yard is two after Hq and gets 100,
// Turret is four after it and gets 75.
float export_build_time(Faction f, UnitKind k) {
  if (f == faction::Elfen && is_building(k)) return kElfenBuildingTimes[k - kind::Hq];
  return kind_stats(k).build_time * faction_factors(f).build_time;
}

// Capital flies for every faction, the companion only for the Elfen.
bool flies(Faction f, UnitKind k) { return k == kind::Capital || (k == kind::Drone && f == faction::Elfen); }

// The first group reaches flyers in every faction, the second only for the Elfen. The hero shows
// why the faction matters: kWeapons gives the Elfen one a "Bogen", the others "Schwert" and "Axt".
// A kind that is not listed counts as unable to hit air, so a new one with ranged weapons has to
// be added here.
bool hits_air(Faction f, UnitKind k) {
  switch (k) {
    case kind::Frigate: case kind::Turret: case kind::Torpedo: case kind::Capital: return true;
    case kind::Bomber: case kind::Carrier: case kind::Cruiser: case kind::Hero: case kind::Drone:
      return f == faction::Elfen;
    default: return false;
  }
}

// What trains a kind, what must stand before it can be built, and the
// research that unlocks it.
struct Origin {
  // An empty text means that there is none. Trained kinds fill producer and buildings fill
  // prerequisite, never both; research is set only for some trained kinds.
  std::string producer, prerequisite, research;
};

// Building names come from unit_name, so each faction's records refer to its own buildings by the
// same names that their "name" fields carry. The research titles are literals and do not vary with
// the faction.
Origin origin(Faction f, UnitKind k) {
  const std::string hq(unit_name(f, kind::Hq)), yard(unit_name(f, kind::Yard)),
      dock(unit_name(f, kind::Dock));
  switch (k) {
    case kind::Worker: case kind::Hero: return {hq, "", ""};
    case kind::Scout: case kind::Fighter: case kind::Frigate: case kind::Heavy: case kind::Torpedo:
      return {yard, "", ""};
    case kind::Bomber: return {yard, "", "Belagerungskunst"};
    case kind::Support: case kind::Carrier: case kind::Escort: case kind::Cruiser: return {dock, "", ""};
    case kind::Capital: return {dock, "", "Ruf der Lüfte"};
    case kind::Depot: case kind::Yard: case kind::Turret: case kind::Refinery: return {"", hq, ""};
    case kind::Dock: case kind::Lab: return {"", yard, ""};
    // Hq and Drone end up here: nothing is named as training them or as standing before them. A
    // new kind would also land here without notice.
    default: return {"", "", ""};
  }
}

// JSON wants the bare words; std::to_string would turn a bool into 1 or 0.
std::string truth(bool b) { return b ? "true" : "false"; }

}  // namespace

std::vector<std::string> object_records(Sim& scratch) {
  std::vector<std::string> lines;
  for (Faction f = 0; f < 3; ++f) {
    // The order is all kinds of one faction, then the next faction, which gives 3 * kind::Count
    // lines. The companion is included although no building trains it.
    for (UnitKind k = 0; k < kind::Count; ++k) {
      const bool building = is_building(k);
      const Index i = building ? spawn_building(scratch, 0, f, k, 0.0f, 0.0f, true)
                               : spawn_unit(scratch, 0, f, k, 0.0f, 0.0f);
      const Unit u = scratch.units[i];
      // Both tests are needed: an interval of zero would divide by zero and put something that is
      // not a number into the JSON. Damage 12 at an interval of 1.5 gives 8; a kind without damage
      // gives 0.
      const float dps = u.damage > 0.0f && u.attack_interval > 0.0f ? u.damage / u.attack_interval : 0.0f;
      // Supply figures belong to the kind alone, whereas gold_cost and oil_cost below also depend
      // on the faction.
      const KindStats& ks = kind_stats(k);
      const Origin o = origin(f, k);
      // The companion has no letter of its own: one blank.
      const std::string letter =
          k == kind::Drone ? " "
                           : key_letter(building ? settings::KeyAction::build(k) : settings::KeyAction::train(k));
      // "feuerrate" holds the interval between attacks, not attacks per time, so a smaller number
      // means faster fire. kWeapons is indexed by kind first and faction second, the reverse of
      // the argument order of the helpers. Texts go through json_quote, while numbers and truth
      // values stay bare.
      lines.push_back(
          "  {\"fraktion\": " + json_quote(faction_key(f)) + ", \"kind\": " + json_quote(kKinds[k].word) +
          ", \"name\": " + json_quote(unit_name(f, k)) + ", \"klasse\": " + json_quote(class_name(k)) +
          ", \"desc\": " + json_quote(kKinds[k].desc) + ", \"gebaeude\": " + truth(building) +
          ", \"huelle\": " + json_number(u.hp_max) + ", \"schild\": " + json_number(u.shield_max) +
          ", \"tempo\": " + json_number(u.speed) + ", \"schaden\": " + json_number(u.damage) +
          ", \"feuerrate\": " + json_number(u.attack_interval) + ", \"dps\": " + json_number(dps) +
          ", \"reichweite\": " + json_number(u.range) + ", \"sicht\": " + json_number(u.sight) +
          ", \"kosten\": " + json_number(gold_cost(f, k)) + ", \"gas\": " + json_number(oil_cost(f, k)) +
          ", \"bauzeit\": " + json_number(export_build_time(f, k)) + ", \"versorgung\": " + std::to_string(ks.supply) +
          ", \"versorgung_gibt\": " + std::to_string(ks.supply_given) + ", \"gebaut_in\": " +
          json_quote(o.producer) + ", \"benoetigt\": " + json_quote(o.prerequisite) +
          ", \"forschung\": " + json_quote(o.research) + ", \"taste\": " + json_quote(letter) +
          ", \"waffe\": " + json_quote(kWeapons[k][f]) + ", \"fliegt\": " + truth(flies(f, k)) +
          ", \"gegen_luft\": " + truth(hits_air(f, k)) + "}");
    }
  }
  return lines;
}

}  // namespace brunvalder::webexport
