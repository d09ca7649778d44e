// The side panel's information area as plain values.
#include "ui/selection_panel.h"

#include <algorithm>

#include "input/card_texts.h"
#include "sim/drones.h"
#include "sim/economy.h"
#include "sim/tables.h"
#include "ui/hud_texts.h"
#include "ui/palette.h"
#include "ui/selection_order.h"
#include "util/numeric.h"

namespace brunvalder::ui {

namespace {

// The count must match the modulo in overview(), which steps through the tips by game time.
constexpr std::string_view kTips[6] = {
    "Doppelklick wählt alle Einheiten dieses Typs auf dem Bildschirm.",
    "F + Klick auf den Boden: Angriffsbewegung – greift alles auf dem Weg an.",
    "Strg + Zahl speichert eine Gruppe, die Zahl wählt sie wieder.",
    "Furten und Pässe entscheiden Schlachten – halte sie mit Fernkämpfern.",
    "Im Moor sinken Bodeneinheiten ein, dort lohnt kein Angriff.",
    "Ein satter Held kämpft besser. Pommes helfen nicht, aber schaden auch nicht.",
};

std::string n0(float v) { return fixed_text(v, 0); }

// Takes a fraction, so 0.5 gives "50"; callers append the percent sign themselves.
std::string percent(float fraction) { return n0(fraction * 100.0f); }

// Classes that reach flying units.
bool hits_air(uint8_t cls) { return cls == 3 || cls == 4 || cls == 5 || cls == 7 || cls == 8; }

// Flying units get "fliegt" and nothing else. For the others the ground-only mark depends on the
// class of whatever does the shooting: a Carrier is judged by its faction's Drone, not by its own
// class.
std::string air_mark(const Unit& u) {
  const UnitKind k = u.kind;
  const bool elfen = u.faction == faction::Elfen;
  if (k == kind::Capital || (k == kind::Drone && elfen)) return "    fliegt";
  // An Orks Carrier is tested even with damage 0, while Elfen Carriers never are. Other units are
  // tested only if they deal damage, so an unarmed Worker gets no mark.
  const bool tested = (u.damage > 0.0f && !(elfen && (k == kind::Carrier || k == kind::Drone))) ||
                      (!elfen && k == kind::Carrier);
  const UnitKind shooter = k == kind::Carrier || k == kind::Drone ? kind::Drone : k;
  if (tested && !hits_air(kind_class(u.faction, shooter))) return "    nur Bodenziele";
  return {};
}

// An owner index outside the player table counts as having no upgrades.
uint32_t upgrades_of(const Sim& sim, Index player) {
  return player < sim.players.size() ? sim.players[player].upgrades : 0u;
}

std::string unit_stats(const Sim& sim, const Unit& u) {
  // Hit points below zero are shown as 0.
  std::string body = "Leben " + n0(std::max(u.hp, 0.0f)) + "/" + n0(u.hp_max);
  if (u.shield_max > 0.0f) body += "    Schutz " + n0(u.shield) + "/" + n0(u.shield_max);
  if (u.damage > 0.0f) body += "\nSchaden " + n0(u.damage) + "    Reichweite " + n0(u.range);
  if (!u.is_building()) body += "    Tempo " + n0(u.speed);
  body += air_mark(u);
  if (u.kind == kind::Carrier) {
    size_t alive = 0;
    // Entries of the drone list may name dead units or lie outside the table, so each is checked
    // before it counts as a companion.
    for (Index d : u.drones) alive += d < sim.units.size() && sim.units[d].alive ? 1 : 0;
    body += "    Begleiter " + std::to_string(alive) + "/" +
            std::to_string(drone_limit(u.faction, upgrades_of(sim, u.owner)));
  }
  if (u.kind == kind::Worker && u.carried > 0.0f) body += "    Ladung " + n0(u.carried);
  body += "\n";
  body += input::kind_description(u.kind);
  return body;
}

std::string join(const std::vector<std::string>& parts, std::string_view sep) {
  std::string out;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i) out += sep;
    out += parts[i];
  }
  return out;
}

// Orks and Elfen return before builders are counted, because their texts do not depend on workers
// at the site. For the remaining faction a count of 0 selects the "unterbrochen" text.
std::string construction_line(const Sim& sim, const Unit& u, Index index) {
  const std::string p = percent(u.build_progress);
  if (u.faction == faction::Orks) return "\nKriegspfahl " + p + " % – das Lager entsteht von selbst";
  if (u.faction == faction::Elfen) return "\nWächst " + p + " % – der Arbeiter ist im Gebäude aufgegangen";
  const uint32_t n = count_builders(sim.units, index);
  if (n > 0) return "\nBau " + p + " % – " + std::to_string(n) + " Arbeiter am Werk";
  return "\nBau " + p + " % – unterbrochen: Arbeiter wählen und Rechtsklick auf die Baustelle";
}

// The lines only the owner sees: production, research, construction.
void owner_lines(const Sim& sim, const Unit& u, Index index, Index local, SelectionPanel& panel) {
  const Faction f = u.faction;
  // Only the head of the queue is described. A head that is not being produced is reported as
  // waiting for supply; the whole queue still goes to the queue row.
  if (!u.queue.empty()) {
    const std::string_view head = unit_name(f, u.queue.front().kind);
    if (u.producing)
      panel.body += "\nIn Produktion: " + std::string(head) + " – " + percent(u.progress) + " %";
    else
      panel.body += "\nWartet: " + std::string(head) + " – " + std::string(supply_word(f)) + " voll";
    panel.queue = production_queue_entries(u);
  }
  if (u.kind == kind::Lab && u.complete) {
    // Research reads the same progress field as production. Its single entry replaces whatever the
    // production branch put in the queue row and carries the Lab's own kind, as a QueueView holds
    // a unit kind and not a research kind.
    if (u.researching) {
      panel.body += "\nForschung: " + std::string(research_name(f, u.research_kind)) + " – " + percent(u.progress) + " %";
      panel.queue = {QueueView{u.progress, kind::Lab, 1}};
    } else {
      panel.body += "\nBereit für neue Forschung.";
    }
    // The caller comes here only for the local player's units, so local's upgrades are also the
    // owner's.
    const auto done = researched_upgrade_names(upgrades_of(sim, local), 0, research::Count, f);
    if (!done.empty()) panel.body += "\nErforscht: " + join(done, ", ");
  }
  if (u.is_building() && !u.complete) panel.body += construction_line(sim, u, index);
}

SelectionPanel single_unit(const Sim& sim, Index index, Index local) {
  const Unit& u = sim.units[index];
  SelectionPanel panel;
  panel.title = unit_name(u.faction, u.kind);
  panel.info = std::string(class_name(u.kind)) + " · " + std::string(faction_name(u.faction));
  if (u.owner != local) panel.info += " · Feind";
  if (u.is_building() && !u.complete) panel.info += " · im Bau (" + percent(u.build_progress) + " %)";
  panel.body = unit_stats(sim, u);
  // This test keeps queue, research and construction details of other players' units out of the
  // body. Their build percentage still appears in the info line above.
  if (u.owner == local) owner_lines(sim, u, index, local, panel);
  panel.portrait = icons::IconKey::glyph(u.kind);
  panel.panel_ratio = u.hp / u.hp_max;
  // Units without a shield get 0, which also avoids dividing by a zero maximum.
  panel.shield_ratio = u.shield_max > 0.0f ? u.shield / u.shield_max : 0.0f;
  return panel;
}

// Expects a non-empty list of valid unit indices: it reads the front entry and divides by the
// size.
SelectionPanel several_units(const Sim& sim, const std::vector<Index>& alive) {
  SelectionPanel panel;
  panel.title = std::to_string(alive.size()) + " AUSGEWÄHLT";
  // Groups by shown name, in order of first appearance.
  std::vector<std::pair<std::string_view, size_t>> groups;
  float health = 0.0f;
  for (Index i : alive) {
    const Unit& u = sim.units[i];
    const std::string_view name = unit_name(u.faction, u.kind);
    // Grouping goes by name, not kind, so the same kind from two factions forms two groups
    // wherever the factions name it differently.
    auto it = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.first == name; });
    if (it == groups.end())
      groups.emplace_back(name, 1);
    else
      ++it->second;
    // The bar shows the mean of the units' ratios, not pooled hit points: 50/100 and 400/400 give
    // (0.5 + 1.0) / 2 = 0.75, although 450/500 would be 0.9.
    health += u.hp / u.hp_max;
  }
  std::vector<std::string> parts;
  for (const auto& [name, count] : groups) parts.push_back(std::to_string(count) + "× " + std::string(name));
  panel.info = join(parts, " · ");
  // With 35 units selected this reads "+3 weitere". The list in card_units is not cut, so whoever
  // fills the card has to stop at kSelectionSlots.
  if (alive.size() > kSelectionSlots) panel.body = "+" + std::to_string(alive.size() - kSelectionSlots) + " weitere";
  // The portrait follows the first unit in selection order, which may differ from the first card
  // entry because only the copy below is sorted.
  panel.portrait = icons::IconKey::glyph(sim.units[alive.front()].kind);
  panel.panel_ratio = health / float(alive.size());
  panel.card_units = alive;
  sort_selection_card(panel.card_units, sim.units);
  return panel;
}

SelectionPanel resource_node(const Sim& sim, Index index, Index local) {
  const ResourceNode& node = sim.nodes[index];
  const bool gold = node.type == node_type::Gold;
  const std::string word = gold ? "Gold" : "Ketchup-Öl";
  SelectionPanel panel;
  panel.title = gold ? "GOLDADER" : "KETCHUP-ÖL-QUELLE";
  panel.info = gold ? "Rohstoffe · Gold" : "Vorkommen · Ketchup-Öl";
  panel.body = "Verbleibend: " + n0(node.amount) + " von " + n0(node.amount_start) + " " + word;
  for (const GoldField& field : sim.gold_fields) {
    // A field of one node is skipped, as its total would repeat the line above. The search ends at
    // the first larger field that contains the node.
    if (field.nodes.size() <= 1 || std::find(field.nodes.begin(), field.nodes.end(), index) == field.nodes.end())
      continue;
    float left = 0.0f, start = 0.0f;
    uint64_t active = 0;
    for (Index n : field.nodes) {
      if (n >= sim.nodes.size()) continue;
      // Exhausted nodes still count towards the starting amount but not towards the rest or the
      // number of veins. Three nodes that began with 100 each, one inactive and two at 50, give
      // 100 of 300 in 2 veins.
      start += sim.nodes[n].amount_start;
      if (!sim.nodes[n].active) continue;
      left += sim.nodes[n].amount;
      ++active;
    }
    panel.body += "\nGanzes Vorkommen: " + n0(left) + " von " + n0(start) + " " + word + " in " +
                  std::to_string(active) + " Goldadern";
    break;
  }
  uint64_t workers = 0;
  for (const Unit& u : sim.units) {
    // get_if yields null for a unit with another order, hence the test of g before its fields. A
    // gather order for this node counts only while its state is 1.
    const auto* g = std::get_if<OrderGather>(&u.order);
    workers += u.alive && u.owner == local && g && g->node == index && g->state == 1 ? 1 : 0;
  }
  // One worker gives "1 eigener Arbeiter arbeitet hier", three give "3 eigene Arbeiter arbeiten
  // hier".
  if (workers > 0)
    panel.body += "\n" + std::to_string(workers) + " eigene" + (workers == 1 ? "r" : "") + " Arbeiter arbeite" +
                  (workers == 1 ? "t" : "n") + " hier";
  if (gold) panel.body += "\nDie Goldstäbchen glänzen wie frisch frittiert.";
  panel.body += "\n\nTipp: Arbeiter wählen und mit Rechtsklick hierher schicken.";
  panel.portrait = icons::IconKey::emblem(sim.players[local].faction);
  // The lower bound of 1 on the divisor prevents a division by zero for a node that started empty.
  panel.panel_ratio = std::clamp(node.amount / std::max(node.amount_start, 1.0f), 0.0f, 1.0f);
  return panel;
}

SelectionPanel overview(const Sim& sim, Index local) {
  const Faction f = sim.players[local].faction;
  uint64_t workers = 0, fighters = 0, buildings = 0;
  for (const Unit& u : sim.units) {
    if (!u.alive || u.owner != local) continue;
    if (u.kind == kind::Worker) ++workers;
    // Relies on the numeric order of the kinds: a new kind counts as a fighter only if its number
    // falls into one of these two ranges, both ends included.
    if ((u.kind >= kind::Scout && u.kind <= kind::Capital) || (u.kind >= kind::Torpedo && u.kind <= kind::Hero))
      ++fighters;
    if (u.is_building()) ++buildings;
  }
  const PlayerStats stats = stats_of(sim, local);
  SelectionPanel panel;
  panel.title = faction_name(f);
  panel.info = people_name(f);
  // The tip moves on every 20 s of game time and wraps after the sixth: 40 s gives index 2, 120 s
  // gives 6 % 6 = 0.
  panel.body = "Arbeiter: " + std::to_string(workers) + "   Kämpfer: " + std::to_string(fighters) +
               "   Gebäude: " + std::to_string(buildings) + "\nAbgebaut: " + n0(stats.gold_gathered) +
               "   Zerstört: " + std::to_string(stats.kills) + "   Verloren: " + std::to_string(stats.units_lost) +
               "\n\nTipp: " + std::string(kTips[sat_cast<uint64_t>(sim.time / 20.0f) % 6]);
  panel.portrait = icons::IconKey::emblem(f);
  panel.overview = true;
  return panel;
}

}  // namespace

std::vector<QueueView> production_queue_entries(const Unit& building) {
  std::vector<QueueView> out;
  for (size_t i = 0; i < building.queue.size(); ++i) {
    // Entries behind the head stay at progress 0 and not running, because a building stores just
    // one progress value.
    QueueView v{0.0f, building.queue[i].kind, 0};
    if (i == 0) {
      v.progress = building.progress;
      v.running = building.producing ? 1 : 0;
    }
    out.push_back(v);
  }
  return out;
}

std::vector<std::string> researched_upgrade_names(uint32_t mask, ResearchKind first, ResearchKind end, Faction f) {
  std::vector<std::string> out;
  // The end is exclusive. Kinds from 32 up are skipped, since shifting a 32-bit mask that far is
  // undefined; a mask of 5 over kinds 0 to 2 yields the names of 0 and 2.
  for (ResearchKind k = first; k < end; ++k)
    if (k < 32 && (mask >> k & 1u)) out.emplace_back(research_name(f, k));
  return out;
}

// The stored selection may still hold units that have died since, so the panel and the card clicks
// both filter it through here first.
std::vector<Index> alive_selection(const Sim& sim) {
  std::vector<Index> out;
  out.reserve(sim.selection.size());
  for (Index i : sim.selection)
    if (i < sim.units.size() && sim.units[i].alive) out.push_back(i);
  return out;
}

std::string_view people_name(Faction f) {
  constexpr std::string_view kPeople[3] = {"Die Königreiche", "Die Stämme", "Das Waldvolk"};
  return kPeople[f < 3 ? f : 2];
}

// Living selected units take precedence over an inspected node. A node that is out of range or no
// longer active falls through to the overview. Both the node panel and the overview read
// sim.players[local] unchecked, so local must be a valid player index.
SelectionPanel describe_selection(const Sim& sim, std::optional<Index> inspected, Index local) {
  const std::vector<Index> alive = alive_selection(sim);
  if (alive.size() == 1) return single_unit(sim, alive.front(), local);
  if (alive.size() >= 2) return several_units(sim, alive);
  if (inspected && *inspected < sim.nodes.size() && sim.nodes[*inspected].active)
    return resource_node(sim, *inspected, local);
  return overview(sim, local);
}

}  // namespace brunvalder::ui
