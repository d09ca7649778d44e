// An unbounded first-in first-out channel between threads: many senders, one
// receiver. Sending never blocks; receiving never waits (frame systems poll
// it). Each end learns when the other side is gone: a send into a channel
// whose receiver was dropped reports failure, and a receiver whose every
// sender was dropped reads "disconnected" once the queue is empty.
//
//   auto [tx, rx] = make_channel<Event>();
//   std::thread([tx] { tx.send(Event{...}); }).detach();
//   ...
//   while (auto e = rx.try_recv()) apply(*e);
#pragma once

#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

namespace brunvalder {

namespace detail {

template <class T>
struct ChannelState {
  std::mutex mutex;
  std::deque<T> queue;
  size_t senders = 0;
  bool receiver_alive = true;
};

// What both ends hold: the shared state.
template <class T>
class ChannelEnd {
 public:
  explicit operator bool() const { return state_ != nullptr; }
  // True when both are ends of the same channel.
  bool same_channel(const ChannelEnd& other) const { return state_ && state_ == other.state_; }

 protected:
  ChannelEnd() = default;
  explicit ChannelEnd(std::shared_ptr<ChannelState<T>> s) : state_(std::move(s)) {}
  std::shared_ptr<ChannelState<T>> state_;
};

}  // namespace detail

template <class T>
class Receiver;

// The sending end. Copies are further senders of the same channel.
template <class T>
class Sender : public detail::ChannelEnd<T> {
  using detail::ChannelEnd<T>::state_;

 public:
  Sender() = default;
  Sender(const Sender& o) : detail::ChannelEnd<T>(o.state_) { attach(); }
  Sender(Sender&& o) noexcept : detail::ChannelEnd<T>(std::move(o.state_)) {}
  Sender& operator=(Sender o) noexcept {
    std::swap(state_, o.state_);
    return *this;
  }
  ~Sender() { detach(); }

  // Queues the value; false (and the value dropped) when the receiver is gone
  // or this sender is empty.
  bool send(T value) const {
    if (!state_) return false;
    std::lock_guard lock(state_->mutex);
    if (!state_->receiver_alive) return false;
    state_->queue.push_back(std::move(value));
    return true;
  }

 private:
  template <class U>
  friend std::pair<Sender<U>, Receiver<U>> make_channel();
  explicit Sender(std::shared_ptr<detail::ChannelState<T>> s) : detail::ChannelEnd<T>(std::move(s)) { attach(); }
  void attach() {
    if (!state_) return;
    std::lock_guard lock(state_->mutex);
    ++state_->senders;
  }
  void detach() {
    if (!state_) return;
    std::lock_guard lock(state_->mutex);
    --state_->senders;
  }
};

// The receiving end; move-only. Dropping it makes every later send fail.
template <class T>
class Receiver : public detail::ChannelEnd<T> {
  using detail::ChannelEnd<T>::state_;

 public:
  Receiver() = default;
  Receiver(const Receiver&) = delete;
  Receiver& operator=(const Receiver&) = delete;
  Receiver(Receiver&& o) noexcept : detail::ChannelEnd<T>(std::move(o.state_)) {}
  Receiver& operator=(Receiver&& o) noexcept {
    if (this != &o) {
      close();
      state_ = std::move(o.state_);
    }
    return *this;
  }
  ~Receiver() { close(); }

  // The oldest queued value, or nothing when the queue is empty.
  std::optional<T> try_recv() {
    if (!state_) return std::nullopt;
    std::lock_guard lock(state_->mutex);
    if (state_->queue.empty()) return std::nullopt;
    T v = std::move(state_->queue.front());
    state_->queue.pop_front();
    return v;
  }

  // Every queued value, oldest first.
  std::deque<T> drain() {
    std::deque<T> out;
    if (!state_) return out;
    std::lock_guard lock(state_->mutex);
    out.swap(state_->queue);
    return out;
  }

  // True when the queue is empty and no sender is left: nothing can arrive.
  bool disconnected() const {
    if (!state_) return true;
    std::lock_guard lock(state_->mutex);
    return state_->queue.empty() && state_->senders == 0;
  }

 private:
  template <class U>
  friend std::pair<Sender<U>, Receiver<U>> make_channel();
  explicit Receiver(std::shared_ptr<detail::ChannelState<T>> s) : detail::ChannelEnd<T>(std::move(s)) {}
  void close() {
    if (!state_) return;
    std::lock_guard lock(state_->mutex);
    state_->receiver_alive = false;
    state_->queue.clear();
  }
};

template <class T>
std::pair<Sender<T>, Receiver<T>> make_channel() {
  auto state = std::make_shared<detail::ChannelState<T>>();
  return {Sender<T>(state), Receiver<T>(state)};
}

}  // namespace brunvalder
