// The two stable part and group orderings.
#include "geom/ordering.h"

#include <algorithm>
#include <bit>

namespace brunvalder::geom {

// Sorts index lists by float keys through an integer image of each float, so even NaN keys compare
// consistently and the stable sorts keep a valid ordering.
int32_t total_order_key(float v) {
  const auto k = std::bit_cast<int32_t>(v);
  // k XOR ((k >> 31 arithmetic) >>> 1): flips the magnitude bits of negatives.
  const auto mask = static_cast<uint32_t>(k >> 31) >> 1;
  // For −0 the mask is 0x7FFFFFFF and the result −1, just below +0 at 0.
  return k ^ static_cast<int32_t>(mask);
}

bool total_order_less(float a, float b) { return total_order_key(a) < total_order_key(b); }

void group_mean_order(std::vector<uint64_t>& indices, std::span<const GroupAccumulator> groups) {
  // An empty group with sum 0 yields NaN, which sorts to one end by its sign bit.
  auto key = [&](uint64_t i) { return groups[i].sum / static_cast<float>(groups[i].count); };
  std::stable_sort(indices.begin(), indices.end(),
                   [&](uint64_t a, uint64_t b) { return total_order_less(key(a), key(b)); });
}

void part_key_order(std::vector<uint64_t>& indices, std::span<const float> keys) {
  std::stable_sort(indices.begin(), indices.end(),
                   [&](uint64_t a, uint64_t b) { return total_order_less(keys[a], keys[b]); });
}

}  // namespace brunvalder::geom
