// The failure path of BV_CHECK.
#include "util/check.h"

#include <cstdlib>
#include <string>

#include "util/log.h"

namespace brunvalder::util {

namespace {

// From the source tree's own folder on ("src/engine/ecs/world.h"), so the
// line reads the same in every checkout and build folder.
std::string_view tree_path(std::string_view file) {
  for (std::string_view top : {"/src/", "/tools/", "/tests/", "/bench/", "/fuzz/"}) {
    const size_t at = file.rfind(top);
    if (at != std::string_view::npos) return file.substr(at + 1);
  }
  return file;
}

}  // namespace

void check_failed(const char* file, int line, std::string_view condition, std::string_view message) {
  std::string text = "check failed at ";
  text += tree_path(file);
  text += ':';
  text += std::to_string(line);
  text += ": ";
  text += condition;
  if (!message.empty()) {
    text += " (";
    text += message;
    text += ')';
  }
  log_message(LogLevel::Error, "brunvalder::check", text);
  std::abort();
}

}  // namespace brunvalder::util
