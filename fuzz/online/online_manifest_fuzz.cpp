// The online manifest "latest.txt": any bytes are judged; an offer always
// names a plain file, a 64-character lower-case digest and a newer version,
// and written back as a manifest it is judged the same.
#include "fuzz_check.h"
#include "online/online.h"
#include "util/utf8.h"
#include "util/version.h"

using namespace brunvalder;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto offer = online::judge_manifest(bvfuzz::text_of(data, size));
  if (!offer) return 0;
  BV_FUZZ_CHECK(!offer->file.empty() && offer->file != "." && offer->file != "..", "a file, not a folder");
  for (char c : offer->file)
    BV_FUZZ_CHECK((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                      c == '.' || c == '_',
                  "the file name stays in its folder");
  BV_FUZZ_CHECK(offer->sha256.size() == 64, "a whole digest");
  BV_FUZZ_CHECK(utf8::lower(offer->sha256) == offer->sha256, "the digest is lower case");
  BV_FUZZ_CHECK(updater::is_newer(offer->version, VERSION), "only newer versions are offered");

  const std::string again = "version=" + offer->version + "\n" + std::string(PLATFORM) + "=" + offer->file +
                            "|" + offer->sha256 + "|" + std::to_string(offer->size) + "\nhinweise=" + offer->notes + "\n";
  BV_FUZZ_CHECK(online::judge_manifest(again) == offer, "the offer written back reads the same");
  return 0;
}
