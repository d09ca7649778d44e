// PNG decoding of outside bytes: no crash, pictures stay within the cap, and a
// decoded picture written by our writer reads back the same.
#include <unistd.h>

#include <string>

#include "engine/png/png.h"
#include "fuzz_check.h"

using namespace brunvalder::engine;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string error;
  const auto image = decode_png(bvfuzz::text_of(data, size), &error);
  if (!image) {
    BV_FUZZ_CHECK(!error.empty(), "a refusal has a reason");
    return 0;
  }
  BV_FUZZ_CHECK(image->width <= kMaxPngSide && image->height <= kMaxPngSide, "within the cap");
  BV_FUZZ_CHECK(image->rgba.size() == size_t{image->width} * image->height * 4, "RGBA8 pixels");
  if (image->width * image->height > 0 && image->width * image->height <= 4096) {
    static const std::string path = "/tmp/bv_png_fuzz_" + std::to_string(::getpid()) + ".png";
    BV_FUZZ_CHECK(write_png(path, image->width, image->height, image->rgba.data()).empty(), "writes");
    const auto back = read_png(path, &error);
    BV_FUZZ_CHECK(back && back->width == image->width && back->rgba == image->rgba, "reads back the same");
    ::unlink(path.c_str());
  }
  return 0;
}
