// Starting a successor program: in its own folder, with the given arguments,
// without waiting; and the running program's own arguments.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "settings/test_env.h"
#include "test_support/poll.h"
#include "updater/system/update_panel.h"

namespace brunvalder::updater {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

TEST(Restart, TheSuccessorRunsInTheProgramFolderWithTheArguments) {
  bvtest::TempDir dir;
  const fs::path program = dir.path() / "spiel" / "brunvalder";
  const fs::path go = dir.path() / "weiter";
  const fs::path out = dir.path() / "neustart.txt";
  // The successor waits for the test's go (giving up after a while, so that a
  // caller that waits for it still returns), then notes how it was started.
  bvtest::write_bytes(program, "#!/bin/sh\ni=0\nwhile [ ! -e \"" + go.string() + "\" ] && [ $i -lt 600 ]; do sleep 0.05; i=$((i+1)); done\n"
                               "[ -e \"" + go.string() + "\" ] || echo 'ohne Freigabe' > \"" + out.string() + ".tmp\"\n"
                               "printf '%s\\n' \"$PWD\" \"$@\" >> \"" + out.string() + ".tmp\"\n"
                               "mv \"" + out.string() + ".tmp\" \"" + out.string() + "\"\n");
  fs::permissions(program, fs::perms::owner_all);

  EXPECT_FALSE(start_successor(program, {"--eins", "zwei drei", ""}, program.parent_path()));
  EXPECT_FALSE(fs::exists(out)) << "it does not wait: the successor is still waiting for its go";
  bvtest::write_bytes(go, "");
  ASSERT_TRUE(bvtest::poll_until([&] { return fs::exists(out); }, 60s));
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
