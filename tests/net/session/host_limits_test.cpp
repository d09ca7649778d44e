// What one peer may cost the host and the others: chat per sender, idle
// connections that never join, and snapshots for a client that reads slowly.
#include <gtest/gtest.h>

#include "net/net_fixture.h"

namespace brunvalder::net {
namespace {

using namespace testing;

const msg::Chat kTooFast{"Host", "Zu viele Nachrichten – bitte langsamer schreiben."};

// A flood of chat from one client reaches the others as a few lines, and
// only its sender hears about the rest; a second later it may speak again.
// In the lobby and in the match alike.
TEST(HostLimits, AChatFloodCostsOnlyTheFlooder) {
  for (const bool in_match : {false, true}) {
    StepFixture t;
    t.open_lobby();
    ByteReceiver flooder = t.join(1, "Flut");
    std::vector<ByteReceiver> others;
    for (uint32_t id = 2; id <= 7; ++id) others.push_back(t.join(id, "Spieler" + std::to_string(id)));
    if (in_match) {
      t.net.mode = net_mode::HostGame;
      t.phase = Phase::Playing;
      for (NetConn& c : t.net.conns) c.player = c.id;
    }
    drain(flooder);
    for (auto& o : others) drain(o);

    for (int i = 0; i < 400; ++i) t.receive(1, msg::Chat{"Flut", "spam " + std::to_string(i)});
    t.step();
    const std::string where = in_match ? "match" : "lobby";
    for (auto& o : others) {
      EXPECT_FALSE(o.overflowed()) << where;
      const auto got = only<msg::Chat>(drain(o));
      ASSERT_EQ(got.size(), 5u) << where;
      EXPECT_EQ(got.front(), (msg::Chat{"Flut", "spam 0"})) << where;
    }
    EXPECT_EQ(only<msg::Chat>(drain(flooder)), std::vector<msg::Chat>{kTooFast}) << "told once: " << where;
    EXPECT_EQ(t.net.conns.size(), 7u) << where;

    // The allowance comes back with time; the notice comes again only after
    // another line was let through.
    t.step(0.1f);
    t.receive(1, msg::Chat{"Flut", "zu früh"});
    t.step();
    for (int i = 0; i < 10; ++i) t.step(0.1f);
    t.receive(1, msg::Chat{"Flut", "wieder da"});
    t.step();
    const auto later = only<msg::Chat>(drain(others.front()));
    EXPECT_EQ(later, (std::vector<msg::Chat>{msg::Chat{"Flut", "wieder da"}})) << where;
    EXPECT_TRUE(only<msg::Chat>(drain(flooder)).empty()) << where;
  }
}

// Connections that never send JOIN neither fill the lobby nor stay: a few
// wait at a time (fewer from one address), each for a few seconds, and a
// real player always gets in.
TEST(HostLimits, IdleConnectionsNeverLockTheLobby) {
  StepFixture t;
  t.open_lobby();
  std::vector<ByteReceiver> idle;
  for (uint32_t id = 1; id <= 31; ++id) idle.push_back(t.connect(id, "10.0.0.9"));
  t.step();
  size_t open = 0;
  for (auto& r : idle) open += r.recv_for(std::chrono::milliseconds(0)).status == ByteReceiver::Status::Waiting;
  EXPECT_LE(open, 4u) << "from one address";
  EXPECT_LE(t.net.conns.size(), 4u);

  // Idle peers from many addresses are bounded as a whole.
  for (uint32_t id = 40; id < 60; ++id) idle.push_back(t.connect(id, "10.0.1." + std::to_string(id)));
  t.step();
  EXPECT_LE(t.net.conns.size(), 8u);

  // A player from the idle peers' own address still joins.
  ByteReceiver anna = t.connect(100, "10.0.0.9");
  t.receive(100, msg::Join{PROTOCOL_VERSION, 0, "Anna"});
  t.step();
  ASSERT_NE(t.conn(100), nullptr);
  EXPECT_TRUE(t.conn(100)->joined);
  EXPECT_EQ(t.slots[1].name, "Anna");

  // A few seconds later only the joined connection is left; a relay peer
  // (no address) waits on, since the web server's room lets it in.
  ByteReceiver relay_peer = t.connect(100001);
  for (int i = 0; i < 60; ++i) t.step(0.1f);
  ASSERT_EQ(t.net.conns.size(), 2u);
  EXPECT_TRUE(t.conn(100) && t.conn(100001));
  EXPECT_EQ(anna.recv_for(std::chrono::milliseconds(0)).status, ByteReceiver::Status::Message);
}

// A client that reads slowly keeps its seat: its queue holds the newest
// snapshot instead of every one, and other messages keep their order.
TEST(HostLimits, ASlowReaderGetsTheNewestSnapshotAndKeepsItsSeat) {
  HostMatch t;
  ByteReceiver& slow = t.client;
  for (int i = 0; i < 300; ++i) {
    t.step(0.05f);
    if (i == 150) t.net.send(msg::Chat{"Host", "mitten drin"});
  }
  EXPECT_FALSE(slow.overflowed());
  ASSERT_EQ(t.net.conns.size(), 1u);
  const auto got = drain(slow);
  const auto snaps = only<msg::SnapshotBox>(got);
  ASSERT_FALSE(snaps.empty());
  EXPECT_LE(got.size(), kMaxQueuedMessages);
  EXPECT_EQ(snaps.back()->time, t.game.sim.time) << "the newest state is there";
  EXPECT_EQ(only<msg::Chat>(got), (std::vector<msg::Chat>{msg::Chat{"Host", "mitten drin"}}));
}

}  // namespace
}  // namespace brunvalder::net
