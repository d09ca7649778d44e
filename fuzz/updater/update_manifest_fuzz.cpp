// "update.txt" and version texts: any bytes are read, the key/value lines
// come out trimmed, and the version order is a strict order.
#include "fuzz_check.h"
#include "updater/updater.h"
#include "util/utf8.h"

using namespace brunvalder;
using namespace brunvalder::updater;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text = bvfuzz::text_of(data, size);
  const UpdateDescription d = parse_update_description(text);
  BV_FUZZ_CHECK(utf8::trim(d.version) == d.version, "values are trimmed");
  LineReader lines(text);
  size_t count = 0;
  // A pair must use up at least one input byte, so a reader that hands out pairs without moving on
  // fails the count check instead of looping forever.
  while (auto kv = parse_key_value_line(lines)) {
    BV_FUZZ_CHECK(utf8::trim(kv->key) == kv->key && utf8::trim(kv->value) == kv->value, "pairs are trimmed");
    BV_FUZZ_CHECK(++count <= size, "at most one pair per byte");
  }
  // The two halves serve as two unrelated version texts; with 7 bytes, a gets 3 and b gets 4, and
  // one byte leaves a empty.
  const size_t half = size / 2;
  const std::string_view a = text.substr(0, half), b = text.substr(half);
  BV_FUZZ_CHECK(!(is_newer(a, b) && is_newer(b, a)), "newer is asymmetric");
  BV_FUZZ_CHECK(!is_newer(a, a), "nothing is newer than itself");
  // Numbers are compared, not texts, since d.version may be any text while the rebuilt one is
  // plain "major.minor.patch".
  const Version v = parse_version(d.version);
  BV_FUZZ_CHECK(parse_version(std::to_string(v.major) + "." + std::to_string(v.minor) + "." +
                              std::to_string(v.patch)) == v,
                "a version reads back from its numbers");
  return 0;
}
