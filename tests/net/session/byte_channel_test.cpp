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

TEST(ByteChannel, SendsFailOnceTheReceiverIsGone) {
  auto [tx, rx] = make_byte_channel();
  rx = ByteReceiver();
  EXPECT_FALSE(tx.send({1}));
  EXPECT_FALSE(ByteSender().send({1}));
}

}  // namespace
}  // namespace brunvalder::net
