// The PNG reader on outside files: the size cap and where libpng's messages go.
#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/png/png.h"
#include "util/log.h"

namespace brunvalder::engine {
namespace {

namespace fs = std::filesystem;

// Builds PNG files byte by byte, feeds them to read_png and checks the exact error text. put32 and
// chunk assemble declared_png's output, whose header can claim a size no data backs, so the cap is
// tested without large files. The second test instead damages a file made by write_png and
// compares what reaches the log sink with what reaches stderr.
struct TempFolder {
  fs::path path = fs::temp_directory_path() / ("bv_png_test_" + std::to_string(::getpid()));
  TempFolder() { fs::create_directories(path); }
  ~TempFolder() { fs::remove_all(path); }
};

std::string bytes_of(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The stream is a temporary, so it is flushed and closed before the function returns and a
// following read sees all the bytes.
void put_file(const fs::path& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; }

void put32(std::string& out, uint32_t v) {
  // Highest byte first, as PNG stores integers: 16384 (0x4000) becomes 00 00 40 00.
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((v >> shift) & 0xFF);
}

void chunk(std::string& out, const char* type, const std::string& data) {
  // The length counts the data alone, while the CRC below covers type and data, so body joins the
  // two first.
  put32(out, static_cast<uint32_t>(data.size()));
  const std::string body = type + data;
  out += body;
  put32(out, static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()), body.size())));
}

// A tiny file that declares a picture of w × h RGBA pixels and holds no data.
std::string declared_png(uint32_t w, uint32_t h) {
  std::string out = "\x89PNG\r\n\x1a\n";
  std::string ihdr;
  put32(ihdr, w);
  put32(ihdr, h);
  // The explicit length keeps the zero bytes; built from the bare literal, the string would end at
  // the first one.
  ihdr += std::string("\x08\x06\x00\x00\x00", 5);  // 8 bits, RGBA, deflate, no filter, no interlace
  chunk(out, "IHDR", ihdr);
  chunk(out, "IDAT", std::string("\x78\x9c\x03\x00\x00\x00\x00\x01", 8));
  chunk(out, "IEND", "");
  return out;
}

// The sink's lambda holds this object's address, so the destructor puts the old sink back before
// lines is destroyed.
struct LogCapture {
  std::vector<std::string> lines;
  LogSink old;
  LogCapture() {
    old = set_log_sink([this](LogLevel level, std::string_view target, std::string_view text) {
      lines.push_back(std::string(log_level_name(level)) + " " + std::string(target) + " " + std::string(text));
    });
  }
  ~LogCapture() { set_log_sink(old); }
};

TEST(PngRead, APictureBeyondTheCapIsTooLargeBeforeAnyPixelMemory) {
  TempFolder dir;
  struct Case {
    uint32_t w, h;
    const char* error;  // after "<path>: "
  };
  // 8193 × 1 is refused for one long side despite its few pixels; 4097 × 4096 is 16,781,312
  // pixels, 4,096 more than 4096 × 4096.
  const Case cases[] = {
      {16384, 16384, "Bild zu groß (16384 × 16384 Pixel)"},
      {8193, 1, "Bild zu groß (8193 × 1 Pixel)"},
      {4097, 4096, "Bild zu groß (4097 × 4096 Pixel)"},
      {1, 1, "damaged PNG data (Not enough image data)"},  // within the cap: read, found short
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    const fs::path file = dir.path / "gross.png";
    put_file(file, declared_png(c.w, c.h));
    std::string error;
    EXPECT_FALSE(read_png(file.string(), &error));
    EXPECT_EQ(error, file.string() + ": " + c.error);
  }
}

TEST(PngRead, LibpngMessagesGoToTheLogNotToStandardError) {
  TempFolder dir;
  const fs::path file = dir.path / "bild.png";
  const std::vector<uint8_t> pixels(8 * 8 * 4, 0x80);
  ASSERT_EQ(write_png(file.string(), 8, 8, pixels.data()), "");
  std::string bytes = bytes_of(file);
  const size_t idat = bytes.find("IDAT");
  ASSERT_NE(idat, std::string::npos);
  // The type name takes the four bytes from idat, so + 6 is the third data byte; length, type and
  // stored CRC stay intact.
  bytes[idat + 6] ^= 0x01;  // the data no longer matches its CRC
  put_file(file, bytes);

  // Installed only after write_png, so that lines holds just what read_png logs.
  LogCapture log;
  ::testing::internal::CaptureStderr();
  std::string error;
  const auto image = read_png(file.string(), &error);
  const std::string printed = ::testing::internal::GetCapturedStderr();
  EXPECT_FALSE(image);
  EXPECT_EQ(error, file.string() + ": damaged PNG data (IDAT: CRC error)");
  EXPECT_EQ(printed, "");
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_EQ(log.lines[0], "DEBUG brunvalder::png " + file.string() + ": libpng: IDAT: CRC error");

  // Still read: a sound picture, and one from memory.
  ASSERT_EQ(write_png(file.string(), 8, 8, pixels.data()), "");
  const auto good = decode_png(bytes_of(file));
  ASSERT_TRUE(good);
  EXPECT_EQ(good->width, 8u);
  EXPECT_EQ(good->rgba, pixels);
  EXPECT_FALSE(decode_png("kein Bild", &error));
  EXPECT_EQ(error, "not a PNG file");
}

}  // namespace
}  // namespace brunvalder::engine
