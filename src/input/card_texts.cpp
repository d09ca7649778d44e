// The command card's fixed texts: kind and research explanations, the order
// entries and the hero abilities.
#include "input/card_texts.h"

#include <array>

namespace brunvalder::input {

namespace {

// Keeps the card's German wording, letters and picture numbers in constant tables, which the small
// functions at the end look up by position. A row's place is its key, so inserting or reordering
// rows shifts the text of every later kind, research, ability or order entry. Research text takes
// two steps: the general row answers first, and an empty description there leads on to the table
// by faction. Kinds and researches past their tables give empty text or a blank letter, and an
// unknown faction reads as faction 0. The views point at string literals, so callers may keep them
// as long as they like.
constexpr std::array<std::string_view, 21> kKindDescriptions = {{
    "Baut Gold ab, zapft Ketchup-Öl und errichtet Gebäude.",
    "Sehr schnell, enorme Sichtweite, kaum bewaffnet.",
    "Flinker Nahkämpfer, stark in Gruppen.",
    "Schnelle Schüsse: doppelter Schaden gegen leichte Einheiten.",
    "Schwer gepanzert, hohe Schlagkraft.",
    "Langsames Belagerungsgerät: 2,5-facher Schaden gegen Gebäude.",
    "Heilt eigene Einheiten und repariert Gebäude in der Nähe.",
    "Schickt automatisch Begleiter gegen Ziele in Reichweite.",
    "Gewaltiger Luftkoloss, greift aus der Höhe an.",
    "Vom Bestienführer ausgesandter Begleiter.",
    "Bildet Arbeiter aus, nimmt Gold an, +10 Versorgung.",
    "Erhöht die Versorgung um 8.",
    "Bildet Späher, Nahkämpfer, Fernkämpfer, Riesentöter, schwere Reiterei und Belagerungsgeräte aus.",
    "Bildet Heiler, Schutzträger, Geschütze, Bestienführer und Luftkolosse aus.",
    "Schießt selbsttätig auf Feinde in Reichweite.",
    "Erforscht Waffen, Rüstung, Tempo, Sonderfähigkeiten, mehr Begleiter und den schweren Schlag und schaltet "
    "Belagerungsgeräte und Luftkolosse frei.",
    "Nimmt Ketchup-Öl aus den Quellen an. Arbeiter per Rechtsklick auf eine Ketchup-Öl-Quelle schicken.",
    "Schwere Waffen: 1,8-facher Schaden gegen große Einheiten, gegen kleine kaum wirksam.",
    "Schutzaura: eigene und verbündete Einheiten in der Nähe erleiden 30 % weniger Schaden.",
    "Schweres Geschütz mit großer Reichweite – eine Nummer kleiner, schneller und günstiger als der Luftkoloss.",
    "Einzigartiger Anführer mit zwei Spezialfähigkeiten (Tasten R und T). Höchstens einer zur gleichen Zeit, "
    "braucht eine Kaserne.",
}};

// One row per research kind. An empty description is allowed only for the two kinds that have a
// column in `kFactionResearch`; an empty text in row 11 would ask for a third column that doesn't
// exist. Neighbouring rows may repeat a letter, as rows 0 to 2 do with J.
struct ResearchRow {
  std::string_view description;  // empty: by faction
  char32_t hotkey;
  uint8_t icon;
};

//                                                                            hotkey icon
constexpr std::array<ResearchRow, 13> kResearch = {{
    {"+15 % Schaden für alle Einheiten und Türme.",                             U'J', 0},
    {"+15 % Schaden für alle Einheiten und Türme.",                             U'J', 0},
    {"+15 % Schaden für alle Einheiten und Türme.",                             U'J', 0},
    {"+15 % Leben und Schutz für alle Einheiten.",                              U'K', 1},
    {"+15 % Leben und Schutz für alle Einheiten.",                              U'K', 1},
    {"+15 % Leben und Schutz für alle Einheiten.",                              U'K', 1},
    {"+15 % Tempo für alle Einheiten.",                                         U'U', 2},
    {"Schaltet den Bau von Belagerungsgeräten frei.",                           U'B', 3},
    {"Schaltet den Bau von Luftkolossen frei.",                                 U'O', 3},
    {"",                                                                        U'R', 4},
    {"",                                                                        U'G', 4},
    {"Bestienführer haben 4 Begleiter mehr (Menschen: 6 → 10).",                U'N', 4},
    {"Geschütze feuern alle 15 s einen schweren Schuss mit vierfachem Schaden.", U'V', 0},
}};

// Research kinds 9 and 10 differ by faction.
constexpr std::array<std::array<std::string_view, 2>, 3> kFactionResearch = {{
    {"Schutzzauber laden schon nach 2 s statt 6 s und dreimal so schnell nach.",
     "+20 % Reichweite für alle Einheiten und Türme."},
    {"+35 % Runenschutz für alle Einheiten.", "+25 % Schaden für schwere Reiterei und Luftkolosse."},
    {"Bienenhüterinnen führen 3 Hornissen mehr und ziehen doppelt so schnell nach.",
     "Wunden heilen dreimal so schnell."},
}};

// Two rows for each faction, ability 0 before ability 1, an order the index in `hero_ability_text`
// relies on. The amounts and durations are wording only: editing them here changes what the player
// reads, not what the ability does.
constexpr std::array<HeroAbilityText, 6> kAbilities = {{
    {"Heiliges Licht", "Heilt alle eigenen und verbündeten Einheiten im Umkreis um 150 Leben."},
    {"Schlachtruf",
     "Eigene und verbündete Einheiten im Umkreis richten 10 s lang 40 % mehr Schaden an und sind 25 % schneller."},
    {"Erdstampfer", "120 Schaden an allen Bodenfeinden im Umkreis, die danach 5 s lang nur halb so schnell sind."},
    {"Kriegsgeheul", "Eigene und verbündete Einheiten im Umkreis greifen 10 s lang 50 % schneller an."},
    {"Sternenregen", "100 Schaden an allen Feinden im Umkreis – auch an Fliegern."},
    {"Wurzelgriff", "Ranken halten alle Bodenfeinde im Umkreis 5 s lang fest."},
}};

//                                                                                                   key              action                          icon
constexpr std::array<OrderEntryText, 7> kOrderEntries = {{
    {"Angriff",       "Angriffsbewegung: greift alles auf dem Weg an.",                                                   settings::KeyKind::Attack, CardAction::AttackMove,        1},
    {"Stopp",         "Alle Befehle abbrechen.",                                                                          settings::KeyKind::Stop,   CardAction::Stop,              2},
    {"Halten",        "Position halten, nur in Reichweite feuern.",                                                       settings::KeyKind::Hold,   CardAction::Hold,              3},
    {"Patrouille",    "Zwischen Standort und Zielpunkt pendeln und Feinde unterwegs angreifen. Danach Zielpunkt anklicken.", settings::KeyKind::Patrol, CardAction::Patrol,           8},
    {"Abbauen",       "Zur nächsten Goldader schicken.",                                                                  settings::KeyKind::Mine,   CardAction::Gather,            4},
    {"Bau abbrechen", "75 % der Kosten werden erstattet.",                                                                settings::KeyKind::Stop,   CardAction::AbortConstruction, 5},
    {"Abbrechen",     "Letzten Auftrag abbrechen (volle Erstattung).",                                                    settings::KeyKind::Stop,   CardAction::Cancel,            5},
}};

}  // namespace

// Kind 20 reads the last row; 21 and above give an empty view instead of reading past the array.
std::string_view kind_description(UnitKind k) { return k < kKindDescriptions.size() ? kKindDescriptions[k] : ""; }

ResearchEntry research_entry(ResearchKind r) {
  // The blank is also the default letter of a `CardButton` and names no key. Picture 0 alone
  // doesn't mark an unknown kind, since the rows with J use it too.
  if (r >= kResearch.size()) return {U' ', 0};
  return {kResearch[r].hotkey, kResearch[r].icon};
}

// The range check has to come first, because both later steps rely on `r` having a row.
std::string_view research_description(Faction f, ResearchKind r) {
  if (r >= kResearch.size()) return "";
  if (!kResearch[r].description.empty()) return kResearch[r].description;
  // Reached only with an empty general text, so the subtraction yields column 0 or 1. Faction 1
  // with kind 10 reads row 1, column 1, the text on heavy cavalry; faction 3 has no row and gets
  // the one of faction 0.
  return kFactionResearch[f < kFactionResearch.size() ? f : 0][r - research::FactionA];
}

HeroAbilityText hero_ability_text(Faction f, uint8_t ability) {
  // Any ability other than 0 counts as 1, which keeps the index within 0 to 5. Faction 2 with
  // ability 1 gives 2 * 2 + 1 = 5, "Wurzelgriff"; faction 7 with ability 4 gives 0 * 2 + 1 = 1,
  // "Schlachtruf".
  return kAbilities[(f < 3 ? f : 0) * 2 + (ability ? 1 : 0)];
}

// The enumerator's value is the row number, so `OrderEntry` and the table must keep the same
// order: `Patrol` is 3 and finds "Patrouille". There is no fallback row, so the caller must pass a
// declared enumerator. The reference is to a constant table and stays valid.
const OrderEntryText& order_entry_text(OrderEntry e) { return kOrderEntries[static_cast<size_t>(e)]; }

}  // namespace brunvalder::input
