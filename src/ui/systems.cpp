// The module's systems by full name, for the schedule tables.
#include "ui/systems.h"

#include "ui/bars.h"
#include "ui/minimap.h"
#include "ui/players_overlay.h"

namespace brunvalder::ui {

// Builds a new list on each call, pairing every full name with a free function or, for the two
// systems that keep state between frames, a newly made object, so separate lists share neither
// typing state nor splash counter.
std::vector<ecs::System> ui_systems() {
  return {
      {"brunvalder::ui::setup_ui", setup_ui},
      {"brunvalder::ui::phase_system", phase_system},
      {"brunvalder::ui::viewport_system", viewport_system},
      {"brunvalder::ui::ip_typing", IpTyping{}},
      {"brunvalder::ui::ui_buttons", ui_buttons},
      {"brunvalder::ui::ui_update", ui_update},
      {"brunvalder::ui::map_preview_system", map_preview_system},
      {"brunvalder::ui::menu_quobs_system", MenuQuobsSystem{}},
      {"brunvalder::ui::bars_system", bars_system},
      {"brunvalder::ui::minimap_system", minimap_system},
      {"brunvalder::ui::players_overlay_system", players_overlay_system},
  };
}

}  // namespace brunvalder::ui
