/*
 * Unpacks update packages into a temporary program folder and checks the files, their rights and
 * the error texts. ProgramFolder supplies the folder and builds a package for each install call;
 * tests that need a broken entry build the package themselves and damage it before installing. The
 * rule throughout is that an error leaves the folder as it was before, while entries with refused
 * names are skipped and counted without being an error. Helpers from detail are also called
 * directly for cases that are hard to bring about with a whole package.
 */
#include <gtest/gtest.h>

#include "updater/package_builder.h"
#include "updater/detail.h"
#include "updater/updater.h"

using namespace brunvalder::updater;
using bvtest::TempDir;
using bvtest::ZipItem;
namespace fs = std::filesystem;

namespace {

// Unix modes in octal: the leading digits give the type, 010 for a regular file and 012 for a
// symbolic link, the last three the rights.
constexpr uint32_t kFile = 0100644, kScript = 0100755, kLink = 0120777;

// A copied program folder: <root>/prog/brunvalder is a copy of /bin/false, so
// a replacement by /bin/true shows in its exit status.
struct ProgramFolder {
  // Each path below is built from the ones above it, so the order of these members matters.
  TempDir tmp;
  fs::path root = tmp.path();
  fs::path dir = root / "prog";
  fs::path program = dir / "brunvalder";
  fs::path package = root / "pakete" / "brunvalder-update-0.2.0.zip";
  InstallTarget target{dir, program};

  ProgramFolder() {
    fs::create_directories(dir);
    fs::copy_file("/bin/false", program);
  }
  // Writes the package anew on each call, so one test can install several times with different
  // contents. There is no chance to damage the file in between.
  InstallResult install(const std::vector<ZipItem>& items) {
    bvtest::make_package(package, bvtest::describe("0.2.0"), items);
    return install_update_package(package, target);
  }
};

std::string bytes_of(const fs::path& p) { return bvtest::read_bytes(p); }

}  // namespace

TEST(Install, UnpacksFilesAndReplacesTheProgram) {
  ProgramFolder f;
  // An older leftover must not block the update. It is replaced by the program moved aside, which
  // is checked below against /bin/false.
  bvtest::write_bytes(f.dir / "brunvalder.old", "ein altes Überbleibsel");
  bvtest::write_bytes(f.dir / "karte.txt", "alt");
  fs::permissions(f.dir / "karte.txt", fs::perms(0640));
  // Fixes the starting point: the exit status is 1 now, so 0 after the installation proves the
  // exchange.
  ASSERT_EQ(bvtest::run_program(f.program), 1);

  const std::string true_bytes = bytes_of("/bin/true");
  InstallResult r = f.install({
      {"daten/", ""},
      {"daten/bilder/logo.png", "PNG"},
      {"brunvalder", true_bytes, kFile},  // no exec bits in the archive
      {"daten/update.txt", "bleibt"},
      {"karte.txt", "neu"},
      {"werkzeug.sh", "#!/bin/sh\nexit 3\n", kScript},
      {"./leer.txt", ""},
  });
  ASSERT_TRUE(r.ok) << r.error;
  // Seven entries less the folder "daten/" make six files; the description is not counted.
  EXPECT_EQ(r.files, 6u);

  // It runs although its entry has mode 0644, so the right to execute cannot come from the archive
  // alone.
  EXPECT_EQ(bvtest::run_program(f.program), 0);  // the new program runs
  EXPECT_EQ(bytes_of(f.program), true_bytes);
  EXPECT_EQ(bytes_of(f.dir / "brunvalder.old"), bytes_of("/bin/false"));
  EXPECT_EQ(bytes_of(f.dir / "daten" / "bilder" / "logo.png"), "PNG");
  EXPECT_EQ(bytes_of(f.dir / "daten" / "update.txt"), "bleibt");
  EXPECT_EQ(bytes_of(f.dir / "karte.txt"), "neu");
  EXPECT_EQ(bvtest::mode_bits(f.dir / "karte.txt"), 0640u);  // a replaced file keeps its rights
  // A new file does take its execute bits from the archive: the script runs and ends with its own
  // status, 3. The picture, packed without a mode, is not executable.
  EXPECT_EQ(bvtest::run_program(f.dir / "werkzeug.sh"), 3);
  EXPECT_FALSE(bvtest::is_executable(f.dir / "daten" / "bilder" / "logo.png"));
  // The description stays out, no temporary file is left behind.
  EXPECT_EQ(bvtest::tree(f.dir),
            (std::vector<std::string>{"brunvalder", "brunvalder.old", "daten", "daten/bilder",
                                      "daten/bilder/logo.png", "daten/update.txt", "karte.txt",
                                      "leer.txt", "werkzeug.sh"}));
  EXPECT_TRUE(fs::exists(f.package));  // the package itself stays
}

TEST(Install, OnlyTheDescriptionWritesNothing) {
  ProgramFolder f;
  // A package without any content besides its description is a success with zero files, not an
  // error.
  InstallResult r = f.install({});
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.files, 0u);
  EXPECT_EQ(bvtest::tree(f.dir), std::vector<std::string>{"brunvalder"});
}

TEST(Install, UnsafeEntriesAreSkippedAndNothingLeavesTheFolder) {
  ProgramFolder f;
  // Lies inside the temporary folder but outside the program folder, so a file written there would
  // show up in the tree below.
  const std::string absolute = (f.root / "absolut.dll").string();
  InstallResult r = f.install({
      {"../x.dll", "böse"},
      {"a/../../x.dll", "böse"},
      {"a/../x.dll", "böse"},  // never climbs out, but ".." is refused outright
      {"a/..", "böse"},
      {absolute, "böse"},
      {"C:/x.dll", "böse"},
      {"c:x.dll", "böse"},
      {"..\\x.dll", "böse"},
      {"sub\\x.dll", "böse"},
      {"link", "../../ausserhalb", kLink},
      {"sub/link", "/etc/passwd", kLink},
      {"ok.txt", "gut"},
  });
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.files, 1u);
  // Of the twelve entries just ok.txt is written; nine are refused for their names and two for
  // being links.
  EXPECT_EQ(r.skipped, 11u);  // counted, so the success line can say so
  // Lists the parent folder, not just the program folder, to catch files that end up beside it.
  // Folders such as "a" or "sub" must not be left behind by skipped entries either.
  EXPECT_EQ(bvtest::tree(f.root),
            (std::vector<std::string>{"pakete", "pakete/brunvalder-update-0.2.0.zip", "prog",
                                      "prog/brunvalder", "prog/ok.txt"}));
}

TEST(Install, EntryNameRules) {
  struct Case {
    const char* name;
    bool safe;
  };
  // A component is refused when it is exactly "..", so "..a", "a.." and "..." pass. A letter
  // followed by a colon at the start is a drive and is refused, while "1:2.txt" begins with a
  // digit and passes. A backslash is refused at any position.
  const Case cases[] = {
      {"a.txt", true},       {"a/b/c.txt", true},   {"./a.txt", true},   {"a//b", true},
      {"..a", true},         {"a..", true},         {"a/...", true},     {"1:2.txt", true},
      {"", false},           {"/a", false},         {"..", false},       {"../a", false},
      {"a/../b", false},     {"a/..", false},       {"C:a", false},      {"z:/a", false},
      {"a\\b", false},       {"\\\\srv\\x", false}, {"a/b\\..\\..", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(detail::is_safe_entry_name(c.name), c.safe);
  }
  // The length is given explicitly, because as a plain C string the name would end at the zero
  // byte and be tested as "a", which is accepted.
  EXPECT_FALSE(detail::is_safe_entry_name(std::string_view("a\0b", 3)));
}

TEST(Install, WhichDestinationIsTheProgram) {
  TempDir t;
  const fs::path prog = t.path() / "prog";
  fs::create_directories(prog / "sub");
  fs::create_directory_symlink(prog, t.path() / "verweis");
  // The file itself is not created here, so the comparison has to work for a program path that
  // does not exist yet.
  const fs::path program = prog / "brunvalder";
  struct Case {
    fs::path dest;
    bool program;
  };
  const Case cases[] = {
      {prog / "brunvalder", true},
      {prog / "." / "brunvalder", true},
      {t.path() / "verweis" / "brunvalder", true},  // same folder by another path
      {prog / "Brunvalder", false},                 // letter case counts
      {prog / "sub" / "brunvalder", false},
      {prog / "brunvalder.old", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dest.string());
    EXPECT_EQ(detail::names_program_file(c.dest, program), c.program);
  }
  // An empty program path matches no destination.
  EXPECT_FALSE(detail::names_program_file(prog / "brunvalder", fs::path()));
}

TEST(Install, ReportsWhyItCannotStart) {
  ProgramFolder f;
  InstallResult missing = install_update_package(f.root / "fehlt.zip", f.target);
  EXPECT_FALSE(missing.ok);
  EXPECT_EQ(missing.error, "Paket nicht lesbar: nicht gefunden");

  bvtest::write_bytes(f.root / "text.zip", "kein zip");
  InstallResult text = install_update_package(f.root / "text.zip", f.target);
  EXPECT_FALSE(text.ok);
  EXPECT_EQ(text.error, "Kein gültiges ZIP: Not a zip archive");

  // A folder is passed in place of a package. Just the start of the message is compared, as the
  // reason after it may vary.
  InstallResult folder = install_update_package(f.dir, f.target);
  EXPECT_FALSE(folder.ok);
  EXPECT_TRUE(folder.error.starts_with("Kein gültiges ZIP: ")) << folder.error;

  bvtest::make_package(f.package, bvtest::describe("0.2.0"), {{"a.txt", "a"}});
  // The package is fine, but the target names no program file, so the installer could not tell
  // which entry replaces it and must refuse.
  InstallResult unknown = install_update_package(f.package, {f.dir, fs::path()});
  EXPECT_FALSE(unknown.ok);
  EXPECT_FALSE(unknown.error.empty());

  // Holds for all four attempts together: a.txt from the readable package was not unpacked either.
  EXPECT_EQ(bvtest::tree(f.dir), std::vector<std::string>{"brunvalder"});
}

TEST(Install, DamagedEntryInstallsNothing) {
  ProgramFolder f;
  bvtest::write_bytes(f.dir / "b.txt", "vorher");
  // The entry to be damaged stands between two good ones, so a.txt comes before the failure and
  // c.txt after it, and neither may remain.
  bvtest::make_package(f.package, bvtest::describe("0.2.0"),
                       {{"a.txt", "erste Datei"}, {"b.txt", "BESCHAEDIGT", {}, true}, {"c.txt", "c"}});
  bvtest::damage(f.package, "BESCHAEDIGT");
  InstallResult r = install_update_package(f.package, f.target);
  EXPECT_FALSE(r.ok);
  // The message names the destination on disk, not the name inside the archive.
  EXPECT_EQ(r.error, (f.dir / "b.txt").string() + ": Invalid checksum");
  EXPECT_EQ(r.files, 0u);
  EXPECT_EQ(bytes_of(f.dir / "b.txt"), "vorher");
  EXPECT_EQ(bvtest::tree(f.dir), (std::vector<std::string>{"b.txt", "brunvalder"}));
}

TEST(Install, ALaterBadEntryLeavesTheProgramAndEarlierFilesAsTheyWere) {
  ProgramFolder f;
  bvtest::write_bytes(f.dir / "karte.txt", "alt");
  bvtest::make_package(f.package, bvtest::describe("0.2.0"),
                       {{"brunvalder", bytes_of("/bin/true"), kScript},
                        {"daten/neu.txt", "neu"},
                        {"karte.txt", "neu"},
                        {"kaputt.txt", "BESCHAEDIGT", {}, true}});
  bvtest::damage(f.package, "BESCHAEDIGT");
  // The program, a new file in a new folder and a replacement all come before the broken entry.
  // They may take effect only once every entry has been read, or the old state would be lost by
  // the time the error shows.
  InstallResult r = install_update_package(f.package, f.target);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.error, (f.dir / "kaputt.txt").string() + ": Invalid checksum");
  EXPECT_EQ(bvtest::run_program(f.program), 1);  // still the old program
  EXPECT_EQ(bytes_of(f.dir / "karte.txt"), "alt");
  EXPECT_EQ(bvtest::tree(f.dir), (std::vector<std::string>{"brunvalder", "karte.txt"}));
}

TEST(Install, AFileWhereAFolderMustGoInstallsNothing) {
  ProgramFolder f;
  // The conflict lies within the package: "daten" is unpacked as a file, and the next entry needs
  // a folder of that name. The error names the path in the way, not the file that could not be
  // written.
  InstallResult r = f.install({{"brunvalder", bytes_of("/bin/true"), kScript},
                               {"eins.txt", "1"},
                               {"daten", "eine Datei"},
                               {"daten/zwei.txt", "2"}});
  EXPECT_FALSE(r.ok);
  EXPECT_TRUE(r.error.starts_with((f.dir / "daten").string() + ": ")) << r.error;
  EXPECT_EQ(bvtest::run_program(f.program), 1);
  EXPECT_EQ(bvtest::tree(f.dir), std::vector<std::string>{"brunvalder"});
}

TEST(Install, DamagedProgramLeavesTheOldOneRunning) {
  ProgramFolder f;
  const std::string old_bytes = bytes_of(f.program);
  bvtest::make_package(f.package, bvtest::describe("0.2.0"),
                       {{"brunvalder", "#!/bin/sh\nexit 0\n", kScript, true}});
  bvtest::damage(f.package, "exit 0");
  InstallResult r = install_update_package(f.package, f.target);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.error, f.program.string() + ": Invalid checksum");
  EXPECT_EQ(bytes_of(f.program), old_bytes);
  EXPECT_EQ(bvtest::run_program(f.program), 1);
  // No brunvalder.old either: the checksum has to fail before the old program is moved aside.
  EXPECT_EQ(bvtest::tree(f.dir), std::vector<std::string>{"brunvalder"});
}

TEST(Install, AFileThatCannotBeWrittenInstallsNothing) {
  ProgramFolder f;
  // A file stands where the entry drei/x.txt needs a folder, this time on disk and not in the
  // package.
  bvtest::write_bytes(f.dir / "drei", "eine Datei, kein Ordner");
  fs::create_directories(f.dir / "vier" / "voll");
  bvtest::write_bytes(f.dir / "vier" / "voll" / "x", "x");

  InstallResult r = f.install({{"eins.txt", "1"}, {"zwei.txt", "2"}, {"drei/x.txt", "3"}});
  EXPECT_FALSE(r.ok);
  EXPECT_TRUE(r.error.starts_with((f.dir / "drei").string() + ": ")) << r.error;

  // A folder where a file should go.
  r = f.install({{"eins.txt", "1"}, {"neu/zwei.txt", "2"}, {"vier/voll", "4"}});
  EXPECT_FALSE(r.ok);
  EXPECT_TRUE(r.error.starts_with((f.dir / "vier" / "voll").string() + ": ")) << r.error;
  // Covers both attempts: eins.txt and zwei.txt are gone, and so is the folder "neu" that the
  // second package needed.
  EXPECT_EQ(bvtest::tree(f.dir),
            (std::vector<std::string>{"brunvalder", "drei", "vier", "vier/voll", "vier/voll/x"}));
}

TEST(Install, ProgramThatCannotBeMovedAsideStaysInPlace) {
  ProgramFolder f;
  // A folder with content at the leftover's name cannot be deleted or replaced.
  fs::create_directories(f.dir / "brunvalder.old" / "inhalt");
  bvtest::write_bytes(f.dir / "karte.txt", "alt");
  // The program stands in the middle of the list, with a new file before it and a replacement and
  // a new folder after it, so the undoing is tested on both sides.
  InstallResult r = f.install(
      {{"a.txt", "a"}, {"brunvalder", bytes_of("/bin/true"), kScript}, {"karte.txt", "neu"}, {"b/c.txt", "c"}});
  EXPECT_FALSE(r.ok);
  EXPECT_TRUE(r.error.starts_with("Programmdatei kann nicht ersetzt werden: ")) << r.error;
  EXPECT_EQ(r.files, 0u);
  EXPECT_EQ(bvtest::run_program(f.program), 1);
  // The files already renamed into place are taken back.
  EXPECT_EQ(bytes_of(f.dir / "karte.txt"), "alt");
  // The new files a.txt and b/c.txt are removed along with the folder "b", and the blocking folder
  // keeps its content.
  EXPECT_EQ(bvtest::tree(f.dir), (std::vector<std::string>{"brunvalder", "brunvalder.old",
                                                           "brunvalder.old/inhalt", "karte.txt"}));
}

TEST(Install, ProgramIsMovedBackWhenItsReplacementFails) {
  TempDir t;
  const fs::path program = t.path() / "brunvalder";
  bvtest::write_bytes(program, "altes Programm");
  // The source does not exist, so the exchange fails at the point where the new file should take
  // the program's place. The old program must be back under its name, with no leftover, and the
  // error names the program, not the source.
  std::string error = detail::replace_program_file(t.path() / "fehlt", program);
  EXPECT_EQ(error, program.string() + ": nicht gefunden");
  EXPECT_EQ(bytes_of(program), "altes Programm");
  EXPECT_FALSE(fs::exists(leftover_path(program)));

  bvtest::write_bytes(t.path() / "neu", "neues Programm");
  EXPECT_EQ(detail::replace_program_file(t.path() / "neu", program), "");
  EXPECT_EQ(bytes_of(program), "neues Programm");
  // After a successful exchange the old program is kept under the leftover name until
  // remove_leftover deletes it.
  EXPECT_EQ(bytes_of(leftover_path(program)), "altes Programm");
}

TEST(Install, LeftoverIsRemovedQuietly) {
  TempDir t;
  const fs::path program = t.path() / "brunvalder";
  bvtest::write_bytes(program, "p");
  bvtest::write_bytes(t.path() / "brunvalder.old", "alt");
  remove_leftover(program);
  EXPECT_EQ(bvtest::tree(t.path()), std::vector<std::string>{"brunvalder"});
  // Can be called repeatedly and without a known program path; both calls leave the folder
  // unchanged.
  remove_leftover(program);  // nothing left: no complaint
  remove_leftover(fs::path());
  EXPECT_EQ(bvtest::tree(t.path()), std::vector<std::string>{"brunvalder"});
}

TEST(Install, ErrorTexts) {
  EXPECT_EQ(leftover_path("/opt/spiel/brunvalder"), fs::path("/opt/spiel/brunvalder.old"));
  // ".old" is appended to the whole file name. Replacing the extension would give brunvalder.old
  // here and lose the ".bin".
  EXPECT_EQ(leftover_path("/opt/spiel/brunvalder.bin"), fs::path("/opt/spiel/brunvalder.bin.old"));
  // The error is built from its code, so the German text can be compared without provoking a real
  // refusal on disk.
  const std::error_code denied(EACCES, std::generic_category());
  EXPECT_EQ(exe_replace_error(denied), "Programmdatei kann nicht ersetzt werden: keine Berechtigung");
  EXPECT_EQ(path_error("/opt/spiel/daten", denied), "/opt/spiel/daten: keine Berechtigung");
}
