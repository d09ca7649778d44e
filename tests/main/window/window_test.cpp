// The real program under the test display: it opens its 1600 × 900 window
// titled "Brunvalder" with the emblem as its icon, and closing the window
// ends it with status 0.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "settings/test_env.h"
#include "shell/window_icon.h"
#include "test_support/poll.h"
#include "x11_probe.h"

extern char** environ;

namespace brunvalder {
namespace {

namespace fs = std::filesystem;

// Only a guard against hanging: nothing here measures time.
constexpr auto kPatience = std::chrono::seconds(90);

// Calls `ready` every 50 ms until it holds or patience runs out.
bool wait_for(const std::function<bool()>& ready) {
  return bvtest::poll_until(ready, kPatience, std::chrono::milliseconds(50));
}

struct Child {
  pid_t pid = 0;
  std::optional<int> status;

  bool exited() {
    if (status) return true;
    int s = 0;
    if (waitpid(pid, &s, WNOHANG) == pid) status = WIFEXITED(s) ? WEXITSTATUS(s) : -1;
    return status.has_value();
  }
  ~Child() {
    if (pid > 0 && !exited()) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
  }
};

TEST(GameWindow, OpensWithTitleSizeAndIconAndClosesWithStatusZero) {
  x11probe::Probe x11;
  if (!x11.connected()) GTEST_SKIP() << "needs an X display (scripts/test.sh runs the tests under Xvfb)";

  bvtest::TempDir home;
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string v = *e;
    if (v.rfind("APPDATA=", 0) && v.rfind("HOME=", 0) && v.rfind("BRUNVALDER_", 0)) env.push_back(v);
  }
  env.push_back("APPDATA=" + (home.path() / "appdata").string());
  env.push_back("HOME=" + home.path().string());
  env.push_back("BRUNVALDER_SERVER=http://127.0.0.1:9");
  env.push_back("LIBGL_ALWAYS_SOFTWARE=1");
  env.push_back("ALSOFT_DRIVERS=null");
  std::vector<char*> envp;
  for (auto& v : env) envp.push_back(v.data());
  envp.push_back(nullptr);

  std::string program = std::string(BV_BINARY_DIR) + "/brunvalder";
  char* argv[] = {program.data(), nullptr};
  const fs::path out_file = home.path() / "stdout.txt", err_file = home.path() / "stderr.txt";
  Child child;
  child.pid = fork();
  ASSERT_GE(child.pid, 0);
  if (child.pid == 0) {
    // The game goes with the test, whatever ends it, and never holds the
    // test's output open.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    const int out = open(out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = open(err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out < 0 || err < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0) _exit(127);
    execve(program.c_str(), argv, envp.data());
    _exit(127);
  }
  auto stderr_text = [&] {
    std::ifstream in(err_file);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };

  std::optional<uint64_t> window;
  ASSERT_TRUE(wait_for([&] {
    window = x11.find_window("Brunvalder");
    return window.has_value() || child.exited();
  }));
  ASSERT_TRUE(window) << "no window titled Brunvalder; the program said: " << stderr_text();

  EXPECT_EQ(x11.size(*window), (std::pair{1600, 900}));

  // The icon arrives after the first frame.
  std::vector<uint32_t> icon;
  EXPECT_TRUE(wait_for([&] {
    icon = x11.icon(*window);
    return !icon.empty() || child.exited();
  }));
  ASSERT_EQ(icon.size(), 2u + kIconSide * kIconSide);
  EXPECT_EQ(icon[0], kIconSide);
  EXPECT_EQ(icon[1], kIconSide);
  const auto& px = window_icon_pixels();
  size_t differing = 0;
  for (size_t i = 0; i < kIconSide * kIconSide; ++i) {
    const uint32_t argb = uint32_t(px[i * 4 + 3]) << 24 | uint32_t(px[i * 4]) << 16 |
                          uint32_t(px[i * 4 + 1]) << 8 | px[i * 4 + 2];
    differing += icon[2 + i] != argb;
  }
  EXPECT_EQ(differing, 0u);
  ASSERT_FALSE(child.exited()) << "ended on its own: " << stderr_text();

  // Close it as a window manager would.
  x11.request_close(*window);

  ASSERT_TRUE(wait_for([&] { return child.exited(); })) << "still running after the close request";
  EXPECT_EQ(*child.status, 0) << stderr_text();
}

}  // namespace
}  // namespace brunvalder
