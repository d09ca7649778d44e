// The TCP frame reader over a real socket pair, the stream written in chunks
// cut at points the input picks: whatever the cuts, the reader reports the
// complete frames of the stream in order, then the end once, and stops at a
// length over 64 MiB.
//
// Input: byte 0 seeds the cuts, byte 1 bounds a chunk (1 to 256 bytes),
// the rest is the stream.
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <linux/sockios.h>
#include <unistd.h>

#include <algorithm>
#include <thread>
#include <variant>
#include <vector>

#include "fuzz_check.h"
#include "net/transport.h"

using namespace brunvalder;

namespace {

// What the reader must find: the frames a whole stream holds.
std::vector<net::Bytes> frames_of(const uint8_t* data, size_t size) {
  std::vector<net::Bytes> frames;
  size_t at = 0;
  while (size - at >= 4) {
    const uint32_t n = data[at] | data[at + 1] << 8 | data[at + 2] << 16 | uint32_t{data[at + 3]} << 24;
    if (n > net::kMaxFrameBytes || n > size - at - 4) break;
    frames.emplace_back(data + at + 4, data + at + 4 + n);
    at += 4 + n;
  }
  return frames;
}

// Writes the stream in chunks, each only once the reader has taken the one
// before, so the reader sees every cut.
void write_in_chunks(int fd, const uint8_t* data, size_t size, uint8_t seed, size_t most) {
  uint32_t x = 0x9e3779b9u ^ seed;
  size_t at = 0;
  while (at < size) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    // At most about 64 chunks, so that an input stays quick.
    const size_t n = std::min<size_t>(std::max<size_t>(1 + x % most, size / 64), size - at);
    if (::send(fd, data + at, n, MSG_NOSIGNAL) != static_cast<ssize_t>(n)) break;
    at += n;
    for (int queued = 1; queued > 0;) {
      if (::ioctl(fd, SIOCOUTQ, &queued) != 0) break;
      if (queued > 0) std::this_thread::yield();
    }
  }
  ::shutdown(fd, SHUT_WR);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  int fds[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) return 0;
  net::Socket reader(fds[0]);
  const int writer_fd = fds[1];
  const uint8_t* stream = data + 2;
  const size_t length = size - 2;
  const size_t most = 1 + data[1];
  std::thread writer(write_in_chunks, writer_fd, stream, length, data[0], most);

  auto [tx, rx] = make_channel<net::NetEvent>();
  net::read_frames(std::move(reader), 7, std::move(tx));  // closes its end when done
  writer.join();
  ::close(writer_fd);

  const std::vector<net::Bytes> want = frames_of(stream, length);
  size_t frame = 0, ends = 0;
  for (net::NetEvent& e : rx.drain()) {
    if (auto* d = std::get_if<net::event::Data>(&e)) {
      BV_FUZZ_CHECK(ends == 0, "no frame after the end");
      BV_FUZZ_CHECK(d->id == 7, "events carry the connection's id");
      BV_FUZZ_CHECK(frame < want.size() && d->bytes == want[frame], "the stream's frames, in order");
      ++frame;
    } else {
      BV_FUZZ_CHECK(std::holds_alternative<net::event::Disconnected>(e), "only frames and the end");
      ++ends;
    }
  }
  BV_FUZZ_CHECK(frame == want.size(), "every complete frame arrives");
  BV_FUZZ_CHECK(ends == 1, "the end is told once");
  return 0;
}
