// Starting the installed program again with the running one's arguments.
#include <spawn.h>
#include <unistd.h>

#include <cstring>

#include "updater/system/update_panel.h"
#include "util/atomic_file.h"
#include "util/error_text.h"

// Reads the running program's arguments back from the kernel and starts a program with them as a
// process of its own. running_arguments drops the program name and start_successor puts its own
// path in that place, so the output of one fits the input of the other. The environment is passed
// on through environ.
extern char** environ;

namespace brunvalder::updater {

std::vector<std::string> running_arguments() {
  std::vector<std::string> args;
  const auto bytes = read_file("/proc/self/cmdline");
  if (!bytes) return args;
  size_t start = 0;
  while (start < bytes->size()) {
    // Each argument ends in a NUL byte. "prog", NUL, "-x", NUL gives the starts 0, 5 and 8; 8 is
    // the size, so the loop ends without an extra empty argument.
    size_t end = bytes->find('\0', start);
    if (end == std::string::npos) end = bytes->size();
    args.push_back(bytes->substr(start, end - start));
    start = end + 1;
  }
  if (!args.empty()) args.erase(args.begin());  // the program name
  return args;
}

std::optional<std::string> start_successor(const std::filesystem::path& program, const std::vector<std::string>& args,
                                           const std::filesystem::path& folder) {
  if (program.empty()) return std::string("Pfad des laufenden Programms unbekannt");
  std::string path = program.string();
  // posix_spawn wants pointers to writable characters, hence the copies. argv points into path and
  // owned, so neither may change or go away before the call.
  std::vector<std::string> owned = args;
  std::vector<char*> argv{path.data()};
  for (auto& a : owned) argv.push_back(a.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The change of folder happens in the child alone; this program keeps its working folder.
  posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  pid_t pid = 0;
  const int rc = ::posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawn returns the error number itself, so errno is not consulted.
  if (rc != 0) return "Neustart fehlgeschlagen: " + system_error_text(rc);
  return std::nullopt;  // not waited for: it outlives this program
}

}  // namespace brunvalder::updater
