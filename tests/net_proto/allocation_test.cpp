// What a peer's frame makes the decoder allocate: never more than the frame
// holds bytes, whatever its counts claim, before an entry proves broken.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>

#include "proto_fixtures.h"

namespace {

// The largest single block asked for while armed.
std::atomic<bool> g_armed{false};
std::atomic<size_t> g_largest{0};

void note(size_t n) {
  if (!g_armed.load(std::memory_order_relaxed)) return;
  size_t seen = g_largest.load(std::memory_order_relaxed);
  while (n > seen && !g_largest.compare_exchange_weak(seen, n)) {
  }
}

}  // namespace

// Plain malloc and free behind new and delete, so that sizes can be seen.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(size_t n) {
  note(n);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](size_t n) { return operator new(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }

namespace brunvalder::test {
namespace {

// A snapshot message whose list `broken` (0 players ... 5 notices) claims as
// many entries as the rest could hold at `min_bytes` each, all the lists
// before it empty, and whose entries are 0xFF bytes: the first one fails.
Bytes claiming_snapshot(int broken, size_t min_bytes, size_t body_bytes) {
  Bytes b = {3};
  net::push_f32(b, 1.0f);
  net::push_u8(b, 0);  // no result
  for (int list = 0; list < broken; ++list) net::push_count(b, 0);
  net::push_count(b, std::min<size_t>(net::kMaxCount, body_bytes / min_bytes));
  b.resize(b.size() + body_bytes, 0xFF);
  return b;
}

TEST(DecoderAllocation, ClaimedCountsReserveNoMoreThanTheFrameHolds) {
  struct Case {
    const char* list;
    int at;
    size_t min_bytes;  // the least one entry takes on the wire
  };
  const Case cases[] = {{"players", 0, 28}, {"units", 1, 1},  {"nodes", 2, 31},
                        {"projectiles", 3, 50}, {"events", 4, 19}, {"notices", 5, 4}};
  constexpr size_t kBody = size_t{1} << 20;
  for (const Case& c : cases) {
    const Bytes frame = claiming_snapshot(c.at, c.min_bytes, kBody);
    g_largest = 0;
    g_armed = true;
    const auto decoded = net::decode_message(frame);
    g_armed = false;
    EXPECT_FALSE(decoded) << c.list << ": the first entry is broken";
    EXPECT_LE(g_largest.load(), 2 * frame.size()) << c.list;
  }
}

}  // namespace
}  // namespace brunvalder::test
