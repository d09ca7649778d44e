// Binary STL: the input's bytes become triangle records under a header whose
// count fits them (the raw bytes are parsed too). What parses is written with
// the exporter and read again: same corners and slots, and the second export
// gives the same bytes.
#include <cstring>

#include "fuzz_check.h"
#include "stl/stl_format.h"
#include "stl/stl_writer.h"

using namespace brunvalder::stl;

namespace {

std::vector<StlTriangle> triangles_of(const std::string& bytes, uint8_t faction) {
  brunvalder::util::Result<ParsedStl> r = parse_stl(bytes);
  if (!r) return {};
  map_colours(r->triangles, faction);
  return std::move(r->triangles);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  (void)parse_stl(bvfuzz::text_of(data, size));
  if (size < 1) return 0;
  const uint8_t faction = data[0] % 3;
  const uint32_t n = static_cast<uint32_t>((size - 1) / kTriangleBytes);
  std::string file(80, ' ');  // not "solid": binary by its size
  for (int i = 0; i < 4; ++i) file += static_cast<char>((n >> (8 * i)) & 0xFF);
  file.append(reinterpret_cast<const char*>(data + 1), size_t{n} * kTriangleBytes);

  const std::vector<StlTriangle> first = triangles_of(file, faction);
  if (first.empty()) return 0;
  const std::string exported = stl_file_bytes(first, faction, "Fuzz");
  const std::vector<StlTriangle> second = triangles_of(exported, faction);
  BV_FUZZ_CHECK(second.size() == first.size(), "export keeps every triangle");
  for (size_t i = 0; i < first.size(); ++i) {
    BV_FUZZ_CHECK(second[i].a == first[i].a && second[i].b == first[i].b && second[i].c == first[i].c,
                  "export keeps the corners");
    BV_FUZZ_CHECK(second[i].slot == first[i].slot, "export keeps the slot");
  }
  BV_FUZZ_CHECK(stl_file_bytes(second, faction, "Fuzz") == exported, "export -> read -> export is a fixed point");
  return 0;
}
