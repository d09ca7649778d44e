// A whole computer-player match gives the same digests whether the tick's
// searches go through its position lookups or scan every unit.
#include <gtest/gtest.h>

#include "runner.h"
#include "sim/digest.h"
#include "sim/rng.h"
#include "sim/tick_phases.h"

using namespace brunvalder;

TEST(SearchModes, AnEightPlayerMatchIsTheSameWithLookupsAndWithScans) {
  auto o = simrun::parse_options({"--map", "6", "--seed", "12"});
  ASSERT_TRUE(o);
  auto m = simrun::setup_match(*o);
  ASSERT_TRUE(m);
  Sim a = *m;
  Sim b = a;
  const uint64_t start = rng_state();
  uint64_t state_a = start, state_b = start;
  // Four minutes: workers gather and deliver to several drop buildings,
  // sites finish, Yards train and the first armies gather.
  for (int step = 0; step < 4 * 1200; ++step) {
    rng_seed(state_a);
    tick_with(a, 0.05f, SearchMode::Auto);
    state_a = rng_state();
    rng_seed(state_b);
    tick_with(b, 0.05f, SearchMode::Scan);
    state_b = rng_state();
    if (step % 400 == 399) {
      ASSERT_EQ(match_digest(a), match_digest(b)) << "at step " << step;
      ASSERT_EQ(state_a, state_b);
    }
  }
  size_t alive = 0;
  for (const Unit& u : a.units) alive += u.alive;
  EXPECT_GT(alive, 150u);
}
