// The selection card's buttons: a click keeps the clicked unit alone, drops
// it (Shift) or keeps every selected unit of its kind (Ctrl); hovering shows
// how.
#include "ui/selection_card.h"

#include "engine/window/input.h"
#include "input/selection.h"
#include "sim/tables.h"
#include "ui/selection_order.h"
#include "ui/selection_panel.h"
#include "ui/ui_state.h"

namespace brunvalder::ui {

namespace {

namespace win = engine::window;

// The living unit behind entry i of the card, if any.
std::optional<Index> card_unit(ecs::World& world, uint64_t i) {
  const auto& card = world.resource<UiState>().selection_card;
  const Sim& sim = world.resource<GameRes>().sim;
  if (i >= card.size() || card[i] >= sim.units.size() || !sim.units[card[i]].alive) return std::nullopt;
  return card[i];
}

}  // namespace

std::string selection_card_tooltip(Faction f, UnitKind k) {
  const std::string name(unit_name(f, k));
  return name + " – Klick: nur diese Einheit · Umschalt+Klick: abwählen · Strg+Klick: alle " + name;
}

std::vector<Index> selection_after_card_click(const Sim& sim, Index clicked, bool shift, bool ctrl) {
  std::vector<Index> current = alive_selection(sim);
  if (shift) {
    std::erase(current, clicked);
    return current;
  }
  if (ctrl) return keep_selected_of_kind(std::move(current), sim.units, sim.units[clicked].kind);
  return {clicked};
}

void press_selection_card(ecs::World& world, uint64_t i) {
  const auto u = card_unit(world, i);
  if (!u) return;
  // The modifiers of the click itself; held ones for a press without a click.
  const auto* keys = world.try_resource<win::Keys>();
  const auto* mouse = world.try_resource<win::MouseButtons>();
  const auto click = mouse ? mouse->last_press(win::MouseButton::Left) : std::nullopt;
  const win::Modifiers mods = click ? click->mods : keys ? keys->held_modifiers() : win::Modifiers{};
  Sim& sim = world.resource<GameRes>().sim;
  input::set_selection(sim, selection_after_card_click(sim, *u, mods.shift, mods.ctrl));
  world.resource<UiState>().hud_timer = 0.0f;
}

void hover_selection_card(ecs::World& world, uint64_t i) {
  const auto u = card_unit(world, i);
  if (!u) return;
  const Unit& unit = world.resource<GameRes>().sim.units[*u];
  world.resource<UiState>().tooltip = selection_card_tooltip(unit.faction, unit.kind);
}

}  // namespace brunvalder::ui
