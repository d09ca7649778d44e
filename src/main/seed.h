// The seed of the first menu battle: the wall clock in milliseconds.
#pragma once

#include <chrono>
#include <cstdint>

namespace brunvalder::startup {

// Whole milliseconds since 1970-01-01 00:00 UTC; 7 when the clock reads earlier.
uint64_t menu_battle_seed(std::chrono::system_clock::time_point now);

}  // namespace brunvalder::startup
