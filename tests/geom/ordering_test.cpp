// Stable orderings under the f32 total order.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numeric>
#include <vector>

#include "geom/ordering.h"

using namespace brunvalder::geom;

namespace {

// Checks sorts that rearrange a caller's index list in place by ascending key: a float for each
// part, sum divided by count for each group. The expected lists hold positions in the key list,
// not key values, so {3, 1, 2, 0} says that key 3 is the smallest. Ties keep the order of the
// incoming list, which by_keys sets to 0..n−1. The last test looks at the integer that ranks a
// single float.
std::vector<uint64_t> iota(size_t n) {
  std::vector<uint64_t> v(n);
  std::iota(v.begin(), v.end(), 0);
  return v;
}

std::vector<uint64_t> by_keys(std::vector<float> keys) {
  auto idx = iota(keys.size());
  part_key_order(idx, keys);
  return idx;
}

}  // namespace

TEST(Ordering, EqualKeysKeepTheirOrder) {
  EXPECT_EQ(by_keys({2, 1, 1, 0}), (std::vector<uint64_t>{3, 1, 2, 0}));
}

TEST(Ordering, NegativeZeroBeforePositiveZero) {
  EXPECT_EQ(by_keys({0.0f, -0.0f}), (std::vector<uint64_t>{1, 0}));
  EXPECT_EQ(by_keys({-0.0f, 0.0f}), (std::vector<uint64_t>{0, 1}));
}

TEST(Ordering, TheWholeTotalOrder) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Input in scrambled order; expected rank: −NaN, −∞, −1, −0, +0, 1, +∞, +NaN.
  const std::vector<float> keys = {1.0f, nan, -0.0f, -inf, 0.0f, -nan, inf, -1.0f};
  EXPECT_EQ(by_keys(keys), (std::vector<uint64_t>{5, 3, 7, 2, 4, 0, 6, 1}));
}

TEST(Ordering, NaNKeysAreStableAmongThemselves) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  EXPECT_EQ(by_keys({nan, 1.0f, nan, 0.0f, nan}), (std::vector<uint64_t>{3, 1, 0, 2, 4}));
}

TEST(Ordering, OnlyTheIndexListChanges) {
  std::vector<uint64_t> idx = {2, 0, 1};  // not 0..n−1: the given order is what stays stable
  const std::vector<float> keys = {5, 5, 1};
  part_key_order(idx, keys);
  EXPECT_EQ(idx, (std::vector<uint64_t>{2, 0, 1}));
  // The two keys of 5 tie, and index 1 now stands before index 0, so the result ends in 1, 0 where
  // the first list ended in 0, 1.
  std::vector<uint64_t> idx2 = {1, 0, 2};
  part_key_order(idx2, keys);
  EXPECT_EQ(idx2, (std::vector<uint64_t>{2, 1, 0}));
}

TEST(Ordering, GroupMeans) {
  const std::vector<GroupAccumulator> groups = {{3.0f, 2}, {1.0f, 1}, {-4.0f, 4}};
  auto idx = iota(groups.size());
  group_mean_order(idx, groups);
  EXPECT_EQ(idx, (std::vector<uint64_t>{2, 1, 0}));  // −1, 1, 1.5
}

TEST(Ordering, EmptyAndSingleLists) {
  std::vector<uint64_t> empty;
  part_key_order(empty, std::vector<float>{});
  EXPECT_TRUE(empty.empty());
  std::vector<uint64_t> one = {0};
  part_key_order(one, std::vector<float>{std::nanf("")});
  EXPECT_EQ(one, (std::vector<uint64_t>{0}));
  // One entry leaves nothing to reorder, so a group with a count of 0, which has no finite mean,
  // still keeps its place.
  group_mean_order(one, std::vector<GroupAccumulator>{{1, 0}});
  EXPECT_EQ(one, (std::vector<uint64_t>{0}));
}

TEST(Ordering, TotalOrderKey) {
  EXPECT_LT(total_order_key(-0.0f), total_order_key(0.0f));
  EXPECT_LT(total_order_key(-2.0f), total_order_key(-1.0f));
  EXPECT_LT(total_order_key(1.0f), total_order_key(2.0f));
  EXPECT_EQ(total_order_key(0.0f), 0);
  // The zeros get neighbouring integers, −1 and 0, which separates two values that a plain float
  // comparison calls equal.
  EXPECT_EQ(total_order_key(-0.0f), -1);
}
