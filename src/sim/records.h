// Players, statistics, resource nodes, gold fields, projectiles, pending hits
// and the effect cues the simulation leaves for the view and the sound.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "sim/types.h"

namespace brunvalder {

struct Player {
  float gold = 100.0f;
  float oil = 0.0f;
  float income = 1.0f;
  int32_t supply_used = 0;
  int32_t supply_cap = 0;
  float alert_time = -99.0f;
  float swamp_notice_time = 0.0f;
  uint32_t upgrades = 0;
  uint32_t locked_kinds = 0;
  uint32_t locked_research = 0;
  uint8_t team = 0;
  Faction faction = 0;
  uint8_t computer = 0;
  uint8_t defeated = 0;

  bool has_upgrade(int bit) const { return (upgrades >> bit) & 1u; }
  friend bool operator==(const Player&, const Player&) = default;
};

inline constexpr int32_t kSupplyCapMax = 200;

struct PlayerStats {
  uint32_t buildings_started = 0;
  uint32_t units_lost = 0;
  uint32_t kills = 0;
  float gold_gathered = 0.0f;
  friend bool operator==(const PlayerStats&, const PlayerStats&) = default;
};

namespace node_type {
inline constexpr uint8_t Gold = 0, Oil = 1;
}

struct ResourceNode {
  float x = 0, z = 0;
  uint64_t variant = 0;
  float y_offset = 0;
  float size = 0;
  float amount = 0;
  float amount_start = 0;
  float tilt = 0;
  uint8_t active = 1;
  uint8_t type = node_type::Gold;
  friend bool operator==(const ResourceNode&, const ResourceNode&) = default;
};

struct GoldField {
  std::vector<Index> nodes;
  float cx = 0, cz = 0;
};

struct Projectile {
  uint64_t id = 0;
  Index target = 0;
  Index attacker = 0;
  float x = 0, y = 0, z = 0;
  float dx = 0, dy = 0, dz = 0;
  float damage = 0;
  float speed = 0;
  float size = 0;
  float distance = 0;
  uint8_t style = 0;
  uint8_t faction = 0;
  uint8_t done = 0;
  friend bool operator==(const Projectile&, const Projectile&) = default;
};

struct PendingHit {
  Index target = 0;
  float damage = 0;
  Index attacker = 0;
};

// Effect and sound cue. Variant numbers are sent over the network; 1 is unused.
struct SimEvent {
  enum Kind : uint8_t { Explosion = 0, Beam = 2, Marker = 3, Ability = 4, Impact = 5 };
  uint8_t kind = Explosion;
  uint8_t a = 0, b = 0;
  std::array<float, 10> f{};

  // explosion: x, y, z, size, red, green, blue
  static SimEvent explosion(float x, float y, float z, float size, float r, float g, float b);
  // beam: x1, y1, z1, x2, y2, z2, width, red, green, blue
  static SimEvent beam(float x1, float y1, float z1, float x2, float y2, float z2, float width,
                       float r, float g, float b);
  // marker: x, y, z, red, green, blue
  static SimEvent marker(float x, float y, float z, float r, float g, float b);
  // ability: a = ability 0/1, b = hero faction; x, y, z, radius
  static SimEvent ability(uint8_t ability, uint8_t faction, float x, float y, float z, float radius);
  // impact: a = kind class of the attacker, b = its faction; x, y, z, size
  static SimEvent impact(uint8_t style, uint8_t faction, float x, float y, float z, float size);

  // Number of floats the variant carries.
  static int float_count(uint8_t kind);
  friend bool operator==(const SimEvent&, const SimEvent&) = default;
};

}  // namespace brunvalder
