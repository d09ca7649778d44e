// Error texts of the zip reader, and opening a package as an archive.
#include "updater/detail.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "util/error_text.h"

namespace brunvalder::updater::detail {

// Turns libzip failures into text, from a bare code, an archive or an entry. open_package works in
// two steps, each with its own error source: a plain open reports through errno, then zip_fdopen
// reports through a libzip code.
std::string zip_code_text(int code) {
  zip_error_t e;
  zip_error_init_with_code(&e, code);
  std::string text = zip_error_strerror(&e);
  // The text is copied into a string first, because the library's pointer may not outlive this
  // call.
  zip_error_fini(&e);
  return text;
}

util::Result<ZipArchive> open_package(const std::filesystem::path& file) {
  using Opened = util::Result<ZipArchive>;
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return Opened::fail("Paket nicht lesbar: " + system_error_text(errno));
  int code = 0;
  ZipArchive archive(zip_fdopen(fd, ZIP_RDONLY, &code));
  if (!archive) {
    ::close(fd);  // zip_fdopen keeps the descriptor only on success
    return Opened::fail("Kein gültiges ZIP: " + zip_code_text(code));
  }
  return Opened::ok(std::move(archive));
}

std::string zip_archive_text(zip_t* archive) { return zip_strerror(archive); }

std::string zip_entry_text(zip_file_t* entry) {
  zip_error_t* e = zip_file_get_error(entry);
  if (zip_error_code_zip(e) == ZIP_ER_CRC) return "Invalid checksum";
  return zip_error_strerror(e);
}

}  // namespace brunvalder::updater::detail
