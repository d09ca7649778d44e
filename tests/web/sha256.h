// SHA-256 as 64 lower-case hex digits, for tests that serve downloads.
#pragma once

#include <openssl/sha.h>

#include <string>
#include <string_view>

namespace bvtest {

inline std::string sha256_hex(std::string_view bytes) {
  unsigned char d[SHA256_DIGEST_LENGTH];
  SHA256(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), d);
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  for (unsigned char c : d) {
    out.push_back(kHex[c >> 4]);
    out.push_back(kHex[c & 15]);
  }
  return out;
}

}  // namespace bvtest
