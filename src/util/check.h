// BV_CHECK: an internal invariant, checked in every build type.
//
//   BV_CHECK(slot < slots_.size(), "slot handed out by this table");
//
// When the condition is false, the file, the line, the condition's text and
// the message go to the log at error level, and the program aborts. Release
// builds keep the check: a broken invariant stops the game where it broke,
// instead of reading past an array or running on in a state nobody planned.
//
// When to use it: only for what the program guarantees itself — an index a
// caller has already checked, a resource set up at start-up, a state a state
// machine cannot be in, a call order a type relies on. Never for outside
// input (files, network messages, HTTP replies, settings, what the player
// types): bad outside input is normal, and gets an error value with a German
// message (util/result.h) and loses nothing. A check that bad input can make
// fire is a bug in the check's place.
//
// The condition is evaluated once; the message (anything a std::string_view
// can be made from) only when the check fails.
#pragma once

#include <string_view>

namespace brunvalder::util {

// Logs "check failed at {file}:{line}: {condition} ({message})" and aborts.
[[noreturn]] void check_failed(const char* file, int line, std::string_view condition,
                               std::string_view message);

}  // namespace brunvalder::util

#define BV_CHECK(condition, message)                                                   \
  ((condition) ? static_cast<void>(0)                                                  \
               : ::brunvalder::util::check_failed(__FILE__, __LINE__, #condition, (message)))
