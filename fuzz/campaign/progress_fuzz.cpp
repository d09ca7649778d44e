// Campaign progress text: any bytes parse, and the written list reads back
// to the same set of missions.
#include "campaign/campaign.h"
#include "fuzz_check.h"

using namespace brunvalder::campaign;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const CompletedSet read = parse_progress(bvfuzz::text_of(data, size));
  const std::string text = progress_text(read);
  BV_FUZZ_CHECK(parse_progress(text) == read, "written progress reads back the same");
  BV_FUZZ_CHECK(progress_text(parse_progress(text)) == text, "write -> read -> write is a fixed point");
  return 0;
}
