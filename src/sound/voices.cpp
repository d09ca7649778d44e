// Voice words and priorities, the voice clip keys, and which selected unit
// speaks for the selection.
#include <array>

#include "sound/sound.h"

namespace brunvalder::sound {

namespace {

constexpr std::array<std::string_view, faction::Count> kFactionWords = {"mensch", "ork", "elf"};

struct KindVoice {
  std::string_view word;  // unit word, or the building word for kinds 10..16
  uint8_t priority;       // who speaks for a mixed selection
};

// clang-format off
constexpr std::array<KindVoice, kind::Count> kKindVoices = {{
    {"worker",    15},
    {"scout",     15},
    {"fighter",   15},
    {"frigate",   25},
    {"heavy",     35},
    {"bomber",    35},
    {"support",   25},
    {"carrier",   65},
    {"capital",  105},
    {"fighter",    5},  // companions answer as fighters, after everyone else
    {"hq",         0},
    {"depot",      0},
    {"yard",       0},
    {"dock",       0},
    {"turret",     0},
    {"lab",        0},
    {"refinery",   0},
    {"torpedo",   25},
    {"escort",    35},
    {"cruiser",   65},
    {"hero",       5},
}};
// clang-format on
static_assert(kKindVoices.size() == 21);

}  // namespace

std::string_view faction_word(Faction f) { return f < kFactionWords.size() ? kFactionWords[f] : ""; }

std::string_view unit_word(UnitKind k) {
  return k < kKindVoices.size() && !is_building(k) ? kKindVoices[k].word : "";
}

std::string_view building_word(UnitKind k) { return is_building(k) ? kKindVoices[k].word : ""; }

uint8_t voice_priority(UnitKind k) { return k < kKindVoices.size() ? kKindVoices[k].priority : 0; }

std::string sfx_voice_key(bool selection, bool attack, Faction f, UnitKind k) {
  const std::string fw(faction_word(f));
  if (is_building(k)) return fw + "_gebaeude_" + std::string(building_word(k));
  if (selection) return fw + "_wahl_" + std::string(unit_word(k));
  return fw + (attack ? "_angriff" : "_bewegen");
}

std::string finished_key(Faction f, UnitKind building) {
  return std::string(faction_word(f)) + "_fertig_" + std::string(building_word(building));
}

std::string general_key(Faction f) { return std::string(faction_word(f)) + "_wahl_allg"; }

std::optional<Index> speaker(const Sim& sim) {
  std::optional<Index> best;
  int best_priority = -1;
  for (Index i : sim.selection) {
    if (i >= sim.units.size()) continue;
    const Unit& u = sim.units[i];
    if (!u.alive || u.owner != sim.local_player) continue;
    const int p = voice_priority(u.kind);
    if (p >= best_priority) {  // a later unit of equal priority wins
      best = i;
      best_priority = p;
    }
  }
  return best;
}

}  // namespace brunvalder::sound
