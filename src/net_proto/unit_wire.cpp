// The unit entry of a snapshot: writing it from a unit and reading it back.
#include "net_proto/unit_wire.h"

#include <algorithm>
#include <iterator>
#include <variant>

#include "net_proto/snapshot.h"

namespace brunvalder::net {

namespace {

inline constexpr uint8_t kNoResearch = 255;
inline constexpr size_t kAliveUnitBytes = 120;  // idle, nothing optional, no hero

struct OrderWriter {
  Bytes& out;
  void operator()(const OrderIdle&) const {}
  void operator()(const OrderMove& o) const { push_vec2(out, o.x, o.z); }
  void operator()(const OrderAttackMove& o) const {
    push_vec2(out, o.x, o.z);
    push_flag(out, o.auto_);
  }
  void operator()(const OrderAttackUnit& o) const { push_index(out, o.target); }
  void operator()(const OrderHold&) const {}
  void operator()(const OrderGather& o) const {
    push_index(out, o.node);
    push_u8(out, o.state);
    push_f32(out, o.timer);
  }
  void operator()(const OrderBuild& o) const {
    push_u8(out, o.kind);
    push_vec2(out, o.x, o.z);
    push_f32(out, o.paid_gold);
    push_opt_index(out, o.node);
  }
  void operator()(const OrderConstruct& o) const {
    push_index(out, o.site);
    push_opt_index(out, o.node);
  }
  void operator()(const OrderPatrol& o) const {
    push_vec2(out, o.x0, o.z0);
    push_vec2(out, o.x1, o.z1);
    push_flag(out, o.to_second);
  }
};

size_t order_bytes(const Order& o) {
  constexpr size_t kPayload[] = {0, 8, 9, 4, 0, 9, 14, 5, 17};
  static_assert(std::size(kPayload) == std::variant_size_v<Order>);
  size_t n = 1 + kPayload[o.index()];
  if (const auto* b = std::get_if<OrderBuild>(&o); b && b->node) n += 4;
  if (const auto* c = std::get_if<OrderConstruct>(&o); c && c->node) n += 4;
  return n;
}

bool has_rally(const Unit& u) { return u.rally_kind == 0 || u.rally_kind == 1; }

// A unit as a receiver starts it: every field zero or empty, not alive,
// idle, no target and no rally point.
Unit blank_unit() {
  Unit u;
  u.rally_kind = 2;
  u.last_hit_time = 0.0f;
  u.build_progress = 0.0f;
  u.alive = 0;
  u.complete = 0;
  return u;
}

}  // namespace

namespace detail {

size_t unit_bytes(const Unit& u) {
  if (!u.alive) return 1;
  size_t n = kAliveUnitBytes - 1 + order_bytes(u.order);
  if (u.target) n += 4;
  n += 4 * u.drones.size();
  if (u.carrier_link) n += 4;
  n += 5 * u.queue.size();
  if (u.kind == kind::Hero) n += 8;
  if (has_rally(u)) n += 9 + (u.rally_kind == 1 ? 4 : 0);
  return n;
}

void push_unit(Bytes& out, const Unit& u) {
  if (!u.alive) {
    push_u8(out, 0);
    return;
  }
  push_u8(out, 1);
  push_index(out, u.owner);
  push_u8(out, u.faction);
  push_u8(out, u.kind);
  push_vec2(out, u.x, u.z);
  push_vec2(out, u.velocity.x, u.velocity.z);
  push_f32(out, u.facing);
  push_f32(out, u.bank);
  push_f32(out, u.height);
  push_f32(out, u.bob_phase);
  push_f32(out, u.hp);
  push_f32(out, u.hp_max);
  push_f32(out, u.shield);
  push_f32(out, u.shield_max);
  push_f32(out, u.speed);
  push_f32(out, u.damage);
  push_f32(out, u.range);
  push_f32(out, u.attack_interval);
  push_f32(out, u.sight);
  push_f32(out, u.radius);
  push_u8(out, static_cast<uint8_t>(u.order.index()));
  std::visit(OrderWriter{out}, u.order);
  push_opt_index(out, u.target);
  push_f32(out, u.carried);
  push_id_list(out, u.drones);
  push_opt_index(out, u.carrier_link);
  push_flag(out, u.docked);
  push_flag(out, u.moving);
  push_f32(out, u.last_attack_time);
  push_f32(out, u.shield_flash);
  push_f32(out, u.turret_yaw);
  push_flag(out, u.complete);
  push_f32(out, u.build_progress);
  push_count(out, u.queue.size());
  for (const QueueEntry& q : u.queue) {
    push_u8(out, q.kind);
    push_f32(out, q.paid_gold);
  }
  push_f32(out, u.progress);
  push_flag(out, u.producing);
  push_u8(out, u.researching ? u.research_kind : kNoResearch);
  if (u.kind == kind::Hero) push_vec2(out, u.ability_cooldown[0], u.ability_cooldown[1]);
  if (has_rally(u)) {
    push_u8(out, 1);
    push_vec2(out, u.rally_point.x, u.rally_point.z);
    push_opt_index(out, u.rally_kind == 1 ? std::optional<Index>(u.rally_node) : std::nullopt);
  } else {
    push_u8(out, 0);
  }
}

bool read_unit(MsgReader& r, Unit& u) {
  u = blank_unit();
  const auto alive = r.read_u8();
  if (!alive || *alive == 0) return r.ok();
  u.alive = 1;
  u.owner = val(r.read_index());
  u.faction = val(r.read_faction());
  u.kind = val(r.read_unit_kind());
  const Vec2 pos = val(r.read_vec2());
  u.x = pos.x;
  u.z = pos.z;
  u.velocity = val(r.read_vec2());
  u.facing = val(r.read_f32());
  u.bank = val(r.read_f32());
  u.height = val(r.read_f32());
  u.bob_phase = val(r.read_f32());
  u.hp = val(r.read_f32());
  u.hp_max = val(r.read_f32());
  u.shield = val(r.read_f32());
  u.shield_max = val(r.read_f32());
  u.speed = val(r.read_f32());
  u.damage = val(r.read_f32());
  u.range = val(r.read_f32());
  u.attack_interval = val(r.read_f32());
  u.sight = val(r.read_f32());
  u.radius = val(r.read_f32());
  if (!r.ok()) return false;
  auto order = decode_unit_order(r);
  if (!order) return false;
  u.order = std::move(*order);
  u.target = val(r.read_opt_u32());
  u.carried = val(r.read_f32());
  if (auto drones = r.read_id_list()) u.drones = std::move(*drones);
  u.carrier_link = val(r.read_opt_u32());
  u.docked = val(r.read_bool());
  u.moving = val(r.read_bool());
  u.last_attack_time = val(r.read_f32());
  u.shield_flash = val(r.read_f32());
  u.turret_yaw = val(r.read_f32());
  u.complete = val(r.read_bool());
  u.build_progress = val(r.read_f32());
  const uint32_t queued = val(r.read_count());
  // Each entry is 5 bytes; they must be there before the queue is made.
  if (!r.need(size_t{queued} * 5)) return false;
  u.queue.reserve(queued);
  for (uint32_t k = 0; k < queued && r.ok(); ++k) {
    QueueEntry q;
    q.kind = val(r.read_unit_kind());
    q.paid_gold = val(r.read_f32());
    u.queue.push_back(q);
  }
  u.progress = val(r.read_f32());
  u.producing = val(r.read_bool());
  const uint8_t research = val(r.read_u8());
  if (research != kNoResearch) {
    u.researching = 1;
    u.research_kind = research;
  }
  if (u.kind == kind::Hero) {
    const Vec2 cd = val(r.read_vec2());
    u.ability_cooldown[0] = cd.x;
    u.ability_cooldown[1] = cd.z;
  }
  if (val(r.read_u8()) == 1) {
    u.rally_point = val(r.read_vec2());
    const auto node = val(r.read_opt_u32());
    u.rally_kind = node ? 1 : 0;
    u.rally_node = node.value_or(0);
  }
  return r.ok();
}

}  // namespace detail

std::optional<Order> decode_unit_order(MsgReader& r) {
  const auto tag = r.read_u8();
  if (!tag) return std::nullopt;
  Order o;
  switch (*tag) {
    case order::Idle: o = OrderIdle{}; break;
    case order::Move: {
      const Vec2 p = val(r.read_vec2());
      o = OrderMove{p.x, p.z, 0};
      break;
    }
    case order::AttackMove: {
      const Vec2 p = val(r.read_vec2());
      o = OrderAttackMove{p.x, p.z, static_cast<uint8_t>(val(r.read_bool()))};
      break;
    }
    case order::AttackUnit: o = OrderAttackUnit{val(r.read_index())}; break;
    case order::Hold: o = OrderHold{}; break;
    case order::Gather: {
      OrderGather g;
      g.node = val(r.read_index());
      g.state = std::min<uint8_t>(val(r.read_u8()), 2);
      g.timer = val(r.read_f32());
      o = g;
      break;
    }
    case order::Build: {
      OrderBuild b;
      b.kind = val(r.read_unit_kind());
      const Vec2 p = val(r.read_vec2());
      b.x = p.x;
      b.z = p.z;
      b.paid_gold = val(r.read_f32());
      b.node = val(r.read_opt_u32());
      o = b;
      break;
    }
    case order::Construct: {
      OrderConstruct c;
      c.site = val(r.read_index());
      c.node = val(r.read_opt_u32());
      o = c;
      break;
    }
    case order::Patrol: {
      const Vec2 a = val(r.read_vec2());
      const Vec2 b = val(r.read_vec2());
      o = OrderPatrol{a.x, a.z, b.x, b.z, static_cast<uint8_t>(val(r.read_bool()))};
      break;
    }
    default: r.fail(); break;
  }
  if (!r.ok()) return std::nullopt;
  return o;
}

}  // namespace brunvalder::net
