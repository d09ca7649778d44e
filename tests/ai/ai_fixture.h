// Small scenes for the computer players: computer players on an open map,
// one think step on demand, and lookups of the orders they gave.
#pragma once

#include <optional>
#include <vector>

#include "ai/ai.h"
#include "sim/sim_fixture.h"

namespace brunvalder::test {

// Computer players (one per side) on an open map of half size 300, with
// their computer-player records and the default settings.
inline Sim ai_scene(std::initializer_list<Side> sides) {
  Sim s = scene(sides);
  s.half_size = 300.0f;
  for (Player& p : s.players) p.computer = 1;
  s.ai.assign(s.players.size(), AiState{});
  s.ai_enabled = 1;
  return s;
}

// One think step of player p now.
inline void think(Sim& s, Index p = 0) {
  s.ai[p].think_timer = 0.0f;
  ai_think(s, p, 0.05f);
}

inline Index add_node(Sim& s, float x, float z, uint8_t type = node_type::Gold, float size = 3.0f) {
  ResourceNode n;
  n.x = x;
  n.z = z;
  n.size = size;
  n.amount = n.amount_start = 1000.0f;
  n.type = type;
  s.nodes.push_back(n);
  return s.nodes.size() - 1;
}

inline const OrderBuild* build_order(const Unit& u) { return std::get_if<OrderBuild>(&u.order); }
inline const OrderGather* gather_order_of(const Unit& u) {
  return std::get_if<OrderGather>(&u.order);
}
inline const OrderAttackMove* attack_move_of(const Unit& u) {
  return std::get_if<OrderAttackMove>(&u.order);
}

// The prepaid build orders for kind k, in unit order.
inline std::vector<OrderBuild> build_orders(const Sim& s, UnitKind k) {
  std::vector<OrderBuild> out;
  for (const Unit& u : s.units)
    if (const OrderBuild* b = build_order(u); u.alive && b && b->kind == k) out.push_back(*b);
  return out;
}

// Number of queue entries of kind k over all units.
inline size_t queued(const Sim& s, UnitKind k) {
  size_t n = 0;
  for (const Unit& u : s.units)
    for (const QueueEntry& e : u.queue) n += e.kind == k;
  return n;
}

inline void fill_purse(Sim& s, Index p, float gold = 5000.0f, float oil = 5000.0f) {
  s.players[p].gold = gold;
  s.players[p].oil = oil;
}

}  // namespace brunvalder::test
