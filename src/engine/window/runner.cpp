// The windowed frame loop: SDL window and GL context, event polling into the
// input resources, frame hooks, screenshots, and window settings.
#include "engine/window/gl.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/window/png.h"
#include "engine/window/sdl_keys.h"
#include "engine/window/window.h"

namespace brunvalder::engine::window {

namespace {

// The GL callback writes these counts and the frame loop reads `errors` into `GlInfo` once per
// frame. `logged` also goes on counting past the print limit, so it is the number of messages that
// passed the filter, not of lines printed.
struct DebugCounter {
  uint64_t errors = 0;
  uint64_t logged = 0;
};

void GLAPIENTRY on_gl_debug(GLenum /*source*/, GLenum type, GLuint /*id*/, GLenum severity,
                            GLsizei /*length*/, const GLchar* message, const void* user) {
  // `user` is the address of `Platform::debug_`, handed over in `open`. Synchronous debug output
  // runs this callback inside the GL call that caused the message, so plain counters do without a
  // lock.
  auto* c = static_cast<DebugCounter*>(const_cast<void*>(user));
  const bool error = type == GL_DEBUG_TYPE_ERROR;
  if (error) ++c->errors;
  // Errors get past this test at whatever severity; only notifications of other types are dropped,
  // and they use up none of the print limit.
  if (!error && severity == GL_DEBUG_SEVERITY_NOTIFICATION) return;
  // Keep a broken frame loop from flooding the log.
  if (c->logged++ < 50) std::fprintf(stderr, "GL %s: %s\n", error ? "error" : "warning", message);
}

// Matches without regard to case and anywhere in the variable, so a list such as "x11,Offscreen"
// counts as naming "offscreen". An unset variable names nothing.
bool env_names_driver(const char* driver) {
  const char* want = std::getenv("SDL_VIDEODRIVER");
  if (!want || !driver) return false;
  std::string w(want), d(driver);
  std::transform(w.begin(), w.end(), w.begin(), ::tolower);
  std::transform(d.begin(), d.end(), d.begin(), ::tolower);
  return w.find(d) != std::string::npos;
}

// GL state promised to every render and overlay hook.
void reset_gl_state(uint32_t w, uint32_t h) {
  // Framebuffer 0 is the window itself. A hook that draws into its own framebuffer need not bind
  // this one again, because the state is reset before each overlay hook.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, static_cast<GLsizei>(w), static_cast<GLsizei>(h));
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_STENCIL_TEST);
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  glDisable(GL_FRAMEBUFFER_SRGB);
  glDepthMask(GL_TRUE);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glUseProgram(0);
  glBindVertexArray(0);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, 0);
  // Alignment 4 is GL's default. `take_screenshots` sets the pack alignment to 1, and the next
  // call here puts it back.
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
}

// Starts SDL's video subsystem once per process.
bool start_video(std::string& error) {
  if (SDL_WasInit(SDL_INIT_VIDEO) != 0) return true;
  // Has to come before `SDL_Init`, since probing the video drivers is what makes the Wayland
  // library print.
  route_window_library_messages();
  // Keeps SDL from turning SIGINT and SIGTERM into quit events, so the process keeps its own
  // handling of them.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // Tells the X11 window manager not to switch off compositing for this window. SDL reads the hint
  // when it creates the window, so it has to be set by then.
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    error = std::string("Das Fenster kann nicht geöffnet werden: ") + SDL_GetError() +
            " (kein Bildschirm gefunden? DISPLAY oder WAYLAND_DISPLAY prüfen)";
    return false;
  }
  // SDL quietly falls back to a window-less driver when no display answers;
  // the game would then run unseen. Only allow that when asked for by name.
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0) &&
      !env_names_driver(driver)) {
    // Shutting SDL down again also makes `SDL_WasInit` report 0, so a later call tries afresh
    // instead of returning true at the top with the unwanted driver.
    SDL_Quit();
    error =
        "Das Fenster kann nicht geöffnet werden: kein Bildschirm gefunden (DISPLAY und "
        "WAYLAND_DISPLAY sind nicht gesetzt oder nicht erreichbar). Ohne Bildschirm: "
        "SDL_VIDEODRIVER=offscreen setzen.";
    return false;
  }
  static bool registered = false;
  if (!registered) std::atexit(SDL_Quit);
  registered = true;
  return true;
}

// Owns the native window and its GL context. When `open` fails halfway, the destructor releases
// what was already created, so `run_window` can simply return.
class Platform {
 public:
  ~Platform() { close(); }

  bool open(const RunnerConfig& cfg, std::string& error) {
    if (!start_video(error)) return false;
    // SDL uses these attributes while creating the window and the context, so all of them must be
    // set before `SDL_CreateWindow`.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    int flags = SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG;
    if (cfg.gl_debug) flags |= SDL_GL_CONTEXT_DEBUG_FLAG;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, flags);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);

    // With high DPI allowed the drawable can have more pixels than the window has units; `measure`
    // reads both sizes and derives the scale from them.
    Uint32 wflags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (cfg.resizable) wflags |= SDL_WINDOW_RESIZABLE;
    wflags |= cfg.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    if (cfg.mode == WindowMode::BorderlessFullscreen) wflags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ = SDL_CreateWindow(cfg.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               static_cast<int>(cfg.width), static_cast<int>(cfg.height), wflags);
    if (!window_) {
      error = std::string("Das Fenster kann nicht geöffnet werden: ") + SDL_GetError();
      return false;
    }
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
      error = std::string("OpenGL 3.3 (Core) ist nicht verfügbar: ") + SDL_GetError();
      return false;
    }
    SDL_GL_MakeCurrent(window_, context_);
    // epoxy reports ten times the major version plus the minor, so 3.3 is 33. It asks the current
    // context, hence the call after `SDL_GL_MakeCurrent`.
    if (epoxy_gl_version() < 33) {
      error = "OpenGL 3.3 (Core) ist nicht verfügbar.";
      return false;
    }
    // Debug output is core from GL 4.3 on and an extension before that. With neither,
    // `debug_output_` stays false and `run_window` polls `glGetError` instead.
    if (cfg.gl_debug && (epoxy_gl_version() >= 43 || epoxy_has_gl_extension("GL_KHR_debug"))) {
      glEnable(GL_DEBUG_OUTPUT);
      glEnable(GL_DEBUG_OUTPUT_SYNCHRONOUS);
      // The driver keeps this pointer to `debug_`, so the `Platform` object must stay at its
      // address for as long as the context lives.
      glDebugMessageCallback(on_gl_debug, &debug_);
      debug_output_ = true;
    }
    // SDL sends text input events only while this is on. The key merger needs them to give a
    // held-back character press the text the layout really typed.
    SDL_StartTextInput();
    return true;
  }

  // The video subsystem stays up for the rest of the process: SDL's X11
  // driver does not survive being shut down and started again.
  void close() {
    // The context goes before the window it was made for. Setting both to null lets the destructor
    // call this again after an explicit `close` without effect.
    if (context_) SDL_GL_DeleteContext(context_);
    context_ = nullptr;
    if (window_) SDL_DestroyWindow(window_);
    window_ = nullptr;
  }

  SDL_Window* window() const { return window_; }
  bool debug_output() const { return debug_output_; }
  DebugCounter& debug() { return debug_; }

 private:
  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
  bool debug_output_ = false;
  DebugCounter debug_;
};

// Sizes and scale factor of the native window.
void measure(SDL_Window* w, Window& win) {
  int ww = 0, wh = 0, dw = 0, dh = 0;
  SDL_GetWindowSize(w, &ww, &wh);
  SDL_GL_GetDrawableSize(w, &dw, &dh);
  win.physical_width = static_cast<uint32_t>(std::max(dw, 0));
  win.physical_height = static_cast<uint32_t>(std::max(dh, 0));
  // Pixels per window unit: a window 1600 units wide with a drawable 3200 pixels wide gives 2.0.
  // If either width is 0 the factor falls back to 1, which avoids a division by zero.
  win.system_scale_factor = ww > 0 && dw > 0 ? static_cast<float>(dw) / static_cast<float>(ww) : 1.0f;
}

std::optional<MouseButton> mouse_button(Uint8 b) {
  switch (b) {
    case SDL_BUTTON_LEFT: return MouseButton::Left;
    case SDL_BUTTON_RIGHT: return MouseButton::Right;
    case SDL_BUTTON_MIDDLE: return MouseButton::Middle;
    case SDL_BUTTON_X1: return MouseButton::Back;
    case SDL_BUTTON_X2: return MouseButton::Forward;
    default: return std::nullopt;
  }
}

// The application clock over one frame's poll: SDL's millisecond stamps
// between the previous poll and this one map onto the frame's clock interval.
struct PollClock {
  uint64_t from_ms = 0, to_ms = 0;
  double elapsed = 0.0;  // the clock before this frame
  float delta = 0.0f;    // this frame's time
  // With a poll from 1000 to 1016 ms, `elapsed` 5.0 and `delta` 0.016, a stamp of 1004 is a
  // quarter of the way and gives 5.004. Stamps outside the interval are clamped to its ends.
  double at(uint32_t stamp) const { return event_time(stamp, from_ms, to_ms, elapsed, delta); }
};

Modifiers modifiers_of(Uint16 mod) {
  return {(mod & KMOD_CTRL) != 0, (mod & KMOD_SHIFT) != 0, (mod & KMOD_ALT) != 0};
}

// Drains the SDL queue into the input resources and event queues. Each key
// press gets the next `serial`, in `Keys` and in its `KeyboardInput` alike.
void poll_events(SDL_Window* sdl_window, ecs::World& world, const PollClock& clock, uint64_t& serial) {
  auto& win = world.resource<Window>();
  auto& keys = world.resource<Keys>();
  auto& mouse = world.resource<MouseButtons>();
  KeyboardFeed keyboard(keys, serial);
  // Wheel and motion events are collected here and sent after the queue is drained, whereas `Keys`
  // and `MouseButtons` change at once, while `info` still sees the state of that moment.
  std::vector<MouseWheel> wheels;
  std::vector<MouseMotion> motions;
  bool close = false;
  // What a button or key event carries: the modifiers held at its moment
  // (key events add SDL's own), its time, and the cursor where it happened.
  const auto info = [&](uint32_t stamp, Modifiers mods) {
    EventInfo i{mods, clock.at(stamp), {}};
    i.mods |= keys.held_modifiers();
    // The queue is handled in order, so this is the cursor as the motion events before this one
    // left it. Without a cursor the position keeps its initial value.
    if (auto c = win.cursor_position()) i.position = *c;
    return i;
  };

  SDL_Event ev;
  while (SDL_PollEvent(&ev)) {
    switch (ev.type) {
      case SDL_QUIT:
        close = true;
        break;
      case SDL_WINDOWEVENT:
        switch (ev.window.event) {
          case SDL_WINDOWEVENT_CLOSE: close = true; break;
          case SDL_WINDOWEVENT_FOCUS_LOST:
            win.focused = false;
            // Releases that happen while another window has the focus do not arrive here, so keys
            // and buttons still down would otherwise remain held.
            keys.release_all(info(ev.window.timestamp, {}));
            mouse.release_all(info(ev.window.timestamp, {}));
            break;
          case SDL_WINDOWEVENT_FOCUS_GAINED: win.focused = true; break;
          case SDL_WINDOWEVENT_LEAVE: win.cursor_physical.reset(); break;
          default: break;
        }
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        const KeyCode code = detail::key_code_from_scancode(ev.key.keysym.scancode);
        // Receives the text to use for a character key when no text input event follows; the
        // merger then emits the press with this instead.
        std::string fallback;
        const Key logical = detail::logical_from_keycode(ev.key.keysym.sym, &fallback);
        const EventInfo at = info(ev.key.timestamp, modifiers_of(ev.key.keysym.mod));
        if (ev.type == SDL_KEYDOWN)
          keyboard.down(code, logical, std::move(fallback), ev.key.repeat != 0, at);
        else
          keyboard.up(code, logical, at);
        break;
      }
      case SDL_TEXTINPUT:
        keyboard.text(ev.text.text);
        break;
      case SDL_MOUSEMOTION: {
        // SDL reports the mouse in window units. With a system factor of 2 and a `scale_factor()`
        // of 4, x = 10 becomes 20 physical pixels, while a relative move of 10 becomes 10 * 2 / 4
        // = 5.
        const float s = win.system_scale_factor;
        win.cursor_physical = glm::vec2(static_cast<float>(ev.motion.x) * s,
                                        static_cast<float>(ev.motion.y) * s);
        const float k = s / win.scale_factor();
        motions.push_back({static_cast<float>(ev.motion.xrel) * k,
                           static_cast<float>(ev.motion.yrel) * k});
        break;
      }
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        if (auto b = mouse_button(ev.button.button)) {
          // The button's own position: the cursor may move on within the frame.
          EventInfo at = info(ev.button.timestamp, {});
          at.position = glm::vec2(static_cast<float>(ev.button.x), static_cast<float>(ev.button.y)) *
                        (win.system_scale_factor / win.scale_factor());
          if (ev.type == SDL_MOUSEBUTTONDOWN)
            mouse.press(*b, at);
          else
            mouse.release(*b, at);
        }
        break;
      case SDL_MOUSEWHEEL: {
        // A flipped direction means SDL delivers the values with the opposite sign, as with
        // natural scrolling; multiplying by -1 gives both settings the same meaning.
        const float flip = ev.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
        wheels.push_back({ev.wheel.preciseX * flip, ev.wheel.preciseY * flip});
        break;
      }
      default:
        break;
    }
  }

  // Comparing once after the drain turns a burst of resize events into a single `WindowResized`.
  // The sizes are physical, so a change of pixel density alone counts too.
  const uint32_t old_w = win.physical_width, old_h = win.physical_height;
  measure(sdl_window, win);
  if (win.physical_width != old_w || win.physical_height != old_h)
    world.send_event(WindowResized{win.physical_width, win.physical_height});
  for (auto& k : keyboard.take()) world.send_event(std::move(k));
  for (auto& w : wheels) world.send_event(w);
  for (auto& m : motions) world.send_event(m);
  // `run_window` checks the exit flag right after this poll and leaves the loop without running
  // another update.
  if (close) {
    world.send_event(WindowCloseRequested{});
    world.resource<ecs::AppExit>().requested = true;
  }
}

void take_screenshots(ecs::World& world) {
  auto& req = world.resource<ScreenshotRequests>();
  if (req.paths.empty()) return;
  const auto& win = world.resource<Window>();
  const uint32_t w = win.physical_width, h = win.physical_height;
  std::vector<uint8_t> pixels(size_t(w) * h * 4), flipped(pixels.size());
  // Reads the back buffer, whose content is undefined after a swap. This must therefore run after
  // the overlays are drawn and before the frame is presented.
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  glReadBuffer(GL_BACK);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, static_cast<GLsizei>(w), static_cast<GLsizei>(h), GL_RGBA, GL_UNSIGNED_BYTE,
               pixels.data());
  const size_t row = size_t(w) * 4;
  // GL returns the bottom row first and PNG stores the top row first. With h = 3, output row 0 is
  // copied from row 2.
  for (uint32_t y = 0; y < h; ++y)
    std::memcpy(flipped.data() + y * row, pixels.data() + (h - 1 - y) * row, row);
  // Blending can leave any alpha in the back buffer; forcing it to 255 keeps the picture opaque.
  for (size_t i = 3; i < flipped.size(); i += 4) flipped[i] = 255;
  auto& results = world.resource<ScreenshotResults>();
  // One readback serves all requested paths. Each path gets a result, failed ones with their error
  // text, where an empty string means success.
  for (auto& path : req.paths) {
    std::string err = write_png(path, w, h, flipped.data());
    if (!err.empty()) std::fprintf(stderr, "Bildschirmfoto fehlgeschlagen: %s\n", err.c_str());
    results.done.push_back({path, err.empty(), err});
  }
  // Failed requests are dropped as well, so they are not retried. A path left in the list would
  // also force drawing in every later frame.
  req.paths.clear();
}

// Settings applied to the native window, to see what changed.
struct Applied {
  std::string title;
  WindowMode mode;
  bool vsync;
  int windowed_w = 0, windowed_h = 0;  // size to return to from full screen
};

void apply_window_settings(SDL_Window* w, ecs::World& world, Applied& applied) {
  auto& win = world.resource<Window>();
  if (win.title != applied.title) {
    SDL_SetWindowTitle(w, win.title.c_str());
    applied.title = win.title;
  }
  if (win.mode != applied.mode) {
    const bool full = win.mode == WindowMode::BorderlessFullscreen;
    // The windowed size has to be read before the switch, because afterwards SDL reports the
    // full-screen size.
    if (full) SDL_GetWindowSize(w, &applied.windowed_w, &applied.windowed_h);
    if (SDL_SetWindowFullscreen(w, full ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
      std::fprintf(stderr, "Vollbild konnte nicht umgeschaltet werden: %s\n", SDL_GetError());
    // Without a window manager nothing restores the old size by itself.
    if (!full && applied.windowed_w > 0) {
      SDL_SetWindowSize(w, applied.windowed_w, applied.windowed_h);
      SDL_SetWindowPosition(w, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    }
    // Recorded even if SDL refused the switch, so the attempt and its message are not repeated
    // every frame.
    applied.mode = win.mode;
  }
  if (win.vsync != applied.vsync) {
    SDL_GL_SetSwapInterval(win.vsync ? 1 : 0);
    applied.vsync = win.vsync;
  }
  auto& icon = world.resource<WindowIcon>();
  if (icon.pending) {
    auto& p = *icon.pending;
    // The surface only borrows the pixels in `p.rgba`, with rows of width * 4 bytes. SDL makes its
    // own copy in `SDL_SetWindowIcon`, so the surface can be freed and `pending` reset afterwards.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(p.rgba.data(), static_cast<int>(p.width),
                                                        static_cast<int>(p.height), 32,
                                                        static_cast<int>(p.width * 4),
                                                        SDL_PIXELFORMAT_RGBA32);
    if (s) {
      SDL_SetWindowIcon(w, s);
      SDL_FreeSurface(s);
      icon.applied = true;
    }
    icon.pending.reset();
  }
}

}  // namespace

// Returns 1 if the window or its context cannot be opened, otherwise the code in `AppExit`. GL
// hooks run only between a successful `open` and `close`, while the context exists.
int run_window(ecs::App& app, const RunnerConfig& cfg) {
  auto& world = app.world();
  add_window_resources(world);
  Platform platform;
  std::string error;
  if (!platform.open(cfg, error)) {
    std::fprintf(stderr, "Brunvalder: %s\n", error.c_str());
    return 1;
  }
  SDL_Window* sdl_window = platform.window();

  {
    auto& win = world.resource<Window>();
    win.title = cfg.title;
    win.mode = cfg.mode;
    win.vsync = cfg.vsync;
    win.created = true;
    measure(sdl_window, win);
    auto& info = world.resource<GlInfo>();
    info.renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    info.version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    info.debug_context = platform.debug_output();
    if (epoxy_has_gl_extension("GL_EXT_texture_filter_anisotropic") ||
        epoxy_has_gl_extension("GL_ARB_texture_filter_anisotropic")) {
      GLfloat a = 1.0f;
      glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &a);
      info.max_anisotropy = std::max(1.0f, a);
    }
  }
  SDL_GL_SetSwapInterval(cfg.vsync ? 1 : 0);
  // Starts out equal to what `open` has set up, so the first comparison changes nothing by itself.
  // The configured size serves as the one to return to when the game starts in full screen.
  Applied applied{cfg.title, cfg.mode, cfg.vsync, static_cast<int>(cfg.width),
                  static_cast<int>(cfg.height)};

  auto& hooks = frame_hooks(world);
  run_hooks(hooks.gl_init, world);
  app.run_startup();

  uint64_t last = SDL_GetPerformanceCounter();
  const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
  uint64_t frames = 0;
  uint64_t polled_errors = 0;
  // A frame is presented after the next frame's update and transform
  // propagation (no GL work): a CPU rasterizer finishes drawing it meanwhile
  // instead of holding the frame thread.
  bool unpresented = false;
  uint64_t last_poll_ms = SDL_GetTicks64();
  uint64_t key_serial = 0;
  while (!world.resource<ecs::AppExit>().requested) {
    const uint64_t now = SDL_GetPerformanceCounter();
    float dt = static_cast<float>(static_cast<double>(now - last) / freq);
    last = now;
    // The first frame has no predecessor to measure from, so it gets a nominal 1/60 s. A
    // configured `fixed_delta` replaces this value too.
    if (frames == 0) dt = 1.0f / 60.0f;
    if (cfg.fixed_delta) dt = *cfg.fixed_delta;

    // Closes the previous frame's input before polling, so that it cannot affect the presses and
    // releases this poll is about to add.
    world.resource<Keys>().end_frame();
    world.resource<MouseButtons>().end_frame();
    const uint64_t poll_ms = SDL_GetTicks64();
    // `elapsed` is read before `run_frame` is given `dt`, so event times fall between the old
    // clock value and the one this frame reaches.
    poll_events(sdl_window, world, PollClock{last_poll_ms, poll_ms, world.resource<ecs::Time>().elapsed, dt},
                key_serial);
    last_poll_ms = poll_ms;
    if (world.resource<ecs::AppExit>().requested) break;  // closed: no further frame

    app.run_frame(dt);
    run_hooks(hooks.after_update, world);
    if (unpresented) {
      SDL_GL_SwapWindow(sdl_window);
      unpresented = false;
    }
    apply_window_settings(sdl_window, world, applied);

    const auto& win = world.resource<Window>();
    // These sizes come from the last poll. A full-screen switch made just above reaches them only
    // when the next poll measures the window again.
    const uint32_t w = win.physical_width, h = win.physical_height;
    auto& drawing = world.resource<FrameDrawing>();
    // A pending screenshot overrides `skip`, because it reads the back buffer and needs a freshly
    // drawn picture there.
    const bool drawn = !drawing.skip || !world.resource<ScreenshotRequests>().paths.empty();
    drawing.window_drawn = drawn;
    if (!drawn) ++drawing.skipped;
    reset_gl_state(w, h);
    if (drawn) {
      glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    }
    hooks.overlay_prepared = false;
    // Render hooks run in skipped frames too. `window_drawn` is set before them, so they can tell
    // whether the window gets a picture this time.
    run_hooks(hooks.render, world);
    prepare_overlays(world);
    if (drawn) {
      // Iterates over a copy, so a hook that adds or removes overlay hooks does not invalidate the
      // loop; such changes take effect in the next drawn frame.
      for (auto& hook : std::vector<FrameHook>(hooks.overlay)) {
        reset_gl_state(w, h);
        hook.fn(world);
      }
      reset_gl_state(w, h);
      take_screenshots(world);
      // Hands the commands to the driver now, so that it can work on them during the next update,
      // before the delayed swap.
      glFlush();
      unpresented = true;
    }

    if (!platform.debug_output()) {
      // Without debug output, still notice errors once a frame.
      for (GLenum e = glGetError(); e != GL_NO_ERROR; e = glGetError())
        if (polled_errors++ < 20) std::fprintf(stderr, "GL error 0x%04x\n", e);
    }
    auto& info = world.resource<GlInfo>();
    info.debug_errors = platform.debug_output() ? platform.debug().errors : polled_errors;

    ++frames;
    // A limit of 0 means none; with 3 the loop ends after its third full frame.
    if (cfg.max_frames != 0 && frames >= cfg.max_frames) break;
  }
  // The last drawn frame is still waiting for its swap when the loop ends, since presenting
  // normally happens in the following round.
  if (unpresented) SDL_GL_SwapWindow(sdl_window);

  // Shutdown hooks release GL objects or make other GL calls only while the context is there, so
  // they must run before `platform.close()`.
  run_hooks(hooks.gl_shutdown, world);
  world.resource<Window>().created = false;
  platform.close();
  return world.resource<ecs::AppExit>().code;
}

void install_window_runner(ecs::App& app, RunnerConfig config) {
  // The closure keeps its own copy of the configuration, because the runner is called after this
  // function has returned.
  app.set_runner([config = std::move(config)](ecs::App& a) { return run_window(a, config); });
}

}  // namespace brunvalder::engine::window
