// A campaign mission's timed messages, attack waves and goal.
#include <cmath>
#include <limits>

#include "sim/formation.h"
#include "sim/geometry.h"
#include "sim/spawn.h"
#include "sim/tick_phases.h"

namespace brunvalder {

namespace {

// Falls back in steps: the attacker's first living main building, finished or not, then its first
// living building, then its start position, then the map centre.
Vec2 wave_origin(const Sim& sim, Index attacker) {
  for (const Unit& u : sim.units)
    if (u.alive && u.owner == attacker && u.kind == kind::Hq) return {u.x, u.z};
  for (const Unit& u : sim.units)
    if (u.alive && u.owner == attacker && u.is_building()) return {u.x, u.z};
  if (attacker < sim.starts.size()) return sim.starts[attacker];
  return {0.0f, 0.0f};
}

// Chooses the local player's building nearest to the wave's origin, with the start position and
// then the map centre as fallbacks.
Vec2 wave_target(const Sim& sim, Vec2 origin) {
  const Index local = sim.local_player;
  const Unit* best = nullptr;
  float best_d2 = 0.0f;
  for (const Unit& u : sim.units) {
    if (!u.alive || u.owner != local || !u.is_building()) continue;
    const float d2 = dist2(u.x, u.z, origin.x, origin.z);
    if (!best || d2 < best_d2) {
      best = &u;
      best_d2 = d2;
    }
  }
  if (best) return {best->x, best->z};
  if (local < sim.starts.size()) return sim.starts[local];
  return {0.0f, 0.0f};
}

// The attacker must be a valid player index, since its faction is read unchecked; mission_checks
// tests that before calling.
void launch_wave(Sim& sim, const MissionWave& wave) {
  const Vec2 origin = wave_origin(sim, wave.attacker);
  const Vec2 target = wave_target(sim, origin);
  float dx = target.x - origin.x, dz = target.z - origin.z;
  const float len = std::sqrt(dx * dx + dz * dz);
  Vec2 centre = origin;
  // The wave gathers 30 units from its origin towards the target. With both at one point there is
  // no direction, and dividing by zero is avoided by staying at the origin.
  if (len > 0.0f) centre = {origin.x + 30.0f * (dx / len), origin.z + 30.0f * (dz / len)};
  const float b = sim.half_size > 1.0f ? sim.half_size - 8.0f : 292.0f;
  const Faction f = sim.players[wave.attacker].faction;
  std::vector<Index> spawned;
  // Runs on across the unit kinds, so a second kind continues the spiral instead of landing on the
  // first.
  uint64_t i = 0;
  for (const auto& [kind, count] : wave.units) {
    for (uint64_t c = 0; c < count; ++c, ++i) {
      const float fi = static_cast<float>(i);
      // Radius grows with the square root while the angle turns by about the golden angle, which
      // spreads the units evenly: unit 0 is at the centre, unit 4 at radius 8, unit 9 at 12.
      const float r = 4.0f * std::sqrt(fi);
      Vec2 p{centre.x + r * std::cos(2.399f * fi), centre.z + r * std::sin(2.399f * fi)};
      p.x = std::fmin(std::fmax(p.x, -b), b);
      p.z = std::fmin(std::fmax(p.z, -b), b);
      p = push_clear(sim, p, 3.0f);
      spawned.push_back(spawn_unit(sim, wave.attacker, f, kind, p.x, p.z));
    }
  }
  // The list goes through move_group's filter, so spawned Drones get no attack order.
  move_group(sim, spawned, target.x, target.z, true);
}

bool goal_reached(const Sim& sim, const MissionGoal& goal) {
  const Index local = sim.local_player;
  switch (goal.kind) {
    case 1: {
      const uint8_t team = sim.team_of(local);
      // Reached as soon as no such unit lives on another team, which also holds if there never was
      // one. Owners outside the player list are ignored.
      for (const Unit& u : sim.units)
        if (u.alive && u.kind == goal.unit_kind && u.owner < sim.players.size() &&
            sim.players[u.owner].team != team)
          return false;
      return true;
    }
    case 2:
      return sim.time >= goal.value;
    case 3:
      return local < sim.stats.size() && sim.stats[local].gold_gathered >= goal.value;
    case 4: {
      uint64_t n = 0;
      for (const Unit& u : sim.units)
        if (u.alive && u.owner == local && u.kind == goal.unit_kind && u.complete) ++n;
      // Unfinished buildings do not count, and a count of 0 is met at once.
      return n >= goal.count;
    }
    default:
      return false;
  }
}

}  // namespace

void mission_checks(Sim& sim) {
  if (!sim.mission) return;
  MissionState& m = *sim.mission;
  for (MissionMessage& msg : m.messages) {
    if (msg.shown || msg.time > sim.time) continue;
    msg.shown = 1;
    sim.notify(sim.local_player, msg.text);
  }
  for (size_t w = 0; w < m.waves.size(); ++w) {
    MissionWave& wave = m.waves[w];
    if (wave.fired || wave.time > sim.time) continue;
    // Set before the attacker is checked, so the wave of a defeated attacker is used up without
    // spawning.
    wave.fired = 1;
    if (wave.attacker < sim.players.size() && !sim.players[wave.attacker].defeated)
      launch_wave(sim, wave);
  }
  // Messages and waves above still run once a winner is set; only the decision is final.
  if (sim.winner) return;
  const uint8_t team = sim.team_of(sim.local_player);
  // The goal is tested before defeat, so a player who reaches it in the step of their own defeat
  // still wins.
  if (goal_reached(sim, m.goal))
    sim.winner = team;
  else if (sim.local_player < sim.players.size() && sim.players[sim.local_player].defeated)
    sim.winner = kNoTeamLeft;
}

}  // namespace brunvalder
