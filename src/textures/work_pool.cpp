// The start-up worker pool: tasks are handed out one index at a time.
#include "textures/work_pool.h"

#include <algorithm>

#include "util/check.h"

namespace brunvalder::textures {

// Runs one indexed job at a time. run() publishes the task and its counters under the mutex, then
// workers and caller claim indices in drain() until next_ reaches count_; whoever finishes the
// last index wakes run(), which withdraws the task.
WorkPool::WorkPool(unsigned threads) {
  // hardware_concurrency() may return 0, so at least one thread is assumed; one thread means no
  // workers, and run() does everything itself.
  if (threads == 0) threads = std::max(1u, std::thread::hardware_concurrency());
  workers_.reserve(threads - 1);
  for (unsigned i = 1; i < threads; ++i) workers_.emplace_back([this] { work_loop(); });
}

WorkPool::~WorkPool() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  for (auto& w : workers_) w.join();
}

void WorkPool::run(size_t count, const std::function<void(size_t)>& task) {
  if (count == 0) return;
  {
    std::lock_guard lock(mutex_);
    BV_CHECK(task_ == nullptr, "run() while the pool runs a task: from inside one, or from two threads");
    task_ = &task;
    count_ = count;
    next_ = 0;
    finished_ = 0;
    ++generation_;
  }
  wake_.notify_all();
  drain();
  std::unique_lock lock(mutex_);
  done_.wait(lock, [this] { return finished_ == count_; });
  task_ = nullptr;
}

// Takes indices until none is left; the last finisher wakes run().
void WorkPool::drain() {
  std::unique_lock lock(mutex_);
  while (task_ && next_ < count_) {
    const size_t i = next_++;
    const auto* task = task_;
    // The task runs unlocked so that indices overlap in time.
    lock.unlock();
    (*task)(i);
    lock.lock();
    if (++finished_ == count_) done_.notify_all();
  }
}

void WorkPool::work_loop() {
  unsigned long seen = 0;
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [&] { return stop_ || generation_ != seen; });
    if (stop_) return;
    // A worker waking late jumps to the newest generation; if that run is already over, drain()
    // finds task_ null.
    seen = generation_;
    lock.unlock();
    drain();
    lock.lock();
  }
}

}  // namespace brunvalder::textures
