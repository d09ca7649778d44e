// Small pieces the relay's files share.
#pragma once

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <string_view>
#include <thread>

#include "relay/relay.h"

namespace brunvalder::relay::detail {

// Sleeps in short steps until the cycle has lasted its time; the stop flag
// ends the wait early.
inline void wait_out_cycle(std::chrono::steady_clock::time_point start, const RelayPace& pace,
                           const std::atomic<bool>& stop) {
  const auto until = start + pace.cycle;
  while (!stop.load() && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(pace.step);
}

// Little-endian 32-bit numbers in frames and payloads.
inline uint32_t get_u32(ByteView in, size_t at) {
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= uint32_t{in[at + i]} << (8 * i);
  return v;
}
inline void put_u32(Bytes& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

inline bool is_text(const Bytes& data, std::string_view text) {
  return data.size() == text.size() && std::equal(data.begin(), data.end(), text.begin(),
                                                  [](uint8_t a, char b) { return a == static_cast<uint8_t>(b); });
}

}  // namespace brunvalder::relay::detail
