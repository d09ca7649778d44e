// Whole-file reading and atomic replacement (temporary file + rename).
#include "util/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

#include "util/error_text.h"

namespace brunvalder {

namespace {

// Reads whole files and replaces them in one step through POSIX descriptors. read_file takes
// whatever the path yields, while read_user_file checks type and size on the open descriptor
// before reading. write_file_atomic fills a temporary file through write_all, then flushes, closes
// and renames it over the target. Error texts are optional, so callers may pass null.
void set_error(std::string* error, int err) {
  if (error) *error = system_error_text(err);
}

// A name no other writer in this or another process uses at the same time.
std::filesystem::path temp_path_for(const std::filesystem::path& path) {
  static std::atomic<unsigned> counter{0};
  std::string name = ".";
  name += path.filename().native();
  name += ".tmp";
  name += std::to_string(::getpid());
  name += '-';
  name += std::to_string(counter.fetch_add(1));
  // Staying in the target's folder matters because rename cannot cross file systems. In process
  // 41, the first call for maps/a.map gives maps/.a.map.tmp41-0.
  return path.parent_path() / name;
}


}  // namespace

bool write_all(int fd, std::string_view bytes) {
  const char* p = bytes.data();
  size_t left = bytes.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    // A write may take fewer bytes than asked: with 10 left and 4 taken, the next round sends the
    // other 6.
    p += n;
    left -= static_cast<size_t>(n);
  }
  return true;
}

std::optional<std::string> read_file(const std::filesystem::path& path, std::string* error) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    set_error(error, errno);
    return std::nullopt;
  }
  std::string out;
  char buf[16384];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      int err = errno;  // EISDIR for a folder
      ::close(fd);
      set_error(error, err);
      return std::nullopt;
    }
    if (n == 0) break;
    out.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  return out;
}

std::optional<std::string> read_user_file(const std::filesystem::path& path, uint64_t max_bytes,
                                          std::string* error, int* error_code) {
  auto fail = [&](int err, const char* text) -> std::optional<std::string> {
    if (error_code) *error_code = err;
    if (text) {
      if (error) *error = text;
    } else {
      set_error(error, err);
    }
    return std::nullopt;
  };
  // O_NONBLOCK: opening a pipe must not wait for a writer.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return fail(errno, nullptr);
  struct stat st;
  if (::fstat(fd, &st) != 0) {
    const int err = errno;
    ::close(fd);
    return fail(err, nullptr);
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    return fail(EINVAL, "keine gewöhnliche Datei");
  }
  // The sign is tested before the cast, which would turn a negative size into a huge one.
  if (st.st_size < 0 || static_cast<uint64_t>(st.st_size) > max_bytes) {
    ::close(fd);
    return fail(EFBIG, "Datei zu groß");
  }
  std::string out;
  out.reserve(static_cast<size_t>(st.st_size));
  char buf[16384];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      const int err = errno;
      ::close(fd);
      return fail(err, nullptr);
    }
    if (n == 0) break;
    // out.size() stays at or below max_bytes, so the subtraction cannot wrap. With a limit of 100
    // and 90 bytes held, a read of 11 is refused.
    if (static_cast<uint64_t>(n) > max_bytes - out.size()) {  // grew while being read
      ::close(fd);
      return fail(EFBIG, "Datei zu groß");
    }
    out.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  return out;
}

bool write_file_atomic(const std::filesystem::path& path, std::string_view bytes,
                       std::string* error) {
  std::filesystem::path tmp;
  int fd = -1;
  // O_EXCL: never write through a file or link someone else put at the name.
  for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
    tmp = temp_path_for(path);
    fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    // Only a taken name is worth another try with the next counter value; other errors end the
    // loop.
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    set_error(error, errno);
    return false;
  }
  // The flush comes before the rename, so the final name is not given to contents that have yet to
  // reach the disk.
  bool ok = write_all(fd, bytes) && ::fsync(fd) == 0;
  int err = errno;
  // A failed close also counts as a failed write, but an earlier error keeps its own number.
  if (::close(fd) != 0 && ok) {
    ok = false;
    err = errno;
  }
  if (ok && ::rename(tmp.c_str(), path.c_str()) != 0) {
    ok = false;
    err = errno;
  }
  if (!ok) {
    ::unlink(tmp.c_str());
    set_error(error, err);
  }
  return ok;
}

}  // namespace brunvalder
