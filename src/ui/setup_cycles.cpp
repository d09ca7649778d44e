// The seeds of new games and the cycles of the set-up table's buttons.
#include <array>
#include <cmath>

#include "settings/settings.h"
#include "ui/actions.h"
#include "util/numeric.h"

namespace brunvalder::ui {

// An elapsed value of 2.5 gives 2500000 before the XOR. Each of the three functions mixes in its
// own constant, so a single game and a campaign begun at the same moment get different seeds.
uint64_t single_game_seed(double elapsed) { return sat_cast<uint64_t>(elapsed * 1000000.0) ^ 0xA5A51234ULL; }
uint64_t campaign_seed(double elapsed) { return sat_cast<uint64_t>(elapsed * 1000000.0) ^ 0xCA3BULL; }
uint64_t menu_seed(double elapsed) { return sat_cast<uint64_t>(elapsed * 1000.0) ^ 0x5A17ULL; }

// Settings that match no preset lead to the first one; the last preset wraps round to the first.
AiSettings next_ai_preset(const AiSettings& ki) {
  const auto& presets = settings::AI_PRESETS;
  const auto current = settings::preset_index(ki);
  return current ? presets[(*current + 1) % presets.size()] : presets[0];
}

// The full cycle is 220, 300, 420, 560, no value, then 220 again.
std::optional<float> next_map_size(std::optional<float> size) {
  constexpr std::array<float, 4> kSizes = {220.0f, 300.0f, 420.0f, 560.0f};
  if (!size) return kSizes[0];
  // 299.6 counts as 300 and yields 420. The loop leaves out the last entry, so 560 and unlisted
  // sizes such as 350 end at no value.
  for (size_t i = 0; i + 1 < kSizes.size(); ++i)
    if (std::fabs(*size - kSizes[i]) <= 0.5f) return kSizes[i + 1];
  return std::nullopt;
}

// Only a host's cycle passes through the closed state. A human slot falls to the default and is
// left unchanged.
uint8_t next_slot_state(uint8_t state, bool hosting) {
  switch (state) {
    case kSlotOpen: return kSlotComputer;
    case kSlotComputer: return hosting ? kSlotClosed : kSlotOpen;
    case kSlotClosed: return kSlotOpen;
    default: return state;
  }
}

Faction next_faction(Faction f) { return static_cast<Faction>((f + 1) % 3); }

// Cycles 0, 1, 2, random, then 0 again.
void cycle_computer_faction(LobbySlot& slot) {
  if (slot.random_faction) {
    slot.random_faction = false;
    slot.faction = 0;
  } else if (slot.faction >= 2) {
    slot.random_faction = true;
    slot.faction = 2;
  } else {
    slot.faction = static_cast<Faction>(slot.faction + 1);
  }
}

// Slot 0 is skipped and computer slots stay; team and faction of a freed slot are kept.
void free_lobby(std::vector<LobbySlot>& slots) {
  for (size_t i = 1; i < slots.size(); ++i) {
    LobbySlot& s = slots[i];
    if (s.state != kSlotHuman && s.state != kSlotClosed) continue;
    s.state = kSlotOpen;
    s.name.clear();
    s.connection.reset();
  }
}

}  // namespace brunvalder::ui
