// The SNAPSHOT message: the host's whole replicated game state for one
// client. Every snapshot is complete; records are named by their place in
// their list (units are only ever appended during a match, so a unit index
// means the same unit on every machine). Fields the wire does not carry
// arrive as zero.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "net_proto/wire.h"
#include "sim/records.h"
#include "sim/sim.h"
#include "sim/unit.h"

namespace brunvalder::net {

struct Snapshot {
  std::optional<uint64_t> result;  // the winning team; none while the match runs
  std::vector<Player> players;
  std::vector<Unit> units;  // dead ones included, as placeholders
  std::vector<ResourceNode> nodes;
  std::vector<Projectile> projectiles;
  std::vector<SimEvent> events;      // recorded since the previous sending
  std::vector<std::string> notices;  // addressed to the receiver
  PlayerStats stats;                 // the receiver's
  float time = 0.0f;                 // the host's game time

  friend bool operator==(const Snapshot&, const Snapshot&) = default;
};

// A snapshot's contents, borrowed: lets the host encode straight from its
// `Sim` without copying the unit list for every receiver.
struct SnapshotView {
  std::optional<uint64_t> result;
  std::span<const Player> players;
  std::span<const Unit> units;
  std::span<const ResourceNode> nodes;
  std::span<const Projectile> projectiles;
  std::span<const SimEvent> events;
  std::span<const std::string> notices;
  PlayerStats stats;
  float time = 0.0f;
};

SnapshotView view_of(const Snapshot& s);
// What `receiver` gets of the host's `sim`: its lists, the given events and
// notices, and the receiver's statistics (all zero when it has none).
SnapshotView sim_view(const Sim& sim, std::span<const SimEvent> events,
                      std::span<const std::string> notices, Index receiver);
// Removes the notices addressed to `player` from the `Sim`'s list (the others
// keep their order) and returns their texts in order.
std::vector<std::string> take_notices(Sim& sim, Index player);

// Size of the encoded body; lets callers reserve once.
size_t snapshot_size(const SnapshotView& s);
// Appends the body after the kind byte, which the caller has written.
void push_snapshot(Bytes& out, const SnapshotView& s);
// The whole message: kind byte and body.
Bytes encode_snapshot(const SnapshotView& s);

// Reads a body from byte 1 on. Any failure drops the whole snapshot.
std::optional<Snapshot> decode_snapshot(MsgReader& r);
// One unit's current order and one event record of a snapshot.
std::optional<Order> decode_unit_order(MsgReader& r);
std::optional<SimEvent> decode_sim_event(MsgReader& r);

}  // namespace brunvalder::net
