// Pieces both relay session threads use.
#pragma once

#include <algorithm>
#include <atomic>
#include <chrono>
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

inline bool is_text(const Bytes& data, std::string_view text) {
  return data.size() == text.size() && std::equal(data.begin(), data.end(), text.begin(),
                                                  [](uint8_t a, char b) { return a == static_cast<uint8_t>(b); });
}

}  // namespace brunvalder::relay::detail
