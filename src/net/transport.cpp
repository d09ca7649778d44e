// Framed TCP connections and their threads.
#include "net/transport.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <system_error>
#include <thread>

#include "net_proto/messages.h"

namespace brunvalder::net {

namespace {

constexpr int kAcceptSliceMs = 100;
constexpr auto kWriterSlice = std::chrono::milliseconds(250);
constexpr int kWriteSliceMs = 250;
// How long a writer whose session has let go of the connection still tries to
// deliver what is queued to a peer that does not read.
constexpr auto kLingerAfterClose = std::chrono::seconds(5);
// A body grows in steps of at least this much as its bytes arrive, so a
// length that the peer never fills costs little.
constexpr size_t kBodyStep = size_t{64} << 10;
// Small frames leave as one write: header and body together.
constexpr size_t kJoinLimit = size_t{16} << 10;
// What the system may hold unsent for one connection (it doubles the value
// for its bookkeeping). Without a limit it grows to megabytes, and a peer
// that stops reading would tie them up for a minute before the bounded send
// queue even noticed; a LAN moves this much in well under a millisecond.
constexpr int kSendBuffer = 256 << 10;
// A peer that takes no byte for this long has stopped reading: its writer
// gives up, which closes the connection. A queue that is merely full of
// snapshots never ends a connection (newer ones replace them).
constexpr int kMaxWriteStallMs = 15000;

std::atomic<int> g_live_listeners{0};
// Bytes of frame bodies being read now, over all connections.
std::atomic<size_t> g_buffered{0};

// A share of kMaxBufferedBytes, given back when dropped.
class BufferShare {
 public:
  BufferShare() = default;
  BufferShare(const BufferShare&) = delete;
  BufferShare& operator=(const BufferShare&) = delete;
  ~BufferShare() { g_buffered.fetch_sub(held_); }
  // Takes n bytes more; false (and nothing taken) when that passes the cap.
  bool take(size_t n) {
    size_t now = g_buffered.load();
    do {
      if (now + n > kMaxBufferedBytes) return false;
    } while (!g_buffered.compare_exchange_weak(now, now + n));
    held_ += n;
    return true;
  }

 private:
  size_t held_ = 0;
};

uint32_t read_le32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

// Reads a body of n bytes, growing the buffer only as bytes arrive and
// only within the program's share for bodies being read.
bool read_body(int fd, uint32_t n, Bytes& body) {
  body.clear();
  BufferShare share;
  while (body.size() < n) {
    const size_t have = body.size();
    const size_t step = std::min<size_t>(n - have, std::max(kBodyStep, have));
    if (!share.take(step)) return false;
    body.resize(have + step);
    if (!read_exact(fd, body.data() + have, step)) return false;
  }
  return true;
}

}  // namespace

void push_frame_header(Bytes& out, uint32_t n) {
  const uint8_t b[4] = {static_cast<uint8_t>(n), static_cast<uint8_t>(n >> 8),
                        static_cast<uint8_t>(n >> 16), static_cast<uint8_t>(n >> 24)};
  out.insert(out.end(), b, b + 4);
}

HeldListener::HeldListener() { ++g_live_listeners; }

HeldListener::~HeldListener() {
  if (held_) --g_live_listeners;
}

int live_listeners() { return g_live_listeners.load(); }

void accept_loop(Socket listener, EventSender events_tx, StopFlag stop_flag, HeldListener held) {
  uint32_t next_id = 1;
  while (!stop_flag->load()) {
    pollfd p{listener.fd(), POLLIN, 0};
    const int r = ::poll(&p, 1, kAcceptSliceMs);
    if (stop_flag->load()) break;
    if (r <= 0 || !(p.revents & POLLIN)) continue;
    SocketAddress peer;
    peer.length = sizeof peer.storage;
    Socket stream(::accept4(listener.fd(), reinterpret_cast<sockaddr*>(&peer.storage), &peer.length, SOCK_CLOEXEC));
    if (stop_flag->load()) break;
    if (!stream) {
      // Out of descriptors and the like: try again shortly.
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      continue;
    }
    auto [tx, rx] = make_byte_channel();
    if (!events_tx.send(event::Connected{next_id, std::move(tx), peer.ip_text()})) break;
    start_connection(std::move(stream), next_id, events_tx, std::move(rx), true);
    ++next_id;
  }
  listener.reset();
  HeldListener released(std::move(held));
}

void connect_to_host(SocketAddress address, EventSender events_tx, ByteReceiver outgoing_rx) {
  Opened o = connect_tcp(address, kConnectTimeoutMs);
  if (!o.socket) {
    events_tx.send(event::Failed{"Keine Verbindung zu " + address.text() + ": " + error_text(o.error),
                                 o.error == ECONNREFUSED});
    return;
  }
  events_tx.send(event::Connected{0, std::nullopt, {}});
  start_connection(std::move(o.socket), 0, std::move(events_tx), std::move(outgoing_rx));
}

void start_connection(Socket stream, uint32_t id, EventSender events_tx, ByteReceiver outgoing_rx,
                      bool must_join) {
  const int on = 1;
  setsockopt(stream.fd(), IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  setsockopt(stream.fd(), SOL_SOCKET, SO_SNDBUF, &kSendBuffer, sizeof kSendBuffer);
  Socket second(fcntl(stream.fd(), F_DUPFD_CLOEXEC, 0));
  const auto refuse = [&] {
    events_tx.send(event::Failed{"Verbindung konnte nicht geöffnet werden"});
  };
  if (!second) {
    refuse();
    return;
  }
  try {
    std::thread(read_frames, std::move(second), id, events_tx, must_join).detach();
  } catch (const std::system_error&) {
    refuse();
    return;
  }
  try {
    std::thread(write_frames, std::move(stream), std::move(outgoing_rx)).detach();
  } catch (const std::system_error&) {
    // The reader runs: closing the connection makes it report the end.
    ::shutdown(stream.fd(), SHUT_RDWR);
  }
}

void read_frames(Socket stream, uint32_t id, EventSender events_tx, bool must_join) {
  uint8_t header[4];
  Bytes body;
  for (;;) {
    if (!read_exact(stream.fd(), header, 4)) break;
    const uint32_t n = read_le32(header);
    if (n > kMaxFrameBytes) break;  // "Rahmen zu groß": the connection ends
    if (must_join && n > kMaxUnjoinedFrameBytes) break;
    if (!read_body(stream.fd(), n, body)) break;
    if (must_join && !body.empty() && body[0] == wire::Join) must_join = false;
    if (!events_tx.send(event::Data{id, std::move(body)})) return;
    body = Bytes();
  }
  events_tx.send(event::Disconnected{id});
}

void write_frames(Socket stream, ByteReceiver outgoing_rx) {
  std::optional<std::chrono::steady_clock::time_point> let_go;
  const auto give_up = [&] {
    if (outgoing_rx.overflowed()) return true;
    if (!outgoing_rx.abandoned()) return false;
    const auto now = std::chrono::steady_clock::now();
    if (!let_go) let_go = now;
    return now - *let_go > kLingerAfterClose;
  };
  Bytes joined;
  for (;;) {
    ByteReceiver::Received r = outgoing_rx.recv_for(kWriterSlice);
    if (r.status == ByteReceiver::Status::Waiting) continue;
    if (r.status == ByteReceiver::Status::Closed) break;
    const Bytes& m = r.message;
    const uint32_t n = static_cast<uint32_t>(m.size());
    bool ok;
    if (m.size() <= kJoinLimit) {
      joined.clear();
      push_frame_header(joined, n);
      joined.insert(joined.end(), m.begin(), m.end());
      ok = write_all(stream.fd(), joined.data(), joined.size(), kWriteSliceMs, give_up, kMaxWriteStallMs);
    } else {
      Bytes header;
      push_frame_header(header, n);
      ok = write_all(stream.fd(), header.data(), header.size(), kWriteSliceMs, give_up, kMaxWriteStallMs) &&
           write_all(stream.fd(), m.data(), m.size(), kWriteSliceMs, give_up, kMaxWriteStallMs);
    }
    if (!ok) break;
  }
  outgoing_rx = ByteReceiver();
  ::shutdown(stream.fd(), SHUT_RDWR);
}

}  // namespace brunvalder::net
