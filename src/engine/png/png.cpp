// PNG reading and writing through libpng. libpng's warnings and errors go to
// the game's log, never straight to standard error.
#include "engine/png/png.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

#include "util/atomic_file.h"
#include "util/log.h"

namespace brunvalder::engine {

namespace {

// Turns RGBA pixels into a PNG file and PNG bytes back into RGBA pixels. Both directions hand
// libpng a Messages object and the two callbacks; an error is stored and logged there, then jumps
// back to the setjmp of the running function, which frees the libpng structs and returns a text.
// Writing goes to a temporary file that is renamed at the end, while reading loads the whole file
// first and decodes from memory through Source.
constexpr std::string_view kLogTarget = "brunvalder::png";

struct FileCloser {
  void operator()(FILE* f) const {
    if (f) std::fclose(f);
  }
};
using File = std::unique_ptr<FILE, FileCloser>;

// What libpng reports while one picture is read or written.
struct Messages {
  std::string name;   // the file, for the log
  std::string error;  // libpng's last error
};

void on_error(png_structp png, png_const_charp text) {
  auto* m = static_cast<Messages*>(png_get_error_ptr(png));
  m->error = text ? text : "";
  // Must finish before the jump: longjmp runs no destructors, so the joined string has to be gone
  // by then.
  log_message(LogLevel::Debug, kLogTarget, m->name + ": libpng: " + m->error);
  // libpng requires that an error handler does not return; this lands in the caller's setjmp
  // branch with the value 1.
  png_longjmp(png, 1);
}

void on_warning(png_structp png, png_const_charp text) {
  auto* m = static_cast<Messages*>(png_get_error_ptr(png));
  log_message(LogLevel::Debug, kLogTarget, m->name + ": libpng warning: " + (text ? text : ""));
}

// The bytes libpng reads from.
struct Source {
  std::string_view bytes;
  size_t pos = 0;
};

void read_bytes(png_structp png, png_bytep out, png_size_t n) {
  auto* src = static_cast<Source*>(png_get_io_ptr(png));
  // pos never exceeds the size, so the subtraction cannot wrap. With 20 bytes and pos 8, a request
  // for 12 passes and one for 13 ends in on_error; png_error does not return.
  if (n > src->bytes.size() - src->pos) png_error(png, "file ends too early");
  std::memcpy(out, src->bytes.data() + src->pos, n);
  src->pos += n;
}

std::string damaged(const std::string& libpng_error) {
  return libpng_error.empty() ? "damaged PNG data" : "damaged PNG data (" + libpng_error + ")";
}

}  // namespace

std::string write_png(const std::string& path, uint32_t width, uint32_t height,
                      const uint8_t* rgba) {
  if (width == 0 || height == 0 || !rgba) return "empty picture";
  const std::string tmp = path + ".tmp";
  File f(std::fopen(tmp.c_str(), "wb"));
  if (!f) return tmp + ": " + std::strerror(errno);

  Messages messages{path, {}};
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &messages, on_error, on_warning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!png || !info) {
    png_destroy_write_struct(&png, &info);
    return "libpng: out of memory";
  }
  std::string error;
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    // Closed before the removal, because some platforms refuse to delete an open file.
    f.reset();
    std::remove(tmp.c_str());
    return path + ": PNG encoding failed";
  }
  png_init_io(png, f.get());
  png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  // The offset is widened to size_t before multiplying, so large pictures do not wrap at 32 bits.
  // At width 100, row 2 starts at byte 800.
  for (uint32_t y = 0; y < height; ++y)
    png_write_row(png, const_cast<png_bytep>(rgba + size_t(y) * width * 4));
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);

  // Buffered bytes may reach the disk only here, so a full disk can show up after libpng has
  // finished without an error.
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

std::optional<PngImage> decode_png(std::string_view bytes, std::string* error, const std::string& name) {
  auto fail = [&](std::string why) -> std::optional<PngImage> {
    if (error) *error = name.empty() ? std::move(why) : name + ": " + std::move(why);
    return std::nullopt;
  };
  // The length test comes first because png_sig_cmp reads eight bytes.
  if (bytes.size() < 8 || png_sig_cmp(reinterpret_cast<png_const_bytep>(bytes.data()), 0, 8) != 0)
    return fail("not a PNG file");

  Messages messages{name.empty() ? "PNG" : name, {}};
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &messages, on_error, on_warning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!png || !info) {
    png_destroy_read_struct(&png, &info, nullptr);
    return fail("libpng: out of memory");
  }
  // Nothing with a destructor may be created between setjmp and the last
  // libpng call: a longjmp would skip it.
  Source source{bytes, 8};
  PngImage img;
  std::vector<png_bytep> rows;
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return fail(damaged(messages.error));
  }
  png_set_read_fn(png, &source, read_bytes);
  // Matches the start position 8 in Source: the signature was checked above and libpng must not
  // expect it again.
  png_set_sig_bytes(png, 8);
  // Our own size cap below gives the clearer message; libpng only checks sanity.
  png_set_user_limits(png, 0x7fffffff, 0x7fffffff);
  png_read_info(png, info);
  const uint32_t width = png_get_image_width(png, info), height = png_get_image_height(png, info);
  // Both limits apply: 8192 × 2048 is exactly kMaxPngPixels and passes, 8192 × 2049 does not,
  // though each side is allowed.
  if (width > kMaxPngSide || height > kMaxPngSide || uint64_t{width} * height > kMaxPngPixels) {
    png_destroy_read_struct(&png, &info, nullptr);
    return fail("Bild zu groß (" + std::to_string(width) + " × " + std::to_string(height) + " Pixel)");
  }
  // From here to png_read_update_info, every layout is steered to four 8-bit channels: palette and
  // low-depth grey are expanded, 16-bit samples cut to 8, grey becomes RGB, and pictures without
  // alpha get 255.
  png_set_expand(png);
  png_set_strip_16(png);
  png_set_gray_to_rgb(png);
  png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  img.width = png_get_image_width(png, info);
  img.height = png_get_image_height(png, info);
  // The row pointers below assume four bytes a pixel; a longer row would make libpng write past
  // its slot.
  if (png_get_rowbytes(png, info) != size_t(img.width) * 4) {
    png_destroy_read_struct(&png, &info, nullptr);
    return fail("unsupported PNG layout");
  }
  img.rgba.resize(size_t(img.width) * img.height * 4);
  rows.resize(img.height);
  // These pointers stay valid only while rgba is not resized again.
  for (uint32_t y = 0; y < img.height; ++y) rows[y] = img.rgba.data() + size_t(y) * img.width * 4;
  png_read_image(png, rows.data());
  // Reads on to the end chunk, so a file cut off after its pixels still fails.
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return img;
}

std::optional<PngImage> read_png(const std::string& path, std::string* error) {
  std::string why;
  const auto bytes = read_user_file(path, kMaxPngFileBytes, &why);
  if (!bytes) {
    if (error) *error = path + ": " + why;
    return std::nullopt;
  }
  return decode_png(*bytes, error, path);
}

}  // namespace brunvalder::engine
