// Any bytes as the body of a SNAPSHOT (the kind byte is put in front). A
// decoded snapshot must take as many bytes as its size says, re-encode to
// itself, and hold only finite numbers and in-range enumeration bytes.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "net_proto/net_proto.h"

namespace {

using namespace brunvalder;

void check(bool ok) {
  if (!ok) std::abort();
}

void check_unit(const Unit& u) {
  check(u.faction < faction::Count && u.kind < kind::Count);
  check(std::isfinite(u.x) && std::isfinite(u.z) && std::isfinite(u.hp) && std::isfinite(u.facing));
  check(u.queue.size() <= net::kMaxCount && u.drones.size() <= net::kMaxCount);
  for (const QueueEntry& q : u.queue) check(q.kind < kind::Count && std::isfinite(q.paid_gold));
  if (const auto* g = std::get_if<OrderGather>(&u.order)) check(g->state <= 2);
  if (const auto* b = std::get_if<OrderBuild>(&u.order)) check(b->kind < kind::Count);
  check(u.rally_kind <= 2);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> body(size + 1);
  body[0] = 3;
  if (size) std::copy(data, data + size, body.begin() + 1);
  net::MsgReader r(body);
  const auto s = net::decode_snapshot(r);
  if (!s) return 0;
  for (const Player& p : s->players) check(p.faction < faction::Count && std::isfinite(p.gold));
  for (const Unit& u : s->units) check_unit(u);
  for (const ResourceNode& n : s->nodes) check(n.type <= 1 && n.variant <= 255);
  for (const Projectile& p : s->projectiles) check(p.style <= 9 && p.faction < faction::Count);
  for (const SimEvent& e : s->events) check(e.kind <= 5);
  const net::SnapshotView view = net::view_of(*s);
  check(r.pos() <= body.size());
  const net::Bytes again = net::encode_snapshot(view);
  check(again.size() == net::snapshot_size(view));
  net::MsgReader r2(again);
  const auto back = net::decode_snapshot(r2);
  check(back && *back == *s && r2.remaining() == 0);
  return 0;
}
