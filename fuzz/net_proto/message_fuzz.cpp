// Any frame body through the message decoder. What decodes must encode to
// bytes that decode to the same message again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fuzz_check.h"
#include "net_proto/net_proto.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  using namespace brunvalder::net;
  const auto m = decode_message({data, size});
  if (!m)
    return 0;
  const Bytes again = encode_message(*m);
  const auto back = decode_message(again);
  if (!back || !(*back == *m))
    std::abort();
  return 0;
}
