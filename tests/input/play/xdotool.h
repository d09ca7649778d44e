// xdotool against the game's window on the test's own display: pointer moves,
// clicks and keys through the X test extension, so they take the whole way
// through the X server and SDL. Each call has ended when it returns.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include <glm/vec2.hpp>

#include "util/process.h"

namespace bvtest {

class Xdotool {
 public:
  // Finds the game's window and gives it the keyboard (no window manager
  // runs: the window is told, not clicked).
  bool find_window() {
    const std::string found = run_output({"xdotool", "search", "--name", "^Brunvalder$"});
    if (found.empty()) return false;
    id_ = found.substr(0, found.find('\n'));
    Process focus({"xdotool", "windowfocus", "--sync", id_});
    return focus.wait() == 0;
  }
  void run(std::vector<std::string> args) {
    args.insert(args.begin(), "xdotool");
    Process p(std::move(args));
    EXPECT_EQ(p.wait(), 0) << "xdotool failed";
  }
  // Moves the pointer to window pixel p, then `then` (clicks, keys).
  void at(glm::vec2 p, std::vector<std::string> then) {
    std::vector<std::string> args = {"mousemove", "--window", id_, std::to_string(static_cast<int>(p.x)),
                                     std::to_string(static_cast<int>(p.y))};
    args.insert(args.end(), then.begin(), then.end());
    run(std::move(args));
  }
  void click(glm::vec2 p) { at(p, {"click", "1"}); }
  void key(const std::string& keys) { run({"key", keys}); }
  void type(const std::string& text) { run({"type", text}); }

 private:
  std::string id_;
};

}  // namespace bvtest
