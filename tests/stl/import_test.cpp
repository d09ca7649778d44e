// `import_models` over a fixture folder: the exact report, the
// records, and every skip reason.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

#include "stl/import.h"
#include "stl/model_files.h"
#include "stl/stl_test_util.h"

using namespace brunvalder::stl;
using namespace brunvalder::stl::testing;
using brunvalder::geom::ModelKey;
using brunvalder::geom::Vec3;
namespace util = brunvalder::util;
namespace fs = std::filesystem;

namespace {

// Sets bit 15 and packs three five-bit channels, so (0, 0, 31) becomes 0x801F. Nothing is masked:
// a value above 31 would spill into the neighbouring channel.
uint16_t colour_word(int r, int g, int b) { return static_cast<uint16_t>(0x8000 | r << 10 | g << 5 | b); }

const FileTriangle kPlain{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 0};

}  // namespace

// Case does not matter, but at least one character must stand before the extension: "..stl" counts
// and ".stl" alone does not.
TEST(StlListing, Extensions) {
  struct Case {
    const char* name;
    bool stl;
  };
  const Case cases[] = {
      {"menschen_arbeiter.stl", true}, {"menschen_arbeiter.STL", true}, {"Test.Stl", true},
      {"..stl", true},                 {"a.b.stl", true},              {".stl", false},
      {"stl", false},                  {"readme.txt", false},          {"modell.stl.txt", false},
      {"..", false},                   {".", false},                   {"x.stlx", false},
      {"x.st", false},                 {"x.", false},
  };
  for (const Case& c : cases) EXPECT_EQ(has_stl_extension(c.name), c.stl) << c.name;
}

// The iterator is the only state of the walk: each call moves it past entries that do not fit and
// returns the next that does. A folder named like a model is returned too, so refusing it is left
// to the reading step.
TEST(StlListing, NextStlFileWalksTheFolder) {
  TempDir tmp;
  for (const char* n : {"a.stl", "b.txt", "C.STL", ".stl"}) write_file(tmp.path() / n, "");
  fs::create_directory(tmp.path() / "ordner.stl");
  fs::directory_iterator it(tmp.path());
  std::vector<std::string> found;
  while (auto p = next_stl_file(it)) found.push_back(p->filename().string());
  // Directory order is unspecified, so the names are sorted before comparing. Capitals have lower
  // byte values, which puts "C.STL" first.
  std::sort(found.begin(), found.end());
  EXPECT_EQ(found, (std::vector<std::string>{"C.STL", "a.stl", "ordner.stl"}));
  EXPECT_TRUE(it == fs::directory_iterator());
  // A call on the exhausted iterator must again answer with nothing; advancing an end iterator
  // would be undefined behaviour.
  EXPECT_FALSE(next_stl_file(it).has_value());
}

TEST(StlImport, FixtureFolderReportAndRecords) {
  TempDir tmp;
  // Only the path is used. The settings file itself is not created here, since the import folder
  // is derived from its parent.
  const fs::path settings = tmp.path() / "Brunvalder" / "einstellungen.txt";
  const fs::path dir = models_import_dir(settings);
  fs::create_directories(dir);

  // Binary with colours; name in mixed case and an upper-case extension.
  write_file(dir / "Menschen_Schwere_Reiterei.STL",
             binary_stl({{{1, 2, 3}, {4, 5, 6}, {7, 8, 10}, colour_word(0, 0, 31)},
                         {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 0xFFFF},
                         {{0, 0, 0}, {2, 0, 0}, {0, 2, 0}, 0x7C00}}));
  // ASCII, every triangle hull material.
  write_file(dir / "orks_arbeiter.stl",
             "solid a\nfacet normal 0 0 1\nouter loop\nvertex 1 2 3\nvertex 4 5 6\nvertex 7 8 9\n"
             "endloop\nendfacet\nendsolid a\n");
  // Ten bytes cannot hold the 84 that open a binary file, an 80-byte header and a four-byte count.
  write_file(dir / "elfen_held.stl", std::string(10, 'x'));
  write_file(dir / "boot.stl", binary_stl({kPlain}));
  write_file(dir / "B.stl", binary_stl({kPlain}));
  // The known file name spells this kind "belagerungsgeraet", so the umlaut form matches no model.
  write_file(dir / "menschen_belagerungsgerät.stl", binary_stl({kPlain}));
  write_file(dir / ".stl", binary_stl({kPlain}));            // not listed
  write_file(dir / "modell.stl.txt", binary_stl({kPlain}));  // not listed
  fs::create_directory(dir / "orks_held.stl");               // a folder: read error

  const ImportResult r = import_models(settings);
  // Both lists come in byte order of the file names, which puts "B.stl" before "boot.stl". The two
  // entries marked as not listed appear in neither.
  EXPECT_EQ(r.report,
            "2 Modell(e) importiert: Menschen Panzerreiter, Orks Schufter\n"
            "Übersprungen: B.stl (unbekannter Name), boot.stl (unbekannter Name), "
            "elfen_held.stl (Datei zu kurz), menschen_belagerungsgerät.stl (unbekannter Name), "
            "orks_held.stl (ist ein Ordner)");

  ASSERT_EQ(r.imports.size(), 2u);
  // The key is faction, then kind: 0 for "menschen" and 4 for "schwere_reiterei".
  const auto& reiter = r.imports.at(ModelKey{0, 4});
  ASSERT_EQ(reiter.size(), 3u);
  // The file has Z up and the model Y up, so (x, y, z) becomes (x, z, -y): (1, 2, 3) turns into
  // (1, 3, -2). The blue 31 of the colour word returns as the last value.
  EXPECT_EQ(reiter[0], (StlTriangle{{1, 3, -2}, {4, 6, -5}, {7, 10, -8}, 5, 0, 0, 31}));
  EXPECT_EQ(reiter[1].slot, 12);
  // 0x7C00 has bit 15 clear, so its channel bits choose no colour and the triangle gets slot 0.
  EXPECT_EQ(reiter[2].slot, 0);
  const auto& schufter = r.imports.at(ModelKey{1, 0});
  ASSERT_EQ(schufter.size(), 1u);
  EXPECT_EQ(schufter[0], (StlTriangle{{1, 3, -2}, {4, 6, -5}, {7, 9, -8}, 0, 0, 0, 0}));
}

TEST(StlImport, EachSkipReason) {
  TempDir tmp;
  const fs::path dir = tmp.path();
  // Three vertex lines make a triangle, so 6,000,003 lines give 2,000,001 triangles, the same
  // count the binary row claims.
  std::string big_ascii = "solid big\n";
  for (int i = 0; i < 6'000'003; ++i) big_ascii += "vertex 0 0 0\n";
  struct Case {
    const char* file;
    std::string bytes;
    const char* entry;
  };
  // The first three rows sit below 84 bytes. 83 bytes of filler are too short, while 83 bytes
  // starting with "SOLID" are read as text and fail only for lack of triangles. The
  // "orks_turm.stl" row claims three triangles but carries two, so 184 bytes stand where 234 are
  // needed.
  const Case cases[] = {
      {"menschen_arbeiter.stl", "", "menschen_arbeiter.stl (Datei zu kurz)"},
      {"menschen_spaeher.stl", std::string(83, 'x'), "menschen_spaeher.stl (Datei zu kurz)"},
      {"menschen_heiler.stl", "SOLID" + std::string(78, ' '), "menschen_heiler.stl (keine Dreiecke gefunden)"},
      {"menschen_turm.stl", binary_stl({}, "x", 2000001), "menschen_turm.stl (keine STL-Datei)"},
      {"orks_turm.stl", binary_stl({kPlain, kPlain}, "x", 3).substr(0, 200), "orks_turm.stl (Datei unvollständig)"},
      {"elfen_turm.stl", binary_stl({}), "elfen_turm.stl (keine Dreiecke gefunden)"},
      {"elfen_kaserne.stl", big_ascii, "elfen_kaserne.stl (zu viele Dreiecke)"},
      {"zauberer.stl", binary_stl({kPlain}), "zauberer.stl (unbekannter Name)"},
  };
  std::vector<std::string> entries;
  for (const Case& c : cases) {
    write_file(dir / c.file, c.bytes);
    entries.push_back(c.entry);
  }
  // The importer reports in name order. Sorting whole entries gives the same order, since no file
  // name here is the beginning of another.
  std::sort(entries.begin(), entries.end());
  std::string expected = "Keine Modelle importiert.\nÜbersprungen: ";
  for (size_t i = 0; i < entries.size(); ++i) expected += (i ? ", " : "") + entries[i];

  const ImportResult r = import_models_from(dir);
  EXPECT_TRUE(r.imports.empty());
  EXPECT_EQ(r.report, expected);
}

TEST(StlImport, MissingAndEmptyFolders) {
  TempDir tmp;
  const fs::path missing = tmp.path() / "gibt_es_nicht";
  const ImportResult none = import_models_from(missing);
  EXPECT_TRUE(none.imports.empty());
  // A missing folder has its own message with the path. An existing folder without models gets the
  // general one, with no line about skipped files.
  EXPECT_EQ(none.report, "Importordner leer: " + missing.string());

  const ImportResult empty = import_models_from(tmp.path());
  EXPECT_TRUE(empty.imports.empty());
  EXPECT_EQ(empty.report, "Keine Modelle importiert.");
}

// Needs a file system that tells case apart, otherwise the second write replaces the first file.
// Both names map to one key, so the report counts two files while the map holds one entry.
TEST(StlImport, CaseTwinsBothImportAndTheLaterWins) {
  TempDir tmp;
  write_file(tmp.path() / "orks_held.stl", binary_stl({kPlain}));
  write_file(tmp.path() / "ORKS_HELD.stl", binary_stl({kPlain, kPlain}));
  const ImportResult r = import_models_from(tmp.path());
  EXPECT_EQ(r.report, "2 Modell(e) importiert: Orks Häuptling Grubnak, Orks Häuptling Grubnak");
  ASSERT_EQ(r.imports.size(), 1u);
  EXPECT_EQ(r.imports.at(ModelKey{1, 20}).size(), 1u);  // "orks_held.stl" sorts after "ORKS_HELD.stl"
}

TEST(StlImport, UnreadableFileGivesTheSystemText) {
  // Forms that no reader gets through, root included.
  struct Case {
    const char* name;
    void (*make)(const fs::path&);
    const char* text;
  };
  // The relative target in the last row is the link's own name, so resolving it leads back to the
  // link without end.
  const Case cases[] = {
      {"a folder with the name", [](const fs::path& p) { fs::create_directories(p / "drin"); }, "ist ein Ordner"},
      {"a link to nothing", [](const fs::path& p) { fs::create_symlink(p.parent_path() / "fehlt", p); },
       "nicht gefunden"},
      {"a link to itself", [](const fs::path& p) { fs::create_symlink(p.filename(), p); },
       "zu viele Verknüpfungen"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh folder for each case keeps the report down to a single entry.
    TempDir tmp;
    c.make(tmp.path() / "elfen_arbeiter.stl");
    EXPECT_EQ(import_models_from(tmp.path()).report,
              std::string("Keine Modelle importiert.\nÜbersprungen: elfen_arbeiter.stl (") + c.text + ")");
  }
}

// On POSIX systems a file name is plain bytes and need not be valid UTF-8. The report must still
// be valid text, so the stray byte shows as U+FFFD.
TEST(StlImport, InvalidUtf8NamesAreReportedWithReplacementCharacters) {
  TempDir tmp;
  write_file(tmp.path() / "orks_\xFF.stl", binary_stl({kPlain}));
  EXPECT_EQ(import_models_from(tmp.path()).report,
            "Keine Modelle importiert.\nÜbersprungen: orks_\uFFFD.stl (unbekannter Name)");
}

TEST(StlImport, KelvinSignLowerCasesToK) {
  TempDir tmp;
  write_file(tmp.path() / "orks_\u212Aaserne.stl", binary_stl({kPlain}));
  const ImportResult r = import_models_from(tmp.path());
  EXPECT_EQ(r.report, "1 Modell(e) importiert: Orks Kampfgrube");
}

// Opening a pipe for reading normally waits until a writer appears, and none does here. A reader
// that blocks would hang this test instead of failing it. Read without waiting, the pipe yields no
// bytes and counts as too short.
TEST(StlImport, PipesDoNotBlock) {
  TempDir tmp;
  const fs::path p = tmp.path() / "orks_turm.stl";
  ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0);
  EXPECT_EQ(import_models_from(tmp.path()).report,
            "Keine Modelle importiert.\nÜbersprungen: orks_turm.stl (Datei zu kurz)");
}

TEST(StlImport, ReadStlFileReadsOnlyTheTrianglesOfABinaryFile) {
  TempDir tmp;
  const fs::path p = tmp.path() / "x.stl";
  std::string bytes = binary_stl({kPlain});
  // The count in the header decides how much is read, so the 1000 bytes after the single triangle
  // change nothing.
  bytes += std::string(1000, 'z');
  write_file(p, bytes);
  const util::Result<ParsedStl> r = read_stl_file(p);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->triangles.size(), 1u);
  // A text-like file of exactly 84 + 50 n bytes is binary.
  write_file(p, binary_stl({kPlain, kPlain}, "solid x"));
  EXPECT_EQ(read_stl_file(p)->triangles.size(), 2u);
  // Count 2,000,001 in a "solid" file of exactly 84 + 50 · 2,000,001 bytes would be
  // binary; with 84 bytes it is ASCII without vertices.
  write_file(p, binary_stl({}, "solid x", 2000001));
  EXPECT_EQ(read_stl_file(p).error, "keine Dreiecke gefunden");
}
