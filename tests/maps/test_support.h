// Helpers shared by the map tests.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "maps/maps.h"

namespace brunvalder::maps::testing {

// A fresh folder below the system's temporary folder, removed at the end.
class TempDir {
 public:
  TempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "bv_maps_XXXXXX").string();
    if (!mkdtemp(tmpl.data())) ADD_FAILURE() << "mkdtemp failed";
    path_ = tmpl;
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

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
  return r ? *r.value : MapDef{};
}

// A small playable map: two starts far apart, nothing else.
inline MapDef two_start_map(std::string name = "Test") {
  MapDef m;
  m.name = std::move(name);
  m.starts = {{-200, 0}, {200, 0}};
  return m;
}

}  // namespace brunvalder::maps::testing
