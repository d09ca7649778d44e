// The window layer: one SDL2 window with an OpenGL 3.3 core context, the input
// resources, and the runner that owns the frame loop.
//
// Each frame the runner (install_window_runner):
//   1. polls SDL events into Window, Keys, MouseButtons and the input event
//      queues (a close request sets AppExit),
//   2. runs App::run_frame(dt),
//   3. calls the after_update FrameHooks (transform propagation, no GL work),
//   4. presents the previous frame (so a CPU rasterizer finishes it during
//      steps 2 and 3) and applies changed window settings (mode, vsync,
//      title, icon),
//   5. calls the render (3D cameras) and overlay (2D UI, drawn over the
//      cameras) hooks, takes a requested screenshot of the back buffer and
//      flushes; the frame is presented in step 4 of the next one (or on exit).
//      The prepare_overlay hooks (CPU work of the overlays, no GL calls) run
//      once in between: when a renderer asks (prepare_overlays), while the
//      rasterizer draws the 3D picture; else right before the overlays.
//      A fast-forwarded frame (FrameDrawing) leaves the window's picture out.
//
// GL state at the start of every overlay hook: the window's default framebuffer
// is bound, the viewport covers the whole drawable, depth test, stencil test,
// scissor test, face culling and blending are off, GL_FRAMEBUFFER_SRGB is off
// (the back buffer holds sRGB-encoded values: write encoded colours), no
// program or vertex array is bound, texture unit 0 is active with no 2D
// texture, pixel pack/unpack alignment is 4. A hook may leave any state behind.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/ecs/app.h"
#include "engine/ecs/world.h"
#include "engine/window/input.h"

namespace brunvalder::engine::window {

enum class WindowMode : uint8_t { Windowed, BorderlessFullscreen };

// The primary window, a resource. Systems write the requested settings; the
// runner applies a change after the frame in which it was made and keeps the
// measured state up to date.
struct Window {
  // Requested settings.
  std::string title = "Brunvalder";
  WindowMode mode = WindowMode::Windowed;  // borderless full screen on the window's display
  bool vsync = true;
  std::optional<float> scale_factor_override;

  // Measured state (written by the runner).
  bool created = false;              // the native window exists
  uint32_t physical_width = 1600;    // drawable size in pixels
  uint32_t physical_height = 900;
  float system_scale_factor = 1.0f;  // drawable size / window size
  std::optional<glm::vec2> cursor_physical;  // pixels from the top-left; absent outside
  bool focused = true;

  float scale_factor() const { return scale_factor_override.value_or(system_scale_factor); }
  float width() const { return static_cast<float>(physical_width) / scale_factor(); }
  float height() const { return static_cast<float>(physical_height) / scale_factor(); }
  // Cursor in logical pixels (physical / scale factor).
  std::optional<glm::vec2> cursor_position() const {
    if (!cursor_physical) return std::nullopt;
    return *cursor_physical / scale_factor();
  }
};

// A window icon waiting to be applied: RGBA8 rows from the top, not premultiplied.
struct PendingIcon {
  uint32_t width = 0, height = 0;
  std::vector<uint8_t> rgba;
};
struct WindowIcon {
  std::optional<PendingIcon> pending;
  bool applied = false;  // an icon has been set on the native window
};
// Queues an icon; false (and nothing queued) when the pixel block does not
// hold width × height × 4 bytes or a side is 0 or above 1024.
bool set_window_icon(ecs::World& world, const uint8_t* rgba, size_t bytes, uint32_t width,
                     uint32_t height);

// Clipboard (Unicode text, UTF-8). Empty / false when no window system runs.
std::string clipboard_text();
bool set_clipboard_text(std::string_view text);

// Window events of the frame (an ecs::Events queue each).
struct WindowResized {
  uint32_t physical_width = 0, physical_height = 0;
};
struct WindowCloseRequested {};

// Callbacks the runner calls around each frame. Hooks of one stage run by
// ascending order, then in the order they were added.
using FrameFn = std::function<void(ecs::World&)>;
struct FrameHook {
  std::string name;
  int order = 0;
  FrameFn fn;
};
struct FrameHooks {
  std::vector<FrameHook> gl_init;       // once, after the GL context exists, before start-up
  std::vector<FrameHook> after_update;  // after run_frame (transform propagation)
  std::vector<FrameHook> render;        // 3D cameras
  std::vector<FrameHook> prepare_overlay;  // once a frame before the overlays; no GL calls
  std::vector<FrameHook> overlay;       // drawn over the cameras (2D UI)
  std::vector<FrameHook> gl_shutdown;   // once, while the context still exists
  bool overlay_prepared = false;        // this frame's prepare_overlay hooks have run

  void add_gl_init(std::string name, int order, FrameFn fn);
  void add_after_update(std::string name, int order, FrameFn fn);
  void add_render(std::string name, int order, FrameFn fn);
  void add_prepare_overlay(std::string name, int order, FrameFn fn);
  void add_overlay(std::string name, int order, FrameFn fn);
  void add_gl_shutdown(std::string name, int order, FrameFn fn);
};
// The FrameHooks resource, inserted when missing.
FrameHooks& frame_hooks(ecs::World& world);
// Runs `hooks` in order (over a copy: a hook may add hooks).
void run_hooks(const std::vector<FrameHook>& hooks, ecs::World& world);
// Runs this frame's prepare_overlay hooks unless they have run: a renderer
// calls it when the rasterizer has work to do and the frame thread would wait.
void prepare_overlays(ecs::World& world);

// Asks for a PNG of the back buffer at the end of the current frame (after the
// overlays). The result lands in ScreenshotResults.
struct ScreenshotRequests {
  std::vector<std::string> paths;
};
struct ScreenshotResult {
  std::string path;
  bool ok = false;
  std::string error;  // empty when ok
};
struct ScreenshotResults {
  std::vector<ScreenshotResult> done;  // appended to; the reader clears it
};
void request_screenshot(ecs::World& world, std::string path);

// Frames fast-forwarded without being drawn, a resource (tests that wait for
// the game, a picture tool that plays on to its one frame). While `skip` is
// set, a frame still polls its input, runs its update, the after_update and
// prepare_overlay hooks (the interface's layout, which clicks are matched
// against) and applies the window settings. The render hooks are called with
// `window_drawn` false: renderers draw only the cameras whose picture is kept
// (render targets such as unit thumbnails) and forget the frame's markers.
// The window's picture, the overlays and the present are left out. A frame
// that asks for a screenshot is drawn whole.
struct FrameDrawing {
  bool skip = false;
  bool window_drawn = true;  // this frame's window picture is drawn (written by the runner)
  uint64_t skipped = 0;      // frames whose window picture was left out
};

// Facts about the GL context, a resource inserted by the runner.
struct GlInfo {
  std::string renderer, version;
  bool debug_context = false;
  uint64_t debug_errors = 0;  // GL errors reported through the debug output
  float max_anisotropy = 1.0f;  // 1 when anisotropic filtering is unavailable
};

struct RunnerConfig {
  std::string title = "Brunvalder";
  uint32_t width = 1600, height = 900;
  WindowMode mode = WindowMode::Windowed;
  bool vsync = true;
  bool resizable = true;
  bool hidden = false;       // never shown (tests)
  bool gl_debug = false;     // debug context; GL errors are logged and counted
  uint64_t max_frames = 0;   // end after this many frames (0: until AppExit)
  std::optional<float> fixed_delta;  // frame time for every frame instead of the clock
};

// Inserts the window, input and event resources that systems expect, when
// missing. The runner calls it; headless tests may call it to run systems
// that read input.
void add_window_resources(ecs::World& world);

// Makes app.run() open the window and run the frame loop. The runner returns
// AppExit's code, or 1 when no window or GL 3.3 context can be made (with a
// message on stderr naming the cause).
void install_window_runner(ecs::App& app, RunnerConfig config = {});

// The same, directly.
int run_window(ecs::App& app, const RunnerConfig& config);

// Sends the messages of the libraries below SDL's video drivers (libwayland)
// to the log at debug level. Once per process; the runner does it before SDL
// starts its video subsystem.
void route_window_library_messages();

}  // namespace brunvalder::engine::window
