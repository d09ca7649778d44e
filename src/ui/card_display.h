// The command card in the side panel: twenty slots, each showing one entry of
// the card that the input module builds for the local player's selection,
// with its colours, picture, caption, hotkey letter and cost line. The looks
// are pure functions; the passes write them into the tagged nodes.
#pragma once

#include <string>
#include <vector>

#include "engine/ecs/world.h"
#include "engine/ui/color.h"
#include "icon_images/icon_images.h"
#include "input/input.h"
#include "sim/sim.h"

namespace brunvalder::ui {

inline constexpr size_t kCardSlots = 20;

// The card cut or padded with empty slots to exactly twenty.
std::vector<input::CardSlot> card_of_twenty(std::vector<input::CardSlot> card);

// "{gold}" then " · {oil} Ketchup-Öl" and " · {supply}▲" where they apply; red
// when the player cannot pay. Empty for an empty slot or an entry without gold.
struct CostLine {
  std::string text;
  engine::ui::Color colour;
};
CostLine cost_line(const input::CardSlot& slot, const Player& player);

// A shown entry's background and border.
struct CardLook {
  engine::ui::Color background, border;
};
CardLook card_look(const input::CardButton& entry, Faction local);

// The picture of an entry: a rendered unit picture in its own colours when
// the icon set has it, else the white glyph tinted in the faction colour.
struct CardIcon {
  icons::IconKey key;
  engine::ui::Color tint;
};
CardIcon card_icon(const input::CardButton& entry, const icons::Icons& set, Faction local);

// The hotkey letter as text.
std::string hotkey_text(const input::CardSlot& slot);

// Shows, hides and colours the card buttons and sets their pictures.
void draw_card_slots(ecs::World& world, const std::vector<input::CardSlot>& card, Faction local);

}  // namespace brunvalder::ui
