// A small look at the X server from the outside, kept apart from the test so
// Xlib's macros stay out of GoogleTest's way.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace x11probe {

class Probe {
 public:
  Probe();  // opens $DISPLAY
  ~Probe();
  Probe(const Probe&) = delete;
  Probe& operator=(const Probe&) = delete;

  bool connected() const { return display_ != nullptr; }
  // The first window (depth first from the root) with this title.
  std::optional<uint64_t> find_window(const std::string& title);
  // Inner size in pixels; (0, 0) when unknown.
  std::pair<int, int> size(uint64_t window);
  // The _NET_WM_ICON property: width, height, then ARGB pixels.
  std::vector<uint32_t> icon(uint64_t window);
  // Asks the window to close, as a window manager would (WM_DELETE_WINDOW).
  void request_close(uint64_t window);

 private:
  void* display_ = nullptr;
};

}  // namespace x11probe
