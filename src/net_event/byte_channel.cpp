// The bounded outgoing byte channel.
#include "net_event/byte_channel.h"

namespace brunvalder::net {

// Both ends share one state behind a mutex: the queue, its byte total, the sender count and two
// flags. Senders append under the lock and wake the receiver, which takes from the front. The
// sender count tells the receiver when no more can come, and the receiver's flag makes later sends
// fail. Overflow is final, since nothing here clears it.
ByteSender::ByteSender(std::shared_ptr<detail::ByteChannelState> s) : state_(std::move(s)) {
  std::lock_guard lock(state_->mutex);
  ++state_->senders;
}

ByteSender::ByteSender(const ByteSender& o) : state_(o.state_) {
  if (!state_) return;
  std::lock_guard lock(state_->mutex);
  ++state_->senders;
}

ByteSender::~ByteSender() {
  // A moved-from sender has no state and so gives up no count; a move leaves the number of senders
  // unchanged.
  if (!state_) return;
  bool last = false;
  {
    std::lock_guard lock(state_->mutex);
    last = --state_->senders == 0;
  }
  // The writer waits for messages; tell it that none can come any more.
  if (last) state_->ready.notify_all();
}

namespace {

bool full(const detail::ByteChannelState& s, size_t more) {
  // Both limits are inclusive: with 127 messages waiting one more fits, with 128 none does.
  return s.queue.size() >= kMaxQueuedMessages || s.bytes + more > kMaxQueuedBytes;
}

// Drops the replaceable messages that a later one supersedes: all of them
// when the message about to be queued is replaceable, else all but the last.
void drop_superseded(detail::ByteChannelState& s, bool incoming_replaceable) {
  // For a queue of snapshot A, message B, snapshot C, an ordinary message drops only A. A new
  // snapshot leaves keep empty, which equals no index, so A and C both go and B stays.
  std::optional<size_t> keep;
  if (!incoming_replaceable)
    for (size_t i = s.queue.size(); i-- > 0;)
      if (s.queue[i].replaceable) {
        keep = i;
        break;
      }
  size_t i = 0;
  std::erase_if(s.queue, [&](const detail::Queued& q) {
    const bool drop = q.replaceable && i != keep;
    ++i;
    if (drop) s.bytes -= q.bytes.size();
    return drop;
  });
}

}  // namespace

bool ByteSender::queue(Bytes message, bool replaceable) const {
  if (!state_) return false;
  bool queued = false;
  {
    std::lock_guard lock(state_->mutex);
    if (!state_->receiver_alive || state_->overflowed) return false;
    if (full(*state_, message.size())) drop_superseded(*state_, replaceable);
    // Checked again because dropping may free too little: ordinary messages are never dropped to
    // make room, and a message above the byte limit fails even on an empty queue.
    if (full(*state_, message.size())) {
      state_->overflowed = true;
      state_->queue.clear();
      state_->bytes = 0;
    } else {
      state_->bytes += message.size();
      state_->total_bytes += message.size();
      state_->queue.push_back({std::move(message), replaceable});
      queued = true;
    }
  }
  // Also needed after an overflow, so that a waiting receiver wakes and sees the channel closed.
  state_->ready.notify_all();
  return queued;
}

bool ByteSender::overflowed() const {
  if (!state_) return false;
  std::lock_guard lock(state_->mutex);
  return state_->overflowed;
}

uint64_t ByteSender::total_bytes() const {
  if (!state_) return 0;
  std::lock_guard lock(state_->mutex);
  return state_->total_bytes;
}

ByteReceiver& ByteReceiver::operator=(ByteReceiver&& o) noexcept {
  if (this != &o) {
    // Closing first makes senders of the old channel fail; write_frames assigns an empty receiver
    // for this effect.
    close();
    state_ = std::move(o.state_);
  }
  return *this;
}

ByteReceiver::Received ByteReceiver::recv_for(std::chrono::milliseconds timeout) {
  if (!state_) return {Status::Closed, {}};
  std::unique_lock lock(state_->mutex);
  const auto done = [&] {
    return state_->overflowed || !state_->queue.empty() || state_->senders == 0;
  };
  if (!state_->ready.wait_for(lock, timeout, done)) return {Status::Waiting, {}};
  // Messages left by the last sender are still delivered, one per call, before Closed; after an
  // overflow nothing is.
  if (state_->overflowed || state_->queue.empty()) return {Status::Closed, {}};
  Received r{Status::Message, std::move(state_->queue.front().bytes)};
  state_->queue.pop_front();
  state_->bytes -= r.message.size();
  return r;
}

bool ByteReceiver::overflowed() const {
  if (!state_) return false;
  std::lock_guard lock(state_->mutex);
  return state_->overflowed;
}

bool ByteReceiver::abandoned() const {
  if (!state_) return true;
  std::lock_guard lock(state_->mutex);
  return state_->senders == 0;
}

void ByteReceiver::close() {
  if (!state_) return;
  std::lock_guard lock(state_->mutex);
  state_->receiver_alive = false;
  state_->queue.clear();
  state_->bytes = 0;
}

std::pair<ByteSender, ByteReceiver> make_byte_channel() {
  auto state = std::make_shared<detail::ByteChannelState>();
  // The sender's constructor raises the count to 1, and moving it into the pair keeps it there.
  return {ByteSender(state), ByteReceiver(state)};
}

}  // namespace brunvalder::net
