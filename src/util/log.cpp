// Process-wide log sink.
#include "util/log.h"

#include <cstdio>
#include <mutex>
#include <string>

namespace brunvalder {

namespace {

// Delivers each message to the installed sink, or to standard error while g_sink is empty, with
// one mutex covering delivery and replacement, so a swap waits for a message in progress.
std::mutex g_mutex;
LogSink g_sink;

void default_sink(LogLevel level, std::string_view target, std::string_view text) {
  if (level < LogLevel::Info) return;
  std::string line = log_level_name(level);
  line += ' ';
  line += target;
  line += ": ";
  line += text;
  line += '\n';
  std::fwrite(line.data(), 1, line.size(), stderr);
}

}  // namespace

const char* log_level_name(LogLevel level) {
  switch (level) {
    case LogLevel::Debug: return "DEBUG";
    case LogLevel::Info: return "INFO";
    case LogLevel::Warn: return "WARN";
    case LogLevel::Error: return "ERROR";
  }
  return "?";
}

void log_message(LogLevel level, std::string_view target, std::string_view text) {
  // The lock also keeps lines of different threads from interleaving.
  std::lock_guard lock(g_mutex);
  if (g_sink) {
    // Runs with g_mutex held, so a sink must not log or replace the sink itself: the mutex is not
    // recursive.
    g_sink(level, target, text);
  } else {
    default_sink(level, target, text);
  }
}

LogSink set_log_sink(LogSink sink) {
  std::lock_guard lock(g_mutex);
  LogSink old = std::move(g_sink);
  g_sink = std::move(sink);
  return old;
}

}  // namespace brunvalder
