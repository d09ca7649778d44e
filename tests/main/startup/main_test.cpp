// The program's command line, its help and version texts, the map export and
// the update modes, in-process and as runs of the built `brunvalder`; the menu
// battle's start-up seed.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "main/command_line.h"
#include "main/map_export.h"
#include "main/seed.h"
#include "updater/package_builder.h"
#include "maps/maps.h"
#include "test_support/temp_dir.h"

namespace brunvalder::startup {
namespace {

namespace fs = std::filesystem;

using bvtest::TempDir;

// Binary mode keeps every byte, which matters below where the old program is compared with its
// renamed copy. A file that cannot be opened reads as an empty string.
std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Splits at newlines without an empty entry after the last one, so the number of entries equals
// the number of lines printed.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

// Every written file reads back as the built-in map of its line.
void expect_files_equal_builtins(const std::vector<std::string>& paths) {
  const auto builtins = maps::builtin_maps();
  // The lists are matched by index, so the printed order must be that of the built-in maps. ASSERT
  // returns from this helper only; the calling test continues.
  ASSERT_EQ(paths.size(), builtins.size());
  for (size_t i = 0; i < paths.size(); ++i) {
    const auto back = maps::parse_map(read_file(paths[i]));
    ASSERT_TRUE(back) << paths[i] << ": " << back.error;
    EXPECT_TRUE(maps::same_map_text(*back, builtins[i])) << paths[i];
    // Both sides are results of parse_map: the built-in map goes through its text form first, like
    // the one from the file.
    EXPECT_EQ(*back, *maps::parse_map(maps::map_to_text(builtins[i]))) << paths[i];
  }
}

// Each row gives the arguments and the three results the scan must deliver. The comparison is
// exact, so different case, a single dash or an added "=1" selects nothing.
TEST(CommandLine, OptionsMatchWholeArgumentsInModeOrder) {
  struct Case {
    std::vector<std::string> args;
    ConsoleMode mode;
    bool install;
    std::string folder;
  };
  // Rank decides, not position: updates, web data, map export, help, version. "--version --help"
  // is Help, but "--help --karten-exportieren" is MapExport. The web data option takes whatever
  // follows it, even "--help", as its folder; only with the updates mode present is the folder
  // left empty.
  const std::vector<Case> cases = {
      {{"brunvalder"}, ConsoleMode::None, false, ""},
      {{"brunvalder", "--karten-exportieren"}, ConsoleMode::MapExport, false, ""},
      {{"brunvalder", "x", "--karten-exportieren", "y"}, ConsoleMode::MapExport, false, ""},
      {{"brunvalder", "--Karten-Exportieren"}, ConsoleMode::None, false, ""},
      {{"brunvalder", "--karten-exportieren=1"}, ConsoleMode::None, false, ""},
      {{"brunvalder", "-karten-exportieren"}, ConsoleMode::None, false, ""},
      {{"--karten-exportieren"}, ConsoleMode::MapExport, false, ""},  // the first element counts too
      {{"brunvalder", "--web-daten", "--karten-exportieren"}, ConsoleMode::WebData, false, "--karten-exportieren"},
      {{"brunvalder", "--karten-exportieren", "--web-daten"}, ConsoleMode::WebData, false, "webdaten"},
      {{"brunvalder", "--web-daten", "aus", "--web-daten", "b"}, ConsoleMode::WebData, false, "aus"},
      {{"brunvalder", "--web-daten", "--updates-suchen"}, ConsoleMode::Updates, false, ""},
      {{"brunvalder", "--update-installieren", "--updates-suchen"}, ConsoleMode::Updates, true, ""},
      {{"brunvalder", "--updates-suchen", "--karten-exportieren"}, ConsoleMode::Updates, false, ""},
      {{"brunvalder", "--help"}, ConsoleMode::Help, false, ""},
      {{"brunvalder", "--version"}, ConsoleMode::Version, false, ""},
      {{"brunvalder", "--version", "--help"}, ConsoleMode::Help, false, ""},
      // The game's own modes come first, as they are specified.
      {{"brunvalder", "--help", "--karten-exportieren"}, ConsoleMode::MapExport, false, ""},
      {{"brunvalder", "--version", "--update-installieren"}, ConsoleMode::Updates, true, ""},
      {{"brunvalder", "--web-daten", "--help"}, ConsoleMode::WebData, false, "--help"},
      {{"brunvalder", "-h"}, ConsoleMode::None, false, ""},
      {{"brunvalder", "--Help"}, ConsoleMode::None, false, ""},
      {{"brunvalder", "--version=1"}, ConsoleMode::None, false, ""},
  };
  for (const auto& c : cases) {
    const CommandLine cl = scan_command_line(c.args);
    std::string joined;
    for (const auto& a : c.args) joined += a + " ";
    EXPECT_EQ(cl.mode, c.mode) << joined;
    EXPECT_EQ(cl.install_update, c.install) << joined;
    EXPECT_EQ(cl.web_folder, c.folder) << joined;
  }
}

// The environment variables the game reads: passed to getenv and its
// wrappers, named by a k...Var constant, or looped over by name.
std::set<std::string> variables_read_by_the_game() {
  // Finds a name written as a literal in the call itself. A name passed in a variable is missed
  // here, which is what the next two patterns are for.
  const std::regex direct(R"re((?:getenv|env_path|env_text)\("([A-Z_]+)"\))re");
  const std::regex constant(R"re(constexpr const char\* k\w*Var = "([A-Z_]+)")re");
  // Captures the whole text between the braces; the quoted pattern then picks the single names
  // from it. From {"A_B", "C_D"} come A_B and C_D.
  const std::regex loop(R"re(for \(const char\* var : \{([^}]*)\}\))re");
  const std::regex quoted(R"re("([A-Z_]+)")re");
  // A set, as the same variable may be read in several places.
  std::set<std::string> names;
  // Hands the first capture group of each match to take, as a copy, so nothing refers to the
  // file's text afterwards.
  auto collect = [&](const std::string& text, const std::regex& re, auto&& take) {
    for (std::sregex_iterator it(text.begin(), text.end(), re), end; it != end; ++it) take((*it)[1].str());
  };
  // Searches the source tree itself, so a new variable is noticed without a list to maintain here.
  // It must be read in one of the forms above, with a name of capitals and underscores only, to be
  // found.
  for (const auto& entry : fs::recursive_directory_iterator(fs::path(BV_SOURCE_DIR) / "src")) {
    const std::string ext = entry.path().extension().string();
    if (ext != ".h" && ext != ".cpp") continue;
    const std::string text = read_file(entry.path());
    const auto add = [&](const std::string& name) { names.insert(name); };
    collect(text, direct, add);
    collect(text, constant, add);
    collect(text, loop, [&](const std::string& list) { collect(list, quoted, add); });
  }
  return names;
}

// Compares the help text with the program in both directions. An option or variable that is
// missing from the help fails, and so does one that is shown but not known here or not read by the
// sources.
TEST(Usage, NamesEveryModeAndEveryVariableTheGameReads) {
  const std::string usage = usage_text();
  // Every option shown selects its mode.
  const std::vector<std::pair<std::string, ConsoleMode>> modes = {
      {"--updates-suchen", ConsoleMode::Updates}, {"--update-installieren", ConsoleMode::Updates},
      {"--web-daten", ConsoleMode::WebData},      {"--karten-exportieren", ConsoleMode::MapExport},
      {"--help", ConsoleMode::Help},              {"--version", ConsoleMode::Version}};
  std::set<std::string> shown_options;
  // Only an option at the start of a line, after exactly two spaces, counts as shown; one
  // mentioned within a sentence does not.
  const std::regex option(R"re(\n  (--[a-z-]+))re");
  for (std::sregex_iterator it(usage.begin(), usage.end(), option), end; it != end; ++it)
    shown_options.insert((*it)[1].str());
  std::set<std::string> all_options;
  for (const auto& [name, mode] : modes) {
    all_options.insert(name);
    EXPECT_EQ(scan_command_line({"brunvalder", name}).mode, mode) << name;
  }
  EXPECT_EQ(shown_options, all_options);

  // The variables shown are the ones the game reads, no more, no fewer.
  const std::set<std::string> read = variables_read_by_the_game();
  // Guards the comparison below: if the scan broke and found nothing, two empty sets would still
  // be equal.
  EXPECT_GT(read.size(), 25u) << "the source scan found too little";
  std::set<std::string> shown;
  // Looks only at the part from this heading on. The heading must exist, since substr throws when
  // find returns npos.
  const std::string variables = usage.substr(usage.find("Umgebungsvariablen:"));
  // Matches a line that holds nothing but names, separated by a comma and a space. The match also
  // uses up the newline at its end, so a name line directly below another would not be found: some
  // other line has to stand between them.
  const std::regex name_line(R"re(\n  ([A-Z][A-Z_]+(?:, [A-Z][A-Z_]+)*)\n)re");
  const std::regex name(R"re([A-Z][A-Z_]+)re");
  for (std::sregex_iterator it(variables.begin(), variables.end(), name_line), end; it != end; ++it) {
    const std::string names = (*it)[1].str();
    // One line may name several variables, so the matched list is split once more. The
    // default-made end iterator serves both loops.
    for (std::sregex_iterator n(names.begin(), names.end(), name); n != end; ++n) shown.insert(n->str());
  }
  EXPECT_EQ(shown, read);
}

TEST(Usage, VersionNamesTheProgramItsVersionAndPlatform) {
  // The whole text is fixed here, including the version and the final newline, so a new version
  // number has to be entered here too. The update tests below expect the same number after
  // "Installiert:".
  EXPECT_EQ(version_text(), "Brunvalder 0.1.0 (linux)\n");
}

TEST(MapExport, WritesEveryBuiltinMapAndPrintsItsPath) {
  TempDir root;
  std::ostringstream out, err;
  // The argument is the target folder itself, not its parent. It does not exist yet, so the export
  // has to create it.
  EXPECT_TRUE(export_builtin_maps(root.path() / "maps", out, err));
  EXPECT_EQ(err.str(), "");
  const auto paths = lines_of(out.str());
  for (const auto& p : paths) EXPECT_EQ(fs::path(p).parent_path(), root.path() / "maps");
  expect_files_equal_builtins(paths);
  // A second export replaces the same files.
  std::ostringstream again;
  // The same err stream is passed again, but only the result and the printed paths are checked for
  // this run.
  EXPECT_TRUE(export_builtin_maps(root.path() / "maps", again, err));
  EXPECT_EQ(again.str(), out.str());
}

TEST(MapExport, FailuresAreReportedPerMap) {
  TempDir root;
  // A file in the place of the target folder makes every map fail. It is closed at the end of the
  // statement, before the export looks at it.
  std::ofstream(root.path() / "maps") << "kein Ordner";
  std::ostringstream out, err;
  EXPECT_FALSE(export_builtin_maps(root.path() / "maps", out, err));
  EXPECT_EQ(out.str(), "");
  const auto lines = lines_of(err.str());
  // Must stop the test on a wrong count, because entries 0 and 9 are read below.
  ASSERT_EQ(lines.size(), maps::kBuiltinMapCount);
  EXPECT_EQ(lines[0].rfind("Mühlbach: Ordner ", 0), 0u) << lines[0];
  EXPECT_EQ(lines[9].rfind("Wüstenstrom: Ordner ", 0), 0u) << lines[9];
}

// What one run of a program left behind. A status of -1 means it was not started or was ended by a
// signal, so it cannot be mistaken for an exit code, which is never negative.
struct ProgramRun {
  int status = -1;
  std::string out, err;
};

// Runs a program with the given arguments and environment (nothing else).
// The program runs in `cwd` when given.
ProgramRun run_with_env(const fs::path& program, const std::vector<std::string>& args,
                        std::vector<std::string> env, const fs::path& scratch, const fs::path& cwd = {}) {
  std::vector<std::string> argv_s = {program.string()};
  argv_s.insert(argv_s.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& a : argv_s) argv.push_back(a.data());
  argv.push_back(nullptr);
  // Added to the caller's variables in each run. env is taken by value, so the caller's list stays
  // as it was and can be used for the next run.
  env.push_back("BRUNVALDER_SERVER=http://127.0.0.1:9");
  std::vector<char*> envp;
  // Pointers are taken only now that env has its final size; a later push_back could move the
  // strings they lead to.
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);

  const fs::path out_file = scratch / "stdout.txt", err_file = scratch / "stderr.txt";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The output goes to files because the test reads it only after waiting; with a pipe the child
  // could fill it and never end. Both files are cut to zero length, so a second run in the same
  // scratch folder does not see the first one's output.
  posix_spawn_file_actions_addopen(&actions, 1, out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // Changes the folder of the child only, not of the test process. The actions are carried out in
  // the order they were added, so the two output files are opened before the change.
  if (!cwd.empty()) posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
  pid_t pid = 0;
  ProgramRun run;
  const int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  // The error number comes back as the return value. Without a child there is nothing to wait for,
  // so the run is returned with its initial status.
  if (rc != 0) {
    ADD_FAILURE() << "cannot start " << program;
    return run;
  }
  int status = 0;
  waitpid(pid, &status, 0);
  // The exit code can be taken from the status only after a normal exit; an end by a signal gives
  // -1.
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.out = read_file(out_file);
  run.err = read_file(err_file);
  return run;
}

// The built program. The update tests never run it in place but copy it first, because an
// installation replaces the file it was started from.
const fs::path kProgram = fs::path(BV_BINARY_DIR) / "brunvalder";

// Runs the built program with the given arguments and asset root; its
// application-data folder is "appdata" in the scratch folder.
ProgramRun run_program(const std::vector<std::string>& args, const fs::path& asset_root, const fs::path& scratch) {
  // Keeps the two folders apart: the asset root stands for the installation and appdata for the
  // player's own files. The tests can then tell which of them a run has written to.
  return run_with_env(kProgram, args,
                      {"BRUNVALDER_ASSET_ROOT=" + asset_root.string(), "APPDATA=" + (scratch / "appdata").string()},
                      scratch);
}

// An asset root as the program recognises one: it holds the main font.
void make_asset_root(const fs::path& root) {
  fs::create_directories(root / "assets" / "fonts");
  // An empty file will do, as the tests here need only its presence.
  std::ofstream(root / "assets" / "fonts" / "DejaVuSans.ttf") << "";
}

// The program's folder belongs to the installation: the maps go to the
// player's folder beside the settings file.
TEST(Program, ExportsTheMapsIntoThePlayersMapFolder) {
  TempDir root, scratch;
  make_asset_root(root.path());
  const ProgramRun run = run_program({"--karten-exportieren"}, root.path(), scratch.path());
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  const auto paths = lines_of(run.out);
  for (const auto& p : paths) EXPECT_EQ(fs::path(p).parent_path(), scratch.path() / "appdata" / "Brunvalder" / "maps");
  expect_files_equal_builtins(paths);
  // The asset root must stay untouched, though it is the folder the program was pointed to.
  EXPECT_FALSE(fs::exists(root.path() / "maps"));
}

TEST(Program, ExportFailureExitsNonZero) {
  TempDir root, scratch;
  make_asset_root(root.path());
  // The parent folder has to exist before the blocking file can be created in it; ofstream makes
  // no folders.
  fs::create_directories(scratch.path() / "appdata" / "Brunvalder");
  std::ofstream(scratch.path() / "appdata" / "Brunvalder" / "maps") << "kein Ordner";
  const ProgramRun run = run_program({"--karten-exportieren"}, root.path(), scratch.path());
  EXPECT_NE(run.status, 0);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(lines_of(run.err).size(), maps::kBuiltinMapCount);
}

TEST(Program, TheDataExportTakesTheArgumentAfterIt) {
  TempDir root, scratch;
  make_asset_root(root.path());
  // The folder argument is relative, so the run starts in the scratch folder and the result lands
  // there. "--karten-exportieren" is used as a folder name here and not as an option.
  const ProgramRun run = run_with_env(kProgram, {"--web-daten", "--karten-exportieren"},
                                      {"BRUNVALDER_ASSET_ROOT=" + root.path().string()}, scratch.path(),
                                      scratch.path());
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "Spieldaten nach --karten-exportieren geschrieben\n");
  EXPECT_FALSE(fs::exists(root.path() / "maps"));  // no map export
  EXPECT_TRUE(fs::exists(scratch.path() / "--karten-exportieren" / "spieldaten.json"));
}

TEST(Program, TheDataExportDefaultsToWebdatenAndFailsOnAFile) {
  TempDir root, scratch;
  make_asset_root(root.path());
  const std::vector<std::string> env = {"BRUNVALDER_ASSET_ROOT=" + root.path().string()};
  ProgramRun run = run_with_env(kProgram, {"--web-daten"}, env, scratch.path(), scratch.path());
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "Spieldaten nach webdaten geschrieben\n");
  EXPECT_TRUE(fs::exists(scratch.path() / "webdaten" / "karte_10.ppm"));

  // A plain file in the run's working folder bears the name given as the target, so the export
  // cannot create its folder and has to report an error.
  std::ofstream(scratch.path() / "datei") << "kein Ordner";
  run = run_with_env(kProgram, {"--web-daten", "datei"}, env, scratch.path(), scratch.path());
  EXPECT_NE(run.status, 0);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err.rfind("Fehler: ", 0), 0u) << run.err;
  EXPECT_EQ(run.err.back(), '\n');
}

// --help and --version print and end at once: no display is needed, no
// window opens and the player's folder is not touched.
TEST(Program, HelpAndVersionPrintWithoutAWindow) {
  TempDir root, scratch;
  make_asset_root(root.path());
  // The expected texts come from the same functions that are tested above. The comparison is for
  // equality, so nothing else may be printed before or after them.
  for (const auto& [option, text] : {std::pair{"--help", usage_text()}, std::pair{"--version", version_text()}}) {
    SCOPED_TRACE(option);
    const ProgramRun run = run_program({option}, root.path(), scratch.path());
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, text);
    EXPECT_EQ(run.err, "");  // no DISPLAY here: a window attempt would complain
  }
  // The folder is not created by the test, so its existence would show that the program had
  // written player data.
  EXPECT_FALSE(fs::exists(scratch.path() / "appdata"));
}

// A copy of the program in its own folder, a home without packages, and an
// update package beside the program.
struct ProgramFolder {
  TempDir tmp;
  fs::path dir = tmp.path() / "prog";
  fs::path program = dir / "brunvalder";
  fs::path package = dir / "updates" / "brunvalder-update-0.2.0.zip";
  std::vector<std::string> env = {"HOME=" + (tmp.path() / "home").string(),
                                  "APPDATA=" + (tmp.path() / "appdata").string(),
                                  "BRUNVALDER_ASSET_ROOT=" + (tmp.path() / "keine-assets").string()};

  ProgramFolder() {
    fs::create_directories(dir);
    // A copy, so that an installation replaces this file and leaves the built program alone for
    // the other tests.
    fs::copy_file(kProgram, program);
    // The new program is a script that ends with status 42.
    bvtest::make_package(package, bvtest::describe("0.2.0"),
                         {{"brunvalder", "#!/bin/sh\nexit 42\n", 0100755},
                          {"daten/neu.txt", "neu"},
                          {"../boese.txt", "boese"}});
  }
  // The output files go to the temporary folder itself, next to the program's folder and not in
  // it. No working folder is given, so the child keeps that of the test.
  ProgramRun run(const std::vector<std::string>& args) {
    return run_with_env(program, args, env, tmp.path());
  }
};

TEST(Program, UpdateSearchListsThePackagesWithoutAWindow) {
  ProgramFolder f;
  const ProgramRun run = f.run({"--updates-suchen"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "Installiert: 0.1.0 (linux)\nGefunden: 0.2.0 \xE2\x80\x93 " + f.package.string() + "\n");
  EXPECT_EQ(run.err, "");  // no DISPLAY here: a window attempt would complain
  EXPECT_TRUE(bvtest::is_executable(f.program));
  // Searching only lists: nothing of the package may have been unpacked.
  EXPECT_FALSE(fs::exists(f.dir / "daten"));
}

TEST(Program, UpdateInstallationReplacesTheProgramAndLeavesTheOldOneAside) {
  ProgramFolder f;
  // Read before the run, since afterwards the program's path holds the new file.
  const std::string old_bytes = read_file(f.program);
  const ProgramRun run = f.run({"--update-installieren", "--updates-suchen"});
  // The unsafe entry is left out, so the new version is incomplete: a failure.
  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_EQ(run.out, "Installiert: 0.1.0 (linux)\nGefunden: 0.2.0 \xE2\x80\x93 " + f.package.string() + "\n");
  // Of three entries the program and daten/neu.txt are installed, which gives the 2 files, and the
  // one that leads outside is skipped. What was installed stays in place in spite of the failure
  // status.
  EXPECT_EQ(run.err, "Fehler: Version 0.2.0 unvollständig installiert (2 Dateien, 1 unsicherer Eintrag übersprungen).\n");
  EXPECT_EQ(read_file(f.dir / "daten" / "neu.txt"), "neu");
  // Seen from the program's folder, "../boese.txt" would land exactly here.
  EXPECT_FALSE(fs::exists(f.tmp.path() / "boese.txt"));  // unsafe entry names are refused
  EXPECT_EQ(read_file(f.dir / "brunvalder.old"), old_bytes);
  EXPECT_TRUE(bvtest::is_executable(f.program));
  // The status 42 of the packaged script proves that the new program is in place and can be run.
  EXPECT_EQ(bvtest::run_program(f.program), 42);

  // The next start of the (real) program removes the leftover first.
  fs::remove(f.program);
  // The script cannot clean up, so the real program is put back for the second start. The package
  // goes too, so that the run has nothing left to find.
  fs::copy_file(kProgram, f.program);
  fs::remove(f.package);
  const ProgramRun again = f.run({"--updates-suchen"});
  EXPECT_EQ(again.status, 0);
  EXPECT_EQ(again.out, "Installiert: 0.1.0 (linux)\n");
  EXPECT_FALSE(fs::exists(f.dir / "brunvalder.old"));
}

TEST(Program, InstallingWithoutAPackageSaysSo) {
  ProgramFolder f;
  fs::remove(f.package);
  // Installing with nothing to install is no error: the status is 0 and the message goes to
  // standard output.
  const ProgramRun run = f.run({"--update-installieren"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "Installiert: 0.1.0 (linux)\nKein neueres Update gefunden.\n");
}

TEST(Seed, IsTheWallClockInMillisecondsOr7BeforeNineteenSeventy) {
  using namespace std::chrono;
  const system_clock::time_point epoch{};
  // The epoch itself already counts as valid time and gives 0; the fallback 7 is only for times
  // before it.
  EXPECT_EQ(menu_battle_seed(epoch), 0u);
  // The microseconds are cut to whole milliseconds, not rounded: 1,234,567.899 becomes 1,234,567.
  EXPECT_EQ(menu_battle_seed(epoch + microseconds(1'234'567'899)), 1'234'567u);
  // One millisecond before the epoch is the nearest case for the fallback. A year before gives the
  // same 7, so the distance does not matter.
  EXPECT_EQ(menu_battle_seed(epoch - milliseconds(1)), 7u);
  EXPECT_EQ(menu_battle_seed(epoch - hours(24 * 365)), 7u);
}

}  // namespace
}  // namespace brunvalder::startup
