// Shared pieces of the protocol tests: what a receiver keeps of each record
// (written field by field from the record layouts, independently of the
// encoder), a real eight-player match, and byte helpers.
#pragma once

#include <bit>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "maps/maps.h"
#include "net_proto/net_proto.h"
#include "sim/new_game.h"
#include "sim/tick.h"

namespace brunvalder::test {

using net::Bytes;
using net::LobbyPlayer;

inline Bytes bytes(std::initializer_list<int> b) {
  Bytes out;
  for (int v : b) out.push_back(static_cast<uint8_t>(v));
  return out;
}

inline Bytes concat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// Room for the four bytes first: GCC 12 warns of an overflow, wrongly, when
// they are inserted into a vector it knows is empty.
inline Bytes u32_bytes(uint32_t v) {
  Bytes out;
  out.reserve(4);
  net::push_u32(out, v);
  return out;
}

inline Bytes f32_bytes(float v) { return u32_bytes(std::bit_cast<uint32_t>(v)); }

// One command of every variant, in variant order.
inline std::vector<Command> every_command() {
  const std::vector<Index> ids = {0, 7, 0xFFFF'FFFF};
  return {
      cmd::Move{ids, 1.5f, -2.5f, 1},  cmd::Attack{ids, 42},
      cmd::Gather{ids, 3},             cmd::GatherNearest{ids},
      cmd::ResumeGathering{ids, 4, 5}, cmd::Stop{{}},
      cmd::Hold{ids},                  cmd::Build{ids, kind::Refinery, -10, 20},
      cmd::Train{ids, kind::Hero},     cmd::Cancel{ids},
      cmd::AbortConstruction{ids},     cmd::Rally{ids, 6, 7, Index{12}},
      cmd::HelpBuild{ids, 99},         cmd::Research{ids, 200},  // not range-checked here
      cmd::Patrol{ids, -1, -1},        cmd::HeroAbility{123456, 1},
  };
}

// One order of every variant, in variant order, each with distinct values.
inline std::vector<Order> every_order() {
  return {OrderIdle{},
          OrderMove{1, 2, 0},
          OrderAttackMove{3, 4, 1},
          OrderAttackUnit{77},
          OrderHold{},
          OrderGather{5, 0.75f, 1},
          OrderBuild{std::nullopt, 8, 9, 150, kind::Turret},
          OrderConstruct{Index{6}, 31},
          OrderPatrol{1, 2, 3, 4, 1}};
}

// The unit as a receiver has it: the carried fields, everything else zero.
inline Unit replicated(const Unit& u) {
  Unit r;
  r.rally_kind = 2;
  r.last_hit_time = 0;
  r.build_progress = 0;
  r.complete = 0;
  r.alive = 0;
  if (!u.alive) return r;
  r.alive = 1;
  r.owner = static_cast<uint32_t>(u.owner);
  r.faction = u.faction;
  r.kind = u.kind;
  r.x = u.x;
  r.z = u.z;
  r.velocity = u.velocity;
  r.facing = u.facing;
  r.bank = u.bank;
  r.height = u.height;
  r.bob_phase = u.bob_phase;
  r.hp = u.hp;
  r.hp_max = u.hp_max;
  r.shield = u.shield;
  r.shield_max = u.shield_max;
  r.speed = u.speed;
  r.damage = u.damage;
  r.range = u.range;
  r.attack_interval = u.attack_interval;
  r.sight = u.sight;
  r.radius = u.radius;
  r.order = u.order;
  if (auto* m = std::get_if<OrderMove>(&r.order)) m->auto_ = 0;  // a move's flag is not sent
  if (auto* g = std::get_if<OrderGather>(&r.order)) g->state = g->state >= 2 ? 2 : g->state;
  if (auto* a = std::get_if<OrderAttackMove>(&r.order)) a->auto_ = a->auto_ != 0;
  if (auto* p = std::get_if<OrderPatrol>(&r.order)) p->to_second = p->to_second != 0;
  r.target = u.target;
  r.carried = u.carried;
  r.drones = u.drones;
  r.carrier_link = u.carrier_link;
  r.docked = u.docked != 0;
  r.moving = u.moving != 0;
  r.last_attack_time = u.last_attack_time;
  r.shield_flash = u.shield_flash;
  r.turret_yaw = u.turret_yaw;
  r.complete = u.complete != 0;
  r.build_progress = u.build_progress;
  r.queue = u.queue;
  r.progress = u.progress;
  r.producing = u.producing != 0;
  r.researching = u.researching;
  r.research_kind = u.researching ? u.research_kind : 0;
  if (u.kind == kind::Hero) {
    r.ability_cooldown[0] = u.ability_cooldown[0];
    r.ability_cooldown[1] = u.ability_cooldown[1];
  }
  if (u.rally_kind <= 1) {
    r.rally_kind = u.rally_kind;
    r.rally_point = u.rally_point;
    r.rally_node = u.rally_kind == 1 ? u.rally_node : 0;
  }
  return r;
}

inline Player replicated(const Player& p) {
  Player r;
  r.faction = p.faction;
  r.gold = p.gold;
  r.oil = p.oil;
  r.income = p.income;
  r.supply_used = p.supply_used;
  r.supply_cap = p.supply_cap;
  r.upgrades = p.upgrades;
  r.team = p.team;
  r.computer = p.computer != 0;
  r.defeated = p.defeated != 0;
  r.alert_time = 0;
  r.swamp_notice_time = 0;
  r.locked_kinds = 0;
  r.locked_research = 0;
  return r;
}

inline ResourceNode replicated(const ResourceNode& n) {
  ResourceNode r = n;
  r.variant = n.variant & 0xFF;
  r.active = n.active != 0;
  r.type = n.type != 0;
  return r;
}

inline Projectile replicated(const Projectile& p) {
  Projectile r = p;
  r.attacker = static_cast<uint32_t>(p.attacker);
  r.target = 0;
  r.damage = 0;
  r.done = 0;
  return r;
}

// Eight computer players on the built-in eight-player map, `seconds` of game
// time in steps of 0.05 s. The events of the last step and every notice for
// player 0 are kept.
inline Sim eight_player_match(float seconds, uint64_t seed = 7) {
  const maps::MapDef map = maps::builtin_maps().at(3);
  std::vector<GameSlot> slots;
  for (uint8_t i = 0; i < 8; ++i) slots.push_back({"", 1, static_cast<Faction>(i % 3), i});
  Sim sim = new_game(slots, AiSettings{}, seed, map);
  const int steps = static_cast<int>(seconds / 0.05f + 0.5f);
  for (int i = 0; i < steps; ++i) {
    sim.events.clear();
    tick(sim, 0.05f);
  }
  return sim;
}

}  // namespace brunvalder::test
