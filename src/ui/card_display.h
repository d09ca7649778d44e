// The command card in the side panel: twenty slots, each showing one entry of
// the card that the input module builds for the local player's selection,
// with its colours, picture, caption, hotkey letter and cost line. The looks
// are pure functions; the passes write them into the tagged nodes.
#pragma once

#include <string>
#include <vector>

#include "engine/ecs/world.h"
#include "engine/ui/color.h"
#include "engine/ui/font.h"
#include "icon_images/icon_images.h"
#include "input/input.h"
#include "sim/sim.h"

namespace brunvalder::ui {

inline constexpr size_t kCardSlots = 20;
// The longest card the input module builds has 17 slots (a hero's two
// abilities and a worker's three build rows): six rows of three. The slots
// after them take room in the side panel only while they show an entry, so
// the information area above keeps those 50 px.
inline constexpr size_t kCardSlotsInRows = 18;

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

// The hotkey letter as text, "⇧R" for an entry pressed with Shift and R.
std::string hotkey_text(const input::CardSlot& slot);

// Shows, hides and colours the card buttons and sets their pictures. An empty
// slot keeps its place in the grid; one of the slots beyond the six rows
// gives it up.
void draw_card_slots(ecs::World& world, const std::vector<input::CardSlot>& card, Faction local);

// The text column of a command button: 128 px less the border (2), padding
// (4 + 3), picture (28) and gap (4) wide; 46 px less border and padding high.
// A text that cannot fit that height may reach into the padding, up to 1 px
// short of the border.
inline constexpr float kCardTextWidth = 87.0f;
inline constexpr float kCardTextHeight = 38.0f;
inline constexpr float kCardTextRoom = 42.0f;
// Labels and cost lines are 10 px; they shrink to fit, down to 7.5 px, or to
// 8.5 px for a text with a capital umlaut (smaller, its dots meet the letter).
inline constexpr float kCardTextSize = 10.0f;
inline constexpr float kCardSmallestText = 7.5f;
inline constexpr float kCardSmallestUmlautText = 8.5f;

struct CardTextSizes {
  float label = kCardTextSize, cost = kCardTextSize;
  friend bool operator==(const CardTextSizes&, const CardTextSizes&) = default;
};

// The smallest size a card text may take.
float card_text_floor(std::string_view text);

// The largest sizes, in quarter pixels, at which an entry's label and cost line
// fit the text column together: every line within its width, none broken where
// only a last resort allows, both within its height (else within the room).
// The smaller of the two is made as large as it can be, then the label. The
// smallest sizes when nothing fits.
CardTextSizes card_text_sizes(engine::ui::Fonts& fonts, engine::ui::FontHandle label_font, std::string_view label,
                              engine::ui::FontHandle cost_font, std::string_view cost);

// Sizes each command button's label and cost line to its texts (computed again
// only when a slot's texts change).
void fit_card_texts(ecs::World& world);

}  // namespace brunvalder::ui
