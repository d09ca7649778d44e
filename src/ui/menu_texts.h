// The texts of the menu pages as pure functions: page titles and hints, the
// LAN page's lines, the campaign page's mission list and mission panel, the
// controls summary, the version line and the UPDATES label.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "campaign/campaign.h"
#include "engine/ui/color.h"
#include "maps/map_def.h"

namespace brunvalder::ui {

// Which LAN state the page shows: nothing open, hosting a lobby, or placed in
// a host's lobby as a client.
enum class LanView : uint8_t { Idle, Hosting, Client };

std::string_view page_title(uint8_t page, LanView lan);
std::string_view page_hint(uint8_t page, LanView lan);
std::string_view close_lobby_label(bool hosting);

// "Version {program version} · {platform}", e.g. "Version 0.1.0 · linux".
std::string version_text();

// The UPDATES item: "UPDATES" in dark brown, or "UPDATES  ● {version}" in red
// while a newer version is known.
struct ColouredText {
  std::string text;
  engine::ui::Color colour;
};
ColouredText updates_label(const std::optional<std::string>& newer_version);

// The controls summary from the current key letters.
std::string controls_text();

using Done = std::set<std::string>;

// "{m + 1}. {title}{mark}", coloured won, open or locked.
ColouredText mission_entry(const campaign::Campaign& c, uint64_t m, const Done& done);

// The mission panel: "{campaign} · Mission {n}: {title}", the briefing (the
// campaign's introduction before the first), and the details (goal, map, level,
// what becomes available, the lock note).
std::string mission_title(const campaign::Campaign& c, uint64_t m);
std::string mission_briefing(const campaign::Campaign& c, uint64_t m);
std::string mission_details(const campaign::Campaign& c, uint64_t m, const Done& done,
                            const std::vector<maps::MapDef>& listed_maps);

// The unit names new in mission level n (kind 9 never listed) and the research
// names new in it, for the campaign's faction.
std::vector<std::string> new_unit_names(Faction f, uint8_t level);
std::vector<std::string> new_research_names(Faction f, uint8_t level);

}  // namespace brunvalder::ui
