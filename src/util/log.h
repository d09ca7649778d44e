// The game's log: messages with a level and a target ("brunvalder::settings"),
// handed to one process-wide sink. Headless modules log through this; the
// engine may install its own sink. The default sink prints to standard error.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

namespace brunvalder {

enum class LogLevel : uint8_t { Debug, Info, Warn, Error };

using LogSink = std::function<void(LogLevel, std::string_view target, std::string_view text)>;

// Hands the message to the current sink. Safe to call from any thread.
void log_message(LogLevel level, std::string_view target, std::string_view text);
inline void log_info(std::string_view target, std::string_view text) {
  log_message(LogLevel::Info, target, text);
}
inline void log_warn(std::string_view target, std::string_view text) {
  log_message(LogLevel::Warn, target, text);
}

// Replaces the sink and returns the previous one; an empty sink restores the
// default (standard error, Info and above).
LogSink set_log_sink(LogSink sink);

const char* log_level_name(LogLevel level);

}  // namespace brunvalder
