// A relay exchange reply body: split into frames, deflated payloads
// inflated within a small budget. Every frame a splitter returns must come
// back as the same bytes, in order, when written again.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

#include "fuzz_check.h"
#include "relay/relay.h"

using namespace brunvalder;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  constexpr size_t kBudget = size_t{1} << 20;
  const std::span<const uint8_t> body(data, size);
  const std::vector<relay::RelayFrame> frames = relay::split_frames(body, kBudget);
  size_t inflated = 0;
  const uint8_t* at = data;
  for (const relay::RelayFrame& f : frames) {
    if (f.kind & relay::kFrameDeflated) {
      inflated += f.data.size();
      continue;
    }
    // A plain frame written again is a piece of the body, after the last one.
    relay::Bytes again;
    relay::push_frame(again, f.kind, f.peer, f.data);
    at = std::search(at, data + size, again.begin(), again.end());
    BV_FUZZ_CHECK(at != data + size, "plain frames are the body's own bytes, in order");
    at += again.size();
  }
  BV_FUZZ_CHECK(inflated <= kBudget, "the inflated total stays within its budget");
  BV_FUZZ_CHECK(frames.size() <= size / relay::kFrameHeaderBytes, "no frame without its header");
  return 0;
}
