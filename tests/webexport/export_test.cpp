// The whole export: files, layout, and what a real JSON parser makes of it.
#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/wait.h>

#include <filesystem>
#include <set>

#include "maps/test_support.h"
#include "webexport/webexport.h"

namespace brunvalder::webexport {
namespace {

namespace fs = std::filesystem;
using maps::testing::read_file;
using maps::testing::TempDir;

// Runs the whole export into temporary folders and checks what ends up on disk. This helper lists
// the names in a folder, so a test can compare the complete set and notice a stray file as well as
// a missing one. The data file is checked twice, first by its exact text at the seams between the
// arrays, then by letting Python's JSON parser read it. The last two tests block the export at
// different points and look at what was written before it stopped.
std::set<std::string> names_in(const fs::path& dir) {
  std::set<std::string> out;
  for (const auto& e : fs::directory_iterator(dir)) out.insert(e.path().filename().string());
  return out;
}

// Output of a python3 command given the file as its argument.
std::string python(const std::string& script, const fs::path& file) {
  // Script and path are wrapped in single quotes for the shell, so neither may contain one. Error
  // output joins the normal output, which puts Python's message into the failed comparison.
  const std::string cmd = "python3 -c '" + script + "' '" + file.string() + "' 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return "popen failed";
  std::string out;
  char buf[4096];
  while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
  const int status = pclose(p);
  // A signal or a non-zero exit changes the text, so output printed before a crash can't pass as a
  // result.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) out = "python failed: " + out;
  return out;
}

TEST(Export, WritesTheDataFileAndTenPicturesTwiceTheSame) {
  TempDir tmp;
  const fs::path dir = tmp.path() / "neu" / "webdaten";  // parents are created
  ASSERT_EQ(export_web_data(dir), std::nullopt);
  std::set<std::string> expected = {"spieldaten.json"};
  for (size_t i = 0; i < 10; ++i) expected.insert(map_picture_name(i));
  EXPECT_EQ(names_in(dir), expected);
  // 15 bytes of header and 360 · 360 pixels of 3 bytes: 15 + 388800 = 388815.
  for (size_t i = 0; i < 10; ++i) EXPECT_EQ(fs::file_size(dir / map_picture_name(i)), 388815u);

  const std::string json = read_file(dir / "spieldaten.json");
  // rfind with position 0 looks only at the start, so it is a prefix test.
  EXPECT_EQ(json.rfind("{\n\"version\": \"0.1.0\",\n\"fraktionen\": [\n  {\"key\": \"menschen\", ", 0), 0u);
  EXPECT_EQ(json.substr(json.size() - 6), "}\n]\n}\n");
  EXPECT_NE(json.find("\n],\n\"objekte\": [\n  {\"fraktion\": \"menschen\", \"kind\": \"worker\", "), std::string::npos);
  EXPECT_NE(json.find("\"kind\": \"hero\", \"name\": \"Hüterin Aelwen\""), std::string::npos);
  EXPECT_NE(json.find("}\n],\n\"forschung\": [\n  {\"fraktion\": \"menschen\", \"name\": \"Waffen I\", "),
            std::string::npos);
  EXPECT_NE(json.find("}\n],\n\"karten\": [\n  {\"name\": "), std::string::npos);
  // Line ends are bare newlines, and the file has no byte order mark, which Python's JSON parser
  // would refuse.
  EXPECT_EQ(json.find('\r'), std::string::npos);
  EXPECT_NE(json.substr(0, 3), "\xEF\xBB\xBF");

  // Listing the dictionary gives the keys in file order. 63 objects are 3 factions of 21 kinds and
  // 39 research entries are 3 of 13; object 21 is therefore the first one of the second faction.
  const std::string summary = python(
      "import json,sys; d=json.load(open(sys.argv[1],encoding=\"utf-8\")); "
      "print(list(d), len(d[\"fraktionen\"]), len(d[\"objekte\"]), len(d[\"forschung\"]), len(d[\"karten\"]), "
      "d[\"karten\"][0][\"bild\"], d[\"karten\"][9][\"bild\"], d[\"objekte\"][21][\"bauzeit\"])",
      dir / "spieldaten.json");
  EXPECT_EQ(summary, "['version', 'fraktionen', 'objekte', 'forschung', 'karten'] 3 63 39 10 karte_01 karte_10 12.65\n");

  // A second run replaces every file with the same bytes.
  std::vector<std::string> before;
  // Both loops walk the same sorted set, so the running index pairs each file with its earlier
  // bytes.
  for (const auto& n : expected) before.push_back(read_file(dir / n));
  ASSERT_EQ(export_web_data(dir), std::nullopt);
  size_t i = 0;
  for (const auto& n : expected) EXPECT_EQ(read_file(dir / n), before[i++]) << n;
}

TEST(Export, MapLinesCountFeaturesOfTheBuiltInMaps) {
  TempDir tmp;
  const MapRecords r = map_records(tmp.path());
  ASSERT_EQ(r.error, std::nullopt);
  ASSERT_EQ(r.lines.size(), 10u);
  const auto maps = maps::builtin_maps();
  for (size_t i = 0; i < maps.size(); ++i) {
    EXPECT_EQ(r.lines[i].rfind("  {\"name\": \"" + maps[i].name + "\", ", 0), 0u) << r.lines[i];
    EXPECT_NE(r.lines[i].find(", \"starts\": " + std::to_string(maps[i].starts.size()) + ", "), std::string::npos);
    // Pictures count from 1 with two digits: index 8 gives karte_09 and index 9 gives karte_10.
    EXPECT_NE(r.lines[i].find("\"bild\": \"karte_" + std::string(i < 9 ? "0" : "") + std::to_string(i + 1) + "\"}"),
              std::string::npos);
  }
}

TEST(Export, AFileInPlaceOfTheFolderFailsAndWritesNothing) {
  TempDir tmp;
  const fs::path file = tmp.path() / "datei";
  maps::testing::write_file(file, "kein Ordner");
  const auto error = export_web_data(file);
  // The failure comes back as a text, and the file that was in the way keeps its content.
  ASSERT_TRUE(error.has_value());
  EXPECT_FALSE(error->empty());
  EXPECT_EQ(read_file(file), "kein Ordner");
  EXPECT_EQ(names_in(tmp.path()), std::set<std::string>{"datei"});
}

TEST(Export, AnUnwritablePictureStopsBeforeTheDataFile) {
  TempDir tmp;
  // A folder where the third picture must go cannot be replaced by a file.
  fs::create_directories(tmp.path() / map_picture_name(2) / "voll");
  const auto error = export_web_data(tmp.path());
  ASSERT_TRUE(error.has_value());
  // Indices start at 0, so the blocked picture is number 2. The ones before it stay on disk, as
  // nothing is rolled back, and the data file is missing because it comes after the pictures.
  EXPECT_TRUE(fs::exists(tmp.path() / map_picture_name(1)));
  EXPECT_FALSE(fs::exists(tmp.path() / map_picture_name(3)));
  EXPECT_FALSE(fs::exists(tmp.path() / "spieldaten.json"));
}

}  // namespace
}  // namespace brunvalder::webexport
