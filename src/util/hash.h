// Byte hashes shared by the game: 64-bit FNV-1a (offset basis
// 14695981039346656037, prime 1099511628211).
#pragma once

#include <cstdint>
#include <string_view>

namespace brunvalder {

constexpr uint64_t fnv1a64(std::string_view bytes) {
  uint64_t h = 14695981039346656037ULL;
  for (unsigned char c : bytes) {
    h ^= c;
    h *= 1099511628211ULL;
  }
  return h;
}

}  // namespace brunvalder
