// The snapshot body: writing it from the host's lists and reading it back.
#include "net_proto/snapshot.h"

#include <algorithm>

#include "net_proto/unit_wire.h"

namespace brunvalder::net {

namespace {

using detail::push_unit;
using detail::read_unit;
using detail::unit_bytes;

// Writes a game state as one flat byte sequence and reads it back. Both directions take the same
// path: time, result, six counted lists, then the receiver's statistics. The encoder works on a
// `SnapshotView`, which only borrows its lists, so their owner must outlive it and stay unchanged
// until the bytes are written. `snapshot_size` relies on size constants that have to follow the
// push functions. The decoder builds a `Snapshot` of its own and returns none as soon as a list or
// a check fails.
inline constexpr uint8_t kSnapshotKind = 3;  // wire kind of SNAPSHOT

// Fixed entry sizes on the wire.
inline constexpr size_t kPlayerBytes = 28, kNodeBytes = 31, kShotBytes = 50;
// 1 byte for the kind, 4 for the time, 1 for the result flag, six counts of 4 and 16 for the
// statistics: 1 + 4 + 1 + 24 + 16 = 46.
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
// Holds for tags 0 to 5; `decode_sim_event` refuses higher ones first, as they would turn into
// kind 0.
uint8_t event_kind_of_tag(uint8_t tag) { return event_wire_tag(tag); }

size_t event_bytes(uint8_t wire_tag) {
  // The tag byte is included: tag 2 takes 1 + 12 + 12 + 4 + 12 = 41, tags 4 and 5 take 1 + 12 + 4
  // + 1 + 1 = 19. The index is the wire tag, not the kind, and `event_wire_tag` returns at most 5.
  constexpr size_t kBytes[6] = {29, 29, 41, 25, 19, 19};
  return kBytes[wire_tag];
}

// ---- Writing ------------------------------------------------------------

void push_player(Bytes& out, const Player& p) {
  // 1 byte of faction, 12 for three floats, 12 for three integers and 3 for team and flags make
  // the 28 of `kPlayerBytes`. A new field has to change that constant and `read_player` too,
  // because `read_list` checks the count against it.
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
      // `b` goes before `a`. The reader takes `b` as a faction for both tags, but `a` as an effect
      // style only for tag 4.
      push_u8(out, e.b);
      push_u8(out, e.a);
      break;
  }
}

// ---- Reading ------------------------------------------------------------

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
  // The type byte comes back as a flag: set gives Oil, unset Gold.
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
  // A count of 1000 players needs 28000 bytes still in the body; with fewer, the list is refused
  // before any memory is reserved.
  if (!n || !r.need(size_t{*n} * min_bytes)) return false;
  // A record can be far larger in memory than on the wire. With 8000 bytes left, a `min_bytes` of
  // 1 and a record of 400 bytes, a count of 5000 reserves min(5000, 8000 / 400) = 20 places.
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

// The loop moves texts and notices out of the old list, so replacing that list with `kept` is what
// completes the removal. With notices for players 1, 2 and 1, a call for player 1 returns the
// first and third texts and leaves the second notice. The texts are then gone from the `Sim`, so
// the caller holds the only copy.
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
  // Has to follow `push_snapshot` item by item. A result adds only 4, since its flag byte is
  // already among the 46; a notice adds its 4 length bytes and its text.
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
    // The team number is narrowed from 64 to 32 bits here and read back as 32.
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

std::optional<SimEvent> decode_sim_event(MsgReader& r) {
  const auto tag = r.read_u8();
  if (!tag) return std::nullopt;
  if (*tag > 5) {
    // The tag byte itself was read without trouble, so the reader has to be told that the body is
    // bad.
    r.fail();
    return std::nullopt;
  }
  SimEvent e;
  e.kind = event_kind_of_tag(*tag);
  auto& f = e.f;
  // All six layouts begin with a position, so it is read once before the switch. The later places
  // of `f` depend on the tag: `f[3]` is the size for tags 0 and 1, but the x of the end point for
  // tag 2.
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
  // A flag other than 1 counts as no result, and no team number is then read.
  if (val(r.read_u8()) == 1) s.result = val(r.read_u32());
  if (!r.ok()) return std::nullopt;
  // The lists must be read in the order of `push_snapshot`, and `&&` stops at the first that
  // fails. Units vary in length, so their minimum is just 1; 19 is the smallest entry in
  // `event_bytes`, and 4 is the bare length of an empty notice.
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
  // The conversion to `uint32_t` works modulo 2^32, so a count above 2147483647 that arrives
  // negative regains its value.
  s.stats.buildings_started = static_cast<uint32_t>(val(r.read_i32()));
  s.stats.units_lost = static_cast<uint32_t>(val(r.read_i32()));
  s.stats.kills = static_cast<uint32_t>(val(r.read_i32()));
  s.stats.gold_gathered = val(r.read_f32());
  if (!r.ok()) return std::nullopt;
  return s;
}

}  // namespace brunvalder::net
