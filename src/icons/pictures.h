// The drawings behind `draw_icon`, one family per file. Each draws on a fresh
// canvas and leaves it untouched for an index out of its range.
#pragma once

#include <cstdint>

#include "icons/canvas.h"

namespace brunvalder::icons::detail {

// Categories 1..5 and 8.
void draw_command(IconCanvas& c, uint8_t category);
// Unit kinds 0..20.
void draw_glyph(IconCanvas& c, uint8_t kind);
// Factions 0..2.
void draw_emblem(IconCanvas& c, uint8_t faction);
// Factions 0..2, abilities 0..1.
void draw_hero_ability(IconCanvas& c, uint8_t faction, uint8_t ability);
// Pictures 0..4.
void draw_research(IconCanvas& c, uint8_t picture);

}  // namespace brunvalder::icons::detail
