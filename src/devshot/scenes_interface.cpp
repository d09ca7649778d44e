// Parts of the interface in a prepared state: the command card of a selected
// worker or of a building with a full training queue ("baukarte"), a campaign
// mission just after its start ("mission") and the UPDATES panel, which the
// online system opens by itself in this scene ("updates").
#include <array>
#include <cmath>
#include <cstdio>

#include "campaign/campaign.h"
#include "devshot/rules.h"
#include "devshot/scenes.h"
#include "maps/maps.h"
#include "sim/new_game.h"
#include "sim/orders.h"
#include "sim/spawn.h"
#include "ui/camera_focus.h"

namespace brunvalder::devshot {

namespace {

// The first three kinds each building's list trains.
constexpr std::array<UnitKind, 3> kDockFirst = {kind::Support, kind::Escort, kind::Cruiser};
constexpr std::array<UnitKind, 3> kYardFirst = {kind::Scout, kind::Fighter, kind::Frigate};

void select_only(Sim& sim, Index unit) {
  sim.selection = {unit};
  sim.units[unit].selected = 1;
}

Sim command_card_game(const AiSettings& ai, Faction f, const std::optional<std::string>& select) {
  Sim sim = quick_start(f, faction::Menschen, ai, 5, maps::builtin_maps()[0]);
  sim.ai_enabled = 0;
  sim.players[0].gold = 140.0f;
  sim.notices.clear();
  const bool dock = select == "dock", yard = select == "werft";
  if ((dock || yard) && !sim.starts.empty()) {
    // 45 units from the first start point toward the map centre.
    const Vec2 p = sim.starts.front();
    const float len = std::sqrt(p.x * p.x + p.z * p.z);
    const float x = len > 0.0f ? p.x - 45.0f * p.x / len : p.x;
    const float z = len > 0.0f ? p.z - 45.0f * p.z / len : p.z;
    const Index b = spawn_building_for_first_player(sim, dock ? kind::Dock : kind::Yard, x, z);
    sim.players[0].gold = 9000.0f;
    sim.players[0].oil = 9000.0f;
    for (UnitKind k : dock ? kDockFirst : kYardFirst) queue_training(sim, b, k);
    select_only(sim, b);
  } else if (!dock && !yard) {
    if (const auto worker = own_first_worker(sim)) select_only(sim, *worker);
  }
  return sim;
}

}  // namespace

void scene_baukarte(Dev& d) {
  const auto faction_text = env_text(kFactionVar);
  const Faction f = command_card_faction(faction_text ? std::optional<std::string_view>(*faction_text) : std::nullopt);
  if (d.step() == 0 && d.clock() > 1.0f) {
    d.next(true);
    d.install(command_card_game(d.ai(), f, env_text(kSelectVar)));
    d.reset_input();
    // The view a started game opens with, so the selected unit is in the picture.
    ui::focus_on_first_start(d.cam(), d.sim());
  } else if (d.step() == 1 && d.clock() > 3.0f) {
    d.shot("_baukarte.png");
    d.next(true);
  } else if (d.step() == 2 && d.clock() > 1.0f) {
    d.exit();
  }
}

void scene_mission(Dev& d) {
  if (d.step() == 0 && d.clock() > 1.0f) {
    d.next();
    const auto [c, m] = mission_choice(env_text(kMissionVar).value_or("0,2"));
    const auto table = campaign::campaigns();
    auto sim = campaign::start_mission(table[c], m, "Testpilot", 77);
    if (!sim) {
      // The built-in campaigns always start; a broken table ends the scene.
      std::fprintf(stderr, "Entwickler-Szene „mission“: Mission %llu der Kampagne %llu startet nicht.\n",
                   static_cast<unsigned long long>(m), static_cast<unsigned long long>(c));
      d.state.step = 2;
      return;
    }
    d.install(std::move(*sim));
    const Sim& game = d.sim();
    if (!game.starts.empty()) ui::camera_focus_on(d.cam(), game.starts.front().x, game.starts.front().z);
  } else if (d.step() == 1 && d.clock() > 7.0f) {
    d.shot("_mission.png");
    d.next();
  } else if (d.step() == 2 && d.clock() > 8.5f) {
    d.exit();
  }
}

void scene_updates(Dev& d) {
  if (d.step() == 0 && d.clock() > 6.0f) {
    d.shot("_updates.png");
    d.next(true);
  } else if (d.step() == 1 && d.clock() > 1.0f) {
    d.exit();
  }
}

}  // namespace brunvalder::devshot
