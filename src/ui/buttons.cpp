// The button system: reacts to the buttons whose pointer state changed this
// frame. A press runs the button's action, unless it is the second click of
// a double click on a button the first one changed; hovering a command-card
// entry shows its tooltip. While the settings screen or the updates panel is
// open nothing is done, and the presses of that time are never carried out
// later.
#include "campaign/campaign.h"
#include "engine/ecs/app.h"
#include "engine/ui/ui.h"
#include "maps/map_list.h"
#include "maps/maps.h"
#include "net/session.h"
#include "phase/phase.h"
#include "settings/settings.h"
#include "ui/actions.h"
#include "ui/click_guard.h"
#include "ui/components.h"
#include "ui/found_games.h"
#include "ui/panels.h"
#include "ui/selection_card.h"
#include "ui/systems.h"

namespace brunvalder::ui {

namespace {

// Turns pointer changes on buttons into actions. ui_buttons() takes each changed button, lets
// click_admitted() decide whether a press counts, and hands it to press_button(), which picks a
// helper by action code; hover changes go to hover(), which keeps the tooltip. The helpers work on
// shared resources, chiefly UiState, the network session and the settings. Several test the
// network mode themselves, because a lobby client may only ask for changes to its own slot while a
// host or single player edits the slot table directly.
bool panel_open(ecs::World& world) {
  if (world.resource<settings::SettingsOpen>().open) return true;
  // Only an assembly with the UPDATES panel has its hooks.
  const auto* panels = world.try_resource<PanelHooks>();
  // Without the resource or its hook the panel counts as closed, so the buttons keep working.
  return panels && panels->updates_open && panels->updates_open(world);
}

void connect_to_typed_address(ecs::World& world) {
  net::join_lan_game(world.resource<net::Net>(), world.resource<UiState>().host_ip, net::kGamePort);
}

void host_lobby(ecs::World& world) {
  auto& net = world.resource<net::Net>();
  auto& ui = world.resource<UiState>();
  const auto& maps = world.resource<maps::MapList>().maps;
  net.stop_discovery();
  // The index can lie past the end, for instance with an empty map list; the game is then
  // announced with an empty map name.
  const std::string map_name = ui.map_index < maps.size() ? maps[ui.map_index].name : std::string();
  net::host_lan_game(net, world.resource<settings::Settings>().name + " · " + map_name);
  ui.lobby_role = 1;
  // Computer slots survive this; the other slots after the first are opened for players to join.
  free_lobby(ui.slots);
}

void search_lan(ecs::World& world) {
  auto& net = world.resource<net::Net>();
  // The old session and the old search are ended before a new search starts, and the status is
  // written afterwards so that it replaces any earlier text.
  net.shutdown();
  net.stop_discovery();
  net::start_discovery(net);
  net.status = "Suche Spiele im LAN … oder IP eingeben.";
  world.resource<UiState>().lobby_role = 2;
}

void join_found_game(ecs::World& world, uint64_t index) {
  auto& net = world.resource<net::Net>();
  const auto games = joinable_games(net);
  // The list is built anew at the press, so it may have become shorter than the one the button was
  // drawn from.
  if (index >= games.size()) return;
  const JoinableGame& g = games[index];
  if (g.room) {
    net::join_web_game(net, *g.room);
    return;
  }
  // The address is kept in the field that the connect button reads, so a later press there tries
  // the same host.
  world.resource<UiState>().host_ip = g.address;
  net::join_lan_game(net, g.address, g.port);
}

void close_lobby(ecs::World& world) {
  leave_network(world);
  world.resource<net::Net>().status.clear();
  free_lobby(world.resource<UiState>().slots);
}

void open_page(ecs::World& world, uint8_t page) {
  auto& ui = world.resource<UiState>();
  // The finished missions are loaded each time the campaign page is opened, not just once.
  if (page == kPageCampaign) ui.done_missions = campaign::load_campaign_progress();
  // Moving to any page but the LAN page gives up a lobby or connection; offline there is nothing
  // to close.
  if (page != kPageLan && world.resource<net::Net>().mode != net_mode::Offline) close_lobby(world);
  ui.menu_page = page;
}

void next_map(ecs::World& world) {
  if (world.resource<net::Net>().mode == net_mode::ClientLobby) return;
  auto& list = world.resource<maps::MapList>();
  maps::reread_map_list(list);
  auto& ui = world.resource<UiState>();
  // The list has just been read again, so the step uses its new size: with 3 maps index 2 goes to
  // 0, and an index beyond a shortened list comes back into range.
  if (!list.maps.empty()) ui.map_index = (ui.map_index + 1) % list.maps.size();
}

void choose_faction(ecs::World& world, Faction f) {
  auto& ui = world.resource<UiState>();
  ui.local_faction = f;
  // Slot 0 is the local player's and has to match local_faction. The slot table must therefore
  // never be empty.
  ui.slots[0].faction = f;
  world.resource<net::Net>().send_lobby_choice(f, std::nullopt);
}

void cycle_slot_state(ecs::World& world, uint64_t s) {
  const uint8_t mode = world.resource<net::Net>().mode;
  auto& slots = world.resource<UiState>().slots;
  // The first slot keeps its state, and a client cannot change any slot.
  if (s == 0 || s >= slots.size() || mode == net_mode::ClientLobby || mode == net_mode::ClientGame) return;
  slots[s].state = next_slot_state(slots[s].state, mode == net_mode::HostLobby);
}

void cycle_slot_faction(ecs::World& world, uint64_t s) {
  auto& net = world.resource<net::Net>();
  auto& ui = world.resource<UiState>();
  if (net.mode == net_mode::ClientLobby) {
    // A client can change only the slot it was given; the choice is sent and its own slot table
    // stays as it is.
    if (net.own_slot && *net.own_slot == s) {
      ui.local_faction = next_faction(ui.local_faction);
      net.send_lobby_choice(ui.local_faction, std::nullopt);
    }
    return;
  }
  if (s == 0) {
    ui.local_faction = next_faction(ui.local_faction);
    ui.slots[0].faction = ui.local_faction;
  } else if (s < ui.slots.size() && ui.slots[s].state == kSlotComputer) {
    cycle_computer_faction(ui.slots[s]);
  }
}

void cycle_slot_team(ecs::World& world, uint64_t s) {
  auto& net = world.resource<net::Net>();
  auto& ui = world.resource<UiState>();
  if (net.mode == net_mode::ClientLobby) {
    if (net.own_slot && *net.own_slot == s && s < net.lobby_slots.size())
      net.send_lobby_choice(ui.local_faction, static_cast<uint8_t>((net.lobby_slots[s].team + 1) % 8));
    return;
  }
  if (net.mode == net_mode::ClientGame || s >= ui.slots.size()) return;
  ui.slots[s].team = static_cast<uint8_t>((ui.slots[s].team + 1) % 8);
}

void press_card_entry(ecs::World& world, uint64_t i) {
  const auto& card = world.resource<UiState>().card;
  // A card position can be empty, so both the range and the entry are tested before the press is
  // passed on to the input state.
  if (i < card.size() && card[i]) world.resource<input::InputState>().card_press = *card[i];
}

// Command-card and selection-card entries show their tooltip while hovered
// and clear it when the pointer leaves.
void hover(ecs::World& world, const UiButton& b, bool hovered) {
  auto& ui = world.resource<UiState>();
  if (!hovered && (b.code == act::CardEntry || b.code == act::SelectionCard)) {
    ui.tooltip.clear();
    return;
  }
  if (hovered && b.code == act::SelectionCard) hover_selection_card(world, b.idx);
  if (!hovered || b.code != act::CardEntry) return;
  if (b.idx < ui.card.size() && ui.card[b.idx])
    ui.tooltip = ui.card[b.idx]->tooltip;
  else
    ui.tooltip.clear();
}

// What a press of the button does now, where that depends on the state: a
// slot's state ("+ Gegner" adds a computer player, "Computer" takes it out
// again), the internet switch, pause and help. Every other button always
// does the same, or gives way to another one when the screen changes.
uint64_t press_meaning(ecs::World& world, const UiButton& b) {
  const auto& ui = world.resource<UiState>();
  switch (b.code) {
    // Adding 1 keeps state 0 apart from the 0 that stands for a slot that does not exist.
    case act::SlotState: return b.idx < ui.slots.size() ? ui.slots[b.idx].state + 1u : 0u;
    case act::InternetToggle: return world.resource<settings::Settings>().online_lobby;
    case act::Pause: return world.resource<Paused>().value;
    case act::Help: return ui.help_open;
    default: return 0;
  }
}

}  // namespace

void press_button(ecs::World& world, const UiButton& b) {
  auto& ui = world.resource<UiState>();
  auto& settings = world.resource<settings::Settings>();
  switch (b.code) {
    case act::CardEntry: press_card_entry(world, b.idx); break;
    case act::Faction: choose_faction(world, b.arg); break;
    case act::AiPreset:
      settings.ki = next_ai_preset(settings.ki);
      settings::save_settings(settings);
      break;
    case act::StartGame:
      // A host only sets the request flag here and starts no match itself; otherwise the button
      // works on the single-game page alone.
      if (world.resource<net::Net>().mode == net_mode::HostLobby)
        ui.start_request = true;
      else if (ui.menu_page == kPageSingle)
        start_single_game(world);
      break;
    case act::NewMission:
    case act::DialogLeave: return_to_menu(world); break;
    case act::Help: ui.help_open = !ui.help_open; break;
    case act::Pause:
      // The flag is flipped only while a match is being played, so a press in any other phase
      // leaves it alone.
      if (world.resource<Phase>() == Phase::Playing) world.resource<Paused>().value ^= true;
      break;
    case act::HostLobby: host_lobby(world); break;
    case act::SearchLan: search_lan(world); break;
    case act::JoinFound: join_found_game(world, b.idx); break;
    case act::Connect: connect_to_typed_address(world); break;
    case act::InternetToggle:
      settings.online_lobby = !settings.online_lobby;
      settings::save_settings(settings);
      break;
    case act::Resume: resume_parked(world); break;
    case act::DialogBack: ui.leave_dialog = false; break;
    case act::CloseLobby: close_lobby(world); break;
    case act::Settings: world.resource<settings::SettingsOpen>().open = true; break;
    case act::ModelShow: open_model_show(world); break;
    case act::NextMap: next_map(world); break;
    case act::MapEditor: open_map_editor(world); break;
    case act::Updates:
      if (auto* panels = world.try_resource<PanelHooks>(); panels && panels->open_updates)
        panels->open_updates(world);
      break;
    case act::Menu: menu_button(world); break;
    case act::MenuPage: open_page(world, b.arg); break;
    case act::Quit:
      // The network session is shut down before the exit is requested.
      world.resource<net::Net>().shutdown();
      world.resource<ecs::AppExit>() = {true, 0};
      break;
    case act::MapSize:
      // Someone in another player's lobby cannot change the map size.
      if (world.resource<net::Net>().mode != net_mode::ClientLobby) ui.map_size = next_map_size(ui.map_size);
      break;
    case act::PickMission:
      // This only marks the mission; starting it takes the separate StartMission press.
      ui.campaign = b.idx;
      ui.mission = b.idx2;
      break;
    case act::StartMission: start_campaign_mission(world); break;
    case act::SlotState: cycle_slot_state(world, b.idx); break;
    case act::SlotFaction: cycle_slot_faction(world, b.idx); break;
    case act::SlotTeam: cycle_slot_team(world, b.idx); break;
    case act::SelectionCard: press_selection_card(world, b.idx); break;
    default: break;
  }
}

void ui_buttons(ecs::World& world) {
  if (panel_open(world)) return;
  auto& ui = world.resource<UiState>();
  // The flag is cleared before connecting, so one request makes one attempt. While a panel is open
  // the return above leaves the flag untouched.
  if (ui.connect_request) {
    ui.connect_request = false;
    connect_to_typed_address(world);
  }
  for (ecs::Entity e : eui::changed_buttons(world)) {
    const auto* tag = world.get<UiButton>(e);
    const auto* in = world.get<eui::Interaction>(e);
    if (!tag || !in) continue;
    // A press may change the world (a new match); keep the tag by value.
    const UiButton b = *tag;
    switch (in->state) {
      case eui::InteractionState::Pressed:
        // The meaning is worked out before the press is carried out, since the press itself can
        // change it: a pause press flips the very value that press_meaning() reads.
        if (click_admitted(world, e, press_meaning(world, b))) press_button(world, b);
        break;
      case eui::InteractionState::Hovered: hover(world, b, true); break;
      case eui::InteractionState::None: hover(world, b, false); break;
    }
  }
}

}  // namespace brunvalder::ui
