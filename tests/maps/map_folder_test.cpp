// The user map folder: listing with the override rule, saving, file stems.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>

#include <filesystem>
#include <fstream>

#include "maps/map_list.h"
#include "maps/maps.h"
#include "test_support.h"

namespace brunvalder::maps {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;
using testing::two_start_map;
using testing::write_file;

// Order and repeats are kept, so comparing two results checks the sequence and number of maps as
// well as which ones are there. Their other fields go unchecked.
std::vector<std::string> names(const std::vector<MapDef>& maps) {
  std::vector<std::string> out;
  for (const auto& m : maps) out.push_back(m.name);
  return out;
}

// A fresh copy at each call. The tests append the names they expect from files to it, because the
// built-in maps come first in the list.
std::vector<std::string> builtin_names() { return names(builtin_maps()); }

// The files of root/maps as the player's, with no shipped maps.
MapFolders players(const TempDir& root) { return {{}, root.path() / "maps"}; }

// Text is lower-cased first, umlauts lose their dots, ß becomes s, and a character that is then
// neither a plain letter nor a digit gives one underscore. Underscores at either end are stripped,
// so "--" leaves an empty stem, which save_map refuses. Runs inside are kept: in "Café au lait" é
// and the blank give one each, hence two, although é takes two bytes in UTF-8.
TEST(FileStem, UmlautsBlanksAndEdges) {
  struct Case {
    const char* name;
    const char* stem;
  };
  // Dots, slashes, backslashes and the colon are replaced like other punctuation, so a path given
  // as a name becomes one plain stem: "../../etc/passwd" begins with six underscores, all
  // stripped, and keeps the one before passwd.
  const Case cases[] = {
      {"Mühlbach",        "muhlbach"},
      {"Lavaströme",      "lavastrome"},
      {"Wüstenstrom",     "wustenstrom"},
      {"Mein Test 2",     "mein_test_2"},
      {"ÄÖÜ Straße",      "aou_strase"},
      {"STRASSE ẞ",       "strasse_s"},
      {"  -Karte!-  ",    "karte"},
      {"a--b",            "a__b"},
      {"Café au lait",    "caf__au_lait"},  // é is another letter
      {"Ωmega",           "mega"},
      {"İstanbul",        "i_stanbul"},     // İ lower-cases to i and a combining dot
      {"\u212a",          "k"},             // Kelvin sign lower-cases to k
      {"../../etc/passwd", "etc_passwd"},
      {"C:\\maps\\x",     "c__maps_x"},
      {"--",              ""},
      {"",                ""},
  };
  for (const auto& c : cases) EXPECT_EQ(file_stem(c.name), c.stem) << c.name;
}

// The ending has to be .qvmap in lower case and come last. std::filesystem takes ".qvmap" for a
// name with a leading dot and no extension, so it is left out just as "qvmap" is. "_" (0x5F) sorts
// before "a" (0x61). The files are made out of order, so the result can't pass by order of
// creation.
TEST(MapFiles, OnlyQvmapFilesInNameOrder) {
  TempDir dir;
  for (const char* f : {"b.qvmap", "a.qvmap", "a.QVMAP", "a.qvmap.txt", ".qvmap", "x.y.qvmap", "qvmap", "_.qvmap"})
    write_file(dir.path() / f, "");
  // Left out for its ending, .d. A folder whose name does end in .qvmap is another case: the scan
  // reports it as not an ordinary file.
  fs::create_directories(dir.path() / "sub.qvmap.d");
  std::vector<std::string> found;
  for (const auto& p : map_files(dir.path())) found.push_back(p.filename().string());
  EXPECT_EQ(found, (std::vector<std::string>{"_.qvmap", "a.qvmap", "b.qvmap", "x.y.qvmap"}));
  // A missing folder counts as an empty one, so callers need not check for it first.
  EXPECT_TRUE(map_files(dir.path() / "fehlt").empty());
}

// players() gives an empty shipped path and a maps folder that was not made here. An empty path, a
// missing folder and a folder without files all come to the same: the built-in maps unchanged.
TEST(ListMaps, WithoutAFolderOnlyTheBuiltins) {
  TempDir root;
  EXPECT_EQ(list_maps(players(root)), builtin_maps());
  EXPECT_EQ(list_maps({root.path() / "gibt es nicht", root.path() / "auch nicht"}), builtin_maps());
}

TEST(ListMaps, NewMapsAreAppendedInFileNameOrderBadOnesSkipped) {
  TempDir root;
  const fs::path folder = root.path() / "maps";
  // Written before a.qvmap although it sorts after it, so the expected order can only come from
  // the file names.
  write_file(folder / "b.qvmap", map_to_text(two_start_map("Bravo")));
  write_file(folder / "a.qvmap", map_to_text(two_start_map("Alpha")));
  write_file(folder / "c.QVMAP", map_to_text(two_start_map("Charlie")));
  write_file(folder / "d.qvmap.txt", map_to_text(two_start_map("Delta")));
  write_file(folder / "e.qvmap", "name=Echo\nstart=1\n");                          // parse error
  write_file(folder / "f.qvmap", "name=Foxtrot\nstart=0,0\n");                     // one start
  // Its two starts would do for a playable map, and the byte 0xFF occurs nowhere in UTF-8: the
  // encoding of a single line keeps the whole file out.
  write_file(folder / "g.qvmap", "name=Golf\nstart=-200,0\nstart=200,0\nname=\xff\n");  // not UTF-8
  write_file(folder / "h.qvmap", map_to_text(two_start_map("Hotel")));
  fs::permissions(folder / "h.qvmap", fs::perms::none);
  fs::create_directories(folder / "i.qvmap");  // a folder
  const bool root_user = geteuid() == 0;

  auto expected = builtin_names();
  expected.push_back("Alpha");
  expected.push_back("Bravo");
  if (root_user) expected.push_back("Hotel");  // root reads it anyway
  EXPECT_EQ(names(list_maps(players(root))), expected);
  // The ten built-in maps take places 0 to 9, so 10 is the first map from a file. The full
  // comparison shows that this map comes through writing and reading unchanged.
  EXPECT_EQ(list_maps(players(root))[10], two_start_map("Alpha"));
}

// Every file the list leaves out is named with the reason, the reader's or
// the playability check's own message.
TEST(ListMaps, FilesLeftOutAreNamedWithTheirReason) {
  TempDir root;
  const fs::path folder = root.path() / "maps";
  write_file(folder / "a.qvmap", map_to_text(two_start_map("Alpha")));
  write_file(folder / "e.qvmap", "name=Echo\nstart=1\n");
  write_file(folder / "f.qvmap", "name=Foxtrot\nstart=0,0\n");
  write_file(folder / "g.qvmap", "name=Golf\nstart=-200,0\nstart=200,0\nname=\xff\n");
  write_file(folder / "h.qvmap", "# Brunvalder-Karte\nname Hotel\n");
  fs::create_directories(folder / "i.qvmap");
  // The target is never made, so the folder holds an entry that leads nowhere. It is still
  // reported, with the reason "nicht gefunden", instead of being passed over.
  fs::create_symlink(folder / "fehlt", folder / "j.qvmap");
  {
    // Seeking past the end and writing one byte gives a file of 16,777,218 bytes, two more than 16
    // MiB, without writing the bytes between. The block closes the stream, so the byte is on disk
    // before the scan looks at the size.
    std::ofstream big(folder / "k.qvmap", std::ios::binary);
    big.seekp((16 << 20) + 1);
    big.put('\n');
  }
  std::string gold = "name=Goldrausch\nstart=-200,0\nstart=200,0\n";
  for (int i = 0; i < 16; ++i) gold += "feld=0,150,8,1300,0\n";
  write_file(folder / "l.qvmap", gold);

  const MapListing listing = scan_map_folders(players(root));
  auto expected = builtin_names();
  expected.push_back("Alpha");
  EXPECT_EQ(names(listing.maps), expected);
  // In file-name order, with full paths. The whole list is compared, so a problem too many fails
  // as well as one missing. Reader errors about a line carry its number, and comment lines count:
  // in h.qvmap the faulty line is the second. The start count concerns the map as a whole and has
  // no line number.
  const std::vector<MapFileProblem> problems = {
      {folder / "e.qvmap", "Zeile 2: zu wenige Werte"},
      {folder / "f.qvmap", "Die Karte braucht 2 bis 8 Startpunkte (hat 1)."},
      {folder / "g.qvmap", "kein UTF-8-Text"},
      {folder / "h.qvmap", "Zeile 2: '=' fehlt"},
      {folder / "i.qvmap", "keine gewöhnliche Datei"},
      {folder / "j.qvmap", "nicht gefunden"},
      {folder / "k.qvmap", "Datei zu groß"},
      {folder / "l.qvmap", "Zeile 19: zu viele Goldfelder (höchstens 15)"},
  };
  EXPECT_EQ(listing.problems, problems);
  EXPECT_EQ(list_maps(players(root)), listing.maps);

  // Read again, as the menus do: the same list, the same problems.
  MapList list{{}, players(root)};
  // The list began without maps, so what it holds afterwards was put there by this call, from the
  // folders stored in it.
  reread_map_list(list);
  EXPECT_EQ(list.maps, listing.maps);
  EXPECT_EQ(list.problems, problems);
}

// Some editors begin a text file with a byte-order mark; the file used to
// fail with "Zeile 1: '=' fehlt" and was missing from the list.
TEST(ListMaps, AByteOrderMarkIsSkipped) {
  TempDir root;
  const fs::path folder = root.path() / "maps";
  const std::string bom = "\xEF\xBB\xBF";
  write_file(folder / "kopf.qvmap", bom + map_to_text(two_start_map("Mit Kopfzeile")));
  // Here the first key follows the mark directly, so a mark left in place would hide the name. The
  // lines end in CR LF, and the CR must not become part of the name either.
  write_file(folder / "name.qvmap", bom + "name=Ohne Kopfzeile\r\nstart=-200,0\r\nstart=200,0\r\n");
  auto expected = builtin_names();
  expected.push_back("Mit Kopfzeile");
  expected.push_back("Ohne Kopfzeile");
  const MapListing listing = scan_map_folders(players(root));
  EXPECT_EQ(names(list_maps(players(root))), expected);
  EXPECT_TRUE(listing.problems.empty());
  EXPECT_EQ(read_map(folder / "kopf.qvmap"), two_start_map("Mit Kopfzeile"));
  // Only one mark is skipped: a second one belongs to the first key, which
  // is then not known and skipped.
  write_file(folder / "zwei.qvmap", bom + bom + "name=Zwei\n");
  // One mark is taken off and the other stays glued to "name", so the map keeps its default name.
  // The file has no starts and still loads: load_map_file reads without asking whether the map is
  // playable, which the list does.
  const auto twice = load_map_file(folder / "zwei.qvmap");
  ASSERT_TRUE(twice) << twice.error;
  EXPECT_EQ(twice->name, "Unbenannt");
}

// A file with at least as many starts as the built-in map replaces it. With fewer starts it does
// so only if one of them lies elsewhere than the built-in start of the same number: 0.4 away still
// counts as the same place, 0.5 does not. Because starts are compared by number, two swapped ones
// count as moved.
TEST(ListMaps, OverrideRule) {
  const auto builtins = builtin_maps();
  const MapDef& muehlbach = builtins[0];
  // The cases below index four starts, and "as many", "more" and "fewer" are all meant against
  // this number.
  ASSERT_EQ(muehlbach.starts.size(), 4u);

  struct Case {
    const char* what;
    std::vector<StartPoint> starts;
    bool replaces;
  };
  const auto& s = muehlbach.starts;
  const std::vector<Case> cases = {
      {"as many starts", {s[0], s[1], s[2], s[3]}, true},
      {"more starts", {s[0], s[1], s[2], s[3], {0, 100}}, true},
      {"two starts on the built-in ones", {{s[0].x + 0.4f, s[0].z}, s[1]}, false},
      {"two starts, one 0.5 away", {{s[0].x + 0.5f, s[0].z}, s[1]}, true},
      {"two starts swapped", {s[1], s[0]}, true},
  };
  for (const auto& c : cases) {
    // A new folder for each case, so no file of an earlier case takes part in the merge.
    TempDir root;
    MapDef file = muehlbach;
    file.starts = c.starts;
    file.gold_fields.clear();  // marks the file's version
    // An unplayable file would be skipped by the list, and a case expecting the built-in map to
    // stay would then pass for the wrong reason.
    ASSERT_EQ(validate_map(file), std::nullopt) << c.what;
    write_file(root.path() / "maps" / "m.qvmap", map_to_text(file));
    const auto maps = list_maps(players(root));
    // The same size means that the file's map was put in the built-in one's place or dropped, but
    // not appended as a second "Mühlbach".
    ASSERT_EQ(maps.size(), builtins.size()) << c.what;
    EXPECT_EQ(maps[0].name, "Mühlbach") << c.what;
    EXPECT_EQ(maps[0].gold_fields.empty(), c.replaces) << c.what;
    EXPECT_EQ(maps[1], builtins[1]) << c.what;
  }
}

// The start rule also holds between files of one folder, taken in name order. b.qvmap has two
// starts against three, both on the earlier ones, and loses. c.qvmap has two as well, but its
// second lies at z 50 and not 0, so it wins. The name keeps its single place at 10 throughout.
TEST(ListMaps, LaterFileMergedAgainstTheEarlier) {
  TempDir root;
  MapDef first = two_start_map("Doppelt");
  first.starts = {{-200, 0}, {200, 0}, {0, 200}};
  MapDef fewer = two_start_map("Doppelt");  // same first two starts
  fewer.backdrop = Backdrop::Winter;
  MapDef moved = two_start_map("Doppelt");
  moved.starts[1] = {200, 50};
  moved.backdrop = Backdrop::Desert;

  write_file(root.path() / "maps" / "a.qvmap", map_to_text(first));
  write_file(root.path() / "maps" / "b.qvmap", map_to_text(fewer));
  auto maps = list_maps(players(root));
  ASSERT_EQ(maps.size(), 11u);
  EXPECT_EQ(maps[10], first);

  write_file(root.path() / "maps" / "c.qvmap", map_to_text(moved));
  maps = list_maps(players(root));
  ASSERT_EQ(maps.size(), 11u);
  EXPECT_EQ(maps[10], moved);
}

// Built-in maps, then the shipped files, then the player's; the player's
// version of a shipped map always wins, against a built-in map the start
// rule holds for the player's files too.
TEST(ListMaps, ShippedThenThePlayersFiles) {
  TempDir root;
  const MapFolders folders{root.path() / "installiert" / "maps", root.path() / "spieler" / "maps"};
  const auto builtins = builtin_maps();

  MapDef shipped_alpha = two_start_map("Alpha");
  // Three starts, so that the player's two on the same places would lose by the start rule. That
  // they win shows the rule is not applied against shipped files.
  shipped_alpha.starts = {{-200, 0}, {200, 0}, {0, 200}};
  MapDef own_alpha = two_start_map("Alpha");  // fewer starts, on the shipped ones
  own_alpha.backdrop = Backdrop::Winter;
  // Keeps all its starts and so replaces the built-in map. The player's version, with two starts
  // on the built-in ones, would lose to the built-in map itself but meets the shipped one in its
  // place.
  MapDef shipped_first = builtins[0];  // a shipped version of a built-in map
  shipped_first.gold_fields.clear();
  MapDef own_first = builtins[0];
  own_first.starts.resize(2);  // on the built-in's first starts
  own_first.backdrop = Backdrop::Volcanic;
  MapDef own_second = builtins[1];
  // With only two starts, the resize below would take nothing away and the file would replace the
  // built-in map.
  ASSERT_GT(own_second.starts.size(), 2u);
  own_second.starts.resize(2);
  own_second.backdrop = Backdrop::Volcanic;

  write_file(folders.shipped / "z.qvmap", map_to_text(two_start_map("Zulu")));
  write_file(folders.shipped / "a.qvmap", map_to_text(shipped_alpha));
  write_file(folders.shipped / "m.qvmap", map_to_text(shipped_first));
  write_file(folders.player / "0.qvmap", map_to_text(two_start_map("Bravo")));
  write_file(folders.player / "a.qvmap", map_to_text(own_alpha));
  write_file(folders.player / "m.qvmap", map_to_text(own_first));
  write_file(folders.player / "n.qvmap", map_to_text(own_second));

  // Expected after the built-ins: Alpha and Zulu from the shipped folder, then Bravo. Bravo's file
  // is 0.qvmap, which sorts before the shipped names, so the folders are merged one after the
  // other and not sorted together.
  const auto maps = list_maps(folders);
  auto expected = builtin_names();
  for (const char* name : {"Alpha", "Zulu", "Bravo"}) expected.push_back(name);
  ASSERT_EQ(names(maps), expected);
  // Compared with the map as read back from its text, since writing rounds coordinates and the
  // listed map comes from that text.
  EXPECT_EQ(maps[10], testing::parsed(map_to_text(own_alpha))) << "the player's version of a shipped map";
  EXPECT_EQ(maps[0], testing::parsed(map_to_text(own_first))) << "it replaced a shipped map, not the built-in one";
  EXPECT_EQ(maps[1], builtins[1]) << "fewer starts on the built-in's: the built-in stays";
  EXPECT_EQ(maps[12], two_start_map("Bravo"));

  // Without the player's files the shipped ones stand.
  const auto shipped_only = list_maps({folders.shipped, {}});
  EXPECT_EQ(shipped_only[0], testing::parsed(map_to_text(shipped_first)));
  EXPECT_EQ(shipped_only[10], testing::parsed(map_to_text(shipped_alpha)));
}

TEST(SaveMap, WritesTheStemFileAndReplacesItsOwnFile) {
  TempDir root;
  MapDef m = two_start_map("Mein Test 2");
  const auto first = save_map(m, root.path() / "maps");
  ASSERT_TRUE(first) << first.error;
  EXPECT_EQ(*first, root.path() / "maps" / "mein_test_2.qvmap");
  EXPECT_EQ(testing::read_file(*first), map_to_text(m));

  // Changes the text, so that a second save which wrote nothing would be noticed.
  m.backdrop = Backdrop::Winter;
  const auto second = save_map(m, root.path() / "maps");
  ASSERT_TRUE(second) << second.error;
  EXPECT_EQ(*second, *first);
  EXPECT_EQ(testing::read_file(*second), map_to_text(m));
  // No temporary files are left behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(root.path() / "maps"), fs::directory_iterator()), 1);
  EXPECT_EQ(list_maps(players(root)).back(), testing::parsed(map_to_text(m)));
}

TEST(SaveMap, NeverReplacesAnotherMapsFile) {
  TempDir root;
  const fs::path folder = root.path() / "maps";
  write_file(folder / "muhlbach.qvmap", map_to_text(two_start_map("Muhlbach")));
  // Not readable as a map, so it can't be recognised as this map's own file. It blocks number 2
  // just as another map's file would.
  write_file(folder / "muhlbach_2.qvmap", "kein Karteninhalt\n");
  const std::string other = map_to_text(two_start_map("Muhlbach"));

  // "Mühlbach" has the stem of the file holding "Muhlbach": next free stem.
  MapDef m = two_start_map("Mühlbach");
  const auto saved = save_map(m, root.path() / "maps");
  ASSERT_TRUE(saved) << saved.error;
  EXPECT_EQ(saved->filename(), "muhlbach_3.qvmap");
  EXPECT_EQ(testing::read_file(folder / "muhlbach.qvmap"), other);
  EXPECT_EQ(testing::read_file(folder / "muhlbach_2.qvmap"), "kein Karteninhalt\n");

  // Saving again finds its own file, also across a gap.
  fs::remove(folder / "muhlbach_2.qvmap");
  m.backdrop = Backdrop::Desert;
  // Number 2 is free now, yet the file to replace is number 3. Taking the first free name would
  // leave two files for one map.
  const auto again = save_map(m, root.path() / "maps");
  ASSERT_TRUE(again) << again.error;
  EXPECT_EQ(again->filename(), "muhlbach_3.qvmap");
  EXPECT_EQ(testing::read_file(folder / "muhlbach_3.qvmap"), map_to_text(m));

  // A new name takes the lowest free number.
  const auto third = save_map(two_start_map("MUHLBACH"), root.path() / "maps");
  ASSERT_TRUE(third) << third.error;
  // Names are compared exactly: "MUHLBACH" shares the stem with the other two but is neither of
  // them, so it gets a file of its own.
  EXPECT_EQ(third->filename(), "muhlbach_2.qvmap");
}

TEST(SaveMap, RefusalsWriteNothing) {
  TempDir root;
  MapDef one = two_start_map();
  one.starts.resize(1);
  auto r = save_map(one, root.path() / "maps");
  EXPECT_FALSE(r);
  EXPECT_EQ(r.error, "Die Karte braucht 2 bis 8 Startpunkte (hat 1).");

  // The map is playable, but its file stem is empty, so there would be nothing to name the file
  // by.
  r = save_map(two_start_map("--"), root.path() / "maps");
  EXPECT_FALSE(r);
  EXPECT_EQ(r.error, "Der Kartenname braucht mindestens einen Buchstaben oder eine Ziffer.");

  MapDef odd = two_start_map("Unendlich");
  // Infinity has no form in the map text, so this one fails while the text is being made, hence
  // the different opening of the message.
  odd.walls = {{std::numeric_limits<float>::infinity(), 0, 0, 0, 10}};
  r = save_map(odd, root.path() / "maps");
  EXPECT_FALSE(r);
  EXPECT_EQ(r.error, "Speichern fehlgeschlagen: Ungültige Zahl: inf");
  // Holds for all three refusals: the folder is made only once there is something to write.
  EXPECT_FALSE(fs::exists(root.path() / "maps"));
}

TEST(SaveMap, FolderFailure) {
  TempDir root;
  write_file(root.path() / "maps", "eine Datei, kein Ordner");
  auto r = save_map(two_start_map(), root.path() / "maps");
  EXPECT_FALSE(r);
  // rfind from position 0 tests for a beginning. The rest of the message is left open, as it comes
  // after the colon and may vary with the system.
  EXPECT_EQ(r.error.rfind("Ordner " + (root.path() / "maps").string() + ": ", 0), 0u) << r.error;
  EXPECT_EQ(testing::read_file(root.path() / "maps"), "eine Datei, kein Ordner");
}

// A write that fails half-way (the file size limit here) leaves the old file
// as it was and no temporary file behind.
TEST(SaveMap, FailedWriteKeepsTheOldFile) {
  TempDir root;
  const fs::path folder = root.path() / "maps";
  MapDef m = two_start_map("Test");
  ASSERT_TRUE(save_map(m, root.path() / "maps"));
  const std::string before = testing::read_file(folder / "test.qvmap");

  m.description = std::string(100, 'x');
  rlimit old{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  // By default SIGXFSZ ends the process. Ignored, it lets the write past the limit fail with an
  // error that save_map can report.
  const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = old;
  // Only the soft limit is lowered; with the hard limit left alone, the old value can be set again
  // without privileges.
  small.rlim_cur = 20;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const auto r = save_map(m, root.path() / "maps");
  // Put back before anything is checked, because the limit holds for the whole process and would
  // also cut off files written by later tests.
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, old_handler);

  EXPECT_FALSE(r);
  EXPECT_EQ(r.error.rfind("Speichern fehlgeschlagen: ", 0), 0u) << r.error;
  EXPECT_EQ(testing::read_file(folder / "test.qvmap"), before);
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
}

}  // namespace
}  // namespace brunvalder::maps
