// Building the command card of the local player's own selection.
#include "input/card.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "input/card_texts.h"
#include "input/selection.h"
#include "sim/commands.h"
#include "sim/orders.h"
#include "sim/research.h"
#include "sim/tables.h"
#include "util/numeric.h"

namespace brunvalder::input {

namespace {

using settings::KeyAction;
using settings::KeyKind;

// What every entry of one card needs to know.
struct CardContext {
  // References only: a context must not outlive the sim and input it was built from, which holds
  // because it lives within one `command_card` call.
  const Sim& sim;
  const InputState& input;
  const Player& player;
  Faction faction;
};

// Buildings still under construction do not count, so they unlock nothing.
bool owns_complete(const Sim& sim, UnitKind k) {
  return std::any_of(sim.units.begin(), sim.units.end(), [&](const Unit& u) {
    return u.alive && u.owner == sim.local_player && u.kind == k && u.complete;
  });
}

// One bit per kind: kind 3 is locked when the mask has 8 set.
bool locked(const Player& p, UnitKind k) { return (p.locked_kinds >> k) & 1u; }

// Empty slots pad the card to a multiple of three: 4 entries become 6, while 6 stay 6.
void fill_row(Card& card) {
  while (card.size() % 3 != 0) card.emplace_back();
}

CardButton order_entry(OrderEntry e, const InputState& input) {
  const OrderEntryText& t = order_entry_text(e);
  CardButton b;
  b.label = t.label;
  b.tooltip = t.tooltip;
  b.hotkey = settings::key_for({t.key});
  b.action = t.action;
  b.icon = {t.icon, 0, 0};
  // Just these two orders wait armed for a target, so no other order entry is ever shown active
  // here.
  if (e == OrderEntry::Attack) b.active = input.attack_move_armed;
  if (e == OrderEntry::Patrol) b.active = input.patrol_armed;
  return b;
}

CardButton ability_entry(const Unit& hero, uint8_t i) {
  const HeroAbilityText t = hero_ability_text(hero.faction, i);
  CardButton b;
  const float c = hero.ability_cooldown[i];
  if (c > 0.0f) {
    // Rounded up, so 2.1 s left reads as 3 and a blocked ability never shows 0.
    const std::string n = fixed_text(std::ceil(c), 0);
    b.label = std::string(t.name) + " (" + n + " s)";
    b.tooltip = std::string(t.explanation) + " – wieder bereit in " + n + " s.";
    b.blocked = true;
  } else {
    b.label = t.name;
    b.tooltip = t.explanation;
  }
  b.hotkey = settings::key_for(KeyAction::ability(i));
  b.action = CardAction::Ability;
  b.param = i;
  b.icon = {icon_cat::Ability, i, hero.faction};
  return b;
}

// A kind's picture, name and costs, shared by build and train entries.
CardButton kind_entry(const CardContext& c, UnitKind k, CardAction action) {
  CardButton b;
  b.label = unit_name(c.faction, k);
  b.tooltip = kind_description(k);
  b.gold = gold_cost(c.faction, k);
  b.oil = oil_cost(c.faction, k);
  b.action = action;
  b.param = k;
  b.icon = {icon_cat::Kind, k, c.faction};
  return b;
}

// The reason replaces the tooltip set before, so call this after the entry's normal text is in
// place. Label, costs and hotkey stay, and the entry remains visible.
void refuse(CardButton& b, std::string reason) {
  b.tooltip = std::move(reason);
  b.blocked = true;
}

CardButton build_entry(const CardContext& c, UnitKind k) {
  CardButton b = kind_entry(c, k, CardAction::Build);
  b.hotkey = settings::key_for(KeyAction::build(k));
  b.active = c.input.build_kind == k;
  // Stays empty for kinds without a prerequisite, such as the Hq itself, which are then never
  // refused here.
  std::optional<UnitKind> needs;
  if (k == kind::Depot || k == kind::Yard || k == kind::Turret || k == kind::Refinery) needs = kind::Hq;
  if (k == kind::Dock || k == kind::Lab) needs = kind::Yard;
  if (needs && !owns_complete(c.sim, *needs))
    refuse(b, "Benötigt: " + std::string(unit_name(c.faction, *needs)));
  return b;
}

// A hero waiting in any own unit's queue counts as well, otherwise a second one could be queued
// before the first appears.
bool hero_alive_or_queued(const Sim& sim) {
  return std::any_of(sim.units.begin(), sim.units.end(), [&](const Unit& u) {
    if (!u.alive || u.owner != sim.local_player) return false;
    if (u.kind == kind::Hero) return true;
    return std::any_of(u.queue.begin(), u.queue.end(), [](const QueueEntry& q) { return q.kind == kind::Hero; });
  });
}

CardButton train_entry(const CardContext& c, UnitKind k) {
  CardButton b = kind_entry(c, k, CardAction::Train);
  b.hotkey = settings::key_for(KeyAction::train(k));
  b.supply = kind_stats(k).supply;
  const auto needs_research = [&](ResearchKind r) {
    return "Benötigt Forschung „" + std::string(research_name(c.faction, r)) + "“ im " +
           std::string(unit_name(c.faction, kind::Lab)) + ".";
  };
  // The first unmet condition alone gives the tooltip; for the hero, the missing Yard is reported
  // before the one-hero rule.
  if (k == kind::Bomber && !c.player.has_upgrade(research::Siegecraft)) {
    refuse(b, needs_research(research::Siegecraft));
  } else if (k == kind::Capital && !c.player.has_upgrade(research::CallOfTheSkies)) {
    refuse(b, needs_research(research::CallOfTheSkies));
  } else if (k == kind::Hero) {
    if (!owns_complete(c.sim, kind::Yard))
      refuse(b, "Benötigt eine Kaserne (" + std::string(unit_name(c.faction, kind::Yard)) + ").");
    else if (hero_alive_or_queued(c.sim))
      refuse(b, "Es kann nur einen Helden geben.");
  }
  return b;
}

// Each inner array is a chain offering one step at a time, with 255 marking unused places. With
// research 0 owned, the first chain offers 1, and 2 follows once 1 is owned.
constexpr std::array<std::array<ResearchKind, 3>, 9> kTiers = {{
    {0, 1, 2}, {3, 4, 5}, {6, 255, 255}, {7, 255, 255}, {8, 255, 255},
    {9, 255, 255}, {10, 255, 255}, {11, 255, 255}, {12, 255, 255},
}};

void research_entries(const CardContext& c, const UnitList& labs, Card& card) {
  // One idle lab is enough to keep research open for the whole selection.
  const bool all_busy = std::all_of(labs.begin(), labs.end(), [&](Index i) { return c.sim.units[i].researching; });
  for (const auto& tier : kTiers) {
    std::optional<ResearchKind> next;
    for (ResearchKind r : tier)
      if (r != 255 && !c.player.has_upgrade(r)) {
        next = r;
        break;
      }
    // A locked step hides its whole chain: with 0 owned and 1 locked, 2 is not offered in its
    // place.
    if (!next || ((c.player.locked_research >> *next) & 1u)) continue;
    const ResearchKind d = *next;
    const ResearchCost cost = research_cost(d);
    const ResearchEntry e = research_entry(d);
    CardButton b;
    b.label = research_name(c.faction, d);
    b.hotkey = e.hotkey;
    b.gold = cost.gold;
    b.oil = cost.oil;
    b.action = CardAction::Research;
    b.param = d;
    b.icon = {icon_cat::Research, e.icon, 0};
    const std::string description(research_description(c.faction, d));
    // A refusal from the rules takes precedence over the busy labs; both keep the description in
    // front of the reason.
    if (auto refusal = research_status(c.sim, c.sim.local_player, d))
      refuse(b, description + " – " + *refusal);
    else if (all_busy)
      refuse(b, description + " – Forschungsbau ist beschäftigt.");
    else
      b.tooltip = description;
    card.push_back(std::move(b));
  }
}

void unit_card(const CardContext& c, const UnitList& units, Card& card) {
  for (OrderEntry e : {OrderEntry::Attack, OrderEntry::Stop, OrderEntry::Hold, OrderEntry::Patrol})
    card.push_back(order_entry(e, c.input));
  const auto hero = std::find_if(units.begin(), units.end(), [&](Index i) { return c.sim.units[i].kind == kind::Hero; });
  if (hero != units.end()) {
    // The four orders are padded to six slots, so the two abilities start a new row. Gather then
    // takes the ninth slot and completes it.
    fill_row(card);
    for (uint8_t i = 0; i < 2; ++i) card.push_back(ability_entry(c.sim.units[*hero], i));
  }
  if (!any_worker(c.sim, units)) return;
  card.push_back(order_entry(OrderEntry::Gather, c.input));
  constexpr std::array<std::array<UnitKind, 3>, 3> kRows = {{
      {kind::Hq, kind::Refinery, kind::Depot}, {kind::Yard, kind::Dock, 255}, {kind::Turret, kind::Lab, 255},
  }};
  for (const auto& row : kRows) {
    // Padding before each row starts its kinds in the first column. Locked kinds leave no gap, and
    // a fully locked row vanishes, since no padding is added for it.
    fill_row(card);
    for (UnitKind k : row)
      if (k != 255 && !locked(c.player, k)) card.push_back(build_entry(c, k));
  }
}

void building_card(const CardContext& c, const UnitList& buildings, Card& card) {
  // Needs a non-empty list, which `command_card` ensures. The first building stands for the group,
  // and mixed kinds get no entries.
  const Unit& first = c.sim.units[buildings.front()];
  if (std::any_of(buildings.begin(), buildings.end(), [&](Index i) { return c.sim.units[i].kind != first.kind; }))
    return;
  if (!first.complete) {
    card.push_back(order_entry(OrderEntry::AbortConstruction, c.input));
    return;
  }
  for (UnitKind k : trainable_kinds(first.kind))
    if (!locked(c.player, k)) card.push_back(train_entry(c, k));
  if (first.kind == kind::Lab) research_entries(c, buildings, card);
  // One building with something queued or in research is enough to offer Cancel.
  if (std::any_of(buildings.begin(), buildings.end(), [&](Index i) {
        const Unit& b = c.sim.units[i];
        return !b.queue.empty() || b.researching;
      }))
    card.push_back(order_entry(OrderEntry::Cancel, c.input));
}

// Keeps the index into the 26 counters of `share_letters` in range and excludes the space that
// stands for no key.
bool is_key_letter(char32_t c) { return c >= U'A' && c <= U'Z'; }

// The second entry of a letter takes Shift with it; a third has no key left.
void share_letters(Card& card) {
  // Counts per letter, stopping at 2. Three entries on Q become Q, Shift+Q and no key, in card
  // order.
  std::array<uint8_t, 26> seen{};
  for (CardSlot& slot : card) {
    if (!slot || !is_key_letter(slot->hotkey)) continue;
    uint8_t& n = seen[slot->hotkey - U'A'];
    if (n == 1) slot->hotkey_shift = true;
    if (n >= 2) slot->hotkey = U' ';
    if (n < 2) ++n;
  }
}

}  // namespace

// With Shift held, an exact match wins, but a lone plain entry still answers. Without Shift, a
// shifted entry is never returned.
const CardButton* card_entry_for_key(const Card& card, char32_t letter, bool shift) {
  const CardButton* plain = nullptr;
  for (const CardSlot& slot : card) {
    if (!slot || !is_key_letter(slot->hotkey) || slot->hotkey != letter) continue;
    if (slot->hotkey_shift == shift) return &*slot;
    if (!slot->hotkey_shift && !plain) plain = &*slot;
  }
  return shift ? plain : nullptr;
}

Card command_card(const Sim& sim, const InputState& input) {
  Card card;
  const UnitList own = own_selection(sim);
  if (own.empty() || !sim.valid_player(sim.local_player)) return card;
  const Player& p = sim.players[sim.local_player];
  const CardContext c{sim, input, p, p.faction};
  // Units take precedence: buildings get their card only when the own selection holds no units.
  if (UnitList units = unit_ids(sim, own); !units.empty())
    unit_card(c, units, card);
  else
    building_card(c, own, card);
  // Must come last, because the order of the finished card decides which entry keeps the plain
  // letter.
  share_letters(card);
  return card;
}

}  // namespace brunvalder::input
