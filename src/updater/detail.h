// Internals of the updater shared between its files and its tests: ownership
// wrappers over libzip, the reader's error texts and the steps of installation.
#pragma once

#include <zip.h>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "util/result.h"

namespace brunvalder::updater::detail {

struct ZipDiscard {
  void operator()(zip_t* z) const { zip_discard(z); }
};
struct ZipFileClose {
  void operator()(zip_file_t* f) const { zip_fclose(f); }
};
using ZipArchive = std::unique_ptr<zip_t, ZipDiscard>;
using ZipEntry = std::unique_ptr<zip_file_t, ZipFileClose>;

// The reader's text for an error code of zip_open/zip_fdopen.
std::string zip_code_text(int code);
// Opens a package file as a zip archive, or fails with "Paket nicht lesbar:
// {}" (the file cannot be opened) or "Kein gültiges ZIP: {}".
util::Result<ZipArchive> open_package(const std::filesystem::path& file);
// The archive's last error.
std::string zip_archive_text(zip_t* archive);
// An entry's read error; a CRC-32 mismatch reads "Invalid checksum".
std::string zip_entry_text(zip_file_t* entry);

// Entry names ending in '/' or '\' stand for folders.
bool is_folder_entry(std::string_view name);
// False for names that could leave the target folder or mean something else on
// another system: empty, absolute, a drive prefix, a backslash, a NUL or any
// ".." segment.
bool is_safe_entry_name(std::string_view name);

// True when the destination is the program file: equal paths, or the same file
// name in the same folder.
bool names_program_file(const std::filesystem::path& dest, const std::filesystem::path& program);

// Puts the finished temporary file in place of the program file: an older
// leftover is deleted, the program is renamed to its leftover name, the
// temporary file to the program's name. When that last rename fails the
// program is renamed back. Returns an empty text or the error.
std::string replace_program_file(const std::filesystem::path& temp,
                                 const std::filesystem::path& program);

}  // namespace brunvalder::updater::detail
