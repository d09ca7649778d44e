// Name lookups for the model files, delegating to the game-data tables.
#include "stl/names.h"

#include <array>

#include "sim/tables.h"

namespace brunvalder::stl::detail {

std::string_view faction_display_name(uint8_t faction) { return brunvalder::faction_name(faction); }

// These words begin the model file names, so changing one stops files exported or named earlier
// from matching on import. The range check keeps the array index valid; faction 3 and above yield
// "?".
std::string_view faction_key(uint8_t faction) {
  static constexpr std::array<std::string_view, kFactionCount> kKeys = {"menschen", "orks", "elfen"};
  return faction < kFactionCount ? kKeys[faction] : std::string_view("?");
}

std::string_view kind_class_name(uint8_t kind) { return brunvalder::class_name(kind); }

// The qualification is needed: an unqualified call would find this function itself and recurse
// without end.
std::string_view unit_name(uint8_t faction, uint8_t kind) { return brunvalder::unit_name(faction, kind); }

}  // namespace brunvalder::stl::detail
