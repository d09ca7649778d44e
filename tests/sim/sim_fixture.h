// Small scenes for simulation tests.
#pragma once

#include <initializer_list>

#include "sim/sim.h"
#include "sim/spawn.h"
#include "sim/tick.h"

namespace brunvalder::test {

struct Side {
  Faction faction = faction::Menschen;
  uint8_t team = 0;
};

// A match with one player per side, 0 gold, nothing else; the fog timer is
// pushed far out so ticks do not spend time on it.
inline Sim scene(std::initializer_list<Side> sides) {
  Sim s;
  for (const Side& d : sides) {
    Player p;
    p.faction = d.faction;
    p.team = d.team;
    p.gold = 0.0f;
    s.players.push_back(p);
    s.stats.push_back({});
    s.player_names.push_back("P" + std::to_string(s.players.size()));
    s.starts.push_back({0.0f, 0.0f});
  }
  s.fog_timer = 1e9f;
  s.elimination_timer = 1e9f;
  return s;
}

// A unit of the owner's faction.
inline Index unit(Sim& s, Index owner, UnitKind k, float x, float z) {
  return spawn_unit(s, owner, s.players[owner].faction, k, x, z);
}

inline Index building(Sim& s, Index owner, UnitKind k, float x, float z, bool finished = true) {
  return spawn_building(s, owner, s.players[owner].faction, k, x, z, finished);
}

inline void run(Sim& s, float seconds, float dt = 0.05f) {
  const int n = static_cast<int>(seconds / dt + 0.5f);
  for (int i = 0; i < n; ++i) tick(s, dt);
}

template <class F>
inline bool run_until(Sim& s, float max_seconds, F done, float dt = 0.05f) {
  const int n = static_cast<int>(max_seconds / dt + 0.5f);
  for (int i = 0; i < n; ++i) {
    tick(s, dt);
    if (done()) return true;
  }
  return false;
}

inline std::vector<std::string> notice_texts(const Sim& s) {
  std::vector<std::string> out;
  for (const Notice& n : s.notices) out.push_back(n.text);
  return out;
}

}  // namespace brunvalder::test
