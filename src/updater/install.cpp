// Unpacking an update package into the program folder.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <vector>

#include "settings/paths.h"
#include "updater/detail.h"
#include "updater/updater.h"
#include "util/atomic_file.h"
#include "util/error_text.h"

namespace brunvalder::updater {

namespace fs = std::filesystem;

namespace {

constexpr size_t kChunk = 8192;

std::string describe(int err) { return system_error_text(err); }

std::string path_text(const fs::path& path, std::string_view description) {
  std::string text = path.string();
  text += ": ";
  text += description;
  return text;
}


// Permission bits the archive gives an entry; nothing unless it was made on a
// Unix-like system.
std::optional<mode_t> unix_mode(zip_t* archive, zip_uint64_t index) {
  zip_uint8_t opsys = 0;
  zip_uint32_t attributes = 0;
  if (zip_file_get_external_attributes(archive, index, 0, &opsys, &attributes) != 0 ||
      opsys != ZIP_OPSYS_UNIX) {
    return std::nullopt;
  }
  return static_cast<mode_t>(attributes >> 16);
}

// Links, devices and the like are never created; an entry without a type is a file.
bool is_plain_file(std::optional<mode_t> mode) {
  if (!mode) return true;
  mode_t type = *mode & S_IFMT;
  return type == 0 || type == S_IFREG;
}

// Executable wherever it is readable.
mode_t with_exec(mode_t mode) { return mode | ((mode & 0444) >> 2) | S_IXUSR; }

// A fresh file beside the destination; removed again unless released.
class TempFile {
 public:
  explicit TempFile(const fs::path& dest) {
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 16 && fd_ < 0; ++attempt) {
      // Short, so a destination name near the length limit still gets one.
      std::string name = ".brunvalder-neu-";
      name += std::to_string(::getpid());
      name += '-';
      name += std::to_string(counter.fetch_add(1));
      path_ = dest.parent_path() / name;
      // O_EXCL: never write through something another process put at the name.
      fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
      if (fd_ < 0 && errno != EEXIST) break;
    }
    if (fd_ < 0) {
      error_ = errno;
      released_ = true;  // nothing of ours to remove
    }
  }
  ~TempFile() {
    if (fd_ >= 0) ::close(fd_);
    if (!released_) ::unlink(path_.c_str());
  }
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;

  int fd() const { return fd_; }
  int open_error() const { return error_; }
  const fs::path& path() const { return path_; }

  // Flushes and closes; 0 or the error.
  int finish() {
    int err = ::fsync(fd_) == 0 ? 0 : errno;
    if (::close(fd_) != 0 && err == 0) err = errno;
    fd_ = -1;
    return err;
  }
  void release() { released_ = true; }

 private:
  fs::path path_;
  int fd_ = -1;
  int error_ = 0;
  bool released_ = false;
};

struct Budget {
  uint64_t left = kMaxInstallBytes;
};

// A finished temporary file waiting for its rename.
struct Staged {
  fs::path dest;
  fs::path temp;
  bool program = false;
};

// A file put in place, with the name its predecessor waits under (empty when
// there was none).
struct Placed {
  fs::path dest;
  fs::path backup;
};

// The two steps of an installation. Staging writes and checks every entry
// into a temporary file beside its destination; committing renames them into
// place, the program last. Whatever fails, the destructor undoes everything:
// placed files get their predecessors back, temporary files and the folders
// made for them go.
class Installation {
 public:
  explicit Installation(const InstallTarget& target) : target_(target) {}
  ~Installation() {
    if (!committed_) roll_back();
  }
  Installation(const Installation&) = delete;
  Installation& operator=(const Installation&) = delete;

  // Writes one entry to a temporary file beside `dest`. Returns an empty text
  // or the error.
  std::string stage(zip_t* archive, zip_uint64_t index, std::optional<mode_t> entry_mode, const fs::path& dest,
                    Budget& budget) {
    detail::ZipEntry entry(zip_fopen_index(archive, index, 0));
    if (!entry) return detail::zip_archive_text(archive);

    if (std::string error = make_folders(dest.parent_path()); !error.empty()) return error;
    struct stat st;
    if (::lstat(dest.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return path_text(dest, describe(EISDIR));

    TempFile temp(dest);
    if (temp.fd() < 0) return path_text(dest, describe(temp.open_error()));

    char buf[kChunk];
    for (;;) {
      zip_int64_t n = zip_fread(entry.get(), buf, sizeof buf);
      if (n < 0) return path_text(dest, detail::zip_entry_text(entry.get()));
      if (n == 0) break;
      if (static_cast<uint64_t>(n) > budget.left) return path_text(dest, describe(EFBIG));
      budget.left -= static_cast<uint64_t>(n);
      if (!write_all(temp.fd(), std::string_view(buf, static_cast<size_t>(n)))) return path_text(dest, describe(errno));
    }

    const bool is_program = detail::names_program_file(dest, target_.program_file);
    // A replaced file keeps its permissions; the program file stays executable.
    mode_t mode = 0;
    if (::stat(dest.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
      mode = st.st_mode & 0777;
    } else if (::fstat(temp.fd(), &st) == 0) {
      mode = st.st_mode & 0777;
    }
    if (is_program || (entry_mode && (*entry_mode & 0111))) mode = with_exec(mode);
    if (::fchmod(temp.fd(), mode) != 0) return path_text(dest, describe(errno));
    if (int err = temp.finish()) return path_text(dest, describe(err));

    // A later entry of the same name wins, as it would have on disk.
    for (Staged& s : staged_) {
      if (s.dest == dest) {
        ::unlink(s.temp.c_str());
        s = {dest, temp.path(), is_program};
        temp.release();
        return {};
      }
    }
    staged_.push_back({dest, temp.path(), is_program});
    temp.release();
    return {};
  }

  // Renames every staged file into place, the program last. Returns an empty
  // text or the error; on error the destructor rolls back.
  std::string commit() {
    for (size_t i = 0; i < staged_.size(); ++i) {
      if (staged_[i].program) continue;
      if (std::string error = place(staged_[i]); !error.empty()) return error;
      staged_[i].temp.clear();
    }
    for (Staged& s : staged_) {
      if (!s.program) continue;
      if (std::string error = detail::replace_program_file(s.temp, target_.program_file); !error.empty())
        return error;
      s.temp.clear();
    }
    for (const Placed& p : placed_)
      if (!p.backup.empty()) ::unlink(p.backup.c_str());
    committed_ = true;
    return {};
  }

  size_t files() const { return staged_.size(); }

 private:
  // Creates the missing folders above a destination, remembering them.
  std::string make_folders(const fs::path& parent) {
    if (parent.empty()) return {};
    std::vector<fs::path> missing;
    std::error_code ec;
    for (fs::path p = parent; !p.empty() && !fs::exists(fs::symlink_status(p, ec)); p = p.parent_path()) {
      missing.push_back(p);
      if (p == p.parent_path()) break;
    }
    fs::create_directories(parent, ec);
    if (ec) return path_error(parent, ec);
    created_.insert(created_.end(), missing.rbegin(), missing.rend());
    return {};
  }

  // Moves an existing file aside under a temporary name (kept as a hard link
  // where the file system allows, so the name is never empty), then renames
  // the staged file over it.
  std::string place(const Staged& s) {
    Placed p{s.dest, {}};
    struct stat st;
    if (::lstat(s.dest.c_str(), &st) == 0) {
      // A folder made for a later entry of the package: never moved aside.
      if (S_ISDIR(st.st_mode)) return path_text(s.dest, describe(EISDIR));
      static std::atomic<unsigned> counter{0};
      p.backup = s.dest.parent_path() /
                 (".brunvalder-alt-" + std::to_string(::getpid()) + '-' + std::to_string(counter.fetch_add(1)));
      if (::link(s.dest.c_str(), p.backup.c_str()) != 0 && ::rename(s.dest.c_str(), p.backup.c_str()) != 0)
        return path_text(s.dest, describe(errno));
    }
    if (::rename(s.temp.c_str(), s.dest.c_str()) != 0) {
      const int err = errno;
      if (!p.backup.empty()) ::rename(p.backup.c_str(), s.dest.c_str());
      return path_text(s.dest, describe(err));
    }
    placed_.push_back(std::move(p));
    return {};
  }

  void roll_back() {
    for (auto it = placed_.rbegin(); it != placed_.rend(); ++it) {
      if (it->backup.empty())
        ::unlink(it->dest.c_str());
      else
        ::rename(it->backup.c_str(), it->dest.c_str());
    }
    for (const Staged& s : staged_)
      if (!s.temp.empty()) ::unlink(s.temp.c_str());
    for (auto it = created_.rbegin(); it != created_.rend(); ++it) ::rmdir(it->c_str());
  }

  const InstallTarget& target_;
  std::vector<Staged> staged_;
  std::vector<Placed> placed_;
  std::vector<fs::path> created_;
  bool committed_ = false;
};

}  // namespace

namespace detail {

bool is_folder_entry(std::string_view name) {
  return !name.empty() && (name.back() == '/' || name.back() == '\\');
}

bool is_safe_entry_name(std::string_view name) {
  if (name.empty() || name.front() == '/') return false;
  if (name.find('\\') != std::string_view::npos || name.find('\0') != std::string_view::npos) {
    return false;
  }
  const char c = name.front();
  if (name.size() >= 2 && name[1] == ':' && ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) {
    return false;
  }
  for (size_t start = 0; start <= name.size();) {
    size_t end = name.find('/', start);
    if (end == std::string_view::npos) end = name.size();
    if (name.substr(start, end - start) == "..") return false;
    start = end + 1;
  }
  return true;
}

bool names_program_file(const fs::path& dest, const fs::path& program) {
  if (program.empty()) return false;
  if (dest.lexically_normal() == program.lexically_normal()) return true;
  if (dest.filename().native() != program.filename().native()) return false;
  const fs::path a = dest.parent_path(), b = program.parent_path();
  if (a.lexically_normal() == b.lexically_normal()) return true;
  std::error_code ec;
  return fs::equivalent(a.empty() ? "." : a, b.empty() ? "." : b, ec);
}

std::string replace_program_file(const fs::path& temp, const fs::path& program) {
  const fs::path leftover = leftover_path(program);
  ::unlink(leftover.c_str());
  if (::rename(program.c_str(), leftover.c_str()) != 0) {
    return exe_replace_error(std::error_code(errno, std::generic_category()));
  }
  if (::rename(temp.c_str(), program.c_str()) != 0) {
    int err = errno;
    ::rename(leftover.c_str(), program.c_str());
    return path_text(program, describe(err));
  }
  return {};
}

}  // namespace detail

InstallTarget InstallTarget::running() { return {settings::exe_dir(), settings::exe_path()}; }

fs::path leftover_path(const fs::path& program_file) {
  fs::path p = program_file;
  p += ".old";
  return p;
}

void remove_leftover(const fs::path& program_file) {
  if (program_file.empty()) return;
  ::unlink(leftover_path(program_file).c_str());
}

std::string exe_replace_error(const std::error_code& error) {
  return "Programmdatei kann nicht ersetzt werden: " + system_error_text(error);
}

std::string path_error(const fs::path& path, const std::error_code& error) {
  return path_text(path, system_error_text(error));
}

InstallResult install_update_package(const fs::path& package, const InstallTarget& target) {
  InstallResult result;
  util::Result<detail::ZipArchive> opened = detail::open_package(package);
  if (!opened) {
    result.error = std::move(opened.error);
    return result;
  }
  const detail::ZipArchive archive = *std::move(opened);
  if (target.program_file.empty()) {
    result.error = describe(ENOENT);
    return result;
  }

  // Step one: every entry into a checked temporary file. Step two: all of
  // them into place, or none.
  Budget budget;
  Installation installation(target);
  const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    const auto index = static_cast<zip_uint64_t>(i);
    const char* raw = zip_get_name(archive.get(), index, 0);
    if (!raw) {
      result.error = detail::zip_archive_text(archive.get());
      return result;
    }
    const std::string_view name = raw;
    if (detail::is_folder_entry(name)) continue;
    const std::optional<mode_t> mode = unix_mode(archive.get(), index);
    if (!detail::is_safe_entry_name(name) || !is_plain_file(mode)) {
      ++result.skipped;
      continue;
    }
    // ".." is refused above, so normalising only folds "." and doubled slashes.
    const fs::path relative = fs::path(name).lexically_normal();
    if (!relative.has_filename() || relative == "." || relative == kDescriptionName) continue;

    std::string error = installation.stage(archive.get(), index, mode, target.program_dir / relative, budget);
    if (!error.empty()) {
      result.error = std::move(error);
      return result;
    }
  }
  if (std::string error = installation.commit(); !error.empty()) {
    result.error = std::move(error);
    return result;
  }
  result.files = installation.files();
  result.ok = true;
  return result;
}

}  // namespace brunvalder::updater
