// Runs build/lan_peer as a child process for the multi-process LAN tests:
// its standard output and error go to files in a folder of the test, which
// the test reads while the peer runs. The test itself runs in a private
// network namespace, and so do its children.
#pragma once

#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace brunvalder::net::testing {

class PeerProcess {
 public:
  // Starts lan_peer with `args`; `env` adds or replaces variables.
  PeerProcess(const std::filesystem::path& dir, std::string name, const std::vector<std::string>& args,
              const std::vector<std::string>& env = {})
      : out_(dir / (name + ".out")), err_(dir / (name + ".err")) {
    std::vector<std::string> argv = {std::string(BV_BINARY_DIR) + "/lan_peer"};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<std::string> envv;
    for (char** e = environ; *e; ++e) {
      const std::string kv = *e;
      const std::string key = kv.substr(0, kv.find('='));
      bool replaced = false;
      for (const std::string& x : env) replaced |= x.substr(0, x.find('=')) == key;
      if (!replaced) envv.push_back(kv);
    }
    envv.insert(envv.end(), env.begin(), env.end());
    std::vector<char*> a, e;
    for (auto& s : argv) a.push_back(s.data());
    a.push_back(nullptr);
    for (auto& s : envv) e.push_back(s.data());
    e.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, out_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&fa, 2, err_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int rc = posix_spawn(&pid_, a[0], &fa, nullptr, a.data(), e.data());
    posix_spawn_file_actions_destroy(&fa);
    EXPECT_EQ(rc, 0) << "cannot start " << a[0];
    if (rc != 0) pid_ = -1;
  }
  PeerProcess(const PeerProcess&) = delete;
  PeerProcess& operator=(const PeerProcess&) = delete;
  ~PeerProcess() { kill(); }

  pid_t pid() const { return pid_; }
  std::string out() const { return read(out_); }
  std::string err() const { return read(err_); }
  std::vector<std::string> lines() const { return split(out()); }
  std::vector<std::string> err_lines() const { return split(err()); }

  // Whether some output line begins with `prefix`, waiting up to `seconds`.
  bool wait_line(const std::string& prefix, double seconds) const {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    do {
      if (has_line(prefix)) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    } while (std::chrono::steady_clock::now() < until && running());
    return has_line(prefix);
  }
  bool has_line(const std::string& prefix) const {
    for (const std::string& l : lines())
      if (l.starts_with(prefix)) return true;
    return false;
  }
  // The first line beginning with `prefix`, or empty.
  std::string line(const std::string& prefix) const {
    for (const std::string& l : lines())
      if (l.starts_with(prefix)) return l;
    return {};
  }

  bool running() const {
    if (pid_ <= 0 || exited_) return false;
    int status = 0;
    const pid_t r = waitpid(pid_, &status, WNOHANG);
    if (r == pid_) {
      exited_ = true;
      code_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      return false;
    }
    return r == 0;
  }
  // The exit code, waiting up to `seconds`; none while it still runs.
  std::optional<int> wait_exit(double seconds) const {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (running() && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (running()) return std::nullopt;
    return code_;
  }
  void kill() {
    if (running()) {
      ::kill(pid_, SIGKILL);
      wait_exit(10.0);
    }
  }
  // Resident memory in KiB (0 when unknown).
  uint64_t rss_kib() const {
    std::ifstream in("/proc/" + std::to_string(pid_) + "/status");
    for (std::string l; std::getline(in, l);)
      if (l.starts_with("VmRSS:")) return std::stoull(l.substr(6));
    return 0;
  }

 private:
  static std::string read(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  static std::vector<std::string> split(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
  }

  std::filesystem::path out_, err_;
  pid_t pid_ = -1;
  mutable bool exited_ = false;
  mutable int code_ = -1;
};

// The state hashes a peer logged, by snapshot time (BRUNVALDER_NETLOG).
inline std::vector<std::pair<std::string, std::string>> logged_hashes(const std::string& err,
                                                                      const std::string& kind) {
  std::vector<std::pair<std::string, std::string>> out;
  const std::regex re("Schnappschuss " + kind + " t=(\\S+) hash=([0-9a-f]{16})");
  std::istringstream in(err);
  for (std::string l; std::getline(in, l);) {
    std::smatch m;
    if (std::regex_search(l, m, re)) out.emplace_back(m[1], m[2]);
  }
  return out;
}

// A folder that looks like an asset root: the build's assets and an own
// "maps" folder, so each peer has maps of its own.
inline std::filesystem::path peer_root(const std::filesystem::path& dir, const std::string& name) {
  const auto root = dir / name;
  std::filesystem::create_directories(root / "maps");
  std::filesystem::create_directory_symlink(std::filesystem::path(BV_BINARY_DIR) / "assets", root / "assets");
  return root;
}

}  // namespace brunvalder::net::testing
