// The project's test web server (tools/testserver/testserver.py) for tests:
// started on a free port of 127.0.0.1 for the lifetime of the object, told
// to stop with its test process, and steered through its /_test/ addresses.
#pragma once

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include <optional>

#include "settings/test_env.h"
#include "web/web.h"

// Runs a Python web server as a child process and gives tests a handle on it. The constructor
// spawns the script with its standard output on a pipe and waits there for the port, from which
// the URLs are built. The steering calls and the log go through control, which sends them with
// request and throws when a transfer fails. The destructor ends the child and collects it.
// WebServerTest keeps one such server for a whole suite and resets it before each test.
extern char** environ;

#ifndef BV_PYTHON3
// Used when the build names no interpreter. A bare name works because posix_spawnp searches PATH.
#define BV_PYTHON3 "python3"
#endif

namespace bvtest {

class TestWebServer {
 public:
  // Extra command-line options for the server, e.g. {"--updates", dir}.
  explicit TestWebServer(std::vector<std::string> options = {}) {
    const std::string script = std::string(BV_SOURCE_DIR) + "/tools/testserver/testserver.py";
    std::vector<std::string> args = {BV_PYTHON3, script, "--idle", "300", "--parent-pid", std::to_string(::getpid())};
    args.insert(args.end(), options.begin(), options.end());
    // The pointers lead into the strings of args, so args must not change between here and the
    // spawn. The closing null pointer marks the end of the list.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    int out[2];
    if (::pipe(out) != 0) throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child's standard output becomes the write end of the pipe, which is how its port line
    // reaches read_port.
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    const int rc = ::posix_spawnp(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    // posix_spawnp returns the error number itself, so errno is not consulted. No child exists in
    // this case and there is nothing to stop.
    if (rc != 0) {
      ::close(out[0]);
      throw std::runtime_error("cannot start the test web server");
    }
    // The parent's own write end is closed by now. Were it still open, a child that died early
    // would not end the read, and the wait would run to its deadline.
    port_ = read_port(out[0]);
    ::close(out[0]);
    if (port_ == 0) {
      // A constructor that throws gets no destructor call, so the child must be ended here.
      stop();
      throw std::runtime_error("the test web server did not report its port");
    }
  }
  ~TestWebServer() { stop(); }
  // A copy would hold the same process id, and both objects would try to stop that child.
  TestWebServer(const TestWebServer&) = delete;
  TestWebServer& operator=(const TestWebServer&) = delete;

  int port() const { return port_; }
  std::string base_url() const { return "http://127.0.0.1:" + std::to_string(port_); }

  // Steering.
  void fault(const std::string& json) { control("POST", "/_test/fault", json); }
  // Lets requests held by a "hold" fault go on.
  void release() { control("POST", "/_test/release", ""); }
  void reset() { control("POST", "/_test/reset", ""); }
  void put_file(const std::string& name, const std::string& bytes) {
    // Encoding keeps a name with a blank or an & from breaking up the query.
    control("PUT", "/_test/file?name=" + brunvalder::web::percent_encode(name), bytes);
  }
  // Requests seen: "METHOD /path?query<TAB>user agent<TAB>form body" per line.
  std::vector<std::string> log() const {
    std::vector<std::string> lines;
    const std::string text = control("GET", "/_test/log?format=text", "");
    size_t start = 0;
    // A last line without a newline is kept too, and a closing newline adds no empty line:
    // "a\nb\n" gives "a" and "b".
    while (start < text.size()) {
      size_t end = text.find('\n', start);
      if (end == std::string::npos) end = text.size();
      lines.push_back(text.substr(start, end - start));
      start = end + 1;
    }
    return lines;
  }
  // Requests seen whose line starts with the prefix ("POST /api/treff.php?a=ping").
  size_t count(std::string_view prefix) const {
    size_t n = 0;
    // Adds 0 or 1 per line. The log is fetched anew on every call, so the count is as of now.
    for (const auto& l : log()) n += l.starts_with(prefix);
    return n;
  }
  std::string state() const { return control("GET", "/_test/state", ""); }

  // A plain request through a game agent.
  brunvalder::web::HttpResult request(const std::string& method, const std::string& path, const std::string& body = "",
                                      const std::string& content_type = "application/x-www-form-urlencoded") const {
    brunvalder::web::HttpAgent agent(brunvalder::web::kHttpAgent);
    brunvalder::web::HttpRequest r;
    r.method = method;
    r.url = base_url() + path;
    r.body = body;
    if (method != "GET") r.headers.push_back({"Content-Type", content_type});
    return agent.fetch(r);
  }

 private:
  // Throws on failure, so a test can't carry on with a server that missed its instruction.
  std::string control(const std::string& method, const std::string& path, const std::string& body) const {
    auto r = request(method, path, body, "application/octet-stream");
    if (!r.ok()) throw std::runtime_error("test web server: " + r.failure->text);
    return r.reply.body;
  }

  // Returns 0 when no port line arrives within 20 seconds or the output ends first. The
  // constructor takes 0 as failure.
  static int read_port(int fd) {
    std::string text;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
      pollfd p{fd, POLLIN, 0};
      // The wait is cut into 200 ms slices so that the deadline is looked at again. A timeout and
      // an interrupted poll both just go round once more.
      if (::poll(&p, 1, 200) <= 0) continue;
      char buf[256];
      const ssize_t n = ::read(fd, buf, sizeof buf);
      if (n <= 0) break;
      text.append(buf, static_cast<size_t>(n));
      const size_t at = text.find("PORT ");
      // The number counts only once its newline is there: a read may end after "PORT 80" when
      // "PORT 8080" is on its way. Until then the pieces pile up in text.
      const size_t end = at == std::string::npos ? at : text.find('\n', at);
      if (end != std::string::npos) return std::stoi(text.substr(at + 5, end - at - 5));
    }
    return 0;
  }

  void stop() {
    // Makes a second call harmless, and keeps kill away from 0 and -1, which address whole groups
    // of processes. After the signal, waitpid blocks until the child is gone, so that no zombie
    // stays behind.
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
  }

  pid_t pid_ = -1;
  int port_ = 0;
};

// A test suite that shares one server: each test starts with it reset and
// BRUNVALDER_SERVER pointing at it.
class WebServerTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { server = new TestWebServer(); }
  static void TearDownTestSuite() {
    delete server;
    server = nullptr;
  }
  void SetUp() override {
    server->reset();
    // The optional lets the variable's object live from SetUp to TearDown, that is for exactly one
    // test.
    server_var_.emplace(brunvalder::web::kServerVar, server->base_url());
  }
  void TearDown() override { server_var_.reset(); }

  static inline TestWebServer* server = nullptr;

 private:
  std::optional<EnvVar> server_var_;
};

}  // namespace bvtest
