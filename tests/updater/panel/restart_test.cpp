// Starting a successor program: in its own folder, with the given arguments,
// without waiting; and the running program's own arguments.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <thread>

#include "settings/test_env.h"
#include "updater/system/update_panel.h"

namespace brunvalder::updater {
namespace {

namespace fs = std::filesystem;

TEST(Restart, TheSuccessorRunsInTheProgramFolderWithTheArguments) {
  bvtest::TempDir dir;
  const fs::path program = dir.path() / "spiel" / "brunvalder";
  const fs::path out = dir.path() / "neustart.txt";
  bvtest::write_bytes(program, "#!/bin/sh\nsleep 0.2\nprintf '%s\\n' \"$PWD\" \"$@\" > \"" + out.string() + "\"\n");
  fs::permissions(program, fs::perms::owner_all);

  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(start_successor(program, {"--eins", "zwei drei", ""}, program.parent_path()));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(150)) << "it does not wait";
  for (int i = 0; i < 100 && !fs::exists(out); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(bvtest::read_bytes(out), program.parent_path().string() + "\n--eins\nzwei drei\n\n");
}

TEST(Restart, FailuresAreTold) {
  bvtest::TempDir dir;
  EXPECT_EQ(start_successor(dir.path() / "fehlt", {}, dir.path()), "Neustart fehlgeschlagen: nicht gefunden");
  bvtest::write_bytes(dir.path() / "nicht_ausfuehrbar", "#!/bin/sh\n");
  EXPECT_EQ(start_successor(dir.path() / "nicht_ausfuehrbar", {}, dir.path()),
            "Neustart fehlgeschlagen: keine Berechtigung");
  EXPECT_EQ(start_successor({}, {}, dir.path()), "Pfad des laufenden Programms unbekannt");
}

TEST(Restart, TheRunningArgumentsLeaveOutTheProgram) {
  const std::vector<std::string> args = running_arguments();
  const std::string cmdline = bvtest::read_bytes("/proc/self/cmdline");
  size_t nul = 0;
  for (char c : cmdline) nul += c == '\0';
  EXPECT_EQ(args.size() + 1, nul);
  for (const auto& a : args) EXPECT_NE(a.find_first_of(std::string(1, '\0')), 0u);
}

}  // namespace
}  // namespace brunvalder::updater
