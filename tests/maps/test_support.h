// Helpers shared by the map tests.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "maps/maps.h"
#include "test_support/temp_dir.h"

namespace brunvalder::maps::testing {

using bvtest::TempDir;

inline void write_file(const std::filesystem::path& path, std::string_view text) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

inline std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Parses text that must be a valid map.
inline MapDef parsed(std::string_view text) {
  auto r = parse_map(text);
  EXPECT_TRUE(r) << r.error << "\n" << text;
  return r ? *r : MapDef{};
}

// A small playable map: two starts far apart, nothing else.
inline MapDef two_start_map(std::string name = "Test") {
  MapDef m;
  m.name = std::move(name);
  m.starts = {{-200, 0}, {200, 0}};
  return m;
}

}  // namespace brunvalder::maps::testing
