// The world view's state record.
#include "world/system/visuals.h"

namespace brunvalder::world {

bool Visuals::stale(uint32_t counter) const { return counter != match_counter; }

}  // namespace brunvalder::world
