// The command card: layouts, refusals, research tiers, hero abilities and
// the texts of the entries; and what pressing an entry does.
#include <gtest/gtest.h>

#include "input/card.h"
#include "input/card_texts.h"
#include "input_fixture.h"
#include "sim/research.h"
#include "sim/tables.h"

namespace brunvalder::input {
namespace {

using namespace test;

// A card as short tags: order entries by label, "B12" build, "T3" train,
// "R7" research, "A0" ability, "" an empty slot.
std::vector<std::string> layout(const Card& card) {
  // One tag per slot, empty ones included, so comparing two layouts also compares the position of
  // each entry.
  std::vector<std::string> out;
  for (const CardSlot& s : card) {
    if (!s) {
      out.emplace_back();
      continue;
    }
    const std::string p = std::to_string(s->param);
    switch (s->action) {
      case CardAction::Build: out.push_back("B" + p); break;
      case CardAction::Train: out.push_back("T" + p); break;
      case CardAction::Research: out.push_back("R" + p); break;
      case CardAction::Ability: out.push_back("A" + p); break;
      // Orders have no number worth showing, so they appear by their German label. Changing such a
      // label therefore changes the expected layouts.
      default: out.push_back(s->label);
    }
  }
  return out;
}

// Returns a copy of the first slot with this action and parameter. A missing entry fails the test
// but gives back a blank button, so the remaining checks still run. As it is a copy, a button
// fetched earlier does not follow later changes of the simulation.
CardButton entry(const Card& card, CardAction action, uint8_t param = 0) {
  for (const CardSlot& s : card)
    if (s && s->action == action && s->param == param) return *s;
  ADD_FAILURE() << "no entry " << int(action) << "/" << int(param);
  return {};
}

// Player 0 plays Menschen against player 1 with Orks. card() builds the card anew from the
// simulation and the input state at each call, so a test changes either one and calls it again to
// see the effect.
struct Scene {
  Sim sim = explored({{faction::Menschen, 0}, {faction::Orks, 1}});
  InputState input;
  Card card() const { return command_card(sim, input); }
};

// Rows of six slots: orders first, then the buildings. Empty strings fill a row up to its end,
// except in the last row, which simply stops after its last entry.
const std::vector<std::string> kWorkerCard = {"Angriff", "Stopp", "Halten", "Patrouille", "Abbauen", "",
                                              "B10",     "B16",   "B11",    "B12",        "B13",     "",
                                              "B14",     "B15"};

TEST(CommandCard, UnitLayouts) {
  struct Case {
    const char* name;
    std::vector<UnitKind> kinds;
    // One bit per unit kind; a set bit takes the kind off the card of player 0.
    uint32_t locked;
    std::vector<std::string> want;
  };
  // In the last case B16 and B13 are locked. B11 moves left into the gap of B16, but B12 keeps its
  // place, so entries close up only within their part of the row. With a hero selected the
  // abilities start the second row and gathering and building follow them.
  const Case cases[] = {
      {"workers", {kind::Worker, kind::Worker}, 0, kWorkerCard},
      {"workers and a hero",
       {kind::Worker, kind::Hero},
       0,
       {"Angriff", "Stopp", "Halten", "Patrouille", "", "", "A0", "A1", "Abbauen", "B10", "B16", "B11", "B12", "B13",
        "", "B14", "B15"}},
      {"soldiers", {kind::Fighter}, 0, {"Angriff", "Stopp", "Halten", "Patrouille"}},
      {"a hero", {kind::Hero}, 0, {"Angriff", "Stopp", "Halten", "Patrouille", "", "", "A0", "A1"}},
      {"locked kinds close up their row",
       {kind::Worker},
       1u << kind::Refinery | 1u << kind::Dock,
       {"Angriff", "Stopp", "Halten", "Patrouille", "Abbauen", "", "B10", "B11", "", "B12", "", "", "B14", "B15"}},
  };
  for (const Case& c : cases) {
    Scene s;
    s.sim.players[0].locked_kinds = c.locked;
    UnitList sel;
    for (UnitKind k : c.kinds) sel.push_back(unit(s.sim, 0, k, 0, 0));
    set_selection(s.sim, sel);
    EXPECT_EQ(layout(s.card()), c.want) << c.name;
  }
}

TEST(CommandCard, BuildingLayouts) {
  struct Case {
    const char* name;
    std::vector<std::pair<UnitKind, bool>> buildings;  // kind, complete
    std::vector<std::string> want;
  };
  // Production buildings show entries only when all selected ones are of one kind. The first
  // selected building decides whether the card is that of a site: with the site second, the
  // finished barracks still offers its training.
  const Case cases[] = {
      {"main building", {{kind::Hq, true}}, {"T0", "T20"}},
      {"barracks", {{kind::Yard, true}}, {"T1", "T2", "T3", "T17", "T4", "T5"}},
      {"master hall", {{kind::Dock, true}}, {"T6", "T18", "T19", "T7", "T8"}},
      {"two kinds", {{kind::Hq, true}, {kind::Yard, true}}, {}},
      {"supply", {{kind::Depot, true}}, {}},
      {"tower", {{kind::Turret, true}}, {}},
      {"oil store", {{kind::Refinery, true}}, {}},
      {"a site first", {{kind::Yard, false}, {kind::Yard, true}}, {"Bau abbrechen"}},
      {"a site later", {{kind::Yard, true}, {kind::Yard, false}}, {"T1", "T2", "T3", "T17", "T4", "T5"}},
      {"research", {{kind::Lab, true}}, {"R0", "R3", "R6", "R7", "R8", "R9", "R10", "R11", "R12"}},
  };
  for (const Case& c : cases) {
    Scene s;
    UnitList sel;
    // The size before the push spaces the buildings 100 units apart: 0, 100 and so on.
    for (auto [k, done] : c.buildings) sel.push_back(building(s.sim, 0, k, 100.0f * sel.size(), 0, done));
    set_selection(s.sim, sel);
    EXPECT_EQ(layout(s.card()), c.want) << c.name;
  }
}

TEST(CommandCard, UnitsWithBuildingsGiveTheUnitCardAndForeignOrEmptyNothing) {
  Scene s;
  const Index yard = building(s.sim, 0, kind::Yard, 50, 0);
  const Index w = unit(s.sim, 0, kind::Worker, 0, 0);
  // The building comes first in the selection and the worker's card still wins, so the order does
  // not matter here.
  set_selection(s.sim, {yard, w});
  EXPECT_EQ(layout(s.card()), kWorkerCard);
  set_selection(s.sim, {unit(s.sim, 1, kind::Worker, 0, 0)});
  EXPECT_TRUE(s.card().empty()) << "a foreign selection";
  set_selection(s.sim, {w});
  // Index 7 is beyond the two players of the scene. The card must come out empty without reading a
  // player record.
  s.sim.local_player = 7;
  EXPECT_TRUE(s.card().empty()) << "no local player";
}

TEST(CommandCard, CancelEntryWhenProducingOrResearching) {
  Scene s;
  const Index hq = building(s.sim, 0, kind::Hq, 0, 0);
  set_selection(s.sim, {hq});
  // A single queued worker is enough for the cancel entry, which is appended after the training
  // entries.
  s.sim.units[hq].queue.push_back({kind::Worker, 50.0f});
  EXPECT_EQ(layout(s.card()), (std::vector<std::string>{"T0", "T20", "Abbrechen"}));
  const Index lab = building(s.sim, 0, kind::Lab, 100, 0);
  // For a lab the flag takes the place of the queue: research under way brings the same entry.
  s.sim.units[lab].researching = 1;
  set_selection(s.sim, {lab});
  EXPECT_EQ(layout(s.card()).back(), "Abbrechen");
  const CardButton& cancel = entry(s.card(), CardAction::Cancel);
  EXPECT_EQ(cancel.tooltip, "Letzten Auftrag abbrechen (volle Erstattung).");
  EXPECT_EQ(cancel.hotkey, U'X');
  EXPECT_EQ(cancel.icon, (std::array<uint8_t, 3>{5, 0, 0}));
}

TEST(CommandCard, OrderEntriesTextsHotkeysAndArmedFlags) {
  Scene s;
  set_selection(s.sim, {unit(s.sim, 0, kind::Worker, 0, 0)});
  // Two modes are set together here by hand, to show that each entry reads its own part of the
  // input state.
  s.input.patrol_armed = true;
  s.input.build_kind = kind::Depot;
  const Card card = s.card();
  const CardButton& attack = *card[0];
  EXPECT_EQ(attack.tooltip, "Angriffsbewegung: greift alles auf dem Weg an.");
  EXPECT_EQ(attack.hotkey, U'F');
  EXPECT_FALSE(attack.active);
  EXPECT_EQ(attack.icon, (std::array<uint8_t, 3>{1, 0, 0}));
  EXPECT_TRUE(card[3]->active) << "patrol armed";
  EXPECT_EQ(card[3]->hotkey, U'P');
  EXPECT_EQ(card[4]->hotkey, U'M');
  EXPECT_EQ(card[4]->tooltip, "Zur nächsten Goldader schicken.");
  EXPECT_TRUE(entry(card, CardAction::Build, kind::Depot).active);
  EXPECT_FALSE(entry(card, CardAction::Build, kind::Hq).active);

  // Key bindings are global settings and not part of the scene. The defaults are restored below,
  // or later tests would find Stop on Z.
  settings::set_key({settings::KeyKind::Stop}, U'Z');
  EXPECT_EQ(s.card()[1]->hotkey, U'Z') << "a rebinding shows at the next build";
  settings::set_default_keys();
}

TEST(CommandCard, BuildEntriesAndTheirRequirements) {
  Scene s;
  set_selection(s.sim, {unit(s.sim, 0, kind::Worker, 0, 0)});
  // Nothing is built yet, so the missing castle blocks the entry, and its tooltip names the
  // requirement in place of the description. The headquarters needs nothing and shows its
  // description.
  const CardButton& depot = entry(s.card(), CardAction::Build, kind::Depot);
  EXPECT_TRUE(depot.blocked);
  EXPECT_EQ(depot.tooltip, "Benötigt: Burg");
  EXPECT_EQ(depot.label, "Gehöft");
  EXPECT_EQ(depot.gold, gold_cost(faction::Menschen, kind::Depot));
  EXPECT_EQ(depot.hotkey, U'V');
  EXPECT_EQ(depot.icon, (std::array<uint8_t, 3>{9, kind::Depot, faction::Menschen}));
  const CardButton& hq = entry(s.card(), CardAction::Build, kind::Hq);
  EXPECT_FALSE(hq.blocked);
  EXPECT_EQ(hq.tooltip, "Bildet Arbeiter aus, nimmt Gold an, +10 Versorgung.");
  EXPECT_EQ(entry(s.card(), CardAction::Build, kind::Lab).tooltip, "Benötigt: Waffenhof");

  // The last argument leaves the building unfinished. Only a finished one of the player's own
  // meets a requirement, as the next three steps show one by one.
  building(s.sim, 0, kind::Hq, 100, 0, false);
  EXPECT_TRUE(entry(s.card(), CardAction::Build, kind::Depot).blocked) << "a site is not enough";
  building(s.sim, 1, kind::Hq, 200, 0, true);
  EXPECT_TRUE(entry(s.card(), CardAction::Build, kind::Depot).blocked) << "a foreign one neither";
  building(s.sim, 0, kind::Hq, -100, 0, true);
  // The requirements form a chain: the Hq opens these four kinds, and the Yard among them opens
  // Dock and Lab. That is why Dock stays blocked until the Yard is added below.
  for (UnitKind k : {kind::Depot, kind::Yard, kind::Turret, kind::Refinery})
    EXPECT_FALSE(entry(s.card(), CardAction::Build, k).blocked) << int(k);
  EXPECT_TRUE(entry(s.card(), CardAction::Build, kind::Dock).blocked);
  building(s.sim, 0, kind::Yard, -200, 0, true);
  EXPECT_FALSE(entry(s.card(), CardAction::Build, kind::Dock).blocked);
  EXPECT_FALSE(entry(s.card(), CardAction::Build, kind::Lab).blocked);
}

TEST(CommandCard, TrainRefusals) {
  Scene s;
  const Index dock = building(s.sim, 0, kind::Dock, 0, 0);
  set_selection(s.sim, {dock});
  // Meeting the building requirement is not enough for some units: the dock is there, but this one
  // also needs a finished research, which the tooltip names. The healer on the same card has no
  // such condition.
  const CardButton& capital = entry(s.card(), CardAction::Train, kind::Capital);
  EXPECT_TRUE(capital.blocked);
  EXPECT_EQ(capital.tooltip, "Benötigt Forschung „Ruf der Lüfte“ im Akademie.");
  const CardButton& healer = entry(s.card(), CardAction::Train, kind::Support);
  EXPECT_EQ(healer.supply, kind_stats(kind::Support).supply);
  EXPECT_EQ(healer.tooltip, kind_description(kind::Support));
  EXPECT_EQ(healer.hotkey, settings::key_for(settings::KeyAction::train(kind::Support)));

  const Index yard = building(s.sim, 0, kind::Yard, 100, 0);
  set_selection(s.sim, {yard});
  EXPECT_EQ(entry(s.card(), CardAction::Train, kind::Bomber).tooltip,
            "Benötigt Forschung „Belagerungskunst“ im Akademie.");
  // Upgrades are a bit set indexed by research kind, so setting one bit is the same as having
  // finished that research.
  s.sim.players[0].upgrades = 1u << research::Siegecraft;
  EXPECT_FALSE(entry(s.card(), CardAction::Train, kind::Bomber).blocked);
}

TEST(CommandCard, OneHeroAtATime) {
  Scene s;
  const Index hq = building(s.sim, 0, kind::Hq, 0, 0);
  set_selection(s.sim, {hq});
  // Builds the card anew at each call, so every check below sees the state as it is then.
  const auto hero_tooltip = [&] { return entry(s.card(), CardAction::Train, kind::Hero).tooltip; };
  EXPECT_EQ(hero_tooltip(), "Benötigt eine Kaserne (Waffenhof).");
  const Index other_hq = building(s.sim, 0, kind::Hq, 100, 0);
  // Now two refusals apply at once, the missing barracks and the hero queued in the other
  // building. Only one text is shown, and the barracks is checked first.
  s.sim.units[other_hq].queue.push_back({kind::Hero, 400.0f});
  EXPECT_EQ(hero_tooltip(), "Benötigt eine Kaserne (Waffenhof).") << "the barracks refusal wins";
  // With the barracks standing, the queued hero is the reason left. It counts although it waits in
  // a building that is not selected.
  building(s.sim, 0, kind::Yard, 200, 0);
  EXPECT_EQ(hero_tooltip(), "Es kann nur einen Helden geben.") << "queued elsewhere";
  s.sim.units[other_hq].queue.clear();
  EXPECT_FALSE(entry(s.card(), CardAction::Train, kind::Hero).blocked);
  EXPECT_EQ(hero_tooltip(), kind_description(kind::Hero));
  const Index hero = unit(s.sim, 0, kind::Hero, 50, 50);
  EXPECT_EQ(hero_tooltip(), "Es kann nur einen Helden geben.") << "alive";
  // The dead hero stays in the unit list with alive at 0, so the rule has to look at the flag and
  // the owner and not just at the kind.
  s.sim.units[hero].alive = 0;
  unit(s.sim, 1, kind::Hero, 50, 50);
  EXPECT_FALSE(entry(s.card(), CardAction::Train, kind::Hero).blocked) << "a dead or foreign hero does not count";
}

TEST(CommandCard, HeroAbilitiesWithCooldown) {
  struct Case {
    Faction faction;
    float cooldown0;
    const char* label;
    const char* tooltip;
    bool blocked;
  };
  // The remaining time is rounded up to whole seconds: 2.3 shows as 3 and 0.01 as 1, so a blocked
  // ability never reads 0 s. Zero and negative values mean ready, with no time in the label or the
  // tooltip.
  const Case cases[] = {
      {faction::Menschen, 2.3f, "Heiliges Licht (3 s)",
       "Heilt alle eigenen und verbündeten Einheiten im Umkreis um 150 Leben. – wieder bereit in 3 s.", true},
      {faction::Menschen, 0.0f, "Heiliges Licht",
       "Heilt alle eigenen und verbündeten Einheiten im Umkreis um 150 Leben.", false},
      {faction::Orks, 0.01f, "Erdstampfer (1 s)",
       "120 Schaden an allen Bodenfeinden im Umkreis, die danach 5 s lang nur halb so schnell sind. – wieder bereit in 1 s.",
       true},
      {faction::Elfen, -1.0f, "Sternenregen", "100 Schaden an allen Feinden im Umkreis – auch an Fliegern.", false},
  };
  for (const Case& c : cases) {
    Scene s;
    // Player 0 is Menschen in each scene, yet the hero is spawned with the faction of the case.
    // Label, text and icon must follow the unit and not its player.
    const Index hero = spawn_unit(s.sim, 0, c.faction, kind::Hero, 0, 0);
    s.sim.units[hero].ability_cooldown[0] = c.cooldown0;
    set_selection(s.sim, {hero});
    const CardButton& a0 = entry(s.card(), CardAction::Ability, 0);
    EXPECT_EQ(a0.label, c.label);
    EXPECT_EQ(a0.tooltip, c.tooltip);
    EXPECT_EQ(a0.blocked, c.blocked);
    EXPECT_EQ(a0.hotkey, U'R');
    EXPECT_EQ(a0.icon, (std::array<uint8_t, 3>{10, 0, c.faction}));
    EXPECT_EQ(entry(s.card(), CardAction::Ability, 1).hotkey, U'T');
  }
  EXPECT_EQ(hero_ability_text(faction::Orks, 1).name, "Kriegsgeheul");
  EXPECT_EQ(hero_ability_text(faction::Elfen, 1).explanation, "Ranken halten alle Bodenfeinde im Umkreis 5 s lang fest.");
}

TEST(CommandCard, ResearchTiers) {
  Scene s;
  const Index lab = building(s.sim, 0, kind::Lab, 0, 0);
  set_selection(s.sim, {lab});
  Player& p = s.sim.players[0];
  // Research kinds 0 to 2 and 3 to 5 are tiers of two lines, of which the card shows just the next
  // open one. With 0 and 1 done R2 takes the place of R0, and with 3, 4 and 5 done that line has
  // no entry at all.
  p.upgrades = 1u << 0 | 1u << 1 | 1u << 3 | 1u << 4 | 1u << 5;
  // A locked research vanishes from the card like a finished one, whereas an unmet requirement
  // leaves the entry there and blocks it.
  p.locked_research = 1u << 11;
  EXPECT_EQ(layout(s.card()), (std::vector<std::string>{"R2", "R6", "R7", "R8", "R9", "R10", "R12"}))
      << "done tiers and locked research leave no entry";

  const CardButton& w3 = entry(s.card(), CardAction::Research, 2);
  EXPECT_EQ(w3.label, "Waffen III");
  EXPECT_EQ(w3.hotkey, U'J');
  EXPECT_EQ(w3.gold, 250.0f);
  EXPECT_EQ(w3.oil, 150.0f);
  EXPECT_EQ(w3.icon, (std::array<uint8_t, 3>{7, 0, 0}));
  EXPECT_EQ(w3.tooltip, "+15 % Schaden für alle Einheiten und Türme.");
  const CardButton& skies = entry(s.card(), CardAction::Research, 8);
  EXPECT_TRUE(skies.blocked);
  // Research keeps its description and adds the reason after a dash, unlike building and training
  // entries, where the reason replaces the description.
  EXPECT_EQ(skies.tooltip, "Schaltet den Bau von Luftkolossen frei. – Benötigt: Belagerungskunst");
  EXPECT_EQ(entry(s.card(), CardAction::Research, 9).tooltip,
            "Schutzzauber laden schon nach 2 s statt 6 s und dreimal so schnell nach.");
  EXPECT_EQ(research_description(faction::Orks, 10), "+25 % Schaden für schwere Reiterei und Luftkolosse.");
  EXPECT_EQ(research_description(faction::Elfen, 9),
            "Bienenhüterinnen führen 3 Hornissen mehr und ziehen doppelt so schnell nach.");

  // The card's costs are the costs research charges.
  const float gold[13] = {100, 175, 250, 100, 175, 250, 150, 150, 300, 200, 225, 200, 250};
  const float oil[13] = {50, 100, 150, 50, 100, 150, 75, 50, 150, 100, 150, 125, 150};
  // The tiers of a line share a key, J for kinds 0 to 2 and K for 3 to 5. They do not collide
  // because only one tier of a line is on the card at a time.
  const char32_t keys[13] = {U'J', U'J', U'J', U'K', U'K', U'K', U'U', U'B', U'O', U'R', U'G', U'N', U'V'};
  const uint8_t icons[13] = {0, 0, 0, 1, 1, 1, 2, 3, 3, 4, 4, 4, 0};
  for (ResearchKind r = 0; r < research::Count; ++r) {
    EXPECT_EQ(research_cost(r).gold, gold[r]) << int(r);
    EXPECT_EQ(research_cost(r).oil, oil[r]) << int(r);
    EXPECT_EQ(research_entry(r).hotkey, keys[r]) << int(r);
    EXPECT_EQ(research_entry(r).icon, icons[r]) << int(r);
  }
}

TEST(CommandCard, BusyResearchBuildings) {
  Scene s;
  const Index a = building(s.sim, 0, kind::Lab, 0, 0);
  const Index b = building(s.sim, 0, kind::Lab, 100, 0);
  set_selection(s.sim, {a, b});
  // Being busy takes both fields: the flag says that the lab is working and research_kind says on
  // what.
  s.sim.units[a].researching = 1;
  s.sim.units[a].research_kind = research::ForcedMarch;
  EXPECT_FALSE(entry(s.card(), CardAction::Research, 0).blocked) << "one of two is free";
  // Lab b is free, but the same research cannot run twice, so this entry is refused while the
  // others stay open.
  EXPECT_EQ(entry(s.card(), CardAction::Research, 6).tooltip, "+15 % Tempo für alle Einheiten. – Wird bereits erforscht");
  s.sim.units[b].researching = 1;
  s.sim.units[b].research_kind = research::Weapons1;
  for (const CardSlot& e : s.card()) {
    if (!e || e->action != CardAction::Research) continue;
    EXPECT_TRUE(e->blocked) << e->label;
    // Reasons of their own come before the busy notice: 0 and 6 are already being researched, 8
    // lacks its prerequisite, and 10 too is refused for a reason of its own. The comparison works
    // both ways, so these four must not end in the busy text and all others must.
    const bool own_refusal = e->param == 0 || e->param == 6 || e->param == 8 || e->param == 10;
    EXPECT_EQ(e->tooltip.ends_with("– Forschungsbau ist beschäftigt."), !own_refusal) << e->tooltip;
  }
}

TEST(KindDescriptions, EveryKindHasOne) {
  for (UnitKind k = 0; k < kind::Count; ++k) EXPECT_FALSE(kind_description(k).empty()) << int(k);
  EXPECT_EQ(kind_description(kind::Refinery),
            "Nimmt Ketchup-Öl aus den Quellen an. Arbeiter per Rechtsklick auf eine Ketchup-Öl-Quelle schicken.");
  // An index past the last kind gives an empty text instead of failing.
  EXPECT_TRUE(kind_description(21).empty());
}

// ---- Pressing entries ----

CardButton button(CardAction action, uint8_t param = 0) {
  // Made by hand and not taken from a card, so it carries no refusal. The tests below can thus
  // press entries that the card would block or not offer, and see the action alone.
  CardButton b;
  b.action = action;
  b.param = param;
  return b;
}

TEST(CardActions, ModesClearEachOther) {
  Scene s;
  const Index yard = building(s.sim, 0, kind::Yard, 0, 0);
  set_selection(s.sim, {yard});
  // A placement is already running, so the press with only a building selected can show that it
  // changes nothing: it neither arms the attack-move nor ends the placement.
  s.input.build_kind = kind::Depot;
  press_card_button(s.sim, s.input, button(CardAction::AttackMove));
  EXPECT_FALSE(s.input.attack_move_armed) << "buildings only: nothing";
  EXPECT_EQ(s.input.build_kind, kind::Depot);

  const Index w = unit(s.sim, 0, kind::Worker, 0, 0);
  set_selection(s.sim, {w});
  press_card_button(s.sim, s.input, button(CardAction::AttackMove));
  EXPECT_TRUE(s.input.attack_move_armed);
  EXPECT_EQ(s.input.build_kind, kNoPlacement) << "attack-move ends a placement";
  // Arming one mode disarms the other. Choosing a building is the exception shown next: it sets
  // build_kind and leaves the armed patrol as it is.
  press_card_button(s.sim, s.input, button(CardAction::Patrol));
  EXPECT_TRUE(s.input.patrol_armed);
  EXPECT_FALSE(s.input.attack_move_armed);
  press_card_button(s.sim, s.input, button(CardAction::Build, kind::Hq));
  EXPECT_EQ(s.input.build_kind, kind::Hq);
  EXPECT_TRUE(s.input.patrol_armed) << "choosing a building leaves patrol armed";
  // Modes live in the input state only. None of these presses has queued a command for the
  // simulation.
  EXPECT_TRUE(s.input.pending.empty());
}

TEST(CardActions, CostChecks) {
  struct Case {
    const char* name;
    CardAction action;
    uint8_t param;
    float gold, oil;
    const char* notice;  // nullptr: passes
  };
  // Taken from the cost table, so the cases at and just below the limit stay right when the price
  // changes.
  const float hq = gold_cost(faction::Menschen, kind::Hq);
  // Having exactly the cost is enough, and half a unit less is refused, so amounts are not
  // rounded. An unknown research is not rejected as such: it is charged at 225 gold and 150 oil,
  // which is why 224 gold fails and 225 passes.
  const Case cases[] = {
      {"build at exactly the cost", CardAction::Build, kind::Hq, hq, 0, nullptr},
      {"build a little short", CardAction::Build, kind::Hq, hq - 0.5f, 0, "Nicht genug Gold"},
      {"train at exactly the cost", CardAction::Train, kind::Worker, gold_cost(faction::Menschen, kind::Worker), 0,
       nullptr},
      {"Waffen I without gold", CardAction::Research, 0, 90, 500, "Nicht genug Gold"},
      {"Waffen I without oil", CardAction::Research, 0, 120, 10, "Nicht genug Ketchup-Öl"},
      {"Waffen I paid", CardAction::Research, 0, 100, 50, nullptr},
      {"unknown research", CardAction::Research, 40, 224, 150, "Nicht genug Gold"},
      {"unknown research paid", CardAction::Research, 40, 225, 150, nullptr},
  };
  for (const Case& c : cases) {
    Scene s;
    const Index w = unit(s.sim, 0, kind::Worker, 0, 0);
    const Index lab = building(s.sim, 0, kind::Lab, 50, 0);
    // Only building needs the worker. Training is pressed with the lab selected, as this check
    // looks at the cost and not at whether the building can train that unit.
    set_selection(s.sim, {c.action == CardAction::Build ? w : lab});
    s.sim.players[0].gold = c.gold;
    s.sim.players[0].oil = c.oil;
    press_card_button(s.sim, s.input, button(c.action, c.param));
    EXPECT_EQ(notice_texts(s.sim), c.notice ? std::vector<std::string>{c.notice} : std::vector<std::string>{})
        << c.name;
    // A passed check leaves its trace in one of two places: building only sets build_kind, while
    // training and research queue a command.
    const bool acted = !s.input.pending.empty() || s.input.build_kind != kNoPlacement;
    EXPECT_EQ(acted, c.notice == nullptr) << c.name;
    EXPECT_EQ(s.sim.players[0].gold, c.gold) << "nothing is paid here";
  }
}

TEST(CardActions, Commands) {
  Scene s;
  // The scene starts without units, so these get the indices 0 to 4 in order of creation. The
  // expected texts below name them by these numbers.
  const Index w = unit(s.sim, 0, kind::Worker, 0, 0);
  const Index h1 = unit(s.sim, 0, kind::Hero, 5, 0);
  const Index h2 = unit(s.sim, 0, kind::Hero, 10, 0);
  const Index yard = building(s.sim, 0, kind::Yard, 50, 0);
  const Index enemy = unit(s.sim, 1, kind::Fighter, 0, 0);

  // The enemy's unit is filtered out, but the command is still queued, with an empty list.
  set_selection(s.sim, {enemy});
  press_card_button(s.sim, s.input, button(CardAction::Stop));
  // The order is chosen to differ from that of creation. Unit commands keep the selection order
  // and leave out the barracks, giving [2,0,1], while production commands go to the barracks
  // alone.
  set_selection(s.sim, {yard, h2, w, h1});
  press_card_button(s.sim, s.input, button(CardAction::Hold));
  press_card_button(s.sim, s.input, button(CardAction::Gather));
  // Two heroes are selected and one command comes out, for the first of them in the selection: h2,
  // index 2.
  press_card_button(s.sim, s.input, button(CardAction::Ability, 1));
  press_card_button(s.sim, s.input, button(CardAction::Train, kind::Scout));
  press_card_button(s.sim, s.input, button(CardAction::Cancel));
  press_card_button(s.sim, s.input, button(CardAction::AbortConstruction));
  press_card_button(s.sim, s.input, button(CardAction::Research, 6));
  set_selection(s.sim, {w});
  press_card_button(s.sim, s.input, button(CardAction::Ability, 0));  // no hero: nothing
  // The order of the list is the order of the presses, and the last press adds no ninth entry.
  EXPECT_EQ(texts(s.input.pending), (std::vector<std::string>{
                                        "stop []",
                                        "hold [2,0,1]",
                                        "gather-nearest [2,0,1]",
                                        "ability 2 1",
                                        "train [3] 1",
                                        "cancel [3]",
                                        "abort [3]",
                                        "research [3] 6",
                                    }));
  EXPECT_TRUE(s.sim.notices.empty());
}

TEST(CardActions, RefusedEntriesOnlyRepeatTheirReason) {
  Scene s;
  const Index hero = unit(s.sim, 0, kind::Hero, 0, 0);
  s.sim.units[hero].ability_cooldown[1] = 4.5f;
  set_selection(s.sim, {hero});
  // Taken from the real card, unlike the hand-made buttons above, so it arrives blocked and with
  // the reason as its tooltip. Pressing it turns that very text into the notice and queues
  // nothing.
  const CardButton a1 = entry(s.card(), CardAction::Ability, 1);
  press_card_button(s.sim, s.input, a1);
  EXPECT_TRUE(s.input.pending.empty());
  EXPECT_EQ(notice_texts(s.sim), std::vector<std::string>{a1.tooltip});
  // 4.5 s are rounded up to 5, as on the label.
  EXPECT_TRUE(a1.tooltip.ends_with(" – wieder bereit in 5 s.")) << a1.tooltip;

  s.sim.notices.clear();
  s.sim.local_player = 9;  // no player record: only the refusal notice could come
  press_card_button(s.sim, s.input, button(CardAction::Stop));
  EXPECT_TRUE(s.input.pending.empty());
}

}  // namespace
}  // namespace brunvalder::input
