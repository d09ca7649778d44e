// The channel between worker threads and frame systems.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "util/channel.h"

namespace brunvalder {
namespace {

// Checks the channel from both ends: values come out in sending order, an empty channel answers at
// once with nothing, and each end learns when the other is gone. Sender copies share one channel,
// which counts as disconnected once the last of them is dropped and the queue is empty.
TEST(Channel, DeliversInOrderAndNeverWaits) {
  auto [tx, rx] = make_channel<std::string>();
  EXPECT_FALSE(rx.try_recv());
  EXPECT_TRUE(tx.send("eins"));
  EXPECT_TRUE(tx.send("zwei"));
  EXPECT_EQ(rx.try_recv(), "eins");
  EXPECT_TRUE(tx.send("drei"));
  const auto rest = rx.drain();
  EXPECT_EQ(std::vector<std::string>(rest.begin(), rest.end()), (std::vector<std::string>{"zwei", "drei"}));
  EXPECT_FALSE(rx.try_recv());
}

TEST(Channel, EachEndSeesTheOtherGo) {
  auto [tx, rx] = make_channel<int>();
  {
    Sender<int> copy = tx;
    EXPECT_TRUE(copy.same_channel(tx));
    EXPECT_TRUE(rx.same_channel(copy));
    copy.send(1);
  }
  EXPECT_FALSE(rx.disconnected());  // one sender left
  tx = Sender<int>();               // the last sender goes
  EXPECT_FALSE(rx.disconnected());  // a value still waits
  EXPECT_EQ(rx.try_recv(), 1);
  EXPECT_TRUE(rx.disconnected());

  auto [tx2, rx2] = make_channel<int>();
  // The receiver is then moved into a scope and destroyed with this value unread; later sends
  // report false.
  EXPECT_TRUE(tx2.send(1));
  { Receiver<int> gone = std::move(rx2); }
  EXPECT_FALSE(tx2.send(2));
  // Default-constructed ends belong to no channel, yet may be called and report failure.
  EXPECT_FALSE(Sender<int>().send(3));
  EXPECT_FALSE(Receiver<int>().try_recv());
}

TEST(Channel, ManyThreadsSendEverything) {
  auto [tx, rx] = make_channel<int>();
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([tx = tx, t] {
      for (int i = 0; i < 1000; ++i) tx.send(t * 1000 + i);
    });
  // Drops the test's own sender; otherwise the channel would still count as connected at the end.
  tx = Sender<int>();
  // Joining first means an empty channel ends the loop below for good, not just for the moment.
  for (auto& t : threads) t.join();
  std::vector<int> last(8, -1);
  size_t n = 0;
  while (auto v = rx.try_recv()) {
    // 3007 is value 7 from thread 3; last starts at -1 so that value 0 passes.
    const int t = *v / 1000;
    EXPECT_GT(*v % 1000, last[t]);  // each sender's values stay in order
    last[t] = *v % 1000;
    ++n;
  }
  EXPECT_EQ(n, 8000u);
  EXPECT_TRUE(rx.disconnected());
}

}  // namespace
}  // namespace brunvalder
