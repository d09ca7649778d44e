// The transport of LAN games: length-prefixed frames over TCP, one reader
// and one writer thread per connection, and everything that happens to a
// connection reported as a NetEvent on the session's event channel.
//
// Frame: u32 little-endian body length n (at most 64 MiB), then n bytes, one
// game message. All threads are detached and end by themselves: the accept
// thread on its stop flag, a reader at the end of its stream, a writer when
// every sender of its byte channel is gone (or its queue overflowed, or a
// write failed), and every thread at its next event once the session has
// dropped the event channel's receiving end.
#pragma once

#include <cstdint>

#include "net/net.h"
#include "net/socket.h"
#include "net_event/byte_channel.h"

namespace brunvalder::net {

inline constexpr uint32_t kMaxFrameBytes = 64u << 20;
// An accepted client may send frames up to this long until it has sent a
// JOIN; a longer one ends the connection.
inline constexpr uint32_t kMaxUnjoinedFrameBytes = 4096;
// Frame bodies being read, over all connections of the program, hold at
// most this much; a connection whose body would pass it ends.
inline constexpr size_t kMaxBufferedBytes = size_t{256} << 20;
inline constexpr int kConnectTimeoutMs = 4000;

// The 4-byte header of a frame with an n-byte body.
void push_frame_header(Bytes& out, uint32_t n);

// Counts a listener of this program as held from the moment it is made
// (before its accept thread runs) until it is dropped, so that a lobby
// opened right after another closed knows to wait for the port.
class HeldListener {
 public:
  HeldListener();
  HeldListener(HeldListener&& o) noexcept : held_(o.held_) { o.held_ = false; }
  HeldListener(const HeldListener&) = delete;
  HeldListener& operator=(const HeldListener&) = delete;
  HeldListener& operator=(HeldListener&&) = delete;
  ~HeldListener();

 private:
  bool held_ = true;
};
// Listeners held now.
int live_listeners();

// Host: accepts clients on a bound listener and numbers them 1, 2, 3 ...;
// their readers keep to kMaxUnjoinedFrameBytes until a JOIN. Ends within a
// tenth of a second of the stop flag, closing the listener.
void accept_loop(Socket listener, EventSender events_tx, StopFlag stop_flag, HeldListener held = {});

// Client: one connect attempt (4 s time-out); Connected {0, no sender} and
// the connection's threads, or Failed "Keine Verbindung zu {}: {}".
void connect_to_host(SocketAddress address, EventSender events_tx, ByteReceiver outgoing_rx);

// Sets a new connection up (no-delay) and starts its reader and writer.
// `must_join`: the peer is an accepted client (see accept_loop).
void start_connection(Socket stream, uint32_t id, EventSender events_tx, ByteReceiver outgoing_rx,
                      bool must_join = false);

// Thread bodies.
void read_frames(Socket stream, uint32_t id, EventSender events_tx, bool must_join = false);
void write_frames(Socket stream, ByteReceiver outgoing_rx);


}  // namespace brunvalder::net
