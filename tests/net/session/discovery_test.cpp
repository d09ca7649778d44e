// LAN beacons: what a datagram says, and the listener on loopback.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <thread>

#include "net/discovery.h"
#include "net/socket.h"
#include "test_support/poll.h"

namespace brunvalder::net {
namespace {

using namespace std::chrono_literals;

// Checks the beacon format in both directions, then runs real listener threads against UDP sockets
// on loopback. The helpers pick a port, send datagrams and collect what a listener passes through
// its channel. Order matters in the thread test: a listener must be bound before anything is sent,
// since a datagram for a port nobody holds is lost.
Bytes bytes(std::string_view s) { return Bytes(s.begin(), s.end()); }

TEST(Beacon, TextAndPayload) {
  EXPECT_EQ(beacon_text("Testhost"), "BRUNVALDER-HOST|Testhost");
  EXPECT_EQ(beacon_text("Testhost").size(), 24u);
  EXPECT_EQ(beacon_text(""), "BRUNVALDER-HOST|");

  struct Case {
    Bytes datagram;
    std::optional<std::string> payload;
  };
  // The literal is split so that the hex escape ends at ff instead of swallowing the A. That lone
  // byte is not valid UTF-8 and comes back as the replacement character.
  const Bytes bad = bytes("BRUNVALDER-HOST|\xff" "A");
  // Where a case holds a null byte, its explicit length of 35 keeps the bytes after it.
  const std::vector<Case> cases = {
      {bytes("BRUNVALDER-HOST"), ""},
      {bytes("BRUNVALDER-HOST|"), ""},
      {bytes("BRUNVALDER-HOST#Anna"), ""},
      {bytes("BRUNVALDER-HOST|Jürgen · Große Steppe"), "Jürgen · Große Steppe"},
      {bad, "\xEF\xBF\xBD" "A"},
      // Control characters are dropped, line breaks read as blanks.
      {bytes(std::string("BRUNVALDER-HOST|An\0na\x1b[2J\x7f · \xc2\x9bMap", 35)), "Anna[2J · Map"},
      {bytes("BRUNVALDER-HOST|Zeile\neins\tzwei\r"), "Zeile eins zwei "},
      {bytes("BRUNVALDER-HOS"), std::nullopt},
      {bytes("brunvalder-host|x"), std::nullopt},
      {bytes("BRUNVALDER-HOST|" + std::string(240, 'x')), std::string(240, 'x')},  // 256 bytes
      {bytes("BRUNVALDER-HOST|" + std::string(241, 'x')), std::nullopt},           // 257 bytes
  };
  for (const Case& c : cases)
    EXPECT_EQ(beacon_payload(c.datagram), c.payload) << std::string(c.datagram.begin(), c.datagram.end());
}

// A port of the loopback interface that was free a moment ago.
uint16_t free_udp_port() {
  Socket s(::socket(AF_INET, SOCK_DGRAM, 0));
  const SocketAddress a = SocketAddress::loopback(0);
  EXPECT_EQ(::bind(s.fd(), a.addr(), a.length), 0);
  return local_port(s.fd());
}

void send_to(uint16_t port, const Bytes& datagram) {
  Socket s(::socket(AF_INET, SOCK_DGRAM, 0));
  const SocketAddress to = SocketAddress::loopback(port);
  ::sendto(s.fd(), datagram.data(), datagram.size(), 0, to.addr(), to.length);
}

std::vector<Beacon> wait_for(Receiver<Beacon>& rx, size_t n) {
  std::vector<Beacon> out;
  // Ends at n beacons or after two seconds and returns what has come, so callers check the size.
  bvtest::poll_until([&] {
    while (auto b = rx.try_recv()) out.push_back(std::move(*b));
    return out.size() >= n;
  }, 2s);
  return out;
}

TEST(DiscoveryListener, HandsOnBeaconsWithTheirSenderAndIgnoresTheRest) {
  const uint16_t port = free_udp_port();
  auto [tx, rx] = make_channel<Beacon>();
  StopFlag stop = new_stop_flag();
  std::thread listener(discovery_loop, tx, stop, port);
  // The thread has its own copy, so the test no longer keeps the channel's sending side open.
  tx = Sender<Beacon>();
  std::this_thread::sleep_for(50ms);
  send_to(port, bytes("kein Leuchtfeuer"));
  send_to(port, bytes("BRUNVALDER-HOST|" + std::string(300, 'x')));
  // Sent last: had one of the two before it been handed on, it would arrive first and fail the
  // comparison.
  send_to(port, bytes("BRUNVALDER-HOST|Anna · Steppe"));
  const auto got = wait_for(rx, 1);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0], (Beacon{"127.0.0.1", "Anna · Steppe"}));

  // A second listener may take the port while the first winds down.
  auto [tx2, rx2] = make_channel<Beacon>();
  StopFlag stop2 = new_stop_flag();
  std::thread second(discovery_loop, tx2, stop2, port);
  tx2 = Sender<Beacon>();
  stop->store(true);
  listener.join();  // within its receive time-out
  std::this_thread::sleep_for(50ms);
  send_to(port, bytes("BRUNVALDER-HOST|Bert"));
  EXPECT_EQ(wait_for(rx2, 1).size(), 1u);

  // Dropping the receiving end ends the listener at its next beacon.
  rx2 = Receiver<Beacon>();
  send_to(port, bytes("BRUNVALDER-HOST|Cleo"));
  // stop2 is never set, so this join returns only because the loop ends once its receiver is gone.
  second.join();
}

}  // namespace
}  // namespace brunvalder::net
