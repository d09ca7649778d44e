// Arrow steps of the settings screen: list values, switches, presets.
#include "settings/settings.h"

namespace brunvalder::settings {

namespace {

// Neighbouring list entry in direction `dir`, wrapping at both ends; a value not
// in the list (exact comparison) counts as standing on the first entry.
template <class T, size_t N>
void step_list(T& field, const std::array<T, N>& list, int dir) {
  // Stays 0 when no entry matches. A first attack of 45 is not in its list, so a step right gives
  // entry 1 (2) and a step left the last entry (30).
  size_t pos = 0;
  for (size_t i = 0; i < N; ++i) {
    if (list[i] == field) {
      pos = i;
      break;
    }
  }
  const int n = static_cast<int>(N);
  // In C++ the remainder of a negative number is negative, hence the added n. Stepping left from
  // entry 0 of 9 gives -1 % 9 = -1, then -1 + 9 = 8, the last entry.
  const int next = ((static_cast<int>(pos) + (dir < 0 ? -1 : 1)) % n + n) % n;
  field = list[static_cast<size_t>(next)];
}

void flip(bool& b) { b = !b; }
// Overload for the AiSettings switches, which are bytes. Any nonzero value counts as on and turns
// to 0, and 0 turns to 1.
void flip(uint8_t& b) { b = b ? 0 : 1; }

}  // namespace

std::optional<size_t> preset_index(const AiSettings& ki) {
  // All presets have defence on, so a record with it off can match none and the loop need not
  // compare that field.
  if (!ki.defend) return std::nullopt;
  for (size_t i = 0; i < AI_PRESETS.size(); ++i) {
    const AiSettings& p = AI_PRESETS[i];
    if (ki.reaction == p.reaction && ki.first_attack == p.first_attack &&
        ki.income == p.income && ki.army_max == p.army_max && ki.aggression == p.aggression &&
        (ki.expand != 0) == (p.expand != 0)) {
      return i;
    }
  }
  return std::nullopt;
}

// The arrow lists contain every preset value of their fields, so after choosing a preset the
// single rows step on from its values.
void step_option(uint8_t id, Settings& s, int dir) {
  AiSettings& ki = s.ki;
  switch (id) {
    case kOptPreset: {
      size_t next = 1;  // "Normal" when ki matches no preset
      // Adding 2 modulo 3 is one step back without an unsigned value going below zero: from
      // "Leicht" (0) a step left gives 2, "Schwer".
      if (auto m = preset_index(ki)) next = (*m + (dir < 0 ? 2 : 1)) % AI_PRESETS.size();
      // Replaces all the computer-player values at once, so individually changed ones are lost and
      // defence is switched on again.
      ki = AI_PRESETS[next];
      break;
    }
    case kOptAggression:    step_list(ki.aggression, kAggressionSteps, dir); break;
    case kOptFirstAttack:   step_list(ki.first_attack, kFirstAttackSteps, dir); break;
    case kOptIncome:        step_list(ki.income, kIncomeSteps, dir); break;
    case kOptReaction:      step_list(ki.reaction, kReactionSteps, dir); break;
    case kOptArmyMax:       step_list(ki.army_max, kArmyMaxSteps, dir); break;
    case kOptExpand:        flip(ki.expand); break;
    case kOptDefend:        flip(ki.defend); break;
    case kOptTempo:         step_list(s.tempo, kTempoSteps, dir); break;
    case kOptFullscreen:    flip(s.vollbild); break;
    case kOptVsync:         flip(s.vsync); break;
    case kOptShadows:       flip(s.schatten); break;
    case kOptAntialias:     flip(s.kantenglaettung); break;
    case kOptBloom:         flip(s.leuchten); break;
    case kOptUiScale:       step_list(s.ui_skalierung, kUiScaleSteps, dir); break;
    case kOptEdgeScroll:    flip(s.kamera_rand); break;
    case kOptCameraSpeed:   step_list(s.kamera_tempo, kCameraSpeedSteps, dir); break;
    case kOptModelImport:   flip(s.modelle_import); break;
    case kOptOnlineUpdates: flip(s.online_updates); break;
    case kOptOnlineTreff:   flip(s.online_treff); break;
    case kOptConsole:       flip(s.konsole); break;
    case kOptEffectVolume:  step_list(s.ton_effekte, kEffectVolumeSteps, dir); break;
    case kOptVoice:         flip(s.ton_sprache); break;
    default: break;
  }
}

}  // namespace brunvalder::settings
