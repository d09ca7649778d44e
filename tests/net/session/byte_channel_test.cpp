// The bounded outgoing byte channel.
#include <gtest/gtest.h>

#include <thread>

#include "net_event/byte_channel.h"

namespace brunvalder::net {
namespace {

using namespace std::chrono_literals;
using Status = ByteReceiver::Status;

TEST(ByteChannel, DeliversInOrderAndClosesWhenTheSendersAreGone) {
  auto [tx, rx] = make_byte_channel();
  ByteSender copy = tx;
  EXPECT_TRUE(tx.send({1}));
  EXPECT_TRUE(copy.send({2}));
  tx = ByteSender();
  copy = ByteSender();
  EXPECT_TRUE(rx.abandoned());
  // What was queued still comes out before the end.
  auto a = rx.recv_for(0ms);
  auto b = rx.recv_for(0ms);
  EXPECT_EQ(a.status, Status::Message);
  EXPECT_EQ(a.message, Bytes{1});
  EXPECT_EQ(b.message, Bytes{2});
  EXPECT_EQ(rx.recv_for(0ms).status, Status::Closed);
}

TEST(ByteChannel, AWaitingReceiverWakesForAMessageAndForTheEnd) {
  auto [tx, rx] = make_byte_channel();
  EXPECT_EQ(rx.recv_for(1ms).status, Status::Waiting);
  std::thread t([s = std::move(tx)]() mutable {
    std::this_thread::sleep_for(20ms);
    s.send({5});
    std::this_thread::sleep_for(20ms);
    s = ByteSender();
  });
  EXPECT_EQ(rx.recv_for(2000ms).message, Bytes{5});
  EXPECT_EQ(rx.recv_for(2000ms).status, Status::Closed);
  t.join();
}

TEST(ByteChannel, GivesUpOnTooManyMessagesOrBytes) {
  struct Case {
    const char* what;
    size_t size;
    size_t fit;  // messages accepted before the channel gives up
  };
  for (const Case& c : {Case{"count", 1, kMaxQueuedMessages},
                        Case{"bytes", kMaxQueuedBytes / 4 + 1, 3}}) {
    auto [tx, rx] = make_byte_channel();
    size_t sent = 0;
    while (tx.send(Bytes(c.size, 0))) ++sent;
    EXPECT_EQ(sent, c.fit) << c.what;
    EXPECT_TRUE(tx.overflowed()) << c.what;
    EXPECT_TRUE(rx.overflowed()) << c.what;
    EXPECT_FALSE(tx.send({1})) << c.what;
    EXPECT_EQ(rx.recv_for(0ms).status, Status::Closed) << "the queue was let go: " << c.what;
  }
}

// A full queue lets go of the replaceable messages a later one supersedes
// before it gives up; the others keep their order.
TEST(ByteChannel, AFullQueueDropsSupersededReplaceableMessagesFirst) {
  struct Case {
    const char* what;
    std::string queued;  // r: replaceable, p: plain, in order (filled up to the message limit)
    bool last_replaceable;
    bool overflows;
    std::string left;  // what the queue then holds, the new message last
  };
  const Case cases[] = {
      {"all snapshots, one more", "r", true, false, "R"},
      {"all snapshots, a plain one", "r", false, false, "rP"},
      {"a plain one, then snapshots, a newer snapshot", "pr", true, false, "pR"},
      {"a snapshot, then plain ones, a newer snapshot", "rp", true, false, "pR"},
      {"a snapshot, then plain ones, a plain one: nothing is superseded", "rp", false, true, ""},
      {"only plain ones", "p", true, true, ""},
      {"only plain ones, a plain one", "p", false, true, ""},
  };
  for (const Case& c : cases) {
    auto [tx, rx] = make_byte_channel();
    // The pattern's last letter fills the rest of the queue; the one before
    // it is the first message.
    const char first = c.queued.front(), rest = c.queued.back();
    for (size_t i = 0; i < kMaxQueuedMessages; ++i) {
      const char k = i == 0 ? first : rest;
      const Bytes m{static_cast<uint8_t>(k)};
      ASSERT_TRUE(k == 'r' ? tx.send_replaceable(m) : tx.send(m)) << c.what;
    }
    const Bytes last{static_cast<uint8_t>(c.last_replaceable ? 'R' : 'P')};
    const bool queued = c.last_replaceable ? tx.send_replaceable(last) : tx.send(last);
    EXPECT_EQ(queued, !c.overflows) << c.what;
    EXPECT_EQ(rx.overflowed(), c.overflows) << c.what;
    std::string left;
    for (auto r = rx.recv_for(0ms); r.status == Status::Message; r = rx.recv_for(0ms)) left += static_cast<char>(r.message[0]);
    // Runs of equal letters stand for one kind of message.
    std::string kinds;
    for (char k : left)
      if (kinds.empty() || kinds.back() != k) kinds += k;
    EXPECT_EQ(kinds, c.left) << c.what;
    if (c.what == std::string("all snapshots, a plain one")) EXPECT_EQ(left.size(), 2u) << "one snapshot kept";
  }
  // The byte limit counts too: big snapshots make room for the next.
  auto [tx, rx] = make_byte_channel();
  for (int i = 0; i < 10; ++i) EXPECT_TRUE(tx.send_replaceable(Bytes(kMaxQueuedBytes / 3, 1))) << i;
  EXPECT_FALSE(rx.overflowed());
}

TEST(ByteChannel, SendsFailOnceTheReceiverIsGone) {
  auto [tx, rx] = make_byte_channel();
  rx = ByteReceiver();
  EXPECT_FALSE(tx.send({1}));
  EXPECT_FALSE(ByteSender().send({1}));
}

}  // namespace
}  // namespace brunvalder::net
