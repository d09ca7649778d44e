// Files as other programs write them: text STL saved with a byte-order mark
// or in capitals, cut off in the middle or holding numbers that are none, and
// files that are no STL at all (text, a PNG, UTF-16 text) put in the import
// folder under a model's name.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/png/png.h"
#include "stl/import.h"
#include "stl/stl_format.h"
#include "stl/stl_test_util.h"

using namespace brunvalder::stl;
using namespace brunvalder::stl::testing;
using brunvalder::geom::Vec3;
namespace util = brunvalder::util;
namespace fs = std::filesystem;

namespace {

// A tetrahedron as a text STL, the way modelling programs write one.
std::string tetrahedron(std::string_view eol = "\n") {
  // Four faces over the corners 0 0 0, 1 0 0, 0 1 0 and 0 0 1. Each facet is later written with a
  // zero normal, so a reader has to manage without a usable one.
  const char* facets[4][3] = {{"0 0 0", "0 1 0", "1 0 0"},
                              {"0 0 0", "1 0 0", "0 0 1"},
                              {"0 0 0", "0 0 1", "0 1 0"},
                              {"1 0 0", "0 1 0", "0 0 1"}};
  std::string s = "solid tetra";
  s += eol;
  for (const auto& f : facets) {
    s += "  facet normal 0 0 0";
    s += eol;
    s += "    outer loop";
    s += eol;
    for (const char* v : f) {
      s += "      vertex ";
      s += v;
      s += eol;
    }
    s += "    endloop";
    s += eol;
    s += "  endfacet";
    s += eol;
  }
  s += "endsolid tetra";
  s += eol;
  return s;
}

std::string upper(std::string s) {
  // Changes ASCII letters only and ignores the locale, so numbers and line ends stay as they are.
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

// UTF-16 with the byte-order mark first, as editors save "Unicode" text.
std::string utf16le(std::string_view ascii) {
  std::string s = "\xFF\xFE";
  // Adding a zero high byte is correct UTF-16 only for ASCII input.
  for (const char c : ascii) {
    s.push_back(c);
    s.push_back('\0');
  }
  return s;
}

// Turns success and failure into one string, so a single table can expect either counts or an
// error text.
std::string outcome(const util::Result<ParsedStl>& r) {
  if (!r) return r.error;
  const ParsedStl& p = *r;
  return std::to_string(p.triangles.size()) + " triangles, " + std::to_string(p.dropped) + " dropped";
}

}  // namespace

TEST(OutsideFiles, TextStlAsEditorsAndOtherProgramsSaveIt) {
  const std::string whole = tetrahedron();
  // The two leading spaces matter: "  endfacet" also contains "facet", but only an opening line
  // has it straight after the spaces.
  const size_t last_facet = whole.rfind("  facet");
  struct Case {
    const char* what;
    std::string bytes;
    const char* outcome;
  };
  // The file ends in "endsolid tetra" and a line feed. Dropping 8 bytes leaves "endsoli", which
  // counts as cut off; dropping 7 leaves a whole "endsolid", which is enough without a name. A
  // file with no facets at all needs no closing word, and its unfinished last vertex is neither
  // used nor counted as dropped.
  const Case cases[] = {
      {"plain", whole, "4 triangles, 0 dropped"},
      {"byte-order mark, Windows line ends", "\xEF\xBB\xBF" + tetrahedron("\r\n"), "4 triangles, 0 dropped"},
      {"byte-order mark, short file", "\xEF\xBB\xBFsolid t\nvertex 0 0 0\nvertex 1 0 0\nvertex 0 1 0\n",
       "1 triangles, 0 dropped"},
      {"keywords in capitals", upper(whole), "4 triangles, 0 dropped"},
      {"keywords in mixed case", "Solid t\nFacet Normal 0 0 0\nOuter Loop\nVertex 0 0 0\nVerTex 1 0 0\n"
                                 "VERTEX 0 1 0\nEndLoop\nEndFacet\nEndSolid t\n",
       "1 triangles, 0 dropped"},
      {"cut in the middle", whole.substr(0, whole.size() / 2), "Datei unvollständig"},
      {"cut in a vertex line", whole.substr(0, whole.rfind("vertex") + 9), "Datei unvollständig"},
      {"cut after a whole facet", whole.substr(0, last_facet), "Datei unvollständig"},
      {"cut in the last word", whole.substr(0, whole.size() - 8), "Datei unvollständig"},
      {"cut, in capitals", upper(whole.substr(0, last_facet)), "Datei unvollständig"},
      {"without a name after endsolid", whole.substr(0, whole.size() - 7) + "\n", "4 triangles, 0 dropped"},
      {"vertex lines only, no facets", "solid t\nvertex 0 0 0\nvertex 1 0 0\nvertex 0 1 0\nvertex 5 5",
       "1 triangles, 0 dropped"},
  };
  for (const Case& c : cases) EXPECT_EQ(outcome(parse_stl(c.bytes)), c.outcome) << c.what;
}

TEST(OutsideFiles, FacetsWithNumbersThatAreNoneAreCountedInTheReport) {
  std::string text = tetrahedron();
  // 12 is the length of "vertex 0 0 1". The first facet lacks that corner, so the search from the
  // front hits the second facet and the search from the back hits the fourth.
  text.replace(text.find("vertex 0 0 1"), 12, "vertex nan 0 1");  // the second facet
  text.replace(text.rfind("vertex 0 0 1"), 12, "vertex 0 0 inf");  // the fourth
  // One bad coordinate drops its whole facet, while the other facets are kept.
  EXPECT_EQ(outcome(parse_stl(text)), "2 triangles, 2 dropped");

  std::string binary = binary_stl({{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}});
  // Skips the 84 bytes of header and count, the first 50-byte triangle and the 12-byte normal of
  // the second, arriving at its first x coordinate. The length is passed because the bytes contain
  // zeros, which would otherwise end the string at once.
  binary.replace(84 + 50 + 12, 4, "\x00\x00\xC0\x7F", 4);  // NaN
  EXPECT_EQ(outcome(parse_stl(binary)), "1 triangles, 1 dropped");

  TempDir tmp;
  write_file(tmp.path() / "orks_arbeiter.stl", text);
  write_file(tmp.path() / "orks_held.stl", tetrahedron());
  const ImportResult r = import_models_from(tmp.path());
  EXPECT_EQ(r.imports.at({1, 0}).size(), 2u);
  // The note about dropped facets follows only the model that lost some, and that model is still
  // imported with the rest.
  EXPECT_EQ(r.report, "2 Modell(e) importiert: Orks Schufter (2 Dreieck(e) mit ungültigen Zahlen ausgelassen), "
                      "Orks Häuptling Grubnak");
}

TEST(OutsideFiles, FilesThatAreNoStlSaySo) {
  TempDir tmp;
  const fs::path dir = tmp.path();
  // A picture saved by a paint program and renamed.
  std::vector<uint8_t> rgba(32 * 32 * 4);
  // i / 128 is the row number, as 32 pixels of four bytes make 128 bytes, so the picture is not a
  // flat colour.
  for (size_t i = 0; i < rgba.size(); ++i) rgba[i] = static_cast<uint8_t>(i * 7 + i / 128);
  // write_png returns an empty string on success.
  ASSERT_EQ(brunvalder::engine::write_png((dir / "bild.png").string(), 32, 32, rgba.data()), "");
  fs::rename(dir / "bild.png", dir / "menschen_arbeiter.stl");
  write_file(dir / "menschen_spaeher.stl",
             "Dies ist keine Modelldatei, sondern ein Brief an den Schmied: bitte drei neue Schwerter "
             "und einen Helm bis Freitag.\n");
  // Decoded, this would be a valid model. As bytes, it opens with the mark and has a zero after
  // every letter, so "solid" is never found.
  write_file(dir / "menschen_heiler.stl", utf16le(tetrahedron("\r\n")));
  write_file(dir / "menschen_held.stl", utf16le("Notizen zum Helden\r\n\r\n\tRuestung: schwer\r\n\tWaffe: Schwert\r\n"
                                                "\r\n\tBemerkung: noch malen\r\n"));
  // A binary model cut off in transfer keeps its own reason.
  write_file(dir / "menschen_turm.stl", binary_stl({{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}}, "x", 3));
  const ImportResult r = import_models_from(dir);
  EXPECT_TRUE(r.imports.empty());
  EXPECT_EQ(r.report,
            "Keine Modelle importiert.\nÜbersprungen: menschen_arbeiter.stl (keine STL-Datei), "
            "menschen_heiler.stl (keine STL-Datei), menschen_held.stl (keine STL-Datei), "
            "menschen_spaeher.stl (keine STL-Datei), menschen_turm.stl (Datei unvollständig)");
}

TEST(OutsideFiles, ABinaryCountBeyondTheLimitInAFileThatHoldsIt) {
  // Only a file really that large is "too many triangles"; its bytes are not read.
  TempDir tmp;
  const fs::path p = tmp.path() / "riesig.stl";
  write_file(p, binary_stl({}, "x", 2000001));
  // Grows the file to the exact size its count calls for, 100,000,134 bytes; the added part reads
  // as zeros.
  fs::resize_file(p, 84 + 50 * uint64_t{2000001});
  EXPECT_EQ(outcome(read_stl_file(p)), "zu viele Dreiecke (2000001)");
  // With a single byte missing, size and count no longer agree, and the same header is not
  // accepted as STL at all.
  fs::resize_file(p, 84 + 50 * uint64_t{2000001} - 1);
  EXPECT_EQ(outcome(read_stl_file(p)), "keine STL-Datei");
}
