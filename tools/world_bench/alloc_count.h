// Counts the program's heap allocations through operator new, for the
// benchmarks' allocations-per-frame figures. Linking this in (by calling
// allocation_count) replaces the global operator new of the program.
#pragma once

#include <cstdint>

namespace brunvalder::worldbench {

// Calls of operator new so far, in every thread.
uint64_t allocation_count();

}  // namespace brunvalder::worldbench
