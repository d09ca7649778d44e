// The user interface's start-up state.
#include "ui/ui_state.h"

namespace brunvalder::ui {

UiState UiState::initial(std::set<std::string> done_missions, MissionChoice selected) {
  UiState s;
  s.done_missions = std::move(done_missions);
  s.campaign = selected.first;
  s.mission = selected.second;
  return s;
}

}  // namespace brunvalder::ui
