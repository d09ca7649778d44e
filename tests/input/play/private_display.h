// A display of the test's own: an Xvfb server on a free display number, so
// that the pointer and keys of the X test extension (xdotool) reach only this
// test's window while other tests share the common test display.
//
// The server is started with -terminate: once the game's window has opened
// it ends by itself when the test program closes its connection (the window
// layer keeps SDL's video subsystem up for the whole process).
#pragma once

#include <SDL2/SDL.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include "util/process.h"

namespace bvtest {

class PrivateDisplay {
 public:
  PrivateDisplay() {
    // Looked up without running it: a client that came and went before the
    // game's window would end the server.
    if (!on_path("xdotool") || !on_path("Xvfb")) {
      why_not_ = "xdotool or Xvfb is missing (scripts/install-deps.sh)";
      return;
    }
    number_file_ = std::filesystem::temp_directory_path() / ("bvtest_display_" + std::to_string(::getpid()));
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, number_file_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    const char* argv[] = {"Xvfb", "-displayfd", "1", "-screen", "0", "1920x1080x24", "-nolisten", "tcp",
                          "-terminate", nullptr};
    if (posix_spawnp(&pid_, argv[0], &fa, nullptr, const_cast<char**>(argv), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&fa);
    if (pid_ <= 0) {
      why_not_ = "Xvfb cannot be started";
      return;
    }
    // Xvfb writes its display number once it takes connections.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    std::string number;
    while (std::chrono::steady_clock::now() < deadline) {
      std::ifstream f(number_file_);
      std::getline(f, number);
      if (!number.empty() && f.good()) break;
      number.clear();
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    std::filesystem::remove(number_file_);
    if (number.empty()) {
      why_not_ = "Xvfb gave no display number";
      return;
    }
    if (const char* old = std::getenv("DISPLAY")) old_ = old;
    ::setenv("DISPLAY", (":" + number).c_str(), 1);
    ::unsetenv("WAYLAND_DISPLAY");
  }
  ~PrivateDisplay() {
    if (old_)
      ::setenv("DISPLAY", old_->c_str(), 1);
    else
      ::unsetenv("DISPLAY");
    // Never connected to: nothing would end the server.
    if (pid_ > 0 && SDL_WasInit(SDL_INIT_VIDEO) == 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  PrivateDisplay(const PrivateDisplay&) = delete;
  PrivateDisplay& operator=(const PrivateDisplay&) = delete;

  // Empty when the display runs; else why there is none.
  const std::string& why_not() const { return why_not_; }

 private:
  static bool on_path(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "";
    for (size_t start = 0; start <= dirs.size();) {
      const size_t end = std::min(dirs.find(':', start), dirs.size());
      if (::access((dirs.substr(start, end - start) + "/" + program).c_str(), X_OK) == 0) return true;
      start = end + 1;
    }
    return false;
  }

  pid_t pid_ = -1;
  std::filesystem::path number_file_;
  std::optional<std::string> old_;
  std::string why_not_;
};

}  // namespace bvtest
