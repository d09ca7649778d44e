// The menu battle's start-up seed.
#include "main/seed.h"

namespace brunvalder::startup {

// Turns the given time into the seed; a negative span would wrap around in the unsigned cast, so
// it yields 7.
uint64_t menu_battle_seed(std::chrono::system_clock::time_point now) {
  using namespace std::chrono;
  const auto since = now.time_since_epoch();
  if (since < system_clock::duration::zero()) return 7;
  return static_cast<uint64_t>(duration_cast<milliseconds>(since).count());
}

}  // namespace brunvalder::startup
