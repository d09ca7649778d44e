// Programs started by tests: with arguments, an environment changed in a few
// variables, a working folder and their standard output in a file; ended by
// the test (or when the object goes) and polled without waiting.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

extern char** environ;

namespace bvtest {

struct ProcessOptions {
  std::vector<std::string> env;  // "NAME=value", replacing the inherited variable of that name
  std::filesystem::path cwd;     // empty: the test's own
  std::filesystem::path out;     // standard output; empty: the test's own
  std::filesystem::path err;     // standard error; empty: the test's own
};

class Process {
 public:
  // argv[0] is the program's path (or a name looked up in PATH).
  explicit Process(std::vector<std::string> argv, ProcessOptions options = {}) : out_(options.out) {
    std::vector<std::string> env = options.env;
    for (char** e = environ; *e; ++e) {
      const std::string entry = *e;
      bool replaced = false;
      for (const auto& o : options.env) replaced |= entry.substr(0, entry.find('=') + 1) == o.substr(0, o.find('=') + 1);
      if (!replaced) env.push_back(entry);
    }
    std::vector<char*> args, envp;
    for (auto& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    if (!options.cwd.empty()) posix_spawn_file_actions_addchdir_np(&fa, options.cwd.c_str());
    if (!options.out.empty()) posix_spawn_file_actions_addopen(&fa, 1, options.out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (!options.err.empty()) posix_spawn_file_actions_addopen(&fa, 2, options.err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (posix_spawnp(&pid_, args[0], &fa, nullptr, args.data(), envp.data()) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&fa);
  }
  ~Process() {
    if (pid_ > 0 && !status_) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;

  bool started() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }
  // Sends a signal while it runs.
  void signal(int sig) {
    if (pid_ > 0 && !poll()) ::kill(pid_, sig);
  }
  // The exit status once it has ended (128 + signal when killed).
  std::optional<int> poll() {
    if (!status_ && pid_ > 0) {
      int st = 0;
      if (::waitpid(pid_, &st, WNOHANG) == pid_) status_ = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
    }
    return status_;
  }
  std::optional<int> wait() {
    if (!status_ && pid_ > 0) {
      int st = 0;
      if (::waitpid(pid_, &st, 0) == pid_) status_ = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
    }
    return status_;
  }
  std::string output() const {
    std::ifstream f(out_, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
  }

 private:
  std::filesystem::path out_;
  pid_t pid_ = -1;
  std::optional<int> status_;
};

// Runs a program to its end; its standard output, or "" when it failed.
inline std::string run_output(std::vector<std::string> argv) {
  const std::filesystem::path out =
      std::filesystem::temp_directory_path() / ("bvtest_run_" + std::to_string(::getpid()));
  Process p(std::move(argv), {.out = out});
  const std::optional<int> status = p.wait();
  std::string text = p.output();
  std::filesystem::remove(out);
  return status == 0 ? text : std::string();
}

}  // namespace bvtest
