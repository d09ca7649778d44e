// What the application is doing: the phase (menu, running match, decided
// match) and the pause of a running match. Both are resources that every
// system reads for itself; no system has a run condition.
#pragma once

#include <cstdint>
#include <string_view>

namespace brunvalder {

enum class Phase : uint8_t {
  Menu = 0,     // main menu and its pages; the background battle runs
  Playing = 1,  // a match runs (also the editor's test scene and the model show)
  Over = 2,     // the match has a result; the end overlay is shown
};

// True halts the running match.
struct Paused {
  bool value = false;
};

// Debug text of a phase, as the developer harness prints it.
constexpr std::string_view phase_name(Phase p) {
  switch (p) {
    case Phase::Menu: return "Menu";
    case Phase::Playing: return "Playing";
    case Phase::Over: return "Over";
  }
  return "?";
}

}  // namespace brunvalder
