// A small pool of worker threads for the start-up image computations.
//
// run(count, task) calls task(i) once for every i in [0, count), spread over
// the workers and the calling thread, and returns when all calls are done.
// Tasks that write disjoint outputs give the same bytes whatever the thread
// count, which is how every image of this library is computed.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace brunvalder::textures {

class WorkPool {
 public:
  // 0 threads: one per hardware thread. The calling thread counts as one.
  explicit WorkPool(unsigned threads = 0);
  ~WorkPool();
  WorkPool(const WorkPool&) = delete;
  WorkPool& operator=(const WorkPool&) = delete;

  unsigned threads() const { return static_cast<unsigned>(workers_.size()) + 1; }
  // Not reentrant: a task must not call run() on the same pool.
  void run(size_t count, const std::function<void(size_t)>& task);

 private:
  void work_loop();
  void drain();

  std::vector<std::thread> workers_;
  std::mutex mutex_;
  std::condition_variable wake_, done_;
  const std::function<void(size_t)>* task_ = nullptr;
  size_t count_ = 0, next_ = 0, finished_ = 0;
  unsigned long generation_ = 0;
  bool stop_ = false;
};

}  // namespace brunvalder::textures
