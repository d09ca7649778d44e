// Map-file text: the reader never crashes, and whatever it accepts is written
// as text that reads back to the same map and the same text (a fixed point).
#include "fuzz_check.h"
#include "maps/maps.h"

using namespace brunvalder::maps;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto parsed = parse_map(bvfuzz::text_of(data, size));
  if (!parsed) {
    BV_FUZZ_CHECK(!parsed.error.empty(), "a refused map has a message");
    return 0;
  }
  const MapDef& map = *parsed;
  (void)validate_map(map);

  const std::string text = map_to_text(map);
  const auto again = parse_map(text);
  BV_FUZZ_CHECK(again.value.has_value(), "written text reads back");
  BV_FUZZ_CHECK(map_to_text(*again) == text, "write -> read -> write is a fixed point");
  BV_FUZZ_CHECK(*again == *parse_map(map_to_text(*again)), "read-back map is stable");
  BV_FUZZ_CHECK(same_map_text(map, *again), "read-back map compares equal");
  return 0;
}
