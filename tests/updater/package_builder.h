// Builds update packages for the tests with libzip, and small file helpers.
#pragma once

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <zip.h>

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "settings/test_env.h"

namespace bvtest {

struct ZipItem {
  std::string name;  // a name ending in '/' becomes a folder entry
  std::string data = {};
  std::optional<uint32_t> unix_mode = std::nullopt;  // st_mode with type bits, stored as made on Unix
  bool stored = false;                // no compression, so the bytes can be damaged by hand
};

inline void make_zip(const fs::path& file, const std::vector<ZipItem>& items) {
  fs::create_directories(file.parent_path());
  int code = 0;
  zip_t* z = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
  if (!z) throw std::runtime_error("zip_open failed");
  for (const ZipItem& item : items) {
    zip_int64_t index;
    if (!item.name.empty() && item.name.back() == '/') {
      index = zip_dir_add(z, item.name.substr(0, item.name.size() - 1).c_str(), ZIP_FL_ENC_UTF_8);
    } else {
      zip_source_t* src = zip_source_buffer(z, item.data.data(), item.data.size(), 0);
      index = zip_file_add(z, item.name.c_str(), src, ZIP_FL_ENC_UTF_8);
      if (index < 0) zip_source_free(src);
    }
    if (index < 0) throw std::runtime_error("zip add failed: " + item.name);
    const auto i = static_cast<zip_uint64_t>(index);
    if (item.stored) zip_set_file_compression(z, i, ZIP_CM_STORE, 0);
    if (item.unix_mode) zip_file_set_external_attributes(z, i, 0, ZIP_OPSYS_UNIX, *item.unix_mode << 16);
  }
  if (zip_close(z) != 0) throw std::runtime_error("zip_close failed");
}

// A package holding "update.txt" with these lines, then the other items.
inline void make_package(const fs::path& file, const std::string& description,
                         std::vector<ZipItem> items = {}) {
  items.insert(items.begin(), ZipItem{"update.txt", description});
  make_zip(file, items);
}

inline std::string describe(const std::string& version, const std::string& platform = "linux") {
  return "version=" + version + "\nplatform=" + platform + "\n";
}

// Flips the first occurrence of `bytes` in the file (which must hold it stored)
// so the entry's CRC-32 no longer matches.
inline void damage(const fs::path& file, const std::string& bytes) {
  std::string content = read_bytes(file);
  size_t at = content.find(bytes);
  if (at == std::string::npos) throw std::runtime_error("bytes not in file");
  content[at] ^= 0x20;
  write_bytes(file, content);
}

// Exit status of running the file with no arguments; -1 when it cannot run.
inline int run_program(const fs::path& file) {
  pid_t pid;
  std::string path = file.string();
  char* argv[] = {path.data(), nullptr};
  char* envp[] = {nullptr};
  if (::posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv, envp) != 0) return -1;
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

inline bool is_executable(const fs::path& file) {
  struct stat st;
  return ::stat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & S_IXUSR);
}

inline unsigned mode_bits(const fs::path& file) {
  struct stat st;
  return ::stat(file.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// Every path below the folder, relative, sorted; links are listed, not followed.
inline std::vector<std::string> tree(const fs::path& folder) {
  std::vector<std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(folder))
    out.push_back(fs::relative(e.path(), folder).string());
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace bvtest
