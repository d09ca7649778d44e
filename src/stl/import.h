// `import_models` reads every STL file of the import folder whose
// name is a model file name, in byte order of the names, and
// returns the imported triangles per (faction, kind) with a German report.
// It never fails as a whole; each problem is a line of the report.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "stl/model_imports.h"
#include "stl/stl_format.h"

namespace brunvalder::stl {

// Files larger than this are not read (the size is checked
// before reading). Binary files only ever read their 84 + 50 n bytes.
inline constexpr uint64_t kMaxTextFileBytes = uint64_t{1} << 30;

struct ImportResult {
  ModelImports imports;
  std::string report;
};

// The note behind an imported model whose file had triangles with a
// coordinate that is not a finite number: "{n} Dreieck(e) mit ungültigen
// Zahlen ausgelassen".
std::string dropped_triangles(size_t n);

// True when the name's extension (after the last dot that is not its first
// character; ".." has none) is "stl" in any ASCII letter case.
bool has_stl_extension(std::string_view file_name);
// The next entry of the listing with an STL extension, or nothing when the
// listing is exhausted (the iterator is then the end iterator). Entries the
// listing cannot read are skipped; files and folders are not told apart.
std::optional<std::filesystem::path> next_stl_file(std::filesystem::directory_iterator& it);

// Reads one file: its triangles (colour flags still in `slot`) with the count
// of those dropped, or the reason it is skipped (a parse reason of
// `parse_stl`, "Datei zu groß", or the system's error text when it cannot be
// read).
util::Result<ParsedStl> read_stl_file(const std::filesystem::path& path);

// The import from the given folder (report "Importordner leer: {}" when it
// cannot be listed).
ImportResult import_models_from(const std::filesystem::path& import_dir);
// The import from `models_import_dir(settings_file)`.
ImportResult import_models(const std::filesystem::path& settings_file);
ImportResult import_models();

}  // namespace brunvalder::stl
