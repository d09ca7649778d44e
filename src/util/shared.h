// A value behind a lock, shared between a frame system and a worker thread.
#pragma once

#include <mutex>
#include <utility>

namespace brunvalder {

template <class T>
struct Shared {
  std::mutex mutex;
  T value{};
  T get() {
    std::lock_guard lock(mutex);
    return value;
  }
  void set(T v) {
    std::lock_guard lock(mutex);
    value = std::move(v);
  }
};

}  // namespace brunvalder
