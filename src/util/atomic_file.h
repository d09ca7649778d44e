// Whole-file reading and crash-safe replacement of files the game rewrites
// (settings, campaign progress, saved maps, update files).
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace brunvalder {

// The whole file as bytes; nullopt when it cannot be opened or read (a folder
// at the path included). `error` receives the system's error text.
std::optional<std::string> read_file(const std::filesystem::path& path,
                                     std::string* error = nullptr);

// A file the player (or anyone) may have put anything at: read only when it is
// a regular file (a link to one counts) of at most `max_bytes`. A device, a
// pipe or a folder is refused without reading ("keine gewöhnliche Datei"), so
// is a larger file ("Datei zu groß"). `error` receives the reason, `error_code`
// the errno (ENOENT for a missing file, EFBIG when too large, EINVAL when not
// a regular file).
std::optional<std::string> read_user_file(const std::filesystem::path& path, uint64_t max_bytes,
                                          std::string* error = nullptr, int* error_code = nullptr);

// Writes the bytes to a new temporary file in the path's folder, flushes it to
// disk and renames it over the path, so readers see either the old or the new
// file, never a torn one. Does not create folders. On failure the temporary
// file is removed, an existing file stays as it was, `error` receives the
// system's error text and the result is false.
bool write_file_atomic(const std::filesystem::path& path, std::string_view bytes,
                       std::string* error = nullptr);

// Writes every byte to the descriptor, retrying short writes and EINTR;
// false with errno set on failure.
bool write_all(int fd, std::string_view bytes);

}  // namespace brunvalder
