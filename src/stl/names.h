// The faction and unit names the model files use, from the game-data tables.
#pragma once

#include <cstdint>
#include <string_view>

namespace brunvalder::stl::detail {

inline constexpr int kFactionCount = 3;
inline constexpr int kKindCount = 21;

// "Menschen", "Orks", "Elfen" (factions 0..2).
std::string_view faction_display_name(uint8_t faction);
// "menschen", "orks", "elfen".
std::string_view faction_key(uint8_t faction);
// The kind's German class name ("Arbeiter" … "Held"), the same for every faction.
std::string_view kind_class_name(uint8_t kind);
// The faction's display name of the kind ("Tagelöhner", "Häuptling Grubnak", …).
std::string_view unit_name(uint8_t faction, uint8_t kind);

}  // namespace brunvalder::stl::detail
