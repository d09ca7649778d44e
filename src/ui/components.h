// The tags that tie the interface's spawned entities to the per-frame
// systems, the resources the set-up inserts, and the numbers of every
// button action and every text, panel and image kind.
//
// Screens are spawned once at start-up and never respawned: the systems find
// their nodes by these tags and only show, hide, resize, recolour and retext
// them.
#pragma once

#include <cstdint>
#include <string>

#include "engine/ui/components.h"
#include "sim/types.h"

namespace brunvalder::ui {

namespace eui = engine::ui;

// A clickable button: what it does, with a small argument (a faction, a page)
// or one or two indices (a card slot, a lobby slot, a campaign and mission).
struct UiButton {
  uint8_t code = 0;
  uint8_t arg = 0;
  uint64_t idx = 0;
  uint64_t idx2 = 0;
};

// A cycling button of the game set-up (or the LAN lobby's internet switch),
// as wide as the widest label it shows;
// `key` tells which map list that width was measured for (0: not yet).
struct CycleWidth {
  size_t key = 0;
};

// A text that the frame update writes.
struct UiText {
  uint64_t kind = 0;
  uint64_t idx = 0;
  uint64_t idx2 = 0;
};

// A panel that the frame update shows, hides, sizes or colours.
struct UiNode {
  uint8_t kind = 0;
  uint8_t arg = 0;
  uint64_t idx = 0;
};

// An image that the frame update swaps.
struct UiImg {
  uint64_t kind = 0;
  uint64_t idx = 0;
};

// A picture showing a faction's emblem.
struct CardEmblem {
  Faction faction = 0;
};

// The menu card's item buttons (lit under the pointer).
struct MenuItem {};
// The menu card's daily-offer joke line.
struct MenuSplash {};
// A decorative picture drifting down the menu: base position and sway in
// percent of the width, fall speed in percent of the height per second, phase.
struct MenuQuob {
  float x = 0.0f;
  float speed = 0.0f;
  float phase = 0.0f;
  float sway = 0.0f;
};

// The pool of health-bar slots: a slot and its three rows (0 health,
// 1 shield, 2 progress), each a track holding a fill.
struct BarSlot {
  uint64_t slot = 0;
};
struct BarTrack {
  uint64_t slot = 0;
  uint8_t row = 0;
};
struct BarFill {
  uint64_t slot = 0;
  uint8_t row = 0;
};
inline constexpr uint64_t kBarSlots = 160;

// The two interface fonts.
struct UiFonts {
  engine::ui::FontHandle regular;
  engine::ui::FontHandle bold;
};

// The 200 × 200 minimap picture.
struct MinimapImg {
  engine::ui::ImageHandle image;
};

// The 176 × 176 map preview picture and the key of the map drawn into it.
struct MapPreviewImg {
  std::string key;
  engine::ui::ImageHandle image;
};

inline constexpr uint32_t kPreviewSide = 176;

// UiButton codes.
namespace act {
inline constexpr uint8_t CardEntry = 0, Faction = 1, AiPreset = 2, StartGame = 3, NewMission = 4,
                         Help = 5, Pause = 6, HostLobby = 7, SearchLan = 8, JoinFound = 9,
                         Connect = 10, InternetToggle = 11, Resume = 12, DialogBack = 13,
                         DialogLeave = 14, CloseLobby = 15, Settings = 16, SelectionCard = 17,
                         ModelShow = 18, NextMap = 19, MapEditor = 20, Updates = 21, Menu = 22,
                         MenuPage = 23, Quit = 24, MapSize = 25, PickMission = 26,
                         StartMission = 27, SlotState = 28, SlotFaction = 29, SlotTeam = 30;
}  // namespace act

// UiText kinds: the in-game ones, then the menu and lobby ones.
namespace txt {
inline constexpr uint64_t Gold = 0, GoldLabel = 1, Supply = 2, SupplyLabel = 3, Clock = 4,
                          ShowTitle = 5, Message = 6, Stats = 7, InfoName = 8, InfoDetail = 9,
                          Tooltip = 10, CardLabel = 11, CardKey = 12, CardCost = 13,
                          OverTitle = 14, OverText = 15, Oil = 24, OilLabel = 25, MissionGoal = 34;
inline constexpr uint64_t AiPreset = 16, NetStatus = 17, HostIp = 18, FoundGame = 19,
                          InternetToggle = 20, LocalAddress = 21, Updates = 22, Controls = 23,
                          MapName = 26, Version = 27, PageTitle = 28, PageHint = 29,
                          MapDescription = 30, LobbyMessage = 31, CloseLobby = 32, MapSize = 33,
                          CampaignTitle = 35, MissionEntry = 36, MissionTitle = 37,
                          MissionBriefing = 38, MissionDetails = 39, SlotName = 40,
                          SlotState = 41, SlotFaction = 42, SlotTeam = 43, LeaveMessage = 44;
}  // namespace txt

// UiNode kinds.
namespace pane {
inline constexpr uint8_t Hud = 0, PlayerPanel = 1, PlayerRow = 2, Menu = 3, GameOver = 4,
                         ResumeRow = 5, LeaveDialog = 6, PauseBanner = 7, HelpPanel = 8,
                         DragBox = 9, HealthFill = 10, ShieldFill = 11, Gauges = 12, Bars = 13,
                         JoinColumn = 14, InternetRow = 15, FactionCard = 16, QueueSlot = 17,
                         QueueFill = 18, SelectionGrid = 19, SelectionFill = 20,
                         SelectionSlot = 21, MenuPage = 22, HostOrSearch = 23, SetupPanel = 24,
                         SlotRow = 25, SlotSwatch = 26, StartHolder = 27, LobbyHolder = 28,
                         GoalBox = 29, MatchBar = 30, MessageLine = 31, QueueRow = 32;
}  // namespace pane

// UiImg kinds.
namespace img {
inline constexpr uint64_t Portrait = 0, CardIcon = 1, QueueIcon = 2, SelectionIcon = 3;
}  // namespace img

// Menu pages.
inline constexpr uint8_t kPageCampaign = 0, kPageSingle = 1, kPageLan = 2, kPageControls = 3;

}  // namespace brunvalder::ui
