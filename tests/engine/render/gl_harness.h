// Runs a small app in a real window (Xvfb, or SDL's offscreen driver when no
// display is set) and hands back the last frame's pixels.
#pragma once

#include "engine/window/gl.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <vector>

#include "engine/render/render.h"
#include "engine/window/window.h"

namespace brunvalder::engine::render::gltest {

struct Pixels {
  uint32_t width = 0, height = 0;
  std::vector<uint8_t> rgba;  // rows from the top
  uint64_t gl_errors = 0;
  RenderStats stats;

  glm::ivec4 at(uint32_t x, uint32_t y) const {
    const uint8_t* p = &rgba[(size_t(y) * width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
  }
};

inline void use_display_or_offscreen() {
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
}

struct RunSpec {
  std::function<void(ecs::App&)> plugins;  // optional, before the run
  std::function<void(ecs::World&)> setup;
  std::function<void(ecs::World&, uint64_t frame)> each_frame;  // optional, in the update
  std::function<void(ecs::World&, uint64_t frame)> overlay;     // optional, GL context current
  uint64_t frames = 3;
  uint32_t width = 320, height = 180;
};

// The back buffer after the last frame's overlays, with the GL error count of
// the whole run (debug context).
inline Pixels render(const RunSpec& run) {
  use_display_or_offscreen();
  ecs::App app;
  add_render_plugin(app);
  if (run.plugins) run.plugins(app);
  app.add_startup(ecs::Group::single("test::setup", [&](ecs::World& w) { run.setup(w); }));
  app.add_update(ecs::Group::single("test::frame", [&](ecs::World& w) {
    const uint64_t f = w.resource<ecs::Time>().frame;
    if (run.each_frame) run.each_frame(w, f);
    if (f + 1 >= run.frames) w.resource<ecs::AppExit>().requested = true;
  }));
  Pixels out;
  window::frame_hooks(app.world()).add_overlay("test::capture", 1000, [&](ecs::World& w) {
    const uint64_t f = w.resource<ecs::Time>().frame - 1;  // run_frame already counted it
    if (run.overlay) run.overlay(w, f);
    if (f + 1 < run.frames) return;
    const auto& win = w.resource<window::Window>();
    out.width = win.physical_width;
    out.height = win.physical_height;
    std::vector<uint8_t> flipped(size_t(out.width) * out.height * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, static_cast<GLsizei>(out.width), static_cast<GLsizei>(out.height), GL_RGBA,
                 GL_UNSIGNED_BYTE, flipped.data());
    out.rgba.resize(flipped.size());
    const size_t row = size_t(out.width) * 4;
    for (uint32_t y = 0; y < out.height; ++y)
      std::copy_n(flipped.data() + (out.height - 1 - y) * row, row, out.rgba.data() + y * row);
    out.stats = w.resource<RenderStats>();
  });
  window::RunnerConfig cfg;
  cfg.width = run.width;
  cfg.height = run.height;
  cfg.vsync = false;
  cfg.resizable = false;
  cfg.gl_debug = true;
  cfg.fixed_delta = 1.0f / 60.0f;
  cfg.max_frames = run.frames + 5;
  window::install_window_runner(app, cfg);
  const int code = app.run();
  out.gl_errors = app.world().resource<window::GlInfo>().debug_errors;
  // A run without a window or without a captured frame is a failure, not an
  // empty picture.
  if (code != 0 || out.rgba.empty()) {
    ADD_FAILURE() << "no frame rendered (exit code " << code << ")";
    out.width = out.height = 1;
    out.rgba.assign(4, 0);
    out.gl_errors = ~0ull;
  }
  return out;
}

// A sun shining straight down (10,000 lux) and a perspective camera at `eye`
// looking at the origin.
inline void sun_and_camera(ecs::World& w, bool shadows, glm::vec3 eye) {
  w.spawn_with(Transform::from_xyz(0, 10, 0).look_at({0, 0, 0}, {0, 0, -1}),
               DirectionalLight{.illuminance = 10000.0f, .shadows_enabled = shadows});
  w.spawn_with(Camera{}, Projection::perspective_fov(0.8f, 0.1f, 100.0f),
               Transform::from_translation(eye).look_at({0, 0, 0}, {0, 1, 0}));
}

// An orthographic camera looking down -Z at the origin, 2 units tall.
inline ecs::Entity flat_camera(ecs::World& w, Camera cam = {}) {
  Projection p;
  p.orthographic = true;
  p.ortho = {2.0f, -10.0f, 10.0f};
  return w.spawn_with(cam, p, Tonemapping::None, Transform::from_xyz(0, 0, 5));
}

inline Handle<StandardMaterial> unlit(ecs::World& w, Color c, AlphaMode mode = AlphaMode::Opaque) {
  return w.resource<Assets<StandardMaterial>>().add(
      StandardMaterial{.base_color = c, .unlit = true, .alpha_mode = mode});
}

inline ecs::Entity quad(ecs::World& w, const Handle<StandardMaterial>& m, glm::vec3 at, glm::vec2 half) {
  auto mesh = w.resource<Assets<Mesh>>().add(rectangle_mesh(half.x, half.y));
  return w.spawn_with(Transform::from_translation(at), Mesh3d{mesh}, Material3d{m});
}

}  // namespace brunvalder::engine::render::gltest
