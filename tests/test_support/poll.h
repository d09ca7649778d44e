// Waiting for something another thread or process does: `done` is asked
// again and again until it holds. The limit only ends a wait that has
// already failed; nothing here measures how long anything took.
#pragma once

#include <chrono>
#include <thread>

namespace bvtest {

using namespace std::chrono_literals;

// True as soon as done() holds; false when it still does not after `limit`.
template <class Done>
bool poll_until(Done&& done, std::chrono::milliseconds limit = 20s, std::chrono::milliseconds step = 5ms) {
  const auto until = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return done();
    std::this_thread::sleep_for(step);
  }
  return true;
}

}  // namespace bvtest
