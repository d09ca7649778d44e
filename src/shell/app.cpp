// Application assembly.
#include "shell/app.h"

#include "campaign/campaign.h"
#include "chat/chat.h"
#include "chat/submit.h"
#include "chat/system/systems.h"
#include "devshot/devshot.h"
#include "editor/editor.h"
#include "editor_ui/editor_ui.h"
#include "engine/audio/audio.h"
#include "engine/render/render.h"
#include "engine/ui/gl/ui_plugin.h"
#include "input/input.h"
#include "input/system/systems.h"
#include "land/system/land.h"
#include "lobbychat/lobbychat.h"
#include "lobbychat/system/systems.h"
#include "maps/map_list.h"
#include "maps/maps.h"
#include "menu_bg/menu_bg.h"
#include "net/net.h"
#include "net/system/net_system.h"
#include "online/online.h"
#include "online/system/online_system.h"
#include "phase/phase.h"
#include "settings/settings.h"
#include "settings_ui/settings_ui.h"
#include "shell/apply_settings.h"
#include "shell/gizmo_setup.h"
#include "shell/sim_system.h"
#include "shell/window_icon.h"
#include "sim/sim.h"
#include "sound/sound.h"
#include "thumbs/thumbs.h"
#include "ui/systems.h"
#include "ui/ui_state.h"
#include "updater/system/update_panel.h"
#include "util/log.h"
#include "world/model_io.h"
#include "world/system/animation.h"
#include "world/system/build_deco.h"
#include "world/system/construction.h"
#include "world/system/dressing.h"
#include "world/system/fx_system.h"
#include "world/system/setup.h"
#include "world/system/sync.h"
#include "world/system/visuals.h"

namespace brunvalder::startup {

// The first folder is derived from the asset root, the second comes from the settings module and
// does not depend on the argument.
maps::MapFolders game_map_folders(const std::filesystem::path& asset_root) {
  return {maps::map_folder(asset_root), settings::player_maps_dir()};
}

// Only pairs names with callables; nothing is scheduled here. assemble_app hands the registry to
// add_groups together with the schedule tables. Entries written with {} are objects that can keep
// state between runs, such as ApplySettings with the settings it last applied; the others are
// plain functions. Modules with several systems add a whole list.
SystemRegistry game_systems() {
  SystemRegistry r;
  r.add({menu_bg::kMenuBgSystem, menu_bg::MenuBgSystem{}});
  r.add({kSetWindowIcon, SetWindowIcon{}});
  r.add({kSimSystem, sim_system});
  r.add({net::kNetSystem, net::NetSystem{}});
  r.add({settings::kApplySettings, settings::ApplySettings{}});
  r.add({kSetupGizmos, setup_gizmos});
  r.add({"brunvalder::world::model_io_system", world::model_io_system});
  r.add(sound::systems());
  r.add({chat::kSetupChat, chat::setup_chat});
  r.add({chat::kChatKeys, chat::ChatKeys{}});
  r.add({chat::kChatUi, chat::chat_ui});
  r.add({"brunvalder::world::setup_world", world::setup_world});
  r.add({"brunvalder::world::sync_world", world::sync_world});
  r.add({"brunvalder::world::build_site_system", world::build_site_system});
  r.add({"brunvalder::world::assemble_system", world::assemble_system});
  r.add({"brunvalder::world::sway_system", world::sway_system});
  r.add({"brunvalder::world::limb_system", world::limb_system});
  r.add({"brunvalder::world::spin_system", world::spin_system});
  r.add({"brunvalder::world::partfx_system", world::partfx_system});
  r.add({"brunvalder::world::build_deco_system", world::build_deco_system});
  r.add({"brunvalder::world::fx_system", world::fx_system});
  r.add({thumbs::kThumbnailSystem, thumbs::ThumbnailSystem{}});
  r.add({world::kFogSystem, world::FogSystem{}});
  r.add({world::kTerrainSystem, world::TerrainSystem{}});
  r.add({input::kCameraSystem, input::CameraSystem{}});
  r.add({input::kInputSystem, input::input_system});
  r.add({input::kGizmoSystem, input::gizmo_system});
  r.add(settings::settings_ui_systems());
  r.add(editor::editor_ui_systems());
  r.add(ui::ui_systems());
  r.add({lobbychat::kSetupLobbyChat, lobbychat::setup_lobby_chat});
  r.add({lobbychat::kLobbyChatInput, lobbychat::LobbyChatInput{}});
  r.add({lobbychat::kLobbyChatSystem, lobbychat::lobby_chat_system});
  r.add({online::kOnlineSystem, online::online_system});
  r.add({updater::kSetupUpdateUi, updater::setup_update_ui});
  r.add({updater::kUpdateUiSystem, updater::update_ui_system});
  r.add(land::systems());
  r.add(devshot::systems());
  return r;
}

// Inserts the resources and fills the schedules in a fixed order: facilities, menu battle and
// phase, the Early batch, the remaining resources, then the Late and Sound batches and finally the
// orders between systems.
void assemble_app(ecs::App& app, const AppOptions& options) {
  // Built once and used for all batches, so start-up and per-frame schedules draw on the same set
  // of systems.
  const SystemRegistry systems = game_systems();
  ecs::World& world = app.world();

  // The engine's facilities, reading from the asset folder.
  const auto assets = options.asset_root / "assets";
  // Without facilities only the render resources are added, and no interface or audio plugin. Code
  // that also runs this way has to look up interface resources with try_resource, as
  // load_screen_fonts does for the fonts.
  if (options.facilities) {
    engine::render::add_render_plugin(app);
    engine::ui::UiPlugin ui(assets);
    engine::audio::AudioPlugin audio(assets);
    app.add_plugin(ui).add_plugin(audio);
  } else {
    engine::render::add_render_resources(world);
  }

  // The game state: the menu battle, shown behind the main menu.
  world.insert_resource(GameRes{menu_bg::start_menu_battle(options.seed), nullptr, 1});
  world.insert_resource(Phase::Menu);
  // Early takes its place before the remaining resources are inserted; this call only fills the
  // schedule of the per-frame systems.
  add_groups(app.update(), frame_table(), Batch::Early, systems);

  // settings_ui_update treats Paused as the sign of a full game: once it exists, Phase and
  // net::Net are read without a check, so the three belong together.
  world.insert_resource(Paused{});
  world.insert_resource(world::Visuals{});
  world.insert_resource(input::CamState{});
  world.insert_resource(input::InputState{});
  // The progress file is read twice: for the won missions and for the
  // campaign page's preselected mission.
  auto done = campaign::load_campaign_progress();
  // The preselected mission has to be worked out before the next statement moves the won missions
  // into the interface state.
  const auto selected = ui::next_campaign_mission(campaign::load_campaign_progress(), 0);
  world.insert_resource(ui::UiState::initial(std::move(done), selected));
  world.insert_resource(net::Net{});

  // Defaults, default keys, then the settings file over both.
  world.insert_resource(settings::startup_settings());
  // The settings systems fetch SettingsOpen and SettingsUi with resource(), without a fallback, so
  // both must exist before the first frame runs.
  world.insert_resource(settings::SettingsOpen{});
  world.insert_resource(settings::SettingsUi{});
  world.insert_resource(chat::ChatState{});
  world.insert_resource(chat::ChatOutbox{});
  // Starts with only the folders filled in; reread_map_list then works on this object in place.
  maps::MapList map_list{{}, game_map_folders(options.asset_root), {}};
  maps::reread_map_list(map_list);
  // A map file with a problem costs a warning with its path and reason, and start-up goes on. The
  // loop has to come before the list is moved into the world.
  for (const auto& problem : map_list.problems)
    log_warn("brunvalder::maps", "Kartendatei übergangen: " + problem.path.string() + ": " + problem.reason);
  world.insert_resource(std::move(map_list));
  world.insert_resource(editor::EditorState{});
  world.insert_resource(updater::UpdateUi{});
  world.insert_resource(online::OnlineState{});
  world.insert_resource(lobbychat::LobbyChat{});

  // Late and Sound each fill both schedules, start-up and per-frame, while Early was added to the
  // per-frame schedule alone.
  add_groups(app.startup(), startup_table(), Batch::Late, systems);
  add_groups(app.update(), frame_table(), Batch::Late, systems);
  add_groups(app.startup(), startup_table(), Batch::Sound, systems);
  add_groups(app.update(), frame_table(), Batch::Sound, systems);
  // The orders come last, when the systems of every batch are in the schedules, so an order can
  // also link systems from different batches.
  add_table_orders(app.startup(), startup_table());
  add_table_orders(app.update(), frame_table());
}

}  // namespace brunvalder::startup
