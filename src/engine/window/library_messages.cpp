// What the libraries below SDL's video drivers print: libwayland's messages
// (such as a missing XDG_RUNTIME_DIR while SDL looks for a Wayland display) go
// to the game's log at debug level, so a start without a display shows only
// the game's own message.
#include <dlfcn.h>

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <string>

#include "engine/window/window.h"
#include "util/log.h"

namespace brunvalder::engine::window {

namespace {

void wayland_message(const char* fmt, va_list args) {
  char text[512];
  std::vsnprintf(text, sizeof text, fmt ? fmt : "", args);
  std::string message = "wayland: ";
  message += text;
  while (!message.empty() && message.back() == '\n') message.pop_back();
  log_message(LogLevel::Debug, "brunvalder::window", message);
}

}  // namespace

void route_window_library_messages() {
  static std::once_flag once;
  std::call_once(once, [] {
    // SDL loads the client library by this name; opening it first gives the
    // same copy, which then reports through our handler. It stays loaded.
    if (void* wayland = ::dlopen("libwayland-client.so.0", RTLD_NOW | RTLD_LOCAL)) {
      using SetHandler = void (*)(void (*)(const char*, va_list));
      if (auto set = reinterpret_cast<SetHandler>(::dlsym(wayland, "wl_log_set_handler_client"))) set(wayland_message);
    }
  });
}

}  // namespace brunvalder::engine::window
