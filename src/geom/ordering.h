// Stable ascending orderings of index lists by an f32 key under the
// IEEE total order (−NaN < −∞ < … < −0 < +0 < … < +∞ < +NaN), so equal keys,
// signed zeros and NaN keys come out the same everywhere.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace brunvalder::geom {

// An accumulator whose key is sum / count (count converted to f32).
struct GroupAccumulator {
  float sum = 0.0f;
  uint64_t count = 0;
};

// The signed integer whose order is the total order of f32 values.
int32_t total_order_key(float v);
// a before b in the total order.
bool total_order_less(float a, float b);

// Reorders `indices` by the mean of their group, ascending, stable.
void group_mean_order(std::vector<uint64_t>& indices, std::span<const GroupAccumulator> groups);
// Reorders `indices` by keys[index], ascending, stable.
void part_key_order(std::vector<uint64_t>& indices, std::span<const float> keys);

}  // namespace brunvalder::geom
