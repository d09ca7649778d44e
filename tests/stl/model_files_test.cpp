// Folders, model file names and the read-me, byte for byte.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "stl/model_files.h"
#include "stl/stl_test_util.h"

using namespace brunvalder::stl;
using namespace brunvalder::stl::testing;
namespace fs = std::filesystem;

namespace {

// Sets or unsets environment variables for one test and restores them.
class EnvGuard {
 public:
  // Saves the current value before each change, so a variable may be set several times in one
  // test. A null value unsets it.
  void set(const char* name, const char* value) {
    save(name);
    if (value)
      ::setenv(name, value, 1);
    else
      ::unsetenv(name);
  }
  ~EnvGuard() {
    // Restores in reverse order. After APPDATA was set and then unset, the list holds the original
    // value first and "/appdata" second; walking backwards writes "/appdata" and then the
    // original, which is the one that stays.
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
      if (it->second)
        ::setenv(it->first.c_str(), it->second->c_str(), 1);
      else
        ::unsetenv(it->first.c_str());
    }
  }

 private:
  void save(const char* name) {
    const char* v = std::getenv(name);
    // The text is copied because a later setenv may invalidate the pointer from getenv. An empty
    // optional means the variable was unset, which differs from set but empty.
    saved_.emplace_back(name, v ? std::optional<std::string>(v) : std::nullopt);
  }
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// Splits at CRLF only, so a lone line feed stays inside its line and spoils the comparison. Text
// that ends in CRLF yields no extra empty line. "a\r\nb" gives "a" and "b<no line end>", which
// makes a missing last line end visible.
std::vector<std::string> crlf_lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t pos = 0;
  while (pos < text.size()) {
    const size_t end = text.find("\r\n", pos);
    if (end == std::string::npos) {
      lines.push_back(text.substr(pos) + "<no line end>");
      break;
    }
    lines.push_back(text.substr(pos, end - pos));
    pos = end + 2;
  }
  return lines;
}

}  // namespace

TEST(ModelFiles, FileNamesOfAllKinds) {
  // Indexed by kind number, so the order is part of the expectation. Umlauts are written out as
  // "ae" and "oe", which keeps the names ASCII.
  const char* words[21] = {"arbeiter",      "spaeher",         "nahkaempfer",  "fernkaempfer",
                           "schwere_reiterei", "belagerungsgeraet", "heiler",    "bestienfuehrer",
                           "luftkoloss",    "begleiter",       "hauptgebaeude", "versorgung",
                           "kaserne",       "meisterhalle",    "turm",         "forschung",
                           "ketchup-oel-lager", "riesentoeter", "schutztraeger", "geschuetz",
                           "held"};
  const char* keys[3] = {"menschen", "orks", "elfen"};
  for (uint8_t f = 0; f < 3; ++f)
    for (uint8_t k = 0; k < 21; ++k)
      EXPECT_EQ(model_file_name(f, k), std::string(keys[f]) + "_" + words[k] + ".stl");
  EXPECT_EQ(model_file_name(2, 16), "elfen_ketchup-oel-lager.stl");
  EXPECT_EQ(model_file_name(0, 4), "menschen_schwere_reiterei.stl");
  EXPECT_EQ(model_file_name(1, 5), "orks_belagerungsgeraet.stl");
}

// Plain path arithmetic: the folders need not exist, and only the parent of the settings file
// matters.
TEST(ModelFiles, FoldersBesideTheSettingsFile) {
  const fs::path settings = "/daten/Brunvalder/einstellungen.txt";
  EXPECT_EQ(models_dir(settings), fs::path("/daten/Brunvalder/Modelle"));
  EXPECT_EQ(models_export_dir(settings), fs::path("/daten/Brunvalder/Modelle/Export"));
  EXPECT_EQ(models_import_dir(settings), fs::path("/daten/Brunvalder/Modelle/Import"));
}

// The first usable variable wins, in the order APPDATA, XDG_DATA_HOME, HOME. The folder functions
// called without an argument start from this fallback path.
TEST(ModelFiles, FallbackSettingsPathFollowsDecisions) {
  EnvGuard env;
  env.set("APPDATA", "/appdata");
  env.set("XDG_DATA_HOME", "/xdg");
  env.set("HOME", "/home/spieler");
  EXPECT_EQ(fallback_settings_path(), fs::path("/appdata/Brunvalder/einstellungen.txt"));
  EXPECT_EQ(models_export_dir(), fs::path("/appdata/Brunvalder/Modelle/Export"));
  // Each source is taken away in turn, because a later one is consulted only once those before it
  // are gone.
  env.set("APPDATA", nullptr);
  EXPECT_EQ(models_import_dir(), fs::path("/xdg/Brunvalder/Modelle/Import"));
  env.set("XDG_DATA_HOME", "");  // empty counts as unset
  EXPECT_EQ(models_export_dir(), fs::path("/home/spieler/.local/share/Brunvalder/Modelle/Export"));
}

TEST(ModelFiles, ReadmeTextByteForByte) {
  const std::string text = models_readme_text();
  const std::vector<std::string> lines = crlf_lines(text);
  // Twelve lines of introduction, then one per model: 3 factions times 21 kinds.
  ASSERT_EQ(lines.size(), 12u + 63u);
  size_t head = 0;
  // Counts bytes, with 2 for each CRLF, so a dash such as U+2013 adds three. The sum also covers
  // the introductory lines that are not compared one by one below.
  for (size_t i = 0; i < 12; ++i) head += lines[i].size() + 2;
  EXPECT_EQ(head, 786u);
  EXPECT_EQ(lines[0], "Brunvalder \u2013 eigene Modelle");
  EXPECT_EQ(lines[1], "");
  EXPECT_EQ(lines[2],
            "Export: Einstellungen \u2192 IMPORT / EXPORT \u2192 MODELLE EXPORTIEREN schreibt alle Modelle nach .\\Export.");
  EXPECT_EQ(lines[4],
            "Der Dateiname bestimmt, welches Modell ersetzt wird. Mit \"Eigene Modelle verwenden: Aus\" gelten wieder die Originale.");
  EXPECT_EQ(lines[6],
            "Format: STL (binär oder ASCII). 1 Einheit = 1 Spieleinheit, Z zeigt nach oben, der Bug nach \u2212Y.");
  EXPECT_EQ(lines[11], "Gültige Dateinamen:");
  EXPECT_EQ(lines[12], "  menschen_arbeiter.stl   (Tagelöhner \u2013 Arbeiter)");
  // A model's line is 12 + 21 * faction + kind, so the orks' hero, kind 20, is at 12 + 21 + 20 =
  // 53.
  EXPECT_EQ(lines[12 + 4], "  menschen_schwere_reiterei.stl   (Panzerreiter \u2013 Schwere Reiterei)");
  EXPECT_EQ(lines[12 + 21 + 20], "  orks_held.stl   (Häuptling Grubnak \u2013 Held)");
  EXPECT_EQ(lines[12 + 42 + 16], "  elfen_ketchup-oel-lager.stl   (Tomatenpresse \u2013 Ketchup-Öl-Lager)");
  EXPECT_EQ(lines.back(), "  elfen_held.stl   (Hüterin Aelwen \u2013 Held)");
  EXPECT_TRUE(text.ends_with("Held)\r\n"));
  // No bare line feeds anywhere.
  for (size_t i = 0; i < text.size(); ++i)
    if (text[i] == '\n') {
      EXPECT_EQ(text[i - 1], '\r') << i;
    }
}

TEST(ModelFiles, WriteReadmeCreatesBothFoldersAndTheFile) {
  TempDir tmp;
  const fs::path settings = tmp.path() / "Brunvalder" / "einstellungen.txt";
  // An empty optional means success; otherwise it holds the error text. The "Brunvalder" folder
  // does not exist yet and is created along the way.
  EXPECT_EQ(write_models_readme(settings), std::nullopt);
  EXPECT_TRUE(fs::is_directory(tmp.path() / "Brunvalder" / "Modelle" / "Export"));
  EXPECT_TRUE(fs::is_directory(tmp.path() / "Brunvalder" / "Modelle" / "Import"));
  const fs::path readme = tmp.path() / "Brunvalder" / "Modelle" / "LIESMICH.txt";
  EXPECT_EQ(read_file(readme), models_readme_text());

  // Existing folders: success again, and the read-me is rewritten.
  write_file(readme, "alt");
  EXPECT_EQ(write_models_readme(settings), std::nullopt);
  EXPECT_EQ(read_file(readme), models_readme_text());
}

TEST(ModelFiles, ReadmeThatCannotBeWrittenIsNotAFailure) {
  TempDir tmp;
  const fs::path settings = tmp.path() / "einstellungen.txt";
  // A folder of that name cannot be opened as a file for writing. The call still succeeds, because
  // only the two model folders are required.
  fs::create_directories(tmp.path() / "Modelle" / "LIESMICH.txt");  // a folder in the file's place
  EXPECT_EQ(write_models_readme(settings), std::nullopt);
  EXPECT_TRUE(fs::is_directory(tmp.path() / "Modelle" / "Import"));
}

TEST(ModelFiles, FolderThatCannotBeCreatedIsReported) {
  TempDir tmp;
  const fs::path settings = tmp.path() / "einstellungen.txt";
  // With a plain file at "Modelle", neither subfolder can be created beneath it.
  write_file(tmp.path() / "Modelle", "a file where the folder belongs");
  const auto err = write_models_readme(settings);
  ASSERT_TRUE(err.has_value());
  // The wording may depend on the system, so the test asks only for some text.
  EXPECT_FALSE(err->empty());
  EXPECT_FALSE(fs::exists(tmp.path() / "Modelle" / "Import"));
}

// Fixes the order of work: Export, Import, then the read-me. A failure at Import leaves the
// finished Export folder in place and ends the call before the read-me is written.
TEST(ModelFiles, ImportFolderFailureAfterExport) {
  TempDir tmp;
  const fs::path settings = tmp.path() / "einstellungen.txt";
  fs::create_directories(tmp.path() / "Modelle");
  write_file(tmp.path() / "Modelle" / "Import", "x");
  const auto err = write_models_readme(settings);
  ASSERT_TRUE(err.has_value());
  EXPECT_TRUE(fs::is_directory(tmp.path() / "Modelle" / "Export"));  // tried first
  EXPECT_FALSE(fs::exists(tmp.path() / "Modelle" / "LIESMICH.txt"));
}
