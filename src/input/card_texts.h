// The command card's fixed texts and letters: the order entries, the hero
// abilities, the explanations of every kind and research, and the research
// hotkeys and pictures.
#pragma once

#include <cstdint>
#include <string_view>

#include "input/input.h"
#include "settings/keys.h"
#include "sim/types.h"

namespace brunvalder::input {

enum class OrderEntry : uint8_t { Attack, Stop, Hold, Patrol, Gather, AbortConstruction, Cancel };

struct OrderEntryText {
  std::string_view label;
  std::string_view tooltip;
  settings::KeyKind key;  // the bindable action whose letter presses it
  CardAction action;
  uint8_t icon;           // picture category
};
const OrderEntryText& order_entry_text(OrderEntry e);

struct HeroAbilityText {
  std::string_view name;
  std::string_view explanation;
};
// The hero's ability 0 or 1 by faction.
HeroAbilityText hero_ability_text(Faction f, uint8_t ability);

// The explanation of a unit or building kind; empty beyond kind 20.
std::string_view kind_description(UnitKind k);

// A research kind's fixed hotkey (not bindable) and picture index.
struct ResearchEntry {
  char32_t hotkey;
  uint8_t icon;
};
ResearchEntry research_entry(ResearchKind r);
std::string_view research_description(Faction f, ResearchKind r);

}  // namespace brunvalder::input
