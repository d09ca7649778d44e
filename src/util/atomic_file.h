// Whole-file reading and crash-safe replacement of files the game rewrites
// (settings, campaign progress, saved maps, update files).
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace brunvalder {

// The whole file as bytes; nullopt when it cannot be opened or read (a folder
// at the path included). `error` receives the system's error text.
std::optional<std::string> read_file(const std::filesystem::path& path,
                                     std::string* error = nullptr);

// Writes the bytes to a new temporary file in the path's folder, flushes it to
// disk and renames it over the path, so readers see either the old or the new
// file, never a torn one. Does not create folders. On failure the temporary
// file is removed, an existing file stays as it was, `error` receives the
// system's error text and the result is false.
bool write_file_atomic(const std::filesystem::path& path, std::string_view bytes,
                       std::string* error = nullptr);

}  // namespace brunvalder
