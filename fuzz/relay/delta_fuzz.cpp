// A delta snapshot payload against two kept bases (seq 1 and 2). What
// decodes is encoded again against the same base and must decode to the
// same snapshot.
#include <cstddef>
#include <cstdint>
#include <span>

#include "fuzz_check.h"
#include "relay/relay.h"

using namespace brunvalder;

namespace {

relay::Bytes base_snapshot(uint8_t salt) {
  relay::Bytes s(3000);
  // The i / 50 term shifts the pattern every 50 bytes so that it does not just repeat every 251,
  // and the salt sets the bases apart: byte 1 is 31 with salt 0 and 38 with salt 7.
  for (size_t i = 0; i < s.size(); ++i) s[i] = static_cast<uint8_t>((i * 31 + i / 50 + salt) % 251);
  s[0] = 3;
  return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Built on the first run and const afterwards, so one input cannot change the bases for the
  // next.
  static const relay::KeptFrames kept = [] {
    relay::KeptFrames k;
    k.keep(1, base_snapshot(0));
    k.keep(2, base_snapshot(7));
    return k;
  }();
  const std::span<const uint8_t> payload(data, size);
  const auto d = relay::decode_delta(payload, kept);
  if (!d) return 0;
  BV_FUZZ_CHECK(d->snapshot.size() <= relay::kMaxInflatedBytes, "a decoded snapshot stays within the cap");
  // The base's low byte comes first: 2, 0, 0, 0 is base 2. The cast keeps a top byte of 128 or
  // more out of an int's sign bit.
  const uint32_t base = payload[4] | (payload[5] << 8) | (payload[6] << 16) | (uint32_t{payload[7]} << 24);
  const relay::KeptFrame* b = base ? kept.find(base) : nullptr;
  BV_FUZZ_CHECK(base == 0 || b, "a decoded delta's base is kept");
  // Base 0 means no base and goes with an empty span.
  const auto again = relay::encode_delta(d->seq, base, d->snapshot, b ? std::span<const uint8_t>(b->snapshot)
                                                                       : std::span<const uint8_t>());
  BV_FUZZ_CHECK(again.has_value(), "a decoded snapshot encodes again");
  const auto round = relay::decode_delta(*again, kept);
  BV_FUZZ_CHECK(round && round->seq == d->seq && round->snapshot == d->snapshot, "encode and decode agree");
  return 0;
}
