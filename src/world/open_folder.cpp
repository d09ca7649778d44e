// Starting a program without a shell and without waiting for it; a thread
// of its own reaps it.
#include "world/open_folder.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <thread>

extern char** environ;

namespace brunvalder::world {

Started spawn_detached(const std::vector<std::string>& argv) {
  if (argv.empty()) return {EINVAL, nullptr};
  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  const int err = ::posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ);
  if (err != 0) return {err, nullptr};
  auto child = std::make_shared<Child>();
  // Nobody waits for the child in the frame; this thread reaps it and keeps
  // its exit status.
  std::thread([pid, child] {
    int status = 0;
    pid_t r = 0;
    while ((r = ::waitpid(pid, &status, 0)) < 0 && errno == EINTR) {
    }
    int code = 128;  // lost: counts as failed
    if (r == pid && WIFEXITED(status)) code = WEXITSTATUS(status);
    else if (r == pid && WIFSIGNALED(status)) code = 128 + WTERMSIG(status);
    child->status.store(code);
  }).detach();
  return {0, std::move(child)};
}

std::vector<std::string> open_folder_argv(const std::filesystem::path& folder) {
  std::error_code ec;
  std::filesystem::path full = std::filesystem::absolute(folder, ec);
  if (ec || !full.is_absolute()) full = std::filesystem::path(".") / folder;
  return {"xdg-open", full.string()};
}

}  // namespace brunvalder::world
