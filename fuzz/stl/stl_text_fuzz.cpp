// Text STL: any bytes after "solid" parse without a crash; what parses holds
// finite triangles only.
#include "fuzz_check.h"
#include "geom/vec.h"
#include "stl/stl_format.h"

using namespace brunvalder::stl;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text = "solid ";
  text.append(bvfuzz::text_of(data, size));
  const brunvalder::util::Result<ParsedStl> r = parse_stl(text);
  if (const ParsedStl* parsed = r ? &*r : nullptr) {
    BV_FUZZ_CHECK(!parsed->triangles.empty(), "a parsed file has triangles");
    for (const StlTriangle& t : parsed->triangles)
      BV_FUZZ_CHECK(brunvalder::geom::is_finite(t.a) && brunvalder::geom::is_finite(t.b) &&
                        brunvalder::geom::is_finite(t.c),
                    "only finite corners");
  } else {
    BV_FUZZ_CHECK(!r.error.empty(), "a refusal has a reason");
  }
  return 0;
}
