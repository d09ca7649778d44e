// The user interface's start-up state.
#include "ui/ui_state.h"

namespace brunvalder::ui {

std::vector<LobbySlot> default_lobby_slots() {
  std::vector<LobbySlot> slots(kLobbySlots);
  for (size_t i = 0; i < slots.size(); ++i) {
    slots[i].team = static_cast<uint8_t>(i);
    slots[i].random_faction = i != 0;
  }
  slots[0].connection = 0;
  slots[0].state = kSlotHuman;
  slots[1].state = kSlotComputer;
  return slots;
}

UiState UiState::initial(std::set<std::string> done_missions, MissionChoice selected) {
  UiState s;
  s.done_missions = std::move(done_missions);
  s.campaign = selected.first;
  s.mission = selected.second;
  return s;
}

}  // namespace brunvalder::ui
