// Hermetic test helpers: temporary folders (shared), environment variables, log capture
// and a key table reset to its defaults.
#pragma once

#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "settings/keys.h"
#include "test_support/temp_dir.h"
#include "util/log.h"

namespace bvtest {

namespace fs = std::filesystem;

// Sets or unsets an environment variable for the lifetime of the object.
class EnvVar {
 public:
  EnvVar(const char* name, std::optional<std::string> value) : name_(name) {
    if (const char* old = ::getenv(name)) old_ = old;
    if (value) {
      ::setenv(name, value->c_str(), 1);
    } else {
      ::unsetenv(name);
    }
  }
  ~EnvVar() {
    if (old_) {
      ::setenv(name_.c_str(), old_->c_str(), 1);
    } else {
      ::unsetenv(name_.c_str());
    }
  }
  EnvVar(const EnvVar&) = delete;
  EnvVar& operator=(const EnvVar&) = delete;

 private:
  std::string name_;
  std::optional<std::string> old_;
};

struct LogLine {
  brunvalder::LogLevel level;
  std::string target;
  std::string text;
};

// Collects every log message of information level and above while it lives.
class LogCapture {
 public:
  LogCapture() {
    old_ = brunvalder::set_log_sink(
        [this](brunvalder::LogLevel l, std::string_view target, std::string_view text) {
          // Like the default sink: the libraries' debug detail is not kept.
          if (l < brunvalder::LogLevel::Info) return;
          lines.push_back({l, std::string(target), std::string(text)});
        });
  }
  ~LogCapture() { brunvalder::set_log_sink(std::move(old_)); }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<LogLine> lines;

 private:
  brunvalder::LogSink old_;
};

inline void write_bytes(const fs::path& p, std::string_view bytes) {
  fs::create_directories(p.parent_path());
  std::ofstream f(p, std::ios::binary | std::ios::trunc);
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string read_bytes(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

inline void touch(const fs::path& p) { write_bytes(p, "font"); }

// Runs f with the process's file size limit lowered to `bytes`: writes past
// it fail with "File too large", as on a full disk.
template <class F>
void with_file_size_limit(rlim_t bytes, F&& f) {
  struct sigaction ignore {}, old_action {};
  ignore.sa_handler = SIG_IGN;
  ::sigaction(SIGXFSZ, &ignore, &old_action);
  rlimit old_limit{};
  ::getrlimit(RLIMIT_FSIZE, &old_limit);
  rlimit small = old_limit;
  small.rlim_cur = bytes;
  if (::setrlimit(RLIMIT_FSIZE, &small) != 0) throw std::runtime_error("setrlimit failed");
  f();
  ::setrlimit(RLIMIT_FSIZE, &old_limit);
  ::sigaction(SIGXFSZ, &old_action, nullptr);
}

// The global key table as start-up leaves it before reading the file.
inline void reset_keymap() {
  brunvalder::settings::KEYMAP.clear_poison();
  brunvalder::settings::set_default_keys();
}

}  // namespace bvtest

// Skips a test that needs a display when none is there.
#define BVTEST_NEEDS_DISPLAY()                                                   \
  do {                                                                           \
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))              \
      GTEST_SKIP() << "needs a display (scripts/test.sh runs the tests under Xvfb)"; \
  } while (0)
