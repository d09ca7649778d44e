// Runs build/lan_peer as a child process for the multi-process LAN tests:
// its standard output and error go to files in a folder of the test, which
// the test reads while the peer runs. The test itself runs in a private
// network namespace, and so do its children.
#pragma once

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "test_support/poll.h"
#include "util/process.h"

namespace brunvalder::net::testing {

class PeerProcess {
 public:
  // Starts lan_peer with `args`; `env` adds or replaces variables.
  PeerProcess(const std::filesystem::path& dir, const std::string& name, const std::vector<std::string>& args,
              const std::vector<std::string>& env = {})
      : out_(dir / (name + ".out")),
        err_(dir / (name + ".err")),
        process_(argv_of(args), {.env = env, .out = out_, .err = err_}) {
    EXPECT_TRUE(process_.started()) << "cannot start lan_peer";
  }
  ~PeerProcess() { kill(); }

  std::string out() const { return read(out_); }
  std::string err() const { return read(err_); }
  std::vector<std::string> lines() const { return split(out()); }

  // Whether some output line begins with `prefix`, waiting up to `seconds`.
  bool wait_line(const std::string& prefix, double seconds) {
    bvtest::poll_until([&] { return has_line(prefix) || !running(); }, seconds, std::chrono::milliseconds(50));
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

  bool running() { return process_.started() && !process_.poll(); }
  // The exit code, waiting up to `seconds`; none while it still runs.
  std::optional<int> wait_exit(double seconds) {
    bvtest::poll_until([&] { return !running(); }, seconds, std::chrono::milliseconds(50));
    return process_.poll();
  }
  // Stops it where it is, its connections open (SIGSTOP), and lets it go on.
  void pause() { process_.signal(SIGSTOP); }
  void resume() { process_.signal(SIGCONT); }
  // Ends it at once, as a crash or a pulled plug would.
  void kill() {
    if (!running()) return;
    process_.signal(SIGKILL);
    process_.signal(SIGCONT);
    process_.wait();
  }

 private:
  static std::vector<std::string> argv_of(const std::vector<std::string>& args) {
    std::vector<std::string> argv = {std::string(BV_BINARY_DIR) + "/lan_peer"};
    argv.insert(argv.end(), args.begin(), args.end());
    return argv;
  }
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
  bvtest::Process process_;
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
