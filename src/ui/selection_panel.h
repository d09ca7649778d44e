// The side panel's information area: what the player has selected, the
// resource node the player clicked, or, with nothing selected, the player's
// own side. Computed from the game state as plain values (texts, portrait,
// bars, queue entries and the selection card's units); the HUD refresh
// writes them into the tagged nodes.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "icons/icons.h"
#include "sim/sim.h"

namespace brunvalder::ui {

// The selection card shows at most this many units.
inline constexpr size_t kSelectionSlots = 32;
inline constexpr size_t kQueueSlots = 5;

// One entry of the queue row.
struct QueueView {
  float progress = 0.0f;  // only the head of a queue, or a running research
  UnitKind kind = 0;      // the research building for a running research
  uint8_t running = 0;    // 1 while produced or researched now
  friend bool operator==(const QueueView&, const QueueView&) = default;
};

struct SelectionPanel {
  std::string title, info, body;
  icons::IconKey portrait;
  float panel_ratio = 1.0f;   // the main bar
  float shield_ratio = 0.0f;  // the shield bar
  std::vector<QueueView> queue;
  std::vector<Index> card_units;  // the selection card, in card order
  bool overview = false;          // the player's own side is shown
};

// A building's production queue as queue entries; the head carries the
// building's progress and producing flag.
std::vector<QueueView> production_queue_entries(const Unit& building);

// Names of the research kinds first..end-1 whose bit is set in `mask`.
std::vector<std::string> researched_upgrade_names(uint32_t mask, ResearchKind first, ResearchKind end, Faction f);

// The selection's indices that name an existing, alive unit, in order.
std::vector<Index> alive_selection(const Sim& sim);

// "Die Königreiche", "Die Stämme", "Das Waldvolk".
std::string_view people_name(Faction f);

// The panel for the local player `local`; `inspected` is the clicked
// resource node, if any.
SelectionPanel describe_selection(const Sim& sim, std::optional<Index> inspected, Index local);

}  // namespace brunvalder::ui
