// The client id: two SipHash-1-3 values of the clock and the process id.
#include <unistd.h>

#include <chrono>
#include <cstdio>

#include "web/siphash.h"
#include "web/web.h"

namespace brunvalder::web {

namespace detail {

namespace {

// Derives a 32-digit hex id from a clock reading and the process id. new_client_id gathers these
// two inputs and client_id_from does the rest from its arguments alone, so equal inputs give equal
// ids. siphash keeps its whole state in a local SipState, so calls share nothing.
constexpr uint64_t rotl(uint64_t x, int b) { return (x << b) | (x >> (64 - b)); }

struct SipState {
  uint64_t v0, v1, v2, v3;
  void round() {
    v0 += v1; v1 = rotl(v1, 13); v1 ^= v0; v0 = rotl(v0, 32);
    v2 += v3; v3 = rotl(v3, 16); v3 ^= v2;
    v0 += v3; v3 = rotl(v3, 21); v3 ^= v0;
    v2 += v1; v1 = rotl(v1, 17); v1 ^= v2; v2 = rotl(v2, 32);
  }
};

}  // namespace

uint64_t siphash(int c_rounds, int d_rounds, uint64_t k0, uint64_t k1, std::string_view bytes) {
  SipState s{k0 ^ 0x736f6d6570736575ULL, k1 ^ 0x646f72616e646f6dULL, k0 ^ 0x6c7967656e657261ULL,
             k1 ^ 0x7465646279746573ULL};
  const size_t n = bytes.size();
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  auto compress = [&](uint64_t m) {
    s.v3 ^= m;
    for (int i = 0; i < c_rounds; ++i) s.round();
    s.v0 ^= m;
  };
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t m = 0;
    for (int k = 0; k < 8; ++k) m |= uint64_t{p[i + k]} << (8 * k);
    compress(m);
  }
  // The closing block holds the 0 to 7 leftover bytes and, in its top byte, the length modulo 256.
  // It is compressed even when nothing is left over. Twelve bytes give one full word, then a block
  // of 4 bytes with 12 on top.
  uint64_t last = uint64_t(n & 0xff) << 56;
  for (size_t k = 0; i + k < n; ++k) last |= uint64_t{p[i + k]} << (8 * k);
  compress(last);
  s.v2 ^= 0xff;
  for (int r = 0; r < d_rounds; ++r) s.round();
  return s.v0 ^ s.v1 ^ s.v2 ^ s.v3;
}

}  // namespace detail

namespace {

void put_le(std::string& out, uint64_t v, int bytes) {
  for (int k = 0; k < bytes; ++k) out.push_back(static_cast<char>((v >> (8 * k)) & 0xff));
}

std::string hex16(uint64_t v) {
  char buf[17];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(v));
  return buf;
}

// 100-nanosecond intervals between 1601-01-01 and 1970-01-01.
constexpr uint64_t kFileTimeAtUnixEpoch = 116444736000000000ULL;

}  // namespace

std::string client_id_from(uint64_t file_time, uint32_t pid) {
  std::string bytes;
  put_le(bytes, file_time, 8);
  put_le(bytes, pid, 4);
  const uint64_t first = detail::siphash(1, 3, 0, 0, bytes);
  // The first hash joins the input, so the second runs over 8 + 4 + 8 = 20 bytes. Without it both
  // halves of the id would be equal, as the key is the same.
  put_le(bytes, first, 8);
  const uint64_t second = detail::siphash(1, 3, 0, 0, bytes);
  return hex16(first) + hex16(second);
}

std::string new_client_id() {
  const auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
  const auto ticks = std::chrono::duration_cast<std::chrono::nanoseconds>(since_epoch).count() / 100;
  // A clock before 1970 counts as 1970, so the sum never falls below the constant.
  const uint64_t file_time = kFileTimeAtUnixEpoch + static_cast<uint64_t>(ticks < 0 ? 0 : ticks);
  return client_id_from(file_time, static_cast<uint32_t>(::getpid()));
}

}  // namespace brunvalder::web
