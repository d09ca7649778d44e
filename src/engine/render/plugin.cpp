// Render resources and the hooks that put the renderer into the frame loop.
#include "engine/render/gpu.h"
#include "engine/window/window.h"

namespace brunvalder::engine::render {

// A resource that is already there keeps its values, so settings inserted earlier survive and a
// second call changes nothing.
void add_render_resources(ecs::World& world) {
  if (!world.has_resource<Assets<Mesh>>()) world.insert_resource(Assets<Mesh>{});
  if (!world.has_resource<Assets<Image>>()) world.insert_resource(Assets<Image>{});
  if (!world.has_resource<Assets<StandardMaterial>>()) world.insert_resource(Assets<StandardMaterial>{});
  // Comes after the three stores because the defaults are added to two of them. The handles are
  // kept in the resource for render_frame to fall back on.
  if (!world.has_resource<DefaultAssets>()) {
    DefaultAssets d;
    d.white = world.resource<Assets<Image>>().add(solid_image(255, 255, 255, 255));
    d.material = world.resource<Assets<StandardMaterial>>().add(StandardMaterial{});
    world.insert_resource(std::move(d));
  }
  if (!world.has_resource<ClearColor>()) world.insert_resource(ClearColor{});
  if (!world.has_resource<AmbientLight>()) world.insert_resource(AmbientLight{});
  if (!world.has_resource<ShadowMapSettings>()) world.insert_resource(ShadowMapSettings{});
  if (!world.has_resource<GizmoConfig>()) world.insert_resource(GizmoConfig{});
  if (!world.has_resource<Gizmos>()) world.insert_resource(Gizmos{});
  if (!world.has_resource<RenderStats>()) world.insert_resource(RenderStats{});
}

bool software_rasterizer(std::string_view gl_renderer) {
  for (std::string_view name : {"llvmpipe", "softpipe", "swrast", "SWR"})
    if (gl_renderer.find(name) != std::string_view::npos) return true;
  return false;
}

// The negated comparison also turns NaN into 1. On a graphics card 16 stays 16 and 0 becomes 1.
float usable_anisotropy(std::string_view gl_renderer, float driver_max) {
  if (software_rasterizer(gl_renderer) || !(driver_max > 1.0f)) return 1.0f;
  return driver_max;
}

DriverLimits driver_limits(std::string_view gl_renderer, float driver_max_anisotropy) {
  DriverLimits l;
  l.anisotropy = usable_anisotropy(gl_renderer, driver_max_anisotropy);
  // The scales shrink measured sizes: with 0.45 an object 100 pixels across picks its level of
  // detail as if it were 45.
  if (software_rasterizer(gl_renderer)) {
    l.max_shadow_map = 2048;
    l.multisampling = false;
    l.trilinear = false;
    l.covered_view_scale = 0.35f;
    l.detail_scale = 0.45f;
    l.shadow_detail_scale = 0.35f;
    l.bloom_levels = 2;
  }
  return l;
}

void add_render_plugin(ecs::App& app) {
  auto& world = app.world();
  add_render_resources(world);
  window::add_window_resources(world);
  auto& hooks = window::frame_hooks(world);
  hooks.add_gl_init("render::init", 0, [](ecs::World& w) {
    // Limits inserted by the application win. Without GlInfo the struct's defaults apply, which
    // assume a graphics card.
    if (!w.has_resource<DriverLimits>()) {
      const auto* info = w.try_resource<window::GlInfo>();
      w.insert_resource(info ? driver_limits(info->renderer, info->max_anisotropy) : DriverLimits{});
    }
    // The renderer is built in this hook, not in add_render_plugin, because its GL objects need a
    // current context.
    w.insert_resource(detail::RendererSlot{std::make_shared<detail::Renderer>(w.resource<DriverLimits>())});
  });
  hooks.add_after_update("render::propagate_transforms", 0, [](ecs::World& w) { propagate_transforms(w); });
  hooks.add_render("render::cameras", 0, [](ecs::World& w) {
    // The slot is missing before GL set-up and holds null after shutdown, so both are checked.
    if (auto* slot = w.try_resource<detail::RendererSlot>(); slot && slot->renderer)
      slot->renderer->render_frame(w);
  });
  hooks.add_gl_shutdown("render::shutdown", 0, [](ecs::World& w) {
    // Only the pointer is emptied and the slot resource stays. From then on gl_texture returns 0
    // and the camera hook does nothing.
    if (auto* slot = w.try_resource<detail::RendererSlot>()) slot->renderer.reset();
  });
}

uint32_t gl_texture(ecs::World& world, const Handle<Image>& image) {
  auto* slot = world.try_resource<detail::RendererSlot>();
  if (!slot || !slot->renderer) return 0;
  return slot->renderer->texture(image);
}

}  // namespace brunvalder::engine::render
