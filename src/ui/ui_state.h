// What the user interface remembers between frames: the command card, the
// texts it shows, the typed host address, the game set-up table of player
// slots, the campaign progress and selection, the chosen map and the open
// dialogs and requests. Built once at start-up and never replaced; the user
// interface systems change single fields.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "input/input.h"
#include "net_proto/lobby.h"
#include "sim/types.h"

namespace brunvalder::ui {

// The game set-up's player slots are the lobby's (net_proto/lobby.h).
using net::LobbySlot;
using net::default_lobby_slots;
using net::kLobbySlots;
inline constexpr uint8_t kSlotOpen = net::slot_state::Open, kSlotHuman = net::slot_state::Human,
                         kSlotComputer = net::slot_state::Computer,
                         kSlotClosed = net::slot_state::Closed;
inline constexpr size_t kHostIpMaxChars = 21;
inline constexpr uint8_t kAutoOpponent = 255;

// A campaign and a mission of it.
using MissionChoice = std::pair<uint64_t, uint64_t>;

// The first unlocked, not yet won mission of a campaign (the index clamped to
// the last campaign), or its last mission when every one is won.
MissionChoice next_campaign_mission(const std::set<std::string>& done, uint64_t campaign_index);

struct UiState {
  std::vector<input::CardSlot> card;     // command-card entries of this frame
  std::string tooltip;
  std::string notice;                    // the local player's newest notice
  std::string host_ip = "192.168.";      // digits and '.', at most 21 characters
  bool host_ip_selected = false;          // the whole address is selected (Ctrl+A)
  std::vector<Index> selection_card;     // units behind the selection card's buttons
  std::vector<LobbySlot> slots = default_lobby_slots();
  std::optional<float> map_size;         // half size override; none = the map's own
  std::set<std::string> done_missions;   // keys of won campaign missions
  uint64_t map_index = 0;                // entry of the map list
  uint64_t campaign = 0;
  uint64_t mission = 0;
  float notice_timer = 0.0f;
  float hud_timer = 0.0f;                // command-card refresh countdown
  bool over_refreshed = false;           // the end card's texts are written for this end
  float minimap_timer = 0.0f;
  bool leave_dialog = false;
  bool help_open = false;
  bool connect_request = false;
  bool start_request = false;
  Faction local_faction = 0;
  uint8_t lobby_role = 0;                // 0 none, 1 hosting, 2 searching or joining
  uint8_t test_opponent = kAutoOpponent; // editor test game's opponent faction
  uint8_t menu_page = 1;                 // 0 campaign, 1 single player, 2 LAN, 3 controls

  // The start-up value: the won missions from the campaign progress and the
  // campaign page's preselected mission.
  static UiState initial(std::set<std::string> done_missions, MissionChoice selected);
};

}  // namespace brunvalder::ui
