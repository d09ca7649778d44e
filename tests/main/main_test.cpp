// The program's command line and the map export, in-process and as a run of
// the built `brunvalder`.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "main/command_line.h"
#include "main/map_export.h"
#include "maps/maps.h"

namespace brunvalder::startup {
namespace {

namespace fs = std::filesystem;

// A fresh folder that lives as long as the object and is deleted with all its contents afterwards.
// The map export and the program runs write only below such folders in these tests.
class TempDir {
 public:
  TempDir() {
    // mkdtemp writes the final name over the six X in place, so it needs a string of its own to
    // change; path_ is taken only after that.
    std::string tmpl = (fs::temp_directory_path() / "bv_main_XXXXXX").string();
    if (!mkdtemp(tmpl.data())) ADD_FAILURE() << "mkdtemp failed";
    path_ = tmpl;
  }
  ~TempDir() {
    std::error_code ec;
    // The error_code form reports a failed removal in ec instead of throwing a filesystem error
    // out of the destructor.
    fs::remove_all(path_, ec);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// Reads the bytes unchanged. A file that cannot be opened gives an empty string, so a missing file
// shows up in the caller's comparison.
std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A closing newline adds no empty last line: "a\nb\n" gives two entries and an empty text gives
// none. The tests rely on this when they count printed lines.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

// Every written file reads back as the built-in map of its line.
void expect_files_equal_builtins(const std::vector<std::string>& paths) {
  const auto builtins = maps::builtin_maps();
  // Path i is compared with map i, so the export has to print in the order of the built-in maps. A
  // failed ASSERT leaves only this helper; the calling test goes on.
  ASSERT_EQ(paths.size(), builtins.size());
  for (size_t i = 0; i < paths.size(); ++i) {
    const auto back = maps::parse_map(read_file(paths[i]));
    // Stops before the value is dereferenced when the file did not parse.
    ASSERT_TRUE(back) << paths[i] << ": " << back.error;
    EXPECT_TRUE(maps::same_map_text(*back.value, builtins[i])) << paths[i];
    // The built-in map is itself written to text and parsed before the comparison, so both sides
    // have been through the text form.
    EXPECT_EQ(*back.value, *maps::parse_map(maps::map_to_text(builtins[i])).value) << paths[i];
  }
}

TEST(CommandLine, OptionsMatchWholeArgumentsInModeOrder) {
  struct Case {
    std::vector<std::string> args;
    ConsoleMode mode;
    bool install;
    std::string folder;
  };
  // The mode is chosen by rank and not by position: updates come before web data, web data before
  // the map export. So "--karten-exportieren --web-daten" is WebData, and with nothing after the
  // option the folder is "webdaten". If the option appears twice, the first one counts. The folder
  // stays empty in the other modes.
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
  };
  for (const auto& c : cases) {
    const CommandLine cl = scan_command_line(c.args);
    // The joined arguments only name the failing row in the message.
    std::string joined;
    for (const auto& a : c.args) joined += a + " ";
    EXPECT_EQ(cl.mode, c.mode) << joined;
    EXPECT_EQ(cl.install_update, c.install) << joined;
    EXPECT_EQ(cl.web_folder, c.folder) << joined;
  }
}

// Exports twice into the same root. The second run must succeed over existing files and print the
// same paths, so no file gets a new name.
TEST(MapExport, WritesEveryBuiltinMapAndPrintsItsPath) {
  TempDir root;
  std::ostringstream out, err;
  EXPECT_TRUE(export_builtin_maps(root.path(), out, err));
  EXPECT_EQ(err.str(), "");
  const auto paths = lines_of(out.str());
  for (const auto& p : paths) EXPECT_EQ(fs::path(p).parent_path(), root.path() / "maps");
  expect_files_equal_builtins(paths);
  // A second export replaces the same files.
  std::ostringstream again;
  EXPECT_TRUE(export_builtin_maps(root.path(), again, err));
  EXPECT_EQ(again.str(), out.str());
}

TEST(MapExport, FailuresAreReportedPerMap) {
  TempDir root;
  // A plain file takes the name of the folder, so the folder cannot be made. The temporary stream
  // closes at the end of this statement, before the export starts.
  std::ofstream(root.path() / "maps") << "kein Ordner";
  std::ostringstream out, err;
  EXPECT_FALSE(export_builtin_maps(root.path(), out, err));
  EXPECT_EQ(out.str(), "");
  const auto lines = lines_of(err.str());
  // One line for each map shows that the export goes on after a failure. The check must stop the
  // test, since entries 0 and 9 are read next.
  ASSERT_EQ(lines.size(), maps::kBuiltinMapCount);
  // rfind with position 0 only tries the start of the string, so a result of 0 means the line
  // begins with this text.
  EXPECT_EQ(lines[0].rfind("Mühlbach: Ordner ", 0), 0u) << lines[0];
  EXPECT_EQ(lines[9].rfind("Wüstenstrom: Ordner ", 0), 0u) << lines[9];
}

// The status keeps -1 if the program could not be started or did not end by a normal exit.
struct ProgramRun {
  int status = -1;
  std::string out, err;
};

// Runs the built program with the given arguments and asset root.
ProgramRun run_program(const std::vector<std::string>& args, const fs::path& asset_root, const fs::path& scratch) {
  const std::string program = std::string(BV_BINARY_DIR) + "/brunvalder";
  std::vector<std::string> argv_s = {program};
  argv_s.insert(argv_s.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // The pointers lead into the strings of argv_s. That vector must be complete before this loop,
  // because growing it later could move the strings.
  for (auto& a : argv_s) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::string root_var = "BRUNVALDER_ASSET_ROOT=" + asset_root.string();
  std::string server_var = "BRUNVALDER_SERVER=http://127.0.0.1:9";
  // The child gets just these two variables and inherits nothing from the test's environment. The
  // null pointer ends the list.
  std::vector<char*> envp = {root_var.data(), server_var.data(), nullptr};

  const fs::path out_file = scratch / "stdout.txt", err_file = scratch / "stderr.txt";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Standard output and error go to files, so the child cannot block on a full pipe while the test
  // waits for it. O_TRUNC lets several runs share one scratch folder.
  posix_spawn_file_actions_addopen(&actions, 1, out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = 0;
  ProgramRun run;
  const int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawn returns its error number directly; zero means the child was started.
  if (rc != 0) {
    ADD_FAILURE() << "cannot start " << program;
    return run;
  }
  int status = 0;
  // The output is read only after the child has ended, when the files are complete.
  waitpid(pid, &status, 0);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.out = read_file(out_file);
  run.err = read_file(err_file);
  return run;
}

// An asset root as the program recognises one: it holds the main font.
void make_asset_root(const fs::path& root) {
  fs::create_directories(root / "assets" / "fonts");
  // The font file is empty: its presence is enough for the root to be recognised.
  std::ofstream(root / "assets" / "fonts" / "DejaVuSans.ttf") << "";
}

TEST(Program, ExportsTheMapsIntoTheAssetRoot) {
  TempDir root, scratch;
  make_asset_root(root.path());
  const ProgramRun run = run_program({"--karten-exportieren"}, root.path(), scratch.path());
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  const auto paths = lines_of(run.out);
  for (const auto& p : paths) EXPECT_EQ(fs::path(p).parent_path(), root.path() / "maps");
  expect_files_equal_builtins(paths);
}

// The same blocked folder as in the in-process test, now seen from outside: a non-zero exit
// status, nothing on standard output and one error line for each map.
TEST(Program, ExportFailureExitsNonZero) {
  TempDir root, scratch;
  make_asset_root(root.path());
  std::ofstream(root.path() / "maps") << "kein Ordner";
  const ProgramRun run = run_program({"--karten-exportieren"}, root.path(), scratch.path());
  EXPECT_NE(run.status, 0);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(lines_of(run.err).size(), maps::kBuiltinMapCount);
}

TEST(Program, OtherCommandLines) {
  TempDir root, scratch;
  make_asset_root(root.path());
  ProgramRun run = run_program({}, root.path(), scratch.path());
  // Without an option the run prints a single line, ends with status 0 and writes no maps.
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(lines_of(run.out).size(), 1u);
  EXPECT_FALSE(fs::exists(root.path() / "maps"));

  // The data export takes the argument after it: no maps are written.
  run = run_program({"--web-daten", "--karten-exportieren"}, root.path(), scratch.path());
  EXPECT_NE(run.status, 0);
  EXPECT_FALSE(fs::exists(root.path() / "maps"));
  EXPECT_FALSE(fs::exists(scratch.path() / "--karten-exportieren"));
}

}  // namespace
}  // namespace brunvalder::startup
