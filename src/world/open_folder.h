// Opening a folder in the desktop's file manager: `xdg-open` started with an
// argument vector (never through a shell), not waited for; its exit status
// is kept for whoever wants to know whether the folder opened.
#pragma once

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace brunvalder::world {

// A program started in the background. `status` is kRunning until it ends,
// then its exit status (128 + the signal's number when a signal ended it).
struct Child {
  static constexpr int kRunning = -1;
  std::atomic<int> status{kRunning};
};

// What starting a program gave: the errno value when it could not be
// started (0 when it could), and the child when it was.
struct Started {
  int error = 0;
  std::shared_ptr<const Child> child;
};

// Starts argv[0] (looked up on PATH) with the whole vector as its arguments
// and returns at once; the child is reaped in the background.
Started spawn_detached(const std::vector<std::string>& argv);

// {"xdg-open", folder}: the folder made absolute, so it can never be read as
// an option.
std::vector<std::string> open_folder_argv(const std::filesystem::path& folder);

// xdg-open's exit status when it found no program for the folder.
inline constexpr int kOpenerFoundNoProgram = 3;

}  // namespace brunvalder::world
