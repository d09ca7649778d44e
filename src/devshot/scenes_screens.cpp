// The interface in prepared states: three menu pages with a full lobby
// ("menue"), an inspected gold node with the console's help in the chat and a
// typed line ("klick"), the map editor up close ("gas") and every built-in map
// in the editor from above ("karten").
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>

#include "chat/chat.h"
#include "chat/commands.h"
#include "devshot/rules.h"
#include "devshot/scenes.h"
#include "editor/editor.h"
#include "input/input.h"
#include "maps/map_list.h"
#include "maps/maps.h"
#include "phase/phase.h"
#include "sim/new_game.h"
#include "ui/ui_state.h"

namespace brunvalder::devshot {

namespace {

// Six computer players; slots 2 and 3 with fixed factions and teams.
void fill_lobby(ui::UiState& ui) {
  auto& s = ui.slots;
  // A shorter slot list is left untouched. The fixed indices 1 to 6 below depend on kLobbySlots
  // being at least 7.
  if (s.size() < ui::kLobbySlots) return;
  s[1].state = ui::kSlotComputer;
  s[2].state = ui::kSlotComputer;
  s[2].random_faction = false;
  s[2].faction = faction::Orks;
  s[2].team = 1;
  s[3].state = ui::kSlotComputer;
  s[3].random_faction = false;
  s[3].faction = faction::Menschen;
  s[3].team = 0;
  // Slots 4, 5 and 6 get teams 2, 3 and 4, apart from teams 1 and 0 given above. Slot 1 keeps the
  // team it had, and slot 0 is not changed at all.
  for (size_t i = 4; i < 7; ++i) {
    s[i].state = ui::kSlotComputer;
    s[i].team = static_cast<uint8_t>(i - 2);
  }
}

// The editor works in the Playing phase. Unlike install_game, this does not touch the pause.
void open_editor(Dev& d, const maps::MapDef& map) {
  editor::edit_map(d.world.resource<editor::EditorState>(), d.game(), map);
  d.world.resource<Phase>() = Phase::Playing;
}

}  // namespace

void scene_menue(Dev& d) {
  auto& ui = d.world.resource<ui::UiState>();
  if (d.step() == 0 && d.clock() > 1.0f) {
    d.next();
    fill_lobby(ui);
    if (const auto name = env_text(kMapVar)) {
      const auto& list = d.world.resource<maps::MapList>();
      // The index counts in the list built from the map folders, not in the built-in maps alone.
      // An unknown name selects the first entry; without the variable the selection stays.
      ui.map_index = map_position(maps::list_maps(list.folders), *name).value_or(0);
    }
  }
  if (d.step() >= 1 && d.step() <= 3) {
    // Steps 1 to 3 show pages 0 to 2. The clock runs on, so the pictures are due after 2.7, 3.9
    // and 5.1 s.
    ui.menu_page = static_cast<uint8_t>(d.step() - 1);
    if (d.clock() > 1.2f * float(d.step()) + 1.5f) {
      d.numbered_shot("_menue", d.step());
      d.next();
    }
  } else if (d.step() >= 4 && d.clock() > 6.5f) {
    d.exit();
  }
}

void scene_klick(Dev& d) {
  if (d.step() == 0 && d.clock() > 1.0f) {
    d.next(true);
    Sim sim = quick_start(faction::Menschen, faction::Elfen, d.ai(), 5, maps::builtin_maps()[0]);
    const Vec2 start = sim.starts.empty() ? Vec2{} : sim.starts.front();
    const Index node = nearest_gold_node(sim.nodes, start.x, start.z).value_or(0);
    // Leaves 60 percent of the gold, so 1000 becomes 600. The size check covers a map without
    // nodes, where the fallback index 0 names nothing.
    if (node < sim.nodes.size()) sim.nodes[node].amount *= 0.6f;
    sim.notices.clear();
    d.install(std::move(sim));
    d.reset_input();
    // Set after reset_input, which replaces the whole input record and would drop the inspected
    // node.
    d.input().inspected = node;
    if (node < d.sim().nodes.size()) {
      const ResourceNode& n = d.sim().nodes[node];
      auto& cam = d.cam();
      cam.focus = {n.x, 0.0f, n.z};
      cam.distance = cam.target_distance = 60.0f;
    }
    auto& chat = d.world.resource<chat::ChatState>();
    // Runs after install, so the command is given the new game and not the one it replaced.
    const chat::CommandResult help = chat::run_chat_command("hilfe", d.game(), d.settings(), 0.0f, 0.0f);
    if (!help.error) chat.push_line(help.text, chat::kNoticeColour);
    chat.open = true;
    chat.set_input("/spawn schlachtkreuzer 2");
    // The largest value lies past the end of any text, so the typed line's length need not be
    // counted here.
    chat.cursor = std::numeric_limits<uint64_t>::max();
  } else if (d.step() == 1 && d.clock() > 2.0f) {
    d.shot("_klick.png");
    d.next(true);
  } else if (d.step() == 2 && d.clock() > 1.0f) {
    d.exit();
  }
}

void scene_gas(Dev& d) {
  if (d.step() == 0 && d.clock() > 1.0f) {
    d.next();
    open_editor(d, maps::builtin_maps()[3]);
  }
  // Set in every frame, also while waiting, so both pictures, due after 5.5 and 7.0 s, share one
  // view.
  d.camera(-40.0f, 4.0f, -40.0f, 0.6f, 0.62f, 38.0f);
  if ((d.step() == 1 || d.step() == 2) && d.clock() > 1.5f * float(d.step()) + 4.0f) {
    d.numbered_shot("_gas", d.step());
    d.next();
  } else if (d.step() >= 3 && d.clock() > 9.0f) {
    d.exit();
  }
}

// Even steps open map i = s / 2, odd steps photograph it. The clock never restarts, so each time
// is offset by 1.3 s per map: the map at index 3 opens after 4.9 s and its picture is due 0.9 s
// later, at 5.8 s.
void scene_karten(Dev& d) {
  const std::vector<maps::MapDef> list = maps::builtin_maps();
  const uint64_t n = list.size();
  const uint64_t s = d.step(), i = s / 2;
  const float fi = float(i);
  if (s % 2 == 0 && d.clock() > 1.0f + 1.3f * fi && i < n) {
    open_editor(d, list[i]);
    const auto dist_text = env_text(kDistVar);
    // A missing or unreadable distance gives 560.
    const float distance = (dist_text ? parse_env_f32(*dist_text) : std::nullopt).value_or(560.0f);
    d.camera(0.0f, 0.0f, 0.0f, 0.0f, 1.3f, distance);
    d.next();
  } else if (s % 2 == 0 && d.clock() > 1.0f + 1.3f * fi && i == n) {
    d.next();
  } else if (s % 2 == 1 && d.clock() > 1.9f + 1.3f * fi) {
    // Room for "_k", the 20 digits of the largest 64-bit number and the closing zero: 23
    // characters.
    char name[24];
    std::snprintf(name, sizeof name, "_k%02llu", static_cast<unsigned long long>(i + 1));
    d.shot(std::string(name) + ".png");
    d.next();
  } else if (i >= n && d.clock() > 1.3f * fi + 2.0f) {
    d.exit();
  }
}

}  // namespace brunvalder::devshot
