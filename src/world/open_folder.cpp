// Starting a program without a shell and without waiting for it.
#include "world/open_folder.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <system_error>
#include <thread>

#include "util/error_text.h"

extern char** environ;

namespace brunvalder::world {

std::optional<std::string> spawn_detached(const std::vector<std::string>& argv) {
  if (argv.empty()) return system_error_text(EINVAL);
  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  const int err = ::posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ);
  if (err != 0) return system_error_text(err);
  // Nobody waits for the child in the frame; this thread only reaps it.
  std::thread([pid] {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  return std::nullopt;
}

std::vector<std::string> open_folder_argv(const std::filesystem::path& folder) {
  std::error_code ec;
  std::filesystem::path full = std::filesystem::absolute(folder, ec);
  if (ec || !full.is_absolute()) full = std::filesystem::path(".") / folder;
  return {"xdg-open", full.string()};
}

}  // namespace brunvalder::world
