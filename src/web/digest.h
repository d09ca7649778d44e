// SHA-256 digests in lower-case hex: of a download while it arrives, and of
// a client id for the tag the meeting point shows in place of it.
#pragma once

#include <string>
#include <string_view>

namespace brunvalder::web {

class Sha256 {
 public:
  Sha256();
  ~Sha256();
  Sha256(const Sha256&) = delete;
  Sha256& operator=(const Sha256&) = delete;

  void update(std::string_view bytes);
  // 64 hex digits of everything given so far; the digest is finished then.
  std::string hex();

 private:
  void* ctx_ = nullptr;  // EVP_MD_CTX*
};

std::string sha256_hex(std::string_view bytes);

}  // namespace brunvalder::web
