/*
 * Runs the updater's command-line mode against packages built in temporary folders and compares
 * the exit status and both output streams with the expected German text. Scene lays out a program
 * folder and two packages, run passes its places to the updater, and the folder tree shows what
 * was installed. The program is a copy of /bin/false and the newer package brings /bin/true, so
 * the exit status tells which of them is in place. The last test passes no places and steers the
 * search through environment variables.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "updater/package_builder.h"
#include "updater/updater.h"

using namespace brunvalder::updater;
using bvtest::EnvVar;
using bvtest::TempDir;
namespace fs = std::filesystem;

namespace {

using Args = std::vector<std::string>;

struct Outcome {
  int status;
  std::string out, err;
};

// Keeps the two streams apart, so a test can tell a message on the error stream from the same text
// in the normal output.
Outcome run(const Args& args, const UpdatePlaces& places) {
  std::ostringstream out, err;
  int status = run_update_mode(args, out, err, places);
  return {status, out.str(), err.str()};
}

// A copied program folder and a downloads folder with two packages.
struct Scene {
  // The paths are built from one another in the order of declaration, and places uses three of
  // them. Moving a member above one it depends on would read it before it exists.
  TempDir tmp;
  fs::path dir = tmp.path() / "prog";
  fs::path program = dir / "brunvalder";
  fs::path downloads = tmp.path() / "Downloads";
  fs::path older = downloads / "brunvalder-update-0.2.0.zip";
  fs::path newer = downloads / "brunvalder-update-0.3.0.zip";
  UpdatePlaces places{{dir / "updates", downloads}, {dir, program}};

  Scene() {
    fs::create_directories(dir);
    fs::copy_file("/bin/false", program);
    bvtest::make_package(older, bvtest::describe("0.2.0"), {{"alt.txt", "0.2.0"}});
    // Just this package contains the program, with mode 0100755 for an executable regular file.
    // Installing the older one leaves the program file untouched.
    bvtest::make_package(newer, bvtest::describe("0.3.0"),
                         {{"neu.txt", "0.3.0"},
                          {"brunvalder", bvtest::read_bytes("/bin/true"), 0100755}});
  }
  // The newer version comes first, whatever order the files were made in. The bytes E2 80 93 are
  // an en dash in UTF-8.
  std::string found_lines() const {
    return "Installiert: 0.1.0 (linux)\n"
           "Gefunden: 0.3.0 \xE2\x80\x93 " + newer.string() + "\n"
           "Gefunden: 0.2.0 \xE2\x80\x93 " + older.string() + "\n";
  }
};

}  // namespace

TEST(UpdateMode, OptionsAreWholeCaseSensitiveArguments) {
  struct Case {
    Args args;
    bool mode;
  };
  // The option counts at any position, here also behind another option and its value. A different
  // case, an added "=1", a single dash, a shortened name or a space at either end makes it a
  // different argument.
  const Case cases[] = {
      {{"brunvalder"}, false},
      {{"brunvalder", "--updates-suchen"}, true},
      {{"brunvalder", "--update-installieren"}, true},
      {{"brunvalder", "--web-daten", "--updates-suchen"}, true},
      {{"brunvalder", "--karten-exportieren", "x", "--update-installieren"}, true},
      {{"brunvalder", "--Updates-Suchen"}, false},
      {{"brunvalder", "--updates-suchen=1"}, false},
      {{"brunvalder", "-updates-suchen"}, false},
      {{"brunvalder", " --updates-suchen"}, false},
      {{"brunvalder", "--updates-such"}, false},
      {{"brunvalder", "--update-installieren "}, false},
      {{"brunvalder", "--web-daten"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    EXPECT_EQ(wants_update_mode(c.args), c.mode);
  }
}

TEST(UpdateMode, SearchListsPackagesAndInstallsNothing) {
  Scene s;
  Outcome r = run({"brunvalder", "--updates-suchen"}, s.places);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, s.found_lines());
  EXPECT_EQ(r.err, "");
  // The search leaves the program folder as it was and does not create the "updates" folder, which
  // is among the places searched but does not exist.
  EXPECT_EQ(bvtest::tree(s.dir), std::vector<std::string>{"brunvalder"});
}

TEST(UpdateMode, InstallsTheNewestWithEitherOptionOrder) {
  for (const Args& args : {Args{"brunvalder", "--update-installieren"},
                           Args{"brunvalder", "--updates-suchen", "--update-installieren"},
                           Args{"brunvalder", "--update-installieren", "--updates-suchen"}}) {
    SCOPED_TRACE(::testing::PrintToString(args));
    // A new scene for each order, because an installation changes the folder for the next one.
    Scene s;
    Outcome r = run(args, s.places);
    EXPECT_EQ(r.status, 0);
    // The two files are neu.txt and the program; the package description is not counted. The tree
    // below also has brunvalder.old, the program that was moved aside.
    EXPECT_EQ(r.out, s.found_lines() + "Version 0.3.0 installiert (2 Dateien).\n");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(bvtest::run_program(s.program), 0);
    EXPECT_EQ(bvtest::tree(s.dir),
              (std::vector<std::string>{"brunvalder", "brunvalder.old", "neu.txt"}));
  }
}

// Entries left out for safety leave the new version incomplete: that is a
// failure, not "installiert". Some Windows zip tools write backslashes.
TEST(UpdateMode, SkippedEntriesLeaveTheInstallationIncomplete) {
  struct Case {
    std::vector<bvtest::ZipItem> unsafe;
    const char* line;
  };
  const Case cases[] = {
      {{{"daten\\karte.qvmap", "k"}, {"daten\\bild.png", "b"}, {"daten\\info.txt", "i"}},
       "Version 0.3.0 unvollständig installiert (1 Dateien, 3 unsichere Einträge übersprungen).\n"},
      {{{"../weg.txt", "x"}, {"/etc/weg.txt", "x"}, {"verweis", "/etc/passwd", 0120777}},
       "Version 0.3.0 unvollständig installiert (1 Dateien, 3 unsichere Einträge übersprungen).\n"},
      {{{"C:/weg.txt", "x"}}, "Version 0.3.0 unvollständig installiert (1 Dateien, 1 unsicherer Eintrag übersprungen).\n"},
  };
  for (const Case& c : cases) {
    Scene s;
    std::vector<bvtest::ZipItem> items = {{"neu.txt", "0.3.0"}};
    items.insert(items.end(), c.unsafe.begin(), c.unsafe.end());
    // Overwrites the newer package with one that has no program entry, so no brunvalder.old
    // appears in the tree.
    bvtest::make_package(s.newer, bvtest::describe("0.3.0"), items);
    Outcome r = run({"brunvalder", "--update-installieren"}, s.places);
    // The status is 1 although neu.txt was unpacked and stays. The message goes to the error
    // stream, and the normal output ends with the list of packages found.
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, s.found_lines());
    EXPECT_EQ(r.err, std::string("Fehler: ") + c.line);
    EXPECT_EQ(bvtest::tree(s.dir), (std::vector<std::string>{"brunvalder", "neu.txt"}));
  }
}

// A damaged package file is named with its error, also when an older
// package is installed in its place.
TEST(UpdateMode, DamagedPackagesAreNamed) {
  Scene s;
  const std::string whole = bvtest::read_bytes(s.newer);
  // A ZIP archive has its directory at the end, so losing the last 100 bytes makes the whole file
  // unreadable, not just one entry. The package must be longer than that, or the subtraction would
  // wrap.
  bvtest::write_bytes(s.newer, whole.substr(0, whole.size() - 100));  // a download cut off
  const std::string damaged = "Fehler: Beschädigtes Paket „" + s.newer.string() + "“: Kein gültiges ZIP: Not a zip archive\n";
  const std::string installed = "Installiert: 0.1.0 (linux)\nGefunden: 0.2.0 \xE2\x80\x93 " + s.older.string() + "\n";

  Outcome r = run({"brunvalder", "--updates-suchen"}, s.places);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, installed);
  EXPECT_EQ(r.err, damaged);

  // The damage is reported again, but the status is 0 because 0.2.0 could be installed instead.
  r = run({"brunvalder", "--update-installieren"}, s.places);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, installed + "Version 0.2.0 installiert (1 Dateien).\n");
  EXPECT_EQ(r.err, damaged);

  fs::remove(s.older);
  // With no other package left, the damaged one makes the run fail, unlike an empty search, which
  // ends with 0. The installed version still reads 0.1.0, so it is not taken from the files
  // unpacked a moment ago.
  r = run({"brunvalder", "--update-installieren"}, s.places);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "Installiert: 0.1.0 (linux)\nKein neueres Update gefunden.\n");
  EXPECT_EQ(r.err, damaged);
}

TEST(UpdateMode, NothingToInstall) {
  Scene s;
  // This folder was never created. A missing search folder counts as one without packages and is
  // not an error.
  s.places.search_folders = {s.tmp.path() / "leer"};
  Outcome r = run({"brunvalder", "--update-installieren"}, s.places);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "Installiert: 0.1.0 (linux)\nKein neueres Update gefunden.\n");
  EXPECT_EQ(r.err, "");

  // A plain search prints no line about the lack of an update; that line belongs to the
  // installation.
  r = run({"brunvalder", "--updates-suchen"}, s.places);
  EXPECT_EQ(r.out, "Installiert: 0.1.0 (linux)\n");
}

TEST(UpdateMode, FailedInstallationExitsNonZero) {
  Scene s;
  bvtest::make_package(s.newer, bvtest::describe("0.3.0"), {{"neu.txt/", ""}, {"neu.txt", "x"}});
  // "neu.txt" is now a folder entry followed by a file of the same name.
  fs::create_directories(s.dir / "neu.txt" / "belegt");
  // The path of the file is taken by a folder that is not empty, so the file cannot go there.
  Outcome r = run({"brunvalder", "--update-installieren"}, s.places);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, s.found_lines());
  // Just the path at the start is compared, since the reason after it depends on the system's
  // error.
  EXPECT_TRUE(r.err.starts_with("Fehler: " + (s.dir / "neu.txt").string() + ": ")) << r.err;
  EXPECT_TRUE(r.err.ends_with("\n"));
  EXPECT_EQ(bvtest::run_program(s.program), 1);
}

TEST(UpdateMode, RunningProgramLooksInTheUserFolders) {
  TempDir t;
  const fs::path appdata = t.path() / "appdata", home = t.path() / "home";
  bvtest::touch(t.path() / "res" / "assets" / "fonts" / "DejaVuSans.ttf");
  // The variables keep these values until the end of the test. USERPROFILE is unset so that HOME
  // decides where the downloads are.
  EnvVar a("APPDATA", appdata.string()), h("HOME", home.string()), u("USERPROFILE", std::nullopt),
      r("BRUNVALDER_ASSET_ROOT", (t.path() / "res").string());
  const fs::path mine = appdata / "Brunvalder" / "updates" / "brunvalder-update-9.zip";
  // The capitals in the name and in ".ZIP" must not keep the file from being found. The versions
  // printed come from the descriptions: the file named 9 is listed as 9.0.0.
  const fs::path dl = home / "Download" / "Brunvalder-Update-0.4.ZIP";
  bvtest::make_package(mine, bvtest::describe("9.0.0"));
  bvtest::make_package(dl, bvtest::describe("0.4"));

  std::ostringstream out, err;
  EXPECT_EQ(run_update_mode({"brunvalder", "--updates-suchen"}, out, err), 0);
  EXPECT_EQ(out.str(), "Installiert: 0.1.0 (linux)\n"
                       "Gefunden: 9.0.0 \xE2\x80\x93 " + mine.string() + "\n"
                       "Gefunden: 0.4 \xE2\x80\x93 " + dl.string() + "\n");
  EXPECT_EQ(err.str(), "");
}
