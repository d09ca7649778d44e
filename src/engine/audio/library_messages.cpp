// What the libraries below OpenAL print: ALSA's errors go to the game's log at
// debug level, OpenAL Soft's own error lines are switched off unless the user
// asked for them (ALSOFT_LOGLEVEL). Without a sound card the player then sees
// only the game's one line.
#include <dlfcn.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>

#include "engine/audio/audio.h"
#include "util/log.h"

namespace brunvalder::engine::audio {

namespace {

// snd_lib_error_handler_t of alsa-lib.
void alsa_message(const char* file, int line, const char* function, int err, const char* fmt, ...) {
  char text[512];
  va_list args;
  va_start(args, fmt);
  std::vsnprintf(text, sizeof text, fmt ? fmt : "", args);
  va_end(args);
  std::string message = "ALSA: ";
  message += text;
  message += " (";
  message += file ? file : "?";
  message += ':' + std::to_string(line) + ' ' + (function ? function : "?");
  if (err != 0) message += ", error " + std::to_string(err);
  message += ')';
  log_message(LogLevel::Debug, kLogTarget, message);
}

}  // namespace

void route_sound_library_messages() {
  static std::once_flag once;
  std::call_once(once, [] {
    // Read once, when OpenAL Soft opens its first device.
    ::setenv("ALSOFT_LOGLEVEL", "0", 0);
    // OpenAL Soft loads ALSA by this name; opening it first gives the same copy,
    // which then reports through our handler. It stays loaded for good.
    if (void* alsa = ::dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL)) {
      using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
      using SetHandler = int (*)(Handler);
      if (auto set = reinterpret_cast<SetHandler>(::dlsym(alsa, "snd_lib_error_set_handler"))) set(alsa_message);
    }
  });
}

}  // namespace brunvalder::engine::audio
