/*
 * Checks the random generator and the defaults and small helpers of the Sim record. The generator
 * is compared with a reference computed in the test, and its state belongs to a thread, so tests
 * seed it before relying on a sequence. The record tests need no tick.
 */
#include <thread>
#include <gtest/gtest.h>

#include "sim/rng.h"
#include "sim/sim.h"

using namespace brunvalder;

TEST(Rng, XorshiftSequenceFromTheStartState) {
  rng_seed(kRngStart);
  // Reference values of the 64-bit xorshift (13, 7, 17), top 24 bits.
  uint64_t x = kRngStart;
  for (int i = 0; i < 5; ++i) {
    x ^= x << 13;
    x ^= x >> 7;
    x ^= x << 17;
    // The shift leaves 24 bits, which a float holds exactly, so dividing by 2^24 stays below 1
    // even for the largest value.
    const float expect = static_cast<float>(x >> 40) / 16777216.0f;
    EXPECT_EQ(rng_draw(), expect);
  }
  rng_seed(1);
  const float a = rng_draw();
  rng_seed(1);
  EXPECT_EQ(rng_draw(), a);
  for (int i = 0; i < 1000; ++i) {
    const float r = rng_draw();
    ASSERT_GE(r, 0.0f);
    ASSERT_LT(r, 1.0f);
  }
}

TEST(Rng, EachThreadHasItsOwnState) {
  rng_seed(12345);
  uint64_t other = 0;
  std::thread t([&] { other = rng_state(); });
  // Joining before the read of other avoids a data race.
  t.join();
  EXPECT_EQ(other, kRngStart);
  EXPECT_EQ(rng_state(), 12345u);
}

TEST(SimRecord, DefaultValues) {
  Sim s;
  EXPECT_FALSE(s.winner.has_value());
  EXPECT_EQ(s.fog.cells.size(), 9216u);
  EXPECT_EQ(s.fog.side, 96u);
  EXPECT_EQ(s.fog.half_size, 300.0f);
  EXPECT_EQ(s.half_size, 0.0f);
  // A half_size of 0 means unset and falls back to 300.
  EXPECT_EQ(s.effective_half_size(), 300.0f);
  EXPECT_EQ(s.next_projectile_id, 0u);
  EXPECT_EQ(s.ai_settings, AiSettings{});
  EXPECT_EQ(s.ai_settings.reaction, 2u);
  EXPECT_EQ(s.ai_settings.army_max, 200u);
  GameRes g;
  EXPECT_EQ(g.match_counter, 1u);
  EXPECT_EQ(g.parked, nullptr);
}

TEST(SimRecord, NoticesAreKeptOnlyForTheLocalAndListedPlayers) {
  Sim s;
  s.local_player = 1;
  s.notice_players = {3};
  // Players 0 and 2 are neither local nor listed, so their notices are dropped; the others keep
  // their order of arrival.
  s.notify(0, "für 0");
  s.notify(1, "für 1");
  s.notify_str(3, "für 3");
  s.notify(2, "für 2");
  ASSERT_EQ(s.notices.size(), 2u);
  EXPECT_EQ(s.notices[0].player, 1u);
  EXPECT_EQ(s.notices[0].text, "für 1");
  EXPECT_EQ(s.notices[1].player, 3u);
}

TEST(SimRecord, TeamsAndAlliance) {
  Sim s;
  s.players.resize(3);
  s.players[0].team = 0;
  s.players[1].team = 1;
  s.players[2].team = 0;
  EXPECT_TRUE(s.allied(0, 2));
  EXPECT_FALSE(s.allied(0, 1));
  EXPECT_EQ(s.team_of(300), 44);  // not a player: the index cut to 8 bits
  // Index 7 has no player either, so both sides fall back to team 7 and match.
  EXPECT_TRUE(s.allied(7, 7));
}
