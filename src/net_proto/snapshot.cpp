// The snapshot body: writing it from the host's lists and reading it back.
#include "net_proto/snapshot.h"

#include <algorithm>
#include <iterator>
#include <type_traits>
#include <variant>

namespace brunvalder::net {

namespace {

inline constexpr uint8_t kSnapshotKind = 3;  // wire kind of SNAPSHOT
inline constexpr uint8_t kNoResearch = 255;

// Fixed entry sizes on the wire.
inline constexpr size_t kPlayerBytes = 28, kNodeBytes = 31, kShotBytes = 50;
inline constexpr size_t kAliveUnitBytes = 120;  // idle, nothing optional, no hero
inline constexpr size_t kEmptySnapshotBytes = 46;

// Wire tags of the events: 4 and 5 are swapped against the variant numbers
// (the swap is its own inverse). The game records no other variants; one
// would travel as an explosion.
uint8_t event_wire_tag(uint8_t kind) {
  switch (kind) {
    case 4: return 5;
    case 5: return 4;
    default: return kind <= 3 ? kind : 0;
  }
}
uint8_t event_kind_of_tag(uint8_t tag) { return event_wire_tag(tag); }

size_t event_bytes(uint8_t wire_tag) {
  constexpr size_t kBytes[6] = {29, 29, 41, 25, 19, 19};
  return kBytes[wire_tag];
}

// ---- Writing ------------------------------------------------------------

void push_player(Bytes& out, const Player& p) {
  push_u8(out, p.faction);
  push_f32(out, p.gold);
  push_f32(out, p.oil);
  push_f32(out, p.income);
  push_i32(out, p.supply_used);
  push_i32(out, p.supply_cap);
  push_u32(out, p.upgrades);
  push_u8(out, p.team);
  push_flag(out, p.computer);
  push_flag(out, p.defeated);
}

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

void push_node(Bytes& out, const ResourceNode& n) {
  push_vec2(out, n.x, n.z);
  push_f32(out, n.y_offset);
  push_f32(out, n.size);
  push_f32(out, n.amount);
  push_f32(out, n.amount_start);
  push_flag(out, n.active);
  push_u8(out, static_cast<uint8_t>(n.variant));
  push_f32(out, n.tilt);
  push_u8(out, n.type);
}

void push_projectile(Bytes& out, const Projectile& p) {
  push_u64(out, p.id);
  push_vec3(out, p.x, p.y, p.z);
  push_f32x3(out, p.dx, p.dy, p.dz);
  push_index(out, p.attacker);
  push_f32(out, p.speed);
  push_u8(out, p.faction);
  push_f32(out, p.size);
  push_u8(out, p.style);
  push_f32(out, p.distance);
}

void push_event(Bytes& out, const SimEvent& e) {
  const uint8_t tag = event_wire_tag(e.kind);
  push_u8(out, tag);
  const auto& f = e.f;
  switch (tag) {
    case 0:
    case 1:  // position, size, three parameters (a colour)
      push_vec3(out, f[0], f[1], f[2]);
      push_f32(out, f[3]);
      push_f32x3(out, f[4], f[5], f[6]);
      break;
    case 2:  // from, to, width, colour
      push_vec3(out, f[0], f[1], f[2]);
      push_vec3(out, f[3], f[4], f[5]);
      push_f32(out, f[6]);
      push_f32x3(out, f[7], f[8], f[9]);
      break;
    case 3:  // position, colour
      push_vec3(out, f[0], f[1], f[2]);
      push_f32x3(out, f[3], f[4], f[5]);
      break;
    default:  // hit: faction, kind class; ability: faction, ability number
      push_vec3(out, f[0], f[1], f[2]);
      push_f32(out, f[3]);
      push_u8(out, e.b);
      push_u8(out, e.a);
      break;
  }
}

// ---- Reading ------------------------------------------------------------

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

bool read_player(MsgReader& r, Player& p) {
  p = Player{};
  p.faction = val(r.read_faction());
  p.gold = val(r.read_f32());
  p.oil = val(r.read_f32());
  p.income = val(r.read_f32());
  p.supply_used = val(r.read_i32());
  p.supply_cap = val(r.read_i32());
  p.upgrades = val(r.read_u32());
  p.team = val(r.read_u8());
  p.computer = val(r.read_bool());
  p.defeated = val(r.read_bool());
  p.alert_time = 0.0f;  // not carried
  return r.ok();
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

bool read_node(MsgReader& r, ResourceNode& n) {
  const Vec2 pos = val(r.read_vec2());
  n.x = pos.x;
  n.z = pos.z;
  n.y_offset = val(r.read_f32());
  n.size = val(r.read_f32());
  n.amount = val(r.read_f32());
  n.amount_start = val(r.read_f32());
  n.active = val(r.read_bool());
  n.variant = val(r.read_u8());
  n.tilt = val(r.read_f32());
  n.type = val(r.read_bool()) ? node_type::Oil : node_type::Gold;
  return r.ok();
}

bool read_projectile(MsgReader& r, Projectile& p) {
  p = Projectile{};
  p.id = val(r.read_u64());
  const Vec3 pos = val(r.read_vec3());
  const Vec3 dir = val(r.read_vec3());
  p.x = pos.x, p.y = pos.y, p.z = pos.z;
  p.dx = dir.x, p.dy = dir.y, p.dz = dir.z;
  p.attacker = val(r.read_index());
  p.speed = val(r.read_f32());
  p.faction = val(r.read_faction());
  p.size = val(r.read_f32());
  p.style = val(r.read_effect_style());
  p.distance = val(r.read_f32());
  return r.ok();
}

// Reads a count of entries that each take at least `min_bytes`, refusing a
// count that the rest of the body cannot hold, and reads the entries. The
// list reserves no more memory than the body has bytes left; beyond that it
// grows as entries really decode.
template <class T, class ReadOne>
bool read_list(MsgReader& r, std::vector<T>& out, size_t min_bytes, ReadOne read_one) {
  const auto n = r.read_count();
  if (!n || !r.need(size_t{*n} * min_bytes)) return false;
  out.reserve(std::min<size_t>(*n, r.remaining() / std::max(min_bytes, sizeof(T))));
  for (uint32_t k = 0; k < *n; ++k) {
    T item{};
    if (!read_one(r, item)) return false;
    out.push_back(std::move(item));
  }
  return true;
}

}  // namespace

// ---- Public ---------------------------------------------------------------

SnapshotView view_of(const Snapshot& s) {
  return {s.result, s.players, s.units, s.nodes, s.projectiles, s.events, s.notices, s.stats,
          s.time};
}

SnapshotView sim_view(const Sim& sim, std::span<const SimEvent> events,
                      std::span<const std::string> notices, Index receiver) {
  return {sim.winner,
          sim.players,
          sim.units,
          sim.nodes,
          sim.projectiles,
          events,
          notices,
          receiver < sim.stats.size() ? sim.stats[receiver] : PlayerStats{},
          sim.time};
}

std::vector<std::string> take_notices(Sim& sim, Index player) {
  std::vector<std::string> taken;
  std::vector<Notice> kept;
  for (Notice& n : sim.notices) {
    if (n.player == player) taken.push_back(std::move(n.text));
    else kept.push_back(std::move(n));
  }
  sim.notices = std::move(kept);
  return taken;
}

size_t snapshot_size(const SnapshotView& s) {
  size_t n = kEmptySnapshotBytes + (s.result ? 4 : 0);
  n += kPlayerBytes * s.players.size();
  for (const Unit& u : s.units) n += unit_bytes(u);
  n += kNodeBytes * s.nodes.size();
  n += kShotBytes * s.projectiles.size();
  for (const SimEvent& e : s.events) n += event_bytes(event_wire_tag(e.kind));
  for (const std::string& t : s.notices) n += 4 + t.size();
  return n;
}

void push_snapshot(Bytes& out, const SnapshotView& s) {
  push_f32(out, s.time);
  if (s.result) {
    push_u8(out, 1);
    push_u32(out, static_cast<uint32_t>(*s.result));
  } else {
    push_u8(out, 0);
  }
  push_count(out, s.players.size());
  for (const Player& p : s.players) push_player(out, p);
  push_count(out, s.units.size());
  for (const Unit& u : s.units) push_unit(out, u);
  push_count(out, s.nodes.size());
  for (const ResourceNode& n : s.nodes) push_node(out, n);
  push_count(out, s.projectiles.size());
  for (const Projectile& p : s.projectiles) push_projectile(out, p);
  push_count(out, s.events.size());
  for (const SimEvent& e : s.events) push_event(out, e);
  push_count(out, s.notices.size());
  for (const std::string& t : s.notices) push_string(out, t);
  push_u32(out, s.stats.buildings_started);
  push_u32(out, s.stats.units_lost);
  push_u32(out, s.stats.kills);
  push_f32(out, s.stats.gold_gathered);
}

Bytes encode_snapshot(const SnapshotView& s) {
  Bytes out;
  out.reserve(snapshot_size(s));
  push_u8(out, kSnapshotKind);
  push_snapshot(out, s);
  return out;
}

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

std::optional<SimEvent> decode_sim_event(MsgReader& r) {
  const auto tag = r.read_u8();
  if (!tag) return std::nullopt;
  if (*tag > 5) {
    r.fail();
    return std::nullopt;
  }
  SimEvent e;
  e.kind = event_kind_of_tag(*tag);
  auto& f = e.f;
  const Vec3 p = val(r.read_vec3());
  f[0] = p.x, f[1] = p.y, f[2] = p.z;
  switch (*tag) {
    case 0:
    case 1: {
      f[3] = val(r.read_f32());
      const Vec3 c = val(r.read_vec3());
      f[4] = c.x, f[5] = c.y, f[6] = c.z;
      break;
    }
    case 2: {
      const Vec3 to = val(r.read_vec3());
      f[3] = to.x, f[4] = to.y, f[5] = to.z;
      f[6] = val(r.read_f32());
      const Vec3 c = val(r.read_vec3());
      f[7] = c.x, f[8] = c.y, f[9] = c.z;
      break;
    }
    case 3: {
      const Vec3 c = val(r.read_vec3());
      f[3] = c.x, f[4] = c.y, f[5] = c.z;
      break;
    }
    case 4:  // hit
      f[3] = val(r.read_f32());
      e.b = val(r.read_faction());
      e.a = val(r.read_effect_style());
      break;
    default:  // hero ability
      f[3] = val(r.read_f32());
      e.b = val(r.read_faction());
      e.a = val(r.read_u8());
      break;
  }
  if (!r.ok()) return std::nullopt;
  return e;
}

std::optional<Snapshot> decode_snapshot(MsgReader& r) {
  Snapshot s;
  s.time = val(r.read_f32());
  if (val(r.read_u8()) == 1) s.result = val(r.read_u32());
  if (!r.ok()) return std::nullopt;
  const bool ok =
      read_list(r, s.players, kPlayerBytes, read_player) &&
      read_list(r, s.units, 1, read_unit) &&
      read_list(r, s.nodes, kNodeBytes, read_node) &&
      read_list(r, s.projectiles, kShotBytes, read_projectile) &&
      read_list(r, s.events, 19,
                [](MsgReader& in, SimEvent& e) {
                  auto read = decode_sim_event(in);
                  if (read) e = *read;
                  return read.has_value();
                }) &&
      read_list(r, s.notices, 4, [](MsgReader& in, std::string& t) {
        auto read = in.read_string();
        if (read) t = std::move(*read);
        return read.has_value();
      });
  if (!ok) return std::nullopt;
  s.stats.buildings_started = static_cast<uint32_t>(val(r.read_i32()));
  s.stats.units_lost = static_cast<uint32_t>(val(r.read_i32()));
  s.stats.kills = static_cast<uint32_t>(val(r.read_i32()));
  s.stats.gold_gathered = val(r.read_f32());
  if (!r.ok()) return std::nullopt;
  return s;
}

}  // namespace brunvalder::net
