// The side panel's information area: one unit, several units, a resource
// node and the player overview, with the queue row and the selection card.
#include <gtest/gtest.h>

#include "input/card_texts.h"
#include "sim/tables.h"
#include "ui/selection_panel.h"
#include "unit_record.h"

namespace brunvalder::ui {
namespace {

// The local player 0 (Menschen, team 0) and an orc enemy 1.
Sim match() {
  Sim sim;
  sim.players.resize(2);
  sim.players[1].team = 1;
  sim.players[1].faction = 1;
  sim.stats.resize(2);
  return sim;
}

Unit unit(Index owner, UnitKind k, Faction f = 0) { return unit_record(owner, k, f); }

// Takes the unit by value, so a test can derive variants from one base record without changing it,
// and can build them inside a table initialiser.
template <class F>
Unit with(Unit u, F change) {
  change(u);
  return u;
}

std::string desc(UnitKind k) { return std::string(input::kind_description(k)); }
std::string name(Faction f, UnitKind k) { return std::string(unit_name(f, k)); }

// Describes u as the sole selected unit. It goes to the end of a copy of base, so units already in
// base keep their indices (a carrier's companion list stays valid) and the caller's sim is left
// unchanged for the next step.
SelectionPanel one(const Sim& base, const Unit& u, Index local = 0) {
  Sim sim = base;
  sim.units.push_back(u);
  sim.selection = {sim.units.size() - 1};
  return describe_selection(sim, std::nullopt, local);
}

// Values are rounded to whole numbers: 72.4 hit points read 72 and a shield of 12.6 reads 13. In
// the cases without damage there is no damage or range entry, and the speed moves up to the line
// of the hit points. The tower shows no speed at all, whereas the scout shows even a speed of 0.
TEST(SelectionPanel, OneUnitsTitleInfoAndBody) {
  const Sim sim = match();
  const struct {
    const char* what;
    Unit unit;
    std::string info, body;
  } cases[] = {
      {"a fighter: ground targets only",
       with(unit(0, 2), [](Unit& u) { u.hp = 72.4f, u.hp_max = 90, u.damage = 9, u.range = 15, u.speed = 17; }),
       "Nahkämpfer · Menschen",
       "Leben 72/90\nSchaden 9    Reichweite 15    Tempo 17    nur Bodenziele\n" + desc(2)},
      {"an archer reaches fliers",
       with(unit(0, 3), [](Unit& u) { u.damage = 7, u.range = 60, u.speed = 16; }), "Fernkämpfer · Menschen",
       "Leben 100/100\nSchaden 7    Reichweite 60    Tempo 16\n" + desc(3)},
      {"a shield, and a worker's load",
       with(unit(0, 0), [](Unit& u) { u.shield_max = 20, u.shield = 12.6f, u.carried = 8, u.speed = 10; }),
       "Arbeiter · Menschen", "Leben 100/100    Schutz 13/20    Tempo 10    Ladung 8\n" + desc(0)},
      {"an elf companion flies and is never marked ground-only",
       with(unit(0, 9, 2), [](Unit& u) { u.damage = 3, u.range = 5, u.speed = 30; }), "Begleiter · Elfen",
       "Leben 100/100\nSchaden 3    Reichweite 5    Tempo 30    fliegt\n" + desc(9)},
      {"negative hit points read 0", with(unit(0, 1), [](Unit& u) { u.hp = -5; }), "Späher · Menschen",
       "Leben 0/100    Tempo 0\n" + desc(1)},
      {"one enemy tower: Feind, no queue line",
       with(unit(1, 14, 1), [](Unit& u) { u.damage = 12, u.range = 70, u.queue.push_back({2, 0}); }),
       "Turm · Orks · Feind", "Leben 100/100\nSchaden 12    Reichweite 70\n" + desc(14)},
  };
  // The viewer is player 0 here, so the tower of owner 1 counts as an enemy. Its queue does hold
  // an entry, which makes the check for an empty queue row meaningful in that case.
  for (const auto& c : cases) {
    const SelectionPanel p = one(sim, c.unit);
    EXPECT_EQ(p.title, name(c.unit.faction, c.unit.kind)) << c.what;
    EXPECT_EQ(p.info, c.info) << c.what;
    EXPECT_EQ(p.body, c.body) << c.what;
    EXPECT_TRUE(p.card_units.empty()) << c.what;
    EXPECT_TRUE(p.queue.empty()) << c.what;
    EXPECT_FALSE(p.overview) << c.what;
    EXPECT_EQ(p.portrait, icons::IconKey::glyph(c.unit.kind)) << c.what;
  }
  // The two lines below pick their cases by position, 2 being the shielded worker and 0 the
  // wounded fighter, so the table's order matters. Unlike the text, the ratios are not rounded:
  // 12.6 of 20 is 0.63.
  const SelectionPanel shielded = one(sim, cases[2].unit);
  EXPECT_FLOAT_EQ(shielded.shield_ratio, 12.6f / 20.0f);
  EXPECT_FLOAT_EQ(one(sim, cases[0].unit).panel_ratio, 72.4f / 90.0f);
}

// The second number is the carrier's limit, which depends on the unit's faction and the owner's
// upgrades. Without upgrades it is 6, 5 and 9 for factions 0, 1 and 2. Bit 11 lifts faction 0 from
// 6 to 10, bits 11 and 9 together lift faction 2 from 9 to 16, and bit 9 alone leaves faction 1 at
// 5.
TEST(SelectionPanel, CompanionsOfABeastMaster) {
  const struct {
    Faction f;
    uint32_t upgrades;
    size_t living;
    std::string line;
  } cases[] = {
      {0, 0, 0, "    nur Bodenziele    Begleiter 0/6"},
      {1, 0, 2, "    nur Bodenziele    Begleiter 2/5"},
      {2, 0, 0, "    Begleiter 0/9"},
      {0, 1u << 11, 1, "    nur Bodenziele    Begleiter 1/10"},
      {2, 1u << 11 | 1u << 9, 0, "    Begleiter 0/16"},
      {1, 1u << 9, 0, "    nur Bodenziele    Begleiter 0/5"},
  };
  for (const auto& c : cases) {
    Sim sim = match();
    sim.players[0].upgrades = c.upgrades;
    Unit carrier = unit(0, 7, c.f);
    // The sim starts without units, so companion i really sits at index i. All three stay linked
    // to the carrier and just the first c.living of them are alive, which shows that dead
    // companions are left out of the count: two living ones read 2/5, not 3/5.
    for (size_t i = 0; i < 3; ++i) {
      Unit d = unit(0, 9, c.f);
      d.alive = i < c.living;
      sim.units.push_back(d);
      carrier.drones.push_back(i);
    }
    carrier.drones.push_back(99);  // an index outside the table counts for nothing
    carrier.speed = 14;
    const SelectionPanel p = one(sim, carrier);
    EXPECT_EQ(p.body, "Leben 100/100    Tempo 14" + c.line + "\n" + desc(7)) << int(c.f) << " " << c.upgrades;
  }
}

// The build line depends on the faction of the building, not on that of its owner: player 0 stays
// human in all four cases. A progress of 0.404 is shown as 40 %.
TEST(SelectionPanel, ConstructionSites) {
  Sim sim = match();
  // Menschen builders: alive workers constructing the site, close to it.
  Unit site = with(unit(0, 12), [](Unit& u) { u.complete = 0, u.build_progress = 0.404f, u.radius = 10; });
  const struct {
    const char* what;
    Faction f;
    size_t builders;
    std::string line;
  } cases[] = {
      {"orcs", 1, 0, "\nKriegspfahl 40 % – das Lager entsteht von selbst"},
      {"elves", 2, 0, "\nWächst 40 % – der Arbeiter ist im Gebäude aufgegangen"},
      {"humans at work", 0, 2, "\nBau 40 % – 2 Arbeiter am Werk"},
      {"humans, nobody building", 0, 0,
       "\nBau 40 % – unterbrochen: Arbeiter wählen und Rechtsklick auf die Baustelle"},
  };
  for (const auto& c : cases) {
    Sim s = sim;
    Unit u = site;
    u.faction = c.f;
    // The site must be added before its builders, so that it gets index 0, the one the selection
    // below names.
    s.units.push_back(u);
    for (size_t b = 0; b < c.builders; ++b)
      s.units.push_back(with(unit(0, 0), [](Unit& w) { w.order = OrderConstruct{std::nullopt, 0}; }));
    s.selection = {0};
    const SelectionPanel p = describe_selection(s, std::nullopt, 0);
    EXPECT_EQ(p.info, "Kaserne · " + std::string(faction_name(c.f)) + " · im Bau (40 %)") << c.what;
    EXPECT_EQ(p.body, "Leben 100/100\n" + desc(12) + c.line) << c.what;
    // The enemy sees the site in the info line but not the build line.
    const SelectionPanel seen = describe_selection(s, std::nullopt, 1);
    EXPECT_EQ(seen.info, "Kaserne · " + std::string(faction_name(c.f)) + " · Feind · im Bau (40 %)") << c.what;
    EXPECT_EQ(seen.body, "Leben 100/100\n" + desc(12)) << c.what;
  }
}

// The steps build on one another: yard, lab and the upgrades keep their values from one
// description to the next, so moving a step changes what the later ones see.
TEST(SelectionPanel, ProductionAndResearch) {
  Sim sim = match();
  Unit yard = unit(0, 12);
  yard.queue = {{2, 75}, {3, 90}, {2, 75}};
  yard.progress = 0.254f;
  yard.producing = 1;
  SelectionPanel p = one(sim, yard);
  EXPECT_EQ(p.body, "Leben 100/100\n" + desc(12) + "\nIn Produktion: " + name(0, 2) + " – 25 %");
  // Just the front entry carries the progress and the running mark; the waiting ones read 0 for
  // both, even the second one of the same kind 2.
  EXPECT_EQ(p.queue, (std::vector<QueueView>{{0.254f, 2, 1}, {0, 3, 0}, {0, 2, 0}}));
  // With entries in the queue but nothing being produced, the panel reports that food holds
  // production up. The progress made so far stays in the unit.
  yard.producing = 0;
  p = one(sim, yard);
  EXPECT_EQ(p.body, "Leben 100/100\n" + desc(12) + "\nWartet: " + name(0, 2) + " – Nahrung voll");
  EXPECT_EQ(p.queue[0].running, 0);

  Unit lab = unit(0, 15);
  // Each set bit stands for one finished research, so bits 0 and 3 give the two names in the list.
  // An unknown bit has to be skipped without leaving an empty name or a stray comma.
  sim.players[0].upgrades = 1u << 0 | 1u << 3 | 1u << 20;  // bit 20 names no research
  p = one(sim, lab);
  EXPECT_EQ(p.body, "Leben 100/100\n" + desc(15) + "\nBereit für neue Forschung.\nErforscht: Waffen I, Plattenrüstung I");
  EXPECT_TRUE(p.queue.empty());
  lab.researching = 1;
  lab.research_kind = 1;
  lab.progress = 0.5f;
  p = one(sim, lab);
  EXPECT_EQ(p.body, "Leben 100/100\n" + desc(15) + "\nForschung: Waffen II – 50 %\nErforscht: Waffen I, Plattenrüstung I");
  // Research has no unit to picture, so the queue row shows the lab's own kind, 15, with the
  // research progress.
  EXPECT_EQ(p.queue, (std::vector<QueueView>{{0.5f, 15, 1}}));
  // The lab is still marked as researching at this point. The unfinished building takes
  // precedence, and both the research line and the list of finished research give way to the build
  // line.
  lab.complete = 0;
  lab.build_progress = 0.5f;
  p = one(sim, lab);
  EXPECT_EQ(p.body, "Leben 100/100\n" + desc(15) +
                        "\nBau 50 % – unterbrochen: Arbeiter wählen und Rechtsklick auf die Baustelle")
      << "a lab under construction researches nothing";
}

TEST(SelectionPanel, SeveralUnits) {
  Sim sim = match();
  sim.units = {with(unit(0, 2), [](Unit& u) { u.hp = 50; }), unit(0, 0), unit(0, 10), unit(0, 2),
               with(unit(0, 2), [](Unit& u) { u.alive = 0; })};
  // Unit 4 is dead and 77 lies outside the table, so four of the six entries count.
  sim.selection = {3, 2, 1, 0, 4, 77};
  const SelectionPanel p = describe_selection(sim, std::nullopt, 0);
  EXPECT_EQ(p.title, "4 AUSGEWÄHLT");
  // The groups stand in the order in which the selection meets their kinds: unit 3 brings kind 2,
  // unit 2 the hq, unit 1 the worker. The card below is sorted by its own rule instead.
  EXPECT_EQ(p.info, "2× " + name(0, 2) + " · 1× " + name(0, 10) + " · 1× " + name(0, 0));
  EXPECT_EQ(p.body, "");
  // The bar shows the mean of the units' health ratios: one unit at 50 of 100 and three unhurt
  // ones make 0.5 + 3 over 4.
  EXPECT_FLOAT_EQ(p.panel_ratio, 3.5f / 4.0f);
  EXPECT_EQ(p.shield_ratio, 0.0f);
  EXPECT_EQ(p.portrait, icons::IconKey::glyph(2)) << "the first unit of the selection";
  EXPECT_EQ(p.card_units, (std::vector<Index>{1, 0, 3, 2})) << "units by kind and index, then buildings";

  // The card has room for 32 entries. With 33 selected units the body names the one left over, and
  // with 32 it is empty.
  sim.units.assign(33, unit(0, 3));
  sim.selection.clear();
  for (Index i = 0; i < 33; ++i) sim.selection.push_back(i);
  EXPECT_EQ(describe_selection(sim, std::nullopt, 0).body, "+1 weitere");
  sim.selection.pop_back();
  EXPECT_EQ(describe_selection(sim, std::nullopt, 0).body, "") << "exactly 32";

  // One living unit among dead ones is described as a single unit.
  for (Index i = 1; i < 32; ++i) sim.units[i].alive = 0;
  EXPECT_EQ(describe_selection(sim, std::nullopt, 0).title, name(0, 3));
}

TEST(SelectionPanel, ResourceNodes) {
  Sim sim = match();
  sim.nodes = {{.amount = 300, .amount_start = 1000, .type = node_type::Gold},
               {.amount = 500, .amount_start = 1000, .type = node_type::Gold},
               {.amount = 0, .amount_start = 1000, .active = 0, .type = node_type::Gold},
               {.amount = 2000, .amount_start = 0, .type = node_type::Oil}};
  // The field lists the exhausted node 2 and the index 50, which has no node. Node 2 still adds to
  // the starting amount but not to the count of veins: 300 + 500 + 0 of 3 × 1000, in 2 veins.
  // Index 50 adds nothing.
  sim.gold_fields = {{{0, 1, 2, 50}, 0, 0}};
  auto gatherer = [](Index node, uint8_t state, Index owner = 0) {
    return with(unit(owner, 0), [&](Unit& u) { u.order = OrderGather{node, 0, state}; });
  };
  // On node 0 just the first worker counts: the second is in gather state 2 and the third belongs
  // to player 1. Both workers on node 3 count, which brings up the plural wording.
  sim.units = {gatherer(0, 1), gatherer(0, 2), gatherer(0, 1, 1), gatherer(3, 1), gatherer(3, 1)};
  SelectionPanel p = describe_selection(sim, 0, 0);
  EXPECT_EQ(p.title, "GOLDADER");
  EXPECT_EQ(p.info, "Rohstoffe · Gold");
  EXPECT_EQ(p.body,
            "Verbleibend: 300 von 1000 Gold\nGanzes Vorkommen: 800 von 3000 Gold in 2 Goldadern\n"
            "1 eigener Arbeiter arbeitet hier\nDie Goldstäbchen glänzen wie frisch frittiert.\n\n"
            "Tipp: Arbeiter wählen und mit Rechtsklick hierher schicken.");
  EXPECT_FLOAT_EQ(p.panel_ratio, 0.3f);
  EXPECT_EQ(p.portrait, icons::IconKey::emblem(0));

  // This node is in no field, so the line about the whole deposit is missing. Its ratio of 2000 /
  // 1 is capped at 1.
  p = describe_selection(sim, 3, 0);
  EXPECT_EQ(p.title, "KETCHUP-ÖL-QUELLE");
  EXPECT_EQ(p.info, "Vorkommen · Ketchup-Öl");
  EXPECT_EQ(p.body, "Verbleibend: 2000 von 0 Ketchup-Öl\n2 eigene Arbeiter arbeiten hier\n\n"
                    "Tipp: Arbeiter wählen und mit Rechtsklick hierher schicken.");
  EXPECT_FLOAT_EQ(p.panel_ratio, 1.0f) << "a node without a starting amount divides by 1";

  EXPECT_TRUE(describe_selection(sim, 2, 0).overview) << "an exhausted node is not described";
  EXPECT_TRUE(describe_selection(sim, 40, 0).overview) << "no such node";
  sim.selection = {0};
  EXPECT_EQ(describe_selection(sim, 0, 0).title, name(0, 0)) << "a selection wins over the node";
}

TEST(SelectionPanel, PlayerOverview) {
  Sim sim = match();
  sim.players[0].faction = 2;
  // The body shows the last three values: 4 lost, 11 destroyed and 812.6 gathered, rounded to 813.
  sim.stats[0] = {3, 4, 11, 812.6f};
  sim.time = 65.0f;  // tip 3
  // Of the living units of player 0, kinds 3 and 20 count as fighters, the companion of kind 9
  // counts nowhere, and 10 and 11 are buildings. The dead fighter and the enemy's unit must not
  // change the numbers.
  sim.units = {unit(0, 0), unit(0, 0), unit(0, 3), unit(0, 20), unit(0, 9), unit(0, 10), unit(0, 11),
               with(unit(0, 2), [](Unit& u) { u.alive = 0; }), unit(1, 2)};
  sim.selection = {7, 30};  // dead and missing: nothing selected
  const SelectionPanel p = describe_selection(sim, std::nullopt, 0);
  EXPECT_TRUE(p.overview);
  EXPECT_EQ(p.title, "Elfen");
  EXPECT_EQ(p.info, "Das Waldvolk");
  EXPECT_EQ(p.body, "Arbeiter: 2   Kämpfer: 2   Gebäude: 2\nAbgebaut: 813   Zerstört: 11   Verloren: 4\n\n"
                    "Tipp: Furten und Pässe entscheiden Schlachten – halte sie mit Fernkämpfern.");
  EXPECT_EQ(p.panel_ratio, 1.0f);
  EXPECT_EQ(p.portrait, icons::IconKey::emblem(2));
  // A negative time must still lead to a valid entry of the tip table, not to a negative index.
  sim.time = -5.0f;
  EXPECT_NE(describe_selection(sim, std::nullopt, 0).body.find("Doppelklick"), std::string::npos);
}

// Bit n of the mask stands for research n, and the range runs from first up to but not including
// end: with all bits set, 11 to 14 gives the names of 11, 12 and 13. Some names depend on the
// faction, as the same mask with bits 9 and 10 shows for factions 2 and 0.
TEST(SelectionPanel, ResearchedNames) {
  const struct {
    uint32_t mask;
    ResearchKind first, end;
    Faction f;
    std::vector<std::string> want;
  } cases[] = {
      {0, 0, 13, 0, {}},
      {1u << 3 | 1u << 4 | 1u << 5, 0, 13, 1, {"Kriegsrunen I", "Kriegsrunen II", "Kriegsrunen III"}},
      {1u << 9 | 1u << 10, 0, 13, 2, {"Schwarmbrut", "Lebenssaft"}},
      {1u << 9 | 1u << 10, 0, 13, 0, {"Segen des Lichts", "Fernrohre"}},
      {0xFFFFFFFFu, 11, 14, 0, {"Große Meute", "Schwerer Schlag", "Blutrausch"}},
  };
  for (const auto& c : cases) EXPECT_EQ(researched_upgrade_names(c.mask, c.first, c.end, c.f), c.want) << c.mask;
}

}  // namespace
}  // namespace brunvalder::ui
