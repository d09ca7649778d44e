// The mission the campaign page preselects.
#include <algorithm>

#include "campaign/campaign.h"
#include "ui/ui_state.h"

namespace brunvalder::ui {

// An index past the last campaign is clamped to it. When no mission is open, the last one is
// preselected, or 0 if the campaign has none.
MissionChoice next_campaign_mission(const std::set<std::string>& done, uint64_t campaign_index) {
  const auto table = campaign::campaigns();
  const uint64_t c = std::min<uint64_t>(campaign_index, table.size() - 1);
  const auto& missions = table[c].missions;
  const auto open = campaign::next_open_mission(table[c], done);
  return {c, open.value_or(missions.empty() ? 0 : missions.size() - 1)};
}

}  // namespace brunvalder::ui
