// Helpers for the STL tests: byte builders for binary and ASCII files, and the
// shared temporary folder.
#pragma once

#include <unistd.h>

#include <bit>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "geom/vec.h"
#include "test_support/temp_dir.h"

namespace brunvalder::stl::testing {

// Builds binary STL files as byte strings, number by number with the lowest byte first: an 80-byte
// header, a four-byte count and 50 bytes for each triangle. Corners go in as given, in file axes,
// so the turn to game axes is left to the code under test. The last two helpers carry such bytes
// to disk and back unchanged.
struct FileTriangle {
  geom::Vec3 a, b, c;  // file axes
  uint16_t attribute = 0;
};

inline void put_u32(std::string& s, uint32_t v) {
  for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
inline void put_f32(std::string& s, float f) { put_u32(s, std::bit_cast<uint32_t>(f)); }
inline void put_vec(std::string& s, geom::Vec3 v) {
  put_f32(s, v.x);
  put_f32(s, v.y);
  put_f32(s, v.z);
}

// A binary STL file; `count` overrides the stored triangle count.
inline std::string binary_stl(const std::vector<FileTriangle>& tris, std::string_view header = "test",
                              long long count = -1) {
  std::string s(header.substr(0, 80));
  s.resize(80, ' ');
  // A negative count means the real number of triangles; long long leaves room for the full 32-bit
  // range beside that marker.
  put_u32(s, count >= 0 ? static_cast<uint32_t>(count) : static_cast<uint32_t>(tris.size()));
  for (const FileTriangle& t : tris) {
    // The stored normal is zero throughout.
    put_vec(s, {0, 0, 0});
    put_vec(s, t.a);
    put_vec(s, t.b);
    put_vec(s, t.c);
    s.push_back(static_cast<char>(t.attribute & 0xFF));
    s.push_back(static_cast<char>(t.attribute >> 8));
  }
  return s;
}

inline void write_file(const std::filesystem::path& p, std::string_view bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string read_file(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

using bvtest::TempDir;

}  // namespace brunvalder::stl::testing
