// A scripted player for the real application under a display: a frame system
// that works through a list of steps, clicking buttons by pushing SDL mouse
// events at their laid-out centres, waiting, checking and taking screenshots.
#pragma once

#include <gtest/gtest.h>

#include "engine/window/gl.h"

#include <SDL2/SDL.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/ecs/app.h"
#include "engine/ui/ui.h"
#include "engine/window/window.h"
#include "ui/components.h"

namespace brunvalder::menutest {

namespace eui = engine::ui;

// Which button to click: its action code and, where it has them, argument
// and indices.
struct Target {
  uint8_t code = 0;
  uint8_t arg = 0;
  uint64_t idx = 0;
  uint64_t idx2 = 0;
};

// The laid-out, visible button with that tag; none when there is no such
// button or it is not shown.
inline std::optional<eui::ComputedNode> find_button(ecs::World& w, const Target& t) {
  std::optional<eui::ComputedNode> found;
  w.each<ui::UiButton, eui::ComputedNode>([&](ecs::Entity, ui::UiButton& b, eui::ComputedNode& cn) {
    if (b.code == t.code && b.arg == t.arg && b.idx == t.idx && b.idx2 == t.idx2 && cn.visible) found = cn;
  });
  return found;
}

// The string of the first text with that tag.
inline std::string text_of(ecs::World& w, uint64_t kind, uint64_t idx = 0, uint64_t idx2 = 0) {
  std::string out;
  bool seen = false;
  w.each<ui::UiText, eui::Text>([&](ecs::Entity, ui::UiText& t, eui::Text& text) {
    if (!seen && t.kind == kind && t.idx == idx && t.idx2 == idx2) {
      out = text.value;
      seen = true;
    }
  });
  return out;
}

class Script {
 public:
  using Action = std::function<void(ecs::World&)>;
  using Ready = std::function<bool(ecs::World&)>;

  // Runs `act` once `ready` holds (checked every frame, at most `patience`
  // frames; the script fails when it never does).
  Script& step(std::string what, Action act, Ready ready = nullptr, uint64_t patience = 300) {
    steps_.push_back({std::move(what), std::move(act), std::move(ready), patience});
    return *this;
  }
  Script& wait(uint64_t frames) {
    auto left = std::make_shared<uint64_t>(frames);
    return step(
        "wait", [](ecs::World&) {}, [left](ecs::World&) { return (*left)-- == 0; }, frames + 1);
  }
  // Moves the pointer onto the button and presses the left button; releases
  // it in the next step. Waits for the button to be laid out and shown.
  Script& click(std::string what, Target t) {
    step(
        "press " + what,
        [t](ecs::World& w) {
          const auto cn = find_button(w, t);
          const int x = int(cn->x + cn->w * 0.5f), y = int(cn->y + cn->h * 0.5f);
          SDL_Event e{};
          e.type = SDL_MOUSEMOTION;
          e.motion.x = x;
          e.motion.y = y;
          SDL_PushEvent(&e);
          e = SDL_Event{};
          e.type = SDL_MOUSEBUTTONDOWN;
          e.button.button = SDL_BUTTON_LEFT;
          e.button.state = SDL_PRESSED;
          e.button.x = x;
          e.button.y = y;
          SDL_PushEvent(&e);
        },
        [t](ecs::World& w) { return find_button(w, t).has_value(); });
    step("release " + what, [](ecs::World&) {
      SDL_Event e{};
      e.type = SDL_MOUSEBUTTONUP;
      e.button.button = SDL_BUTTON_LEFT;
      e.button.state = SDL_RELEASED;
      SDL_PushEvent(&e);
    });
    // The press reaches the buttons in the frame after it was pushed.
    return wait(2);
  }
  Script& shot(const std::string& path) {
    return step("screenshot " + path, [path](ecs::World& w) { engine::window::request_screenshot(w, path); })
        .wait(1);
  }
  Script& check(std::string what, Action act) { return step(std::move(what), std::move(act)); }

  // The frame system; ends the application after the last step or a failure.
  void run(ecs::World& w) {
    if (done_) return;
    if (next_ >= steps_.size()) return finish(w);
    Step& s = steps_[next_];
    if (s.ready && !s.ready(w)) {
      if (s.patience-- == 0) {
        ADD_FAILURE() << "step never became ready: " << s.what;
        failed_ = true;
        return finish(w);
      }
      return;
    }
    SCOPED_TRACE(s.what);
    s.act(w);
    ++next_;
  }
  bool completed() const { return done_ && !failed_ && next_ == steps_.size(); }
  std::string stuck_at() const { return next_ < steps_.size() ? steps_[next_].what : "end"; }

 private:
  struct Step {
    std::string what;
    Action act;
    Ready ready;
    uint64_t patience;
  };
  void finish(ecs::World& w) {
    done_ = true;
    w.resource<ecs::AppExit>().requested = true;
  }
  std::vector<Step> steps_;
  size_t next_ = 0;
  bool done_ = false;
  bool failed_ = false;
};

}  // namespace brunvalder::menutest
