// PNG reading and writing through libpng.
#include "engine/png/png.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

namespace brunvalder::engine {

namespace {

struct FileCloser {
  void operator()(FILE* f) const {
    if (f) std::fclose(f);
  }
};
using File = std::unique_ptr<FILE, FileCloser>;

}  // namespace

std::string write_png(const std::string& path, uint32_t width, uint32_t height,
                      const uint8_t* rgba) {
  if (width == 0 || height == 0 || !rgba) return "empty picture";
  const std::string tmp = path + ".tmp";
  File f(std::fopen(tmp.c_str(), "wb"));
  if (!f) return tmp + ": " + std::strerror(errno);

  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!png || !info) {
    png_destroy_write_struct(&png, &info);
    return "libpng: out of memory";
  }
  std::string error;
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    f.reset();
    std::remove(tmp.c_str());
    return path + ": PNG encoding failed";
  }
  png_init_io(png, f.get());
  png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (uint32_t y = 0; y < height; ++y)
    png_write_row(png, const_cast<png_bytep>(rgba + size_t(y) * width * 4));
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);

  if (std::fflush(f.get()) != 0 || std::ferror(f.get())) error = tmp + ": " + std::strerror(errno);
  f.reset();
  if (!error.empty()) {
    std::remove(tmp.c_str());
    return error;
  }
  std::error_code ec;
  std::filesystem::rename(tmp, path, ec);
  if (ec) {
    std::remove(tmp.c_str());
    return path + ": " + ec.message();
  }
  return {};
}

std::optional<PngImage> read_png(const std::string& path, std::string* error) {
  auto fail = [&](std::string why) -> std::optional<PngImage> {
    if (error) *error = path + ": " + std::move(why);
    return std::nullopt;
  };
  File f(std::fopen(path.c_str(), "rb"));
  if (!f) return fail(std::strerror(errno));
  png_byte sig[8];
  if (std::fread(sig, 1, 8, f.get()) != 8 || png_sig_cmp(sig, 0, 8) != 0) return fail("not a PNG file");

  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!png || !info) {
    png_destroy_read_struct(&png, &info, nullptr);
    return fail("libpng: out of memory");
  }
  // Nothing with a destructor may be created between setjmp and the last
  // libpng call: a longjmp would skip it.
  PngImage img;
  std::vector<png_bytep> rows;
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return fail("damaged PNG data");
  }
  png_init_io(png, f.get());
  png_set_sig_bytes(png, 8);
  png_set_user_limits(png, 16384, 16384);
  png_read_info(png, info);
  png_set_expand(png);
  png_set_strip_16(png);
  png_set_gray_to_rgb(png);
  png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  img.width = png_get_image_width(png, info);
  img.height = png_get_image_height(png, info);
  if (png_get_rowbytes(png, info) != size_t(img.width) * 4) {
    png_destroy_read_struct(&png, &info, nullptr);
    return fail("unsupported PNG layout");
  }
  img.rgba.resize(size_t(img.width) * img.height * 4);
  rows.resize(img.height);
  for (uint32_t y = 0; y < img.height; ++y) rows[y] = img.rgba.data() + size_t(y) * img.width * 4;
  png_read_image(png, rows.data());
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return img;
}

}  // namespace brunvalder::engine
