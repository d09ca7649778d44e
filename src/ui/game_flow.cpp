// Starting, parking, resuming and leaving matches from the menu and the HUD:
// what the interface adds to the shared way into a match and out of it.
#include "campaign/campaign.h"
#include "editor/editor.h"
#include "engine/ecs/app.h"
#include "input/input.h"
#include "maps/map_list.h"
#include "maps/maps.h"
#include "match/match.h"
#include "menu_bg/menu_bg.h"
#include "net/net.h"
#include "net_proto/lobby.h"
#include "phase/phase.h"
#include "settings/settings.h"
#include "sim/model_show.h"
#include "sim/new_game.h"
#include "ui/actions.h"
#include "ui/camera_focus.h"
#include "ui/map_preview.h"

namespace brunvalder::ui {

namespace {

double elapsed(ecs::World& world) { return world.resource<ecs::Time>().elapsed; }

void clear_notice(UiState& ui) {
  ui.notice.clear();
  ui.notice_timer = 0.0f;
}

match::MatchRecords records(ecs::World& world) {
  return {world.resource<GameRes>(), world.resource<Phase>(), world.resource<Paused>(),
          world.resource<input::InputState>(), world.resource<input::CamState>()};
}

// A new background battle in place of the match; the menu shows it.
void back_to_menu_battle(ecs::World& world, match::Leaving how) {
  match::leave_match(records(world), menu_bg::start_menu_battle(menu_seed(elapsed(world))), how);
}

// A match started from the menu, seen from its first start point.
void enter_at_first_start(ecs::World& world, Sim next) {
  const match::CameraPose camera = match::camera_at_first_start(next);
  match::enter_match(records(world), std::move(next), camera);
}

}  // namespace

void leave_network(ecs::World& world) {
  auto& net = world.resource<net::Net>();
  // A line that says a match runs is wrong once it is left.
  for (std::string* line : {&net.status, &net.web_status})
    if (*line == net::kHostMatchRunning || *line == net::kClientMatchRunning || *line == net::kMatchViaRelay)
      line->clear();
  net.shutdown();
  net.stop_discovery();
  world.resource<UiState>().lobby_role = 0;
}

void start_single_game(ecs::World& world) {
  leave_network(world);
  auto& ui = world.resource<UiState>();
  const auto& settings = world.resource<settings::Settings>();
  ui.slots[0].faction = ui.local_faction;
  ui.slots[0].name = settings.name;
  if (net::check_lobby_start(ui.slots)) return;

  const uint64_t seed = single_game_seed(elapsed(world));
  const auto players = net::slots_to_players(ui.slots, seed);
  const maps::MapDef map =
      maps::shuffle_starts(selected_map(ui, world.resource<maps::MapList>().maps), seed);
  enter_at_first_start(world, new_game(net::lobby_player_list(players), settings.ki, seed, map));
  clear_notice(ui);
}

void start_campaign_mission(ecs::World& world) {
  auto& ui = world.resource<UiState>();
  const auto table = campaign::campaigns();
  if (ui.campaign >= table.size()) return;
  const campaign::Campaign& c = table[ui.campaign];
  if (ui.mission >= c.missions.size() || !campaign::mission_unlocked(c, ui.mission, ui.done_missions)) return;
  auto mission = campaign::start_mission(c, ui.mission, world.resource<settings::Settings>().name,
                                         campaign_seed(elapsed(world)));
  if (!mission) return;
  leave_network(world);
  enter_at_first_start(world, std::move(*mission));
  clear_notice(ui);
}

void return_to_menu(ecs::World& world) {
  auto& ui = world.resource<UiState>();
  ui.leave_dialog = false;
  if (world.resource<GameRes>().sim.mission) {
    // The match end may just have added this mission to the progress file.
    ui.done_missions = campaign::load_campaign_progress();
    std::tie(ui.campaign, ui.mission) = next_campaign_mission(ui.done_missions, ui.campaign);
    ui.menu_page = kPageCampaign;
  }
  leave_network(world);
  back_to_menu_battle(world, match::Leaving::Drop);
}

void menu_button(ecs::World& world) {
  auto& game = world.resource<GameRes>();
  if (world.resource<Phase>() != Phase::Playing) return return_to_menu(world);
  if (world.resource<net::Net>().in_game()) {
    auto& ui = world.resource<UiState>();
    ui.leave_dialog = true;
    // Its message is written in the frame it shows.
    ui.hud_timer = 0.0f;
    return;
  }
  if (game.sim.winner) return return_to_menu(world);

  back_to_menu_battle(world, match::Leaving::Park);
  world.resource<UiState>().help_open = false;
}

void resume_parked(ecs::World& world) {
  auto& game = world.resource<GameRes>();
  if (!game.parked) return;
  std::unique_ptr<ParkedGame> parked = std::move(game.parked);
  match::enter_match(records(world), std::move(parked->sim), match::parked_camera(*parked));
}

void open_model_show(ecs::World& world) {
  leave_network(world);
  match::enter_match(records(world), setup_model_show(), {{-150.0f, 0.0f, -110.0f}, 0.0f, 0.9f, 160.0f});
  clear_notice(world.resource<UiState>());
}

void open_map_editor(ecs::World& world) {
  leave_network(world);
  const auto& ui = world.resource<UiState>();
  const auto& maps = world.resource<maps::MapList>().maps;
  // Past the list the editor starts on an empty map.
  const maps::MapDef map = ui.map_index < maps.size() ? maps[ui.map_index] : maps::MapDef{};
  match::enter_match(records(world), editor::open_editor(world.resource<editor::EditorState>(), map),
                     {{0.0f, 0.0f, 0.0f}, 0.0f, 1.25f, 420.0f});
}

}  // namespace brunvalder::ui
