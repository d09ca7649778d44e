// The outgoing byte channel of one connection: the session queues encoded
// messages on the sending end, the connection's writer thread takes them off
// the receiving end in order. Sending never blocks.
//
// The queue is bounded. A peer that stops reading would otherwise make the
// host hold every snapshot it sends from then on; once more than
// kMaxQueuedMessages messages or kMaxQueuedBytes bytes wait, the channel
// gives up on the connection: the queue is emptied, every later send fails
// and the writer ends, which closes the connection. The session then hears
// of it as of any lost connection.
//
// Snapshots are sent as replaceable: each one makes the earlier ones
// worthless. A full queue first lets go of every replaceable message that a
// later one supersedes, so a peer that reads slowly gets the newest state
// instead of losing its connection.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

namespace brunvalder::net {

using Bytes = std::vector<uint8_t>;

// About six seconds of snapshots at their sending rate, on top of what the
// operating system buffers.
inline constexpr size_t kMaxQueuedMessages = 128;
inline constexpr size_t kMaxQueuedBytes = size_t{32} << 20;

namespace detail {
struct Queued {
  Bytes bytes;
  bool replaceable = false;
};
struct ByteChannelState {
  std::mutex mutex;
  std::condition_variable ready;
  std::deque<Queued> queue;
  size_t bytes = 0;
  size_t senders = 0;
  uint64_t total_bytes = 0;  // every byte ever queued
  bool receiver_alive = true;
  bool overflowed = false;
};
}  // namespace detail

class ByteReceiver;

// The sending end; copies are further senders of the same channel.
class ByteSender {
 public:
  ByteSender() = default;
  ByteSender(const ByteSender& o);
  ByteSender(ByteSender&& o) noexcept : state_(std::move(o.state_)) {}
  ByteSender& operator=(ByteSender o) noexcept {
    std::swap(state_, o.state_);
    return *this;
  }
  ~ByteSender();

  // Queues one message; false when the receiver is gone, the channel gave up
  // on its connection (now or earlier), or this sender is empty.
  bool send(Bytes message) const { return queue(std::move(message), false); }
  // Queues a message that the next replaceable one supersedes (a snapshot);
  // see above.
  bool send_replaceable(Bytes message) const { return queue(std::move(message), true); }

  explicit operator bool() const { return state_ != nullptr; }
  // True once the queue overflowed.
  bool overflowed() const;
  // Bytes queued on the channel since it was made (all senders).
  uint64_t total_bytes() const;

 private:
  friend std::pair<ByteSender, ByteReceiver> make_byte_channel();
  explicit ByteSender(std::shared_ptr<detail::ByteChannelState> s);
  bool queue(Bytes message, bool replaceable) const;
  std::shared_ptr<detail::ByteChannelState> state_;
};

// The receiving end; move-only. Dropping it makes every later send fail.
class ByteReceiver {
 public:
  ByteReceiver() = default;
  ByteReceiver(const ByteReceiver&) = delete;
  ByteReceiver& operator=(const ByteReceiver&) = delete;
  ByteReceiver(ByteReceiver&& o) noexcept : state_(std::move(o.state_)) {}
  ByteReceiver& operator=(ByteReceiver&& o) noexcept;
  ~ByteReceiver() { close(); }

  enum class Status : uint8_t { Message, Waiting, Closed };
  struct Received {
    Status status = Status::Waiting;
    Bytes message;  // with Status::Message
  };
  // The oldest message, waiting at most `timeout` for one. Closed when every
  // sender is gone and the queue is empty, or when the channel overflowed.
  Received recv_for(std::chrono::milliseconds timeout);
  // True once the queue overflowed: the connection is to be dropped.
  bool overflowed() const;
  // True when no sender is left: nothing more will be queued.
  bool abandoned() const;

  explicit operator bool() const { return state_ != nullptr; }

 private:
  friend std::pair<ByteSender, ByteReceiver> make_byte_channel();
  explicit ByteReceiver(std::shared_ptr<detail::ByteChannelState> s) : state_(std::move(s)) {}
  void close();
  std::shared_ptr<detail::ByteChannelState> state_;
};

std::pair<ByteSender, ByteReceiver> make_byte_channel();

}  // namespace brunvalder::net
