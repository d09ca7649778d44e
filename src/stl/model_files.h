// The model folders "Modelle/Export" and "Modelle/Import" beside
// the settings file, the STL file name of every faction and unit kind, and the
// read-me "LIESMICH.txt" (whose writer also creates both folders).
//
// Every function takes the settings file's path (the settings module's
// `settings_path`); the overloads without it ask the settings module.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace brunvalder::stl {

// The settings module's settings file path.
std::filesystem::path fallback_settings_path();

// The settings path with its file name replaced by "Modelle".
std::filesystem::path models_dir(const std::filesystem::path& settings_file);
std::filesystem::path models_export_dir(const std::filesystem::path& settings_file);
std::filesystem::path models_import_dir(const std::filesystem::path& settings_file);
std::filesystem::path models_export_dir();
std::filesystem::path models_import_dir();

// "{faction key}_{kind word}.stl", e.g. "menschen_schwere_reiterei.stl";
// faction 0..2 and kind 0..20.
std::string model_file_name(uint8_t faction, uint8_t kind);

// The whole read-me text: the fixed head (786 bytes) and 63 model lines, CRLF.
std::string models_readme_text();

// Creates the export folder, then the import folder (with their parents), and
// (re)writes "Modelle/LIESMICH.txt". Returns the system's error text when a
// folder cannot be created, nothing on success; a failed read-me write is not
// reported.
std::optional<std::string> write_models_readme(const std::filesystem::path& settings_file);
std::optional<std::string> write_models_readme();

}  // namespace brunvalder::stl
