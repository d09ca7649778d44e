// Window resources, frame hooks, icon and clipboard.
#include "engine/window/window.h"

#include <SDL2/SDL.h>

#include <algorithm>

namespace brunvalder::engine::window {

namespace {

// Keeps the hook lists of each frame stage in running order, sets up the window layer's resources
// and event queues, and takes icon, clipboard and screenshot requests. Registration goes through
// this sorted insertion, so run_hooks only has to walk a list. Icons and screenshots are just
// stored in resources here, while the clipboard functions call SDL directly.
void add_sorted(std::vector<FrameHook>& list, std::string name, int order, FrameFn fn) {
  // Stable: after every hook of the same or a lower order.
  auto it = std::upper_bound(list.begin(), list.end(), order,
                             [](int o, const FrameHook& h) { return o < h.order; });
  // Adding order 5 to a list with orders 0, 5, 10 inserts at index 2, behind the 5 already there.
  list.insert(it, FrameHook{std::move(name), order, std::move(fn)});
}

}  // namespace

void FrameHooks::add_gl_init(std::string name, int order, FrameFn fn) {
  add_sorted(gl_init, std::move(name), order, std::move(fn));
}
void FrameHooks::add_after_update(std::string name, int order, FrameFn fn) {
  add_sorted(after_update, std::move(name), order, std::move(fn));
}
void FrameHooks::add_render(std::string name, int order, FrameFn fn) {
  add_sorted(render, std::move(name), order, std::move(fn));
}
void FrameHooks::add_prepare_overlay(std::string name, int order, FrameFn fn) {
  add_sorted(prepare_overlay, std::move(name), order, std::move(fn));
}
void FrameHooks::add_overlay(std::string name, int order, FrameFn fn) {
  add_sorted(overlay, std::move(name), order, std::move(fn));
}
void FrameHooks::add_gl_shutdown(std::string name, int order, FrameFn fn) {
  add_sorted(gl_shutdown, std::move(name), order, std::move(fn));
}

FrameHooks& frame_hooks(ecs::World& world) {
  if (auto* h = world.try_resource<FrameHooks>()) return *h;
  return world.insert_resource(FrameHooks{});
}

void run_hooks(const std::vector<FrameHook>& hooks, ecs::World& world) {
  // Copy: a hook may add hooks.
  const auto list = hooks;
  // A hook added during this pass goes into the original list, so it first runs on the next call.
  for (const auto& h : list) h.fn(world);
}

void prepare_overlays(ecs::World& world) {
  auto* hooks = world.try_resource<FrameHooks>();
  if (!hooks || hooks->overlay_prepared) return;
  // Set before the hooks run, so a hook that gets back here returns at once instead of recursing.
  // The flag must be cleared again for each new frame.
  hooks->overlay_prepared = true;
  run_hooks(hooks->prepare_overlay, world);
}

void add_window_resources(ecs::World& world) {
  // Each insert is guarded, so values set before this call, such as a window title, survive it.
  if (!world.has_resource<Window>()) world.insert_resource(Window{});
  if (!world.has_resource<WindowIcon>()) world.insert_resource(WindowIcon{});
  if (!world.has_resource<Keys>()) world.insert_resource(Keys{});
  if (!world.has_resource<MouseButtons>()) world.insert_resource(MouseButtons{});
  if (!world.has_resource<ScreenshotRequests>()) world.insert_resource(ScreenshotRequests{});
  if (!world.has_resource<ScreenshotResults>()) world.insert_resource(ScreenshotResults{});
  if (!world.has_resource<GlInfo>()) world.insert_resource(GlInfo{});
  if (!world.has_resource<FrameDrawing>()) world.insert_resource(FrameDrawing{});
  frame_hooks(world);
  world.add_event<KeyboardInput>();
  world.add_event<MouseWheel>();
  world.add_event<MouseMotion>();
  world.add_event<WindowResized>();
  world.add_event<WindowCloseRequested>();
}

bool set_window_icon(ecs::World& world, const uint8_t* rgba, size_t bytes, uint32_t width,
                     uint32_t height) {
  if (!rgba || width == 0 || height == 0 || width > 1024 || height > 1024) return false;
  // Widened to size_t before multiplying. A 32 × 32 icon needs exactly 4096 bytes; a longer block
  // is refused as well.
  if (bytes != size_t(width) * height * 4) return false;
  if (!world.has_resource<WindowIcon>()) world.insert_resource(WindowIcon{});
  // Copies the pixels, so the caller's buffer may go after the call. An icon still pending is
  // replaced.
  world.resource<WindowIcon>().pending = PendingIcon{width, height, {rgba, rgba + bytes}};
  return true;
}

std::string clipboard_text() {
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return {};
  char* t = SDL_GetClipboardText();
  if (!t) return {};
  std::string out(t);
  // SDL allocated the text, so it must be released with SDL_free, and only after the copy is made.
  SDL_free(t);
  return out;
}

bool set_clipboard_text(std::string_view text) {
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return false;
  // A string_view need not end in a NUL, hence the temporary string; the text stops at the first
  // embedded NUL.
  return SDL_SetClipboardText(std::string(text).c_str()) == 0;
}

void request_screenshot(ecs::World& world, std::string path) {
  if (!world.has_resource<ScreenshotRequests>()) world.insert_resource(ScreenshotRequests{});
  world.resource<ScreenshotRequests>().paths.push_back(std::move(path));
}

}  // namespace brunvalder::engine::window
