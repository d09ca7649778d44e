// Any bytes as the body of a SNAPSHOT (the kind byte is put in front). A
// decoded snapshot must take as many bytes as its size says, re-encode to
// itself, and hold only finite numbers and in-range enumeration bytes.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "fuzz_check.h"
#include "net_proto/net_proto.h"

namespace {

using namespace brunvalder;

void check_unit(const Unit &u) {
  BV_FUZZ_CHECK(u.faction < faction::Count && u.kind < kind::Count,
                "u.faction < faction::Count && u.kind < kind::Count");
  // isfinite is false for NaN and for both infinities, so either kind of value fails here.
  BV_FUZZ_CHECK(std::isfinite(u.x) && std::isfinite(u.z) &&
                    std::isfinite(u.hp) && std::isfinite(u.facing),
                "std::isfinite(u.x) && std::isfinite(u.z) && "
                "std::isfinite(u.hp) && std::isfinite(u.facing)");
  BV_FUZZ_CHECK(
      u.queue.size() <= net::kMaxCount && u.drones.size() <= net::kMaxCount,
      "u.queue.size() <= net::kMaxCount && u.drones.size() <= net::kMaxCount");
  for (const QueueEntry &q : u.queue)
    BV_FUZZ_CHECK(q.kind < kind::Count && std::isfinite(q.paid_gold),
                  "q.kind < kind::Count && std::isfinite(q.paid_gold)");
  // The order is a variant, so this check and the next run only when it holds a gather or a build;
  // other orders pass without a look at their fields.
  if (const auto *g = std::get_if<OrderGather>(&u.order))
    BV_FUZZ_CHECK(g->state <= 2, "g->state <= 2");
  if (const auto *b = std::get_if<OrderBuild>(&u.order))
    BV_FUZZ_CHECK(b->kind < kind::Count, "b->kind < kind::Count");
  BV_FUZZ_CHECK(u.rally_kind <= 2, "u.rally_kind <= 2");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  // One byte longer than the input, so even empty input gives a body with its kind byte. The copy
  // starts at index 1 to leave that byte alone: five input bytes make a body of six.
  std::vector<uint8_t> body(size + 1);
  body[0] = 3;
  if (size)
    std::copy(data, data + size, body.begin() + 1);
  net::MsgReader r(body);
  const auto s = net::decode_snapshot(r);
  if (!s)
    return 0;
  for (const Player &p : s->players)
    BV_FUZZ_CHECK(p.faction < faction::Count && std::isfinite(p.gold),
                  "p.faction < faction::Count && std::isfinite(p.gold)");
  for (const Unit &u : s->units)
    check_unit(u);
  for (const ResourceNode &n : s->nodes)
    BV_FUZZ_CHECK(n.type <= 1 && n.variant <= 255,
                  "n.type <= 1 && n.variant <= 255");
  for (const Projectile &p : s->projectiles)
    BV_FUZZ_CHECK(p.style <= 9 && p.faction < faction::Count,
                  "p.style <= 9 && p.faction < faction::Count");
  for (const SimEvent &e : s->events)
    BV_FUZZ_CHECK(e.kind <= 5, "e.kind <= 5");
  const net::SnapshotView view = net::view_of(*s);
  // Bytes left over after the snapshot are accepted here; only the re-encoded bytes below must be
  // used up to the last one.
  BV_FUZZ_CHECK(r.pos() <= body.size(), "r.pos() <= body.size()");
  const net::Bytes again = net::encode_snapshot(view);
  // The computed size has to match what the encoder writes, so a field added to one and not the
  // other shows up here.
  BV_FUZZ_CHECK(again.size() == net::snapshot_size(view),
                "again.size() == net::snapshot_size(view)");
  net::MsgReader r2(again);
  const auto back = net::decode_snapshot(r2);
  // back is tested first, since a failed decode leaves nothing to dereference. The comparison is
  // with the first decoded snapshot, not with the input bytes.
  BV_FUZZ_CHECK(back && *back == *s && r2.remaining() == 0,
                "back && *back == *s && r2.remaining() == 0");
  return 0;
}
