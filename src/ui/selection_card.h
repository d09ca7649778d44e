// The buttons of the selection card (several units selected): what a click
// on an entry does to the selection, and the entry's tooltip.
#pragma once

#include <string>
#include <vector>

#include "engine/ecs/world.h"
#include "sim/sim.h"

namespace brunvalder::ui {

// "{name} – Klick: nur diese Einheit · Umschalt+Klick: abwählen · Strg+Klick: alle {name}".
std::string selection_card_tooltip(Faction f, UnitKind k);

// The new selection after a click on the living unit `clicked`: the living
// selection without it (Shift, which wins), the living selected units of its
// kind (Ctrl), or the clicked unit alone.
std::vector<Index> selection_after_card_click(const Sim& sim, Index clicked, bool shift, bool ctrl);

// Entry i pressed or hovered; nothing happens when the entry names no living
// unit.
void press_selection_card(ecs::World& world, uint64_t i);
void hover_selection_card(ecs::World& world, uint64_t i);

}  // namespace brunvalder::ui
