// The frame update's work on the menu: pages, game set-up, LAN lobby and
// campaign page, rewritten every menu frame from the current state.
#pragma once

#include "engine/ecs/world.h"
#include "engine/ui/style.h"

namespace brunvalder::ui {

// Shows or hides a panel, writing the display mode only when it changes.
void set_display(engine::ui::Node& node, bool shown);
// Shows or hides a node that keeps its place in the layout (its visibility),
// writing only when it changes.
void set_visible(ecs::World& w, ecs::Entity e, bool shown);

// Gives the set-up's cycling buttons (map, size, computer strength) the width
// of the widest label each can show, the map button over the listed maps, so
// that a new value moves nothing beside or below them.
void hold_cycle_widths(ecs::World& world);

// The menu sequence; call only while the phase is the menu.
void menu_display(ecs::World& world);

}  // namespace brunvalder::ui
