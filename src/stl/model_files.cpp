// Model folders, file names and the read-me.
#include "stl/model_files.h"

#include "settings/paths.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <system_error>
#include <vector>

#include "stl/names.h"
#include "util/error_text.h"
#include "util/utf8.h"

namespace brunvalder::stl {

namespace fs = std::filesystem;

namespace {

// The search resumes behind the inserted text, so a replacement that contains the searched word is
// not replaced again. The searched word must not be empty: an empty one matches at every position
// and the loop would never end.
void replace_all(std::string& s, std::string_view from, std::string_view to) {
  for (size_t pos = s.find(from); pos != std::string::npos; pos = s.find(from, pos + to.size()))
    s.replace(pos, from.size(), to);
}

// The fixed head of the read-me, twelve lines.
constexpr std::string_view kReadmeHead[] = {
    "Brunvalder – eigene Modelle",
    "",
    "Export: Einstellungen → IMPORT / EXPORT → MODELLE EXPORTIEREN schreibt alle Modelle nach .\\Export.",
    "Import: Bearbeitete oder eigene STL-Dateien nach .\\Import legen und MODELLE IMPORTIEREN drücken.",
    "Der Dateiname bestimmt, welches Modell ersetzt wird. Mit \"Eigene Modelle verwenden: Aus\" gelten wieder die Originale.",
    "",
    "Format: STL (binär oder ASCII). 1 Einheit = 1 Spieleinheit, Z zeigt nach oben, der Bug nach −Y.",
    "Farben im Attributfeld (VisCAM/SolidView) werden den Materialien zugeordnet, sonst wird alles Rumpfmaterial.",
    "Viel zu große oder zu kleine Modelle (z. B. in Millimetern) werden auf die Originalgröße gebracht.",
    "Importierte Modelle sind starr: bewegliche Teile und Blinklichter des Originals entfallen.",
    "",
    "Gültige Dateinamen:",
};
constexpr std::string_view kCrlf = "\r\n";

}  // namespace

fs::path fallback_settings_path() { return settings::settings_path(); }

// Only the last path component is exchanged, so "cfg/settings.txt" gives "cfg/Modelle"; a path
// ending in a separator gets "Modelle" appended.
fs::path models_dir(const fs::path& settings_file) {
  fs::path p = settings_file;
  p.replace_filename("Modelle");
  return p;
}
fs::path models_export_dir(const fs::path& settings_file) { return models_dir(settings_file) / "Export"; }
fs::path models_import_dir(const fs::path& settings_file) { return models_dir(settings_file) / "Import"; }
fs::path models_export_dir() { return models_export_dir(fallback_settings_path()); }
fs::path models_import_dir() { return models_import_dir(fallback_settings_path()); }

// The importer compares a file's lower-cased name with this result for equality, so the result has
// to stay lower case and differ for each pair of faction and kind; with equal names the first pair
// would win. Lower-casing runs first because the replacements list only small umlauts. "Schwere
// Reiterei" becomes "schwere reiterei", then "schwere_reiterei".
std::string model_file_name(uint8_t faction, uint8_t kind) {
  std::string word = utf8::lower(detail::kind_class_name(kind));
  replace_all(word, "ä", "ae");
  replace_all(word, "ö", "oe");
  replace_all(word, "ü", "ue");
  replace_all(word, "ß", "ss");
  replace_all(word, " ", "_");
  return std::string(detail::faction_key(faction)) + "_" + word + ".stl";
}

std::string models_readme_text() {
  std::string text;
  for (std::string_view line : kReadmeHead) {
    text += line;
    text += kCrlf;
  }
  // The names come from the same function the importer matches against, so the list cannot drift
  // from what is accepted: 3 factions times 21 kinds give 63 lines.
  for (uint8_t f = 0; f < detail::kFactionCount; ++f) {
    for (uint8_t k = 0; k < detail::kKindCount; ++k) {
      text += "  ";
      text += model_file_name(f, k);
      text += "   (";
      text += detail::unit_name(f, k);
      text += " – ";
      text += detail::kind_class_name(k);
      text += ")";
      text += kCrlf;
    }
  }
  return text;
}

std::optional<std::string> write_models_readme(const fs::path& settings_file) {
  for (const fs::path& dir : {models_export_dir(settings_file), models_import_dir(settings_file)}) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    // The first failure ends the call, so a failed import folder leaves the export folder in place
    // and the read-me unwritten. Folders that already exist are no error, which makes repeated
    // calls fine.
    if (ec) return system_error_text(ec);
  }
  // The read-me is a courtesy: a failed write is not reported.
  std::ofstream out(models_dir(settings_file) / "LIESMICH.txt", std::ios::binary | std::ios::trunc);
  if (out) out << models_readme_text();
  return std::nullopt;
}

std::optional<std::string> write_models_readme() { return write_models_readme(fallback_settings_path()); }

}  // namespace brunvalder::stl
