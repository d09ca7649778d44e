// Starting, parking, resuming and leaving matches: every way between the menu
// and a match goes through these functions.
#include "campaign/campaign.h"
#include "editor/editor.h"
#include "engine/ecs/app.h"
#include "input/input.h"
#include "maps/map_list.h"
#include "maps/maps.h"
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

void place_camera(input::CamState& cam, glm::vec3 focus, float pitch, float distance) {
  cam.focus = focus;
  cam.yaw = 0.0f;
  cam.pitch = pitch;
  cam.distance = distance;
  cam.target_distance = distance;
}

// A new background battle in place of the match; the menu shows it.
void back_to_menu_battle(ecs::World& world) {
  world.resource<GameRes>().replace(menu_bg::start_menu_battle(menu_seed(elapsed(world))));
  world.resource<Phase>() = Phase::Menu;
  world.resource<Paused>().value = false;
  world.resource<input::InputState>() = input::InputState{};
}

}  // namespace

void leave_network(ecs::World& world) {
  auto& net = world.resource<net::Net>();
  net.shutdown();
  net.stop_discovery();
  world.resource<UiState>().lobby_role = 0;
}

void enter_game(ecs::World& world) {
  world.resource<Phase>() = Phase::Playing;
  world.resource<Paused>().value = false;
  world.resource<input::InputState>() = input::InputState{};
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
  auto& game = world.resource<GameRes>();
  game.replace(new_game(net::lobby_player_list(players), settings.ki, seed, map));
  enter_game(world);
  focus_on_first_start(world.resource<input::CamState>(), game.sim);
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
  auto& game = world.resource<GameRes>();
  game.replace(std::move(*mission));
  enter_game(world);
  focus_on_first_start(world.resource<input::CamState>(), game.sim);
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
  back_to_menu_battle(world);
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

  const auto& cam = world.resource<input::CamState>();
  auto parked = std::make_unique<ParkedGame>();
  parked->camera = {cam.focus.x, cam.focus.y, cam.focus.z, cam.yaw, cam.pitch, cam.distance};
  parked->sim = std::move(game.sim);
  game.parked = std::move(parked);
  game.replace(menu_bg::start_menu_battle(menu_seed(elapsed(world))));
  world.resource<Phase>() = Phase::Menu;
  world.resource<Paused>().value = false;
  world.resource<UiState>().help_open = false;
  world.resource<input::InputState>() = input::InputState{};
}

void resume_parked(ecs::World& world) {
  auto& game = world.resource<GameRes>();
  if (!game.parked) return;
  std::unique_ptr<ParkedGame> parked = std::move(game.parked);
  game.replace(std::move(parked->sim));
  auto& cam = world.resource<input::CamState>();
  const auto& c = parked->camera;
  cam.focus = {c[0], c[1], c[2]};
  cam.yaw = c[3];
  cam.pitch = c[4];
  cam.distance = c[5];
  cam.target_distance = c[5];
  enter_game(world);
}

void open_model_show(ecs::World& world) {
  leave_network(world);
  world.resource<GameRes>().replace(setup_model_show());
  enter_game(world);
  place_camera(world.resource<input::CamState>(), {-150.0f, 0.0f, -110.0f}, 0.9f, 160.0f);
  clear_notice(world.resource<UiState>());
}

void open_map_editor(ecs::World& world) {
  leave_network(world);
  const auto& ui = world.resource<UiState>();
  const auto& maps = world.resource<maps::MapList>().maps;
  // Past the list the editor starts on an empty map.
  const maps::MapDef map = ui.map_index < maps.size() ? maps[ui.map_index] : maps::MapDef{};
  editor::edit_map(world.resource<editor::EditorState>(), world.resource<GameRes>(), map);
  enter_game(world);
  place_camera(world.resource<input::CamState>(), {0.0f, 0.0f, 0.0f}, 1.25f, 420.0f);
}

}  // namespace brunvalder::ui
