// Screens of other modules that the menu opens, or that take the clicks away
// from the interface while they are shown. Their modules fill this resource
// at start-up; a missing hook opens nothing and never blocks.
#pragma once

#include <functional>

#include "engine/ecs/world.h"

namespace brunvalder::ui {

struct PanelHooks {
  // The UPDATES panel is shown (the button system then does nothing).
  std::function<bool(ecs::World&)> updates_open;
  // "UPDATES": opens the panel and searches the local update packages again.
  std::function<void(ecs::World&)> open_updates;
};

}  // namespace brunvalder::ui
