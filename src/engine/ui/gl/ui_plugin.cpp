// The interface layer wired to the window layer's resources and frame hooks.
#include "engine/ui/gl/ui_plugin.h"

#include <cstdio>

#include "engine/render/render.h"
#include "engine/ui/gl/ui_renderer.h"
#include "engine/ui/ui.h"
#include "engine/window/window.h"

namespace brunvalder::engine::ui {

namespace {

// Runs the interface in two stages. An update system copies window and mouse state into UiViewport
// and UiPointer and updates interaction; later the overlay hooks lay the tree out and draw it. The
// stages share world resources, and PreparedUi's ready flag hands the draw list from prepare_ui to
// draw_ui. UiRenderer becomes a resource once its GL setup succeeds, and drawing is skipped
// without it.
void sync_viewport(ecs::World& world) {
  auto* win = world.try_resource<window::Window>();
  if (!win) return;
  auto& vp = world.resource<UiViewport>();
  vp.physical_width = float(win->physical_width);
  vp.physical_height = float(win->physical_height);
  // A scale factor of zero or below becomes 1, while 1.5, for example, passes through unchanged.
  vp.scale = win->scale_factor() > 0.0f ? win->scale_factor() : 1.0f;
}

}  // namespace

uint64_t ui_image_key(ecs::World& world, const render::Handle<render::Image>& image) {
  if (!image) return 0;
  if (!world.has_resource<UiRenderImages>()) world.insert_resource(UiRenderImages{});
  // try_emplace keeps a handle already stored under this id, so repeated calls return the same key
  // without a second entry. The resolver in draw_ui looks the key up here.
  world.resource<UiRenderImages>().images.try_emplace(image.id(), image);
  return image.id();
}

void ui_input_system(ecs::World& world) {
  if (!world.has_resource<UiViewport>()) world.insert_resource(UiViewport{});
  if (!world.has_resource<UiPointer>()) world.insert_resource(UiPointer{});
  sync_viewport(world);
  auto& ptr = world.resource<UiPointer>();
  // A scripted pointer keeps the values it was given, since the copies below would overwrite them.
  // The viewport is already synced by now.
  if (ptr.scripted) {
    update_interaction(world);
    return;
  }
  if (auto* win = world.try_resource<window::Window>()) {
    const auto cursor = win->cursor_position();
    // When there is no cursor, x and y keep their last position, so has_cursor decides whether
    // they mean anything.
    ptr.has_cursor = cursor.has_value();
    if (cursor) {
      ptr.x = cursor->x;
      ptr.y = cursor->y;
    }
  }
  if (auto* mb = world.try_resource<window::MouseButtons>()) {
    ptr.left_down = mb->pressed(window::MouseButton::Left);
    ptr.left_just_pressed = mb->just_pressed(window::MouseButton::Left);
    ptr.left_just_released = mb->just_released(window::MouseButton::Left);
    // The press position is kept apart from x and y because the cursor can have moved on since the
    // button went down.
    const auto press = mb->last_press(window::MouseButton::Left);
    ptr.has_press_at = press.has_value();
    if (press) {
      ptr.press_x = press->position.x;
      ptr.press_y = press->position.y;
    }
  }
  update_interaction(world);
}

void prepare_ui(ecs::World& world) {
  if (!world.has_resource<UiViewport>()) world.insert_resource(UiViewport{});
  sync_viewport(world);
  // Layout needs the viewport just synced, and the draw list is built from the finished layout, so
  // this order matters.
  update_layout(world);
  if (!world.has_resource<PreparedUi>()) world.insert_resource(PreparedUi{});
  auto& prepared = world.resource<PreparedUi>();
  prepared.list = build_draw_list(world);
  prepared.ready = true;
}

void draw_ui(ecs::World& world) {
  if (!world.has_resource<PreparedUi>() || !world.resource<PreparedUi>().ready) prepare_ui(world);
  auto& prepared = world.resource<PreparedUi>();
  prepared.ready = false;  // the next frame lays out afresh
  const DrawList& dl = prepared.list;
  auto* r = world.try_resource<UiRenderer>();
  // Without a renderer the list is dropped undrawn.
  if (!r) return;
  const auto* shown = world.try_resource<UiRenderImages>();
  // An empty result has texture id 0, which makes the renderer leave the quad out.
  const ExternalResolver external = [&](uint64_t key) -> ExternalTexture {
    if (!shown) return {};
    const auto it = shown->images.find(key);
    if (it == shown->images.end()) return {};
    const render::Image* img = it->second.get();
    // Sampling an sRGB texture yields linear light, so these quads must be encoded back in the
    // shader.
    const bool linear = img && img->format == render::ImageFormat::Rgba8Srgb;
    return {render::gl_texture(world, it->second), linear};
  };
  r->draw(dl, world.try_resource<Images>(), world.try_resource<Fonts>(), &external);
}

void UiPlugin::build(ecs::App& app) {
  ecs::World& w = app.world();
  if (!w.has_resource<Fonts>()) w.insert_resource(Fonts(assets_));
  if (!w.has_resource<Images>()) w.insert_resource(Images(assets_));
  if (!w.has_resource<UiViewport>()) w.insert_resource(UiViewport{});
  if (!w.has_resource<UiPointer>()) w.insert_resource(UiPointer{});
  app.add_update(ecs::Group::single(kInputSystem, ui_input_system));

  auto& hooks = window::frame_hooks(w);
  hooks.add_gl_init("brunvalder::engine::ui::gl_init", 0, [](ecs::World& world) {
    UiRenderer r;
    std::string err;
    if (!r.init(err)) {
      std::fprintf(stderr, "ui: %s; the interface is not drawn\n", err.c_str());
      return;
    }
    world.insert_resource(std::move(r));
  });
  hooks.add_prepare_overlay("brunvalder::engine::ui::prepare", 0, prepare_ui);
  hooks.add_overlay("brunvalder::engine::ui::draw", 0, draw_ui);
  hooks.add_gl_shutdown("brunvalder::engine::ui::gl_shutdown", 0, [](ecs::World& world) {
    // GL objects must go before the resource does, because the renderer's destructor frees
    // nothing.
    if (auto* r = world.try_resource<UiRenderer>()) r->shutdown();
    world.remove_resource<UiRenderer>();
  });
}

}  // namespace brunvalder::engine::ui
