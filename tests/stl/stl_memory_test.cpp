// Memory of the text STL reader: a line that is not plain ASCII is read in
// place, never widened. Counts the heap bytes live at once while parsing.
#include <gtest/gtest.h>
#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "stl/stl_format.h"

namespace {

std::atomic<int64_t> g_live{0}, g_peak{0};

void note_alloc(void* p) {
  if (!p) return;
  const int64_t now = g_live += static_cast<int64_t>(malloc_usable_size(p));
  int64_t peak = g_peak.load();
  while (now > peak && !g_peak.compare_exchange_weak(peak, now)) {
  }
}

}  // namespace

void* operator new(size_t n) {
  void* p = std::malloc(n ? n : 1);
  if (!p) throw std::bad_alloc();
  note_alloc(p);
  return p;
}
void* operator new[](size_t n) { return operator new(n); }
void operator delete(void* p) noexcept {
  if (p) g_live -= static_cast<int64_t>(malloc_usable_size(p));
  std::free(p);
}
void operator delete[](void* p) noexcept { operator delete(p); }
void operator delete(void* p, size_t) noexcept { operator delete(p); }
void operator delete[](void* p, size_t) noexcept { operator delete(p); }

TEST(StlAsciiMemory, ALongNonAsciiLineIsNotWidened) {
  // One line of 4 MiB (line ends are carriage returns alone), with an "ü" and
  // a no-break space in it; then three vertex lines of its own.
  std::string text = "solid Würfel\n";
  while (text.size() < (4u << 20)) text += "vertex 1 2 3 \xc3\xbc\xc2\xa0\r";
  text += "\nvertex\xc2\xa0" "1 2 3\n  vertex 4\xe3\x80\x80" "5 6 \nvertex 7 8 9\xc2\xa0\nendsolid\n";

  const int64_t before = g_live.load();
  g_peak = before;
  const auto parsed = brunvalder::stl::parse_stl(text);
  const int64_t extra = g_peak.load() - before;

  ASSERT_TRUE(parsed);
  const auto& tris = parsed->triangles;
  ASSERT_EQ(tris.size(), 1u);
  EXPECT_EQ(tris[0].b, (brunvalder::geom::Vec3{4, 6, -5}));
  // Before, the line was decoded into 32-bit characters: four times its size.
  EXPECT_LT(extra, static_cast<int64_t>(text.size() / 4)) << "peak extra heap bytes while parsing";
}
