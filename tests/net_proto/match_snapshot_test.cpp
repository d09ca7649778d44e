// Snapshots of a real eight-player match between computer players, five and
// a half minutes in, when the first attacks are under way: every
// receiver's snapshot arrives equal to the host's state in every carried
// field, and the host's notices go to their player once.
#include <gtest/gtest.h>

#include "proto_fixtures.h"

namespace brunvalder::test {
namespace {

// One match serves the whole suite, because playing 330 seconds in steps of 0.05 means 6600 ticks.
// GoogleTest builds it before the first test and deletes it after the last, so tests must only
// read it: a change made by one would reach those that run later.
class MatchSnapshot : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { match_ = new Sim(eight_player_match(330.0f)); }
  static void TearDownTestSuite() { delete match_; }
  static Sim* match_;
};
Sim* MatchSnapshot::match_ = nullptr;

// Guards the other tests: comparing empty lists or idle units would pass without showing anything.
// A change to the seed, map or duration can make these counts fail while the protocol still works.
TEST_F(MatchSnapshot, TheStateIsVaried) {
  const Sim& sim = *match_;
  size_t alive = 0, heroes = 0, queued = 0, targets = 0, gathering = 0, rally = 0, research = 0;
  for (const Unit& u : sim.units) {
    alive += u.alive;
    heroes += u.alive && u.kind == kind::Hero;
    queued += !u.queue.empty();
    targets += u.target.has_value();
    gathering += u.order.index() == order::Gather;
    // Kinds 0 and 1 are a rally point and a rally node; 2 means that no rally is set.
    rally += u.rally_kind < 2;
    research += u.researching;
  }
  EXPECT_EQ(sim.players.size(), 8u);
  EXPECT_GT(alive, 150u);
  EXPECT_LT(alive, sim.units.size());  // some have died
  EXPECT_GT(heroes, 0u);
  EXPECT_GT(queued, 0u);
  EXPECT_GT(targets, 0u);
  EXPECT_GT(gathering, 0u);
  EXPECT_GT(rally, 0u);
  EXPECT_GT(research, 0u);
  EXPECT_FALSE(sim.nodes.empty());
  EXPECT_FALSE(sim.projectiles.empty());
  // The match clears its events before each tick, so these come from the last step alone.
  EXPECT_FALSE(sim.events.empty());
}

TEST_F(MatchSnapshot, EveryReceiverGetsTheCarriedState) {
  const Sim& sim = *match_;
  const std::vector<std::string> notices = {"Eure Basis wird angegriffen!", "Gold erschöpft"};
  for (Index receiver = 0; receiver < 8; ++receiver) {
    SCOPED_TRACE(receiver);
    const Bytes b = net::encode_snapshot(net::sim_view(sim, sim.events, notices, receiver));
    // The size is worked out from the view without encoding it, so it has to follow every change
    // to the layout.
    EXPECT_EQ(b.size(), net::snapshot_size(net::sim_view(sim, sim.events, notices, receiver)));
    const auto msg = net::decode_message(b);
    ASSERT_TRUE(msg);
    const net::Snapshot& s = *std::get<net::msg::SnapshotBox>(*msg);
    EXPECT_EQ(s.time, sim.time);
    EXPECT_EQ(s.result, sim.winner);
    // A fatal check, since the loop after it indexes both lists with the same counter.
    ASSERT_EQ(s.players.size(), sim.players.size());
    for (size_t i = 0; i < s.players.size(); ++i) EXPECT_EQ(s.players[i], replicated(sim.players[i]));
    ASSERT_EQ(s.units.size(), sim.units.size());
    for (size_t i = 0; i < s.units.size(); ++i)
      ASSERT_EQ(s.units[i], replicated(sim.units[i])) << "unit " << i;
    ASSERT_EQ(s.nodes.size(), sim.nodes.size());
    for (size_t i = 0; i < s.nodes.size(); ++i) EXPECT_EQ(s.nodes[i], replicated(sim.nodes[i]));
    ASSERT_EQ(s.projectiles.size(), sim.projectiles.size());
    for (size_t i = 0; i < s.projectiles.size(); ++i)
      EXPECT_EQ(s.projectiles[i], replicated(sim.projectiles[i]));
    EXPECT_EQ(s.events, sim.events);
    EXPECT_EQ(s.notices, notices);
    // Of the values compared here, only the statistics depend on the receiver.
    EXPECT_EQ(s.stats, sim.stats.at(receiver));
    // What a client holds encodes to the very same bytes.
    EXPECT_EQ(net::encode_snapshot(net::view_of(s)), b);
  }
}

TEST_F(MatchSnapshot, AReceiverWithoutStatisticsGetsZeros) {
  // Receivers 0 to 7 exist, so 8 is the first index without statistics.
  const Bytes b = net::encode_snapshot(net::sim_view(*match_, {}, {}, 8));
  const auto msg = net::decode_message(b);
  ASSERT_TRUE(msg);
  EXPECT_EQ((*std::get<net::msg::SnapshotBox>(*msg)).stats, PlayerStats{});
}

TEST(TakeNotices, RemovesOnlyTheReceiversNoticesInOrder) {
  Sim sim;
  // Receiver 2 has notices at both ends of a mixed list, so the test sees the order of those taken
  // (a, c) and of those left (b, d). The second call finds nothing because the first removed them.
  sim.notices = {{2, "a"}, {0, "b"}, {2, "c"}, {1, "d"}};
  EXPECT_EQ(net::take_notices(sim, 2), (std::vector<std::string>{"a", "c"}));
  ASSERT_EQ(sim.notices.size(), 2u);
  EXPECT_EQ(sim.notices[0].text, "b");
  EXPECT_EQ(sim.notices[1].text, "d");
  EXPECT_TRUE(net::take_notices(sim, 2).empty());
}

}  // namespace
}  // namespace brunvalder::test
