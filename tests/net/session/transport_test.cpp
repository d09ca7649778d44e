// Framed TCP connections on the loopback interface (ephemeral ports only):
// the accept thread, the connect thread, readers and writers, and the
// bounded send queue.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "net/socket.h"
#include "net/transport.h"
#include "net_proto/messages.h"
#include "test_support/poll.h"

namespace brunvalder::net {
namespace {

using namespace std::chrono_literals;

// The next event, waiting up to two seconds.
std::optional<NetEvent> next_event(EventReceiver& rx, std::chrono::milliseconds wait = 2000ms) {
  std::optional<NetEvent> e;
  bvtest::poll_until([&] { return (e = rx.try_recv()).has_value(); }, wait, 2ms);
  return e;
}

// A host's accept thread on an ephemeral loopback port.
struct Listener {
  EventReceiver events;
  StopFlag stop = new_stop_flag();
  uint16_t port = 0;
  Listener() {
    Opened o = listen_tcp(SocketAddress::loopback(0));
    EXPECT_TRUE(o.socket) << error_text(o.error);
    port = local_port(o.socket.fd());
    auto [tx, rx] = make_channel<NetEvent>();
    events = std::move(rx);
    std::thread(accept_loop, std::move(o.socket), tx, stop, HeldListener()).detach();
  }
  ~Listener() { stop->store(true); }
  // A raw peer connected to the listener.
  Socket dial() const {
    Opened o = connect_tcp(SocketAddress::loopback(port), 2000);
    EXPECT_TRUE(o.socket) << error_text(o.error);
    return std::move(o.socket);
  }
  // Accepts one peer: its id and its outgoing sender.
  std::pair<uint32_t, ByteSender> accepted() {
    auto e = next_event(events);
    EXPECT_TRUE(e && std::holds_alternative<event::Connected>(*e));
    auto& c = std::get<event::Connected>(*e);
    EXPECT_TRUE(c.sender);
    return {c.id, std::move(*c.sender)};
  }
};

void send_raw(const Socket& s, const Bytes& b) {
  ASSERT_TRUE(write_all(s.fd(), b.data(), b.size(), 100, nullptr));
}

Bytes frame(const Bytes& body) {
  Bytes out;
  push_frame_header(out, static_cast<uint32_t>(body.size()));
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

// Reads one frame from a raw peer.
std::optional<Bytes> read_frame(const Socket& s) {
  uint8_t h[4];
  if (!read_exact(s.fd(), h, 4)) return std::nullopt;
  const uint32_t n = h[0] | h[1] << 8 | h[2] << 16 | static_cast<uint32_t>(h[3]) << 24;
  Bytes body(n);
  if (n && !read_exact(s.fd(), body.data(), n)) return std::nullopt;
  return body;
}

TEST(Transport, AcceptedClientsAreNumberedAndFramesArriveWhole) {
  Listener host;
  Socket a = host.dial();
  auto [id_a, to_a] = host.accepted();
  Socket b = host.dial();
  auto [id_b, to_b] = host.accepted();
  EXPECT_EQ(id_a, 1u);
  EXPECT_EQ(id_b, 2u);

  // An empty body, a normal one split across two sends, and two in one send.
  send_raw(a, frame({}));
  Bytes two = frame({1, 2, 3});
  send_raw(a, Bytes(two.begin(), two.begin() + 5));
  std::this_thread::sleep_for(20ms);
  send_raw(a, Bytes(two.begin() + 5, two.end()));
  Bytes pair = frame({4});
  const Bytes more = frame({5, 6});
  pair.insert(pair.end(), more.begin(), more.end());
  send_raw(a, pair);
  for (const Bytes& want : {Bytes{}, Bytes{1, 2, 3}, Bytes{4}, Bytes{5, 6}}) {
    auto e = next_event(host.events);
    ASSERT_TRUE(e && std::holds_alternative<event::Data>(*e));
    EXPECT_EQ(std::get<event::Data>(*e).id, 1u);
    EXPECT_EQ(std::get<event::Data>(*e).bytes, want);
  }

  // Two messages queued one after the other arrive as two frames in order.
  to_b.send({7, 7});
  to_b.send({8});
  EXPECT_EQ(read_frame(b), (Bytes{7, 7}));
  EXPECT_EQ(read_frame(b), (Bytes{8}));
}

TEST(Transport, ABrokenOrOversizedFrameEndsTheConnectionWithoutData) {
  struct Case {
    const char* what;
    Bytes sent;
  };
  Bytes cut_body = frame({1, 2, 3, 4, 5});
  cut_body.resize(6);
  const std::vector<Case> cases = {
      {"closed inside the length", {9, 0}},
      {"closed inside the body", cut_body},
      {"length over 64 MiB", {0x01, 0x00, 0x00, 0x04, 1, 2, 3}},
      // Before its JOIN a client gets no more than a small frame.
      {"over 4 KiB before a JOIN", {0x01, 0x10, 0x00, 0x00, 1, 2, 3}},
      {"over 4 KiB after other frames", [] {
         Bytes b = frame({wire::Chat, 0});
         const Bytes big = frame(Bytes(kMaxUnjoinedFrameBytes + 1, wire::Join));
         b.insert(b.end(), big.begin(), big.end());
         return b;
       }()},
  };
  for (const Case& c : cases) {
    Listener host;
    Socket peer = host.dial();
    auto [id, tx] = host.accepted();
    send_raw(peer, c.sent);
    if (c.sent.size() < 7) ::shutdown(peer.fd(), SHUT_WR);
    auto e = next_event(host.events);
    if (e && std::holds_alternative<event::Data>(*e) && std::get<event::Data>(*e).bytes.size() == 2)
      e = next_event(host.events);  // the small frame before the big one
    ASSERT_TRUE(e) << c.what;
    ASSERT_TRUE(std::holds_alternative<event::Disconnected>(*e)) << c.what;
    EXPECT_EQ(std::get<event::Disconnected>(*e).id, id);
    EXPECT_FALSE(next_event(host.events, 100ms)) << c.what;
  }
}

TEST(Transport, TheLargestFrameIsRead) {
  Listener host;
  Socket peer = host.dial();
  auto kept = host.accepted();  // dropping the sender would close the connection
  send_raw(peer, frame({wire::Join}));
  auto joined = next_event(host.events);
  ASSERT_TRUE(joined && std::holds_alternative<event::Data>(*joined));
  Bytes big(kMaxFrameBytes, 0x5a);
  std::thread writer([&] { send_raw(peer, frame(big)); });
  auto e = next_event(host.events, 20000ms);
  writer.join();
  ASSERT_TRUE(e && std::holds_alternative<event::Data>(*e));
  EXPECT_EQ(std::get<event::Data>(*e).bytes.size(), kMaxFrameBytes);
}

// Bodies being read share one budget: peers that announce the largest
// frames and send most of them hold it, and the next one that needs more
// is closed instead of growing the host's memory.
TEST(Transport, BodiesBeingReadShareOneBudget) {
  Listener host;
  const size_t holders = kMaxBufferedBytes / kMaxFrameBytes;
  std::vector<Socket> peers;
  std::vector<ByteSender> kept;
  std::vector<std::thread> writers;
  Bytes header;
  push_frame_header(header, kMaxFrameBytes);
  for (size_t i = 0; i <= holders; ++i) {
    peers.push_back(host.dial());
    auto [id, tx] = host.accepted();
    kept.push_back(std::move(tx));
    send_raw(peers.back(), frame({wire::Join}));
    auto e = next_event(host.events);
    ASSERT_TRUE(e && std::holds_alternative<event::Data>(*e)) << i;
  }
  // All but the last hold almost a whole frame; the last asks for more.
  const Bytes chunk(size_t{1} << 20, 0x11);
  for (size_t i = 0; i < holders; ++i)
    writers.emplace_back([&, i] {
      send_raw(peers[i], header);
      for (size_t sent = 0; sent + 1 < kMaxFrameBytes;) {
        const size_t n = std::min(chunk.size(), kMaxFrameBytes - 1 - sent);
        ASSERT_TRUE(write_all(peers[i].fd(), chunk.data(), n, 100, nullptr));
        sent += n;
      }
    });
  for (auto& w : writers) w.join();
  std::this_thread::sleep_for(200ms);
  send_raw(peers.back(), header);
  send_raw(peers.back(), chunk);
  auto e = next_event(host.events, 5000ms);
  ASSERT_TRUE(e && std::holds_alternative<event::Disconnected>(*e));
  EXPECT_EQ(std::get<event::Disconnected>(*e).id, holders + 1);
  // A holder that finishes its frame gets it delivered whole.
  send_raw(peers.front(), {0x11});
  e = next_event(host.events, 5000ms);
  ASSERT_TRUE(e && std::holds_alternative<event::Data>(*e));
  EXPECT_EQ(std::get<event::Data>(*e).bytes.size(), kMaxFrameBytes);
}

TEST(Transport, ClosingFromEitherSideIsReportedOnce) {
  Listener host;
  Socket peer = host.dial();
  auto [id, tx] = host.accepted();
  // The session lets go: the queued message still goes out, then the end.
  tx.send({42});
  tx = ByteSender();
  EXPECT_EQ(read_frame(peer), (Bytes{42}));
  EXPECT_FALSE(read_frame(peer));
  auto e = next_event(host.events);
  ASSERT_TRUE(e && std::holds_alternative<event::Disconnected>(*e));

  Socket other = host.dial();
  auto [id2, tx2] = host.accepted();
  other.reset();  // the peer closes
  e = next_event(host.events);
  ASSERT_TRUE(e && std::holds_alternative<event::Disconnected>(*e));
  EXPECT_EQ(std::get<event::Disconnected>(*e).id, id2);
}

TEST(Transport, WorkersEndOnceTheSessionDroppedItsEvents) {
  Listener host;
  Socket peer = host.dial();
  host.accepted();
  host.events = EventReceiver();
  send_raw(peer, frame({1}));
  // The reader ends at its next event without a goodbye, and the accept
  // thread at the next connection it reports, closing its port.
  Socket late = host.dial();
  std::this_thread::sleep_for(300ms);
  Opened again = connect_tcp(SocketAddress::loopback(host.port), 500);
  EXPECT_FALSE(again.socket) << "the accept thread ended and closed its port";
}

TEST(Transport, TheStopFlagClosesThePortSoon) {
  Listener host;
  host.stop->store(true);
  std::this_thread::sleep_for(300ms);
  EXPECT_FALSE(connect_tcp(SocketAddress::loopback(host.port), 500).socket);
  Opened o = listen_tcp(SocketAddress::loopback(host.port));
  EXPECT_TRUE(o.socket) << "the port is free again: " << error_text(o.error);
}

TEST(Transport, ConnectingToHostGivesConnectedWithoutSenderThenTheConnection) {
  Opened l = listen_tcp(SocketAddress::loopback(0));
  ASSERT_TRUE(l.socket);
  const uint16_t port = local_port(l.socket.fd());
  auto [tx, rx] = make_channel<NetEvent>();
  auto [out_tx, out_rx] = make_byte_channel();
  std::thread(connect_to_host, SocketAddress::loopback(port), tx, std::move(out_rx)).detach();
  auto e = next_event(rx);
  ASSERT_TRUE(e && std::holds_alternative<event::Connected>(*e));
  EXPECT_EQ(std::get<event::Connected>(*e).id, 0u);
  EXPECT_FALSE(std::get<event::Connected>(*e).sender);
  Socket server(::accept(l.socket.fd(), nullptr, nullptr));
  out_tx.send({3, 4});
  EXPECT_EQ(read_frame(server), (Bytes{3, 4}));
  send_raw(server, frame({9}));
  e = next_event(rx);
  ASSERT_TRUE(e && std::holds_alternative<event::Data>(*e));
  EXPECT_EQ(std::get<event::Data>(*e).id, 0u);
}

TEST(Transport, ConnectingWhereNobodyListensFailsWithTheAddress) {
  Opened l = listen_tcp(SocketAddress::loopback(0));
  const uint16_t port = local_port(l.socket.fd());
  l.socket.reset();  // nobody listens there now
  auto [tx, rx] = make_channel<NetEvent>();
  auto [out_tx, out_rx] = make_byte_channel();
  std::thread(connect_to_host, SocketAddress::loopback(port), tx, std::move(out_rx)).detach();
  auto e = next_event(rx, 6000ms);
  ASSERT_TRUE(e && std::holds_alternative<event::Failed>(*e));
  const std::string& text = std::get<event::Failed>(*e).text;
  EXPECT_TRUE(text.starts_with("Keine Verbindung zu 127.0.0.1:" + std::to_string(port) + ": ")) << text;
  EXPECT_FALSE(next_event(rx, 100ms));
}

TEST(Transport, APeerThatStopsReadingIsDroppedAndTheQueueStaysBounded) {
  Listener host;
  Socket peer = host.dial();
  const int small = 4096;
  setsockopt(peer.fd(), SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
  auto [id, tx] = host.accepted();
  // The peer never reads. Sends succeed until the queue gives up; from then
  // on they fail and the connection is closed.
  const Bytes chunk(64 << 10, 1);
  size_t accepted = 0;
  bool gave_up = false;
  for (int i = 0; i < 10000 && !gave_up; ++i) {
    if (tx.send(chunk))
      ++accepted;
    else
      gave_up = true;
    if (i % 64 == 0) std::this_thread::sleep_for(1ms);
  }
  ASSERT_TRUE(gave_up);
  EXPECT_TRUE(tx.overflowed());
  EXPECT_LE(accepted * chunk.size(), kMaxQueuedBytes + (size_t{64} << 20)) << "queue plus socket buffers";
  auto e = next_event(host.events, 3000ms);
  ASSERT_TRUE(e && std::holds_alternative<event::Disconnected>(*e));
  EXPECT_EQ(std::get<event::Disconnected>(*e).id, id);
}

}  // namespace
}  // namespace brunvalder::net
