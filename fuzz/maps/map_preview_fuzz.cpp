// The set-up's map picture of any map text (a host sends one): it never
// crashes, never takes long (the target runs with a time limit per input, so
// a slow picture is a finding), and where the plain disc-by-disc drawing is
// cheap enough to run beside it, the picture is that drawing's pixel for
// pixel.
#include "fuzz_check.h"
#include "maps/maps.h"
#include "maps/preview.h"
#include "maps/preview_reference.h"

using namespace brunvalder::maps;

namespace {

constexpr uint32_t kSide = 176;
// Steps of the plain drawing that still run quickly beside the fuzzer.
constexpr double kCheapSteps = 2e5;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto parsed = parse_map(bvfuzz::text_of(data, size));
  if (!parsed) return 0;
  const MapDef& map = *parsed;
  const auto picture = render_map_preview(&map, kSide);
  BV_FUZZ_CHECK(picture.size() == size_t{kSide} * kSide, "the picture has n x n pixels");
  BV_FUZZ_CHECK(picture.front() == picture.back() && picture[kSide - 1] == picture.front(),
                "the frame is one colour");
  if (testing::ReferencePreview::cheap(map, kSide, kCheapSteps))
    BV_FUZZ_CHECK(picture == testing::ReferencePreview::draw(map, kSide), "the picture is the plain drawing's");
  return 0;
}
