// Waiting for something another thread or process does: `done` is asked
// again and again until it holds. The limit only ends a wait that has
// already failed; nothing here measures how long anything took.
#pragma once

#include <chrono>
#include <cstdint>
#include <thread>

namespace bvtest {

using namespace std::chrono_literals;

// True as soon as done() holds; false when it still does not after `limit`.
template <class Done, class Rep = int64_t, class Period = std::milli>
bool poll_until(Done&& done, std::chrono::duration<Rep, Period> limit = std::chrono::seconds(20),
                std::chrono::milliseconds step = 5ms) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(limit);
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return done();
    std::this_thread::sleep_for(step);
  }
  return true;
}

// The same with the limit in seconds.
template <class Done>
bool poll_until(Done&& done, double seconds, std::chrono::milliseconds step = 5ms) {
  return poll_until(done, std::chrono::duration<double>(seconds), step);
}

}  // namespace bvtest
