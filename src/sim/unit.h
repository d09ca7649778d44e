// The unit record (units and buildings alike) and its orders. A unit's index
// in the game state's unit list names it for the whole match; dead units keep
// their record with `alive` cleared.
#pragma once

#include <optional>
#include <variant>
#include <vector>

#include "sim/types.h"

namespace brunvalder {

struct Vec2 {
  float x = 0.0f, z = 0.0f;
  friend bool operator==(const Vec2&, const Vec2&) = default;
};

// Order variants; the variant index is the order number the network sends.
struct OrderIdle {
  friend bool operator==(const OrderIdle&, const OrderIdle&) = default;
};
struct OrderMove {
  float x = 0, z = 0;
  uint8_t auto_ = 0;  // always 0 for a move
  friend bool operator==(const OrderMove&, const OrderMove&) = default;
};
struct OrderAttackMove {
  float x = 0, z = 0;
  uint8_t auto_ = 0;  // 1: an idle unit started it by itself on meeting an enemy
  friend bool operator==(const OrderAttackMove&, const OrderAttackMove&) = default;
};
struct OrderAttackUnit {
  Index target = 0;
  friend bool operator==(const OrderAttackUnit&, const OrderAttackUnit&) = default;
};
struct OrderHold {
  friend bool operator==(const OrderHold&, const OrderHold&) = default;
};
struct OrderGather {
  Index node = 0;
  float timer = 0;
  uint8_t state = 0;  // 0 to the node, 1 working, 2 carrying back
  friend bool operator==(const OrderGather&, const OrderGather&) = default;
};
// Prepaid build order: the site is not placed yet.
struct OrderBuild {
  std::optional<Index> node;  // node gathered from before
  float x = 0, z = 0;         // site point
  float paid_gold = 0;
  UnitKind kind = 0;
  friend bool operator==(const OrderBuild&, const OrderBuild&) = default;
};
struct OrderConstruct {
  std::optional<Index> node;
  Index site = 0;
  friend bool operator==(const OrderConstruct&, const OrderConstruct&) = default;
};
struct OrderPatrol {
  float x0 = 0, z0 = 0, x1 = 0, z1 = 0;
  uint8_t to_second = 0;
  friend bool operator==(const OrderPatrol&, const OrderPatrol&) = default;
};

using Order = std::variant<OrderIdle, OrderMove, OrderAttackMove, OrderAttackUnit, OrderHold,
                           OrderGather, OrderBuild, OrderConstruct, OrderPatrol>;

namespace order {
inline constexpr size_t Idle = 0, Move = 1, AttackMove = 2, AttackUnit = 3, Hold = 4, Gather = 5,
                        Build = 6, Construct = 7, Patrol = 8;
}

// The point of an order: move/attack-move point, build site, patrol leg target.
std::optional<Vec2> order_point(const Order& o);

struct QueueEntry {
  UnitKind kind = 0;
  float paid_gold = 0;
  friend bool operator==(const QueueEntry&, const QueueEntry&) = default;
};

inline constexpr size_t kQueueMax = 5;

struct Unit {
  std::optional<Index> target;
  std::optional<Index> carrier_link;
  Vec2 rally_point;
  uint64_t rally_kind = 2;  // 0 point, 1 point with node, 2 none
  Index rally_node = 0;
  Order order = OrderIdle{};
  std::vector<Index> drones;
  std::vector<QueueEntry> queue;
  Index owner = 0;
  float x = 0, z = 0;
  Vec2 velocity;
  Vec2 push_velocity;
  Vec2 waypoint;
  Vec2 path_target;
  float ability_cooldown[2] = {0, 0};
  float facing = 0;
  float bank = 0;
  float height = 0;
  float base_height = 0;
  float hover_offset = 0;
  float push_hold = 0;
  float stuck_time = 0;
  float repath_timer = 0;
  float bob_phase = 0;
  float hp = 0, hp_max = 0;
  float shield = 0, shield_max = 0;
  float speed = 0;
  float damage = 0;
  float range = 0;
  float attack_interval = 0;
  float sight = 0;
  float radius = 0;
  float heavy_shot_ready = 0;
  float last_attack_time = 0;
  float attack_cooldown = 0;
  float carried = 0;
  // Which resource the load is: 0 gold, 1 "Ketchup-Öl". Oil is never delivered as gold.
  uint8_t carried_type = 0;
  float last_hit_time = -99.0f;
  float search_timer = 0;
  float drone_timer = 0;
  float shield_flash = 0;
  float turret_yaw = 0;
  float build_progress = 1.0f;
  float progress = 0;
  float blocked_notice_time = 0;
  float damage_boost_until = 0;
  float speed_boost_until = 0;
  float haste_until = 0;
  float slow_until = 0;
  float root_until = 0;
  uint8_t colour_override = 0;
  uint8_t colour_index = 0;
  uint8_t researching = 0;
  ResearchKind research_kind = 0;
  uint8_t alive = 1;
  uint8_t docked = 0;
  uint8_t visible = 0;
  uint8_t moving = 0;
  uint8_t selected = 0;
  uint8_t complete = 1;
  uint8_t producing = 0;
  Faction faction = 0;
  UnitKind kind = 0;
  uint8_t shot_count = 0;

  bool is_building() const { return brunvalder::is_building(kind); }
  bool is_flyer() const { return brunvalder::is_flyer(kind, faction); }
  size_t order_index() const { return order.index(); }
  friend bool operator==(const Unit&, const Unit&) = default;
};

}  // namespace brunvalder
