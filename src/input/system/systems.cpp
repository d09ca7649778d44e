// The input module's systems on the window, renderer and ECS layers.
#include "input/system/systems.h"

#include "chat/chat.h"
#include "engine/ecs/app.h"
#include "engine/render/camera.h"
#include "engine/render/gizmos.h"
#include "engine/window/window.h"
#include "input/camera.h"
#include "input/frame.h"
#include "input/markers.h"
#include "net/net.h"
#include "phase/phase.h"
#include "settings/settings.h"
#include "sim/sim.h"
#include "world/main_cam.h"

namespace brunvalder::input {

namespace render = engine::render;
namespace win = engine::window;
using win::KeyCode;

namespace {

// Held during the frame: a tap inside one slow frame still moves the camera.
// Keys typed into a text field, or held while one has the focus, do not.
bool held_letter(const win::Keys& keys, settings::KeyKind k) {
  // A setting that letter_key_of maps to no key code counts as not held.
  const auto code = letter_key_of(settings::key_for({k}));
  return code && keys.action_down(*code);
}

std::optional<ecs::Entity> main_camera(ecs::World& world) {
  return world.query<world::MainCam, render::Transform>().single();
}

// The menu is tested first, so an open settings window there still gives Menu and not Frozen.
CameraMode camera_mode(ecs::World& world) {
  if (world.resource<Phase>() == Phase::Menu) return CameraMode::Menu;
  if (world.resource<settings::SettingsOpen>().open || world.resource<chat::ChatState>().open)
    return CameraMode::Frozen;
  return CameraMode::Control;
}

}  // namespace

// Gathers one frame of input into CameraControls, lets step_camera advance CamState and then
// copies the result to the camera entity. Window, keys and mouse are optional: a missing one
// leaves its controls at their defaults, and the step still runs.
void CameraSystem::operator()(ecs::World& world) {
  CamState* cam = &world.resource<CamState>();
  CameraControls c;
  // The wheel events are kept as separate entries in arrival order, while mouse motion is added up
  // into one vector. The reader is a member of the system, so it carries over from frame to frame.
  if (auto* wheel = world.try_resource<ecs::Events<win::MouseWheel>>())
    wheel_.read(*wheel, [&](const win::MouseWheel& w) { c.wheel.push_back(w.y); });
  if (auto* motion = world.try_resource<ecs::Events<win::MouseMotion>>())
    motion_.read(*motion, [&](const win::MouseMotion& m) { c.motion += glm::vec2(m.dx, m.dy); });
  if (const auto* keys = world.try_resource<win::Keys>()) {
    c.arrow_left = keys->action_down(KeyCode::ArrowLeft);
    c.arrow_right = keys->action_down(KeyCode::ArrowRight);
    c.arrow_up = keys->action_down(KeyCode::ArrowUp);
    c.arrow_down = keys->action_down(KeyCode::ArrowDown);
    c.key_left = held_letter(*keys, settings::KeyKind::CamLeft);
    c.key_right = held_letter(*keys, settings::KeyKind::CamRight);
    c.key_up = held_letter(*keys, settings::KeyKind::CamUp);
    c.key_down = held_letter(*keys, settings::KeyKind::CamDown);
    c.rot_left = held_letter(*keys, settings::KeyKind::RotLeft);
    c.rot_right = held_letter(*keys, settings::KeyKind::RotRight);
  }
  if (const auto* mouse = world.try_resource<win::MouseButtons>()) c.middle = mouse->pressed(win::MouseButton::Middle);
  const settings::Settings& settings = world.resource<settings::Settings>();
  c.speed = settings.kamera_tempo;
  if (const auto* window = world.try_resource<win::Window>()) {
    c.width = window->width();
    c.height = window->height();
    const auto p = window->cursor_physical;
    // The bounds are tested in physical pixels, the unit of cursor_physical, with the right and
    // bottom edges excluded. At a width of 1920, 1919 is inside and 1920 is not.
    const bool inside = p && p->x >= 0.0f && p->y >= 0.0f && p->x < static_cast<float>(window->physical_width) &&
                        p->y < static_cast<float>(window->physical_height);
    // Edge scrolling gets a cursor just when it is inside the window and the setting is on;
    // otherwise edge_cursor stays unset.
    if (inside && settings.kamera_rand) c.edge_cursor = window->cursor_position();
  }
  c.frame_time = world.resource<ecs::Time>().delta;
  // The mode is passed in rather than skipping the call, so step_camera decides what a menu or
  // frozen frame does. The eye must be read after this step, or the picture would lag one frame
  // behind.
  step_camera(*cam, c, camera_mode(world), world.resource<GameRes>().sim.half_size);

  const glm::vec3 eye = cam->eye();
  if (const auto e = main_camera(world)) {
    // Dereferenced without a check because main_camera's query matches entities that have a
    // Transform.
    render::Transform& t = *world.get<render::Transform>(*e);
    t.translation = eye;
    t.scale = glm::vec3(1.0f);
    t.look_at(cam->focus, {0.0f, 1.0f, 0.0f});
  }
}

std::optional<glm::vec2> cursor_ground_point(ecs::World& world, ecs::Entity camera, glm::vec2 logical) {
  // The ray comes from the world's camera, and the plane intersection is left to the overload in
  // selection.cpp, so both paths share the same rules for rays that miss the ground.
  const auto ray = render::viewport_to_world(world, camera, logical);
  if (!ray) return std::nullopt;
  return cursor_ground_point(Ray{ray->origin, ray->direction});
}

std::optional<View> main_view(ecs::World& world) {
  const auto e = main_camera(world);
  const auto* window = world.try_resource<win::Window>();
  if (!e || !window) return std::nullopt;
  const auto* camera = world.get<render::Camera>(*e);
  if (!camera) return std::nullopt;
  const auto* proj_ptr = world.get<render::Projection>(*e);
  // A camera without a Projection component falls back to the default one instead of giving no
  // view.
  const render::Projection proj = proj_ptr ? *proj_ptr : render::Projection{};
  const render::Transform& t = *world.get<render::Transform>(*e);
  // The camera has no parent: its placement of this frame, before the
  // transforms are propagated after the frame's systems.
  const render::GlobalTransform g{t.matrix()};
  const glm::uvec2 size{window->physical_width, window->physical_height};
  const float scale = window->scale_factor();
  View v;
  // Camera, projection, placement, size and scale are captured by value, so the view does not
  // depend on component references that may go stale. It keeps describing this frame's camera, so
  // a moved camera needs a new view.
  v.to_screen = [cam = *camera, proj, g, size, scale](glm::vec3 p) {
    return render::world_to_viewport(cam, proj, g, size, scale, p);
  };
  v.to_ray = [cam = *camera, proj, g, size, scale](glm::vec2 p) -> std::optional<Ray> {
    const auto r = render::viewport_to_world(cam, proj, g, size, scale, p);
    if (!r) return std::nullopt;
    return Ray{r->origin, r->direction};
  };
  // hit_distance multiplies this axis by a world radius, so it must have unit length or the hit
  // areas would grow or shrink.
  v.right = glm::normalize(t.right());
  return v;
}

void input_system(ecs::World& world) {
  // No keyboard and mouse without a window.
  const auto* keys = world.try_resource<win::Keys>();
  const auto* mouse = world.try_resource<win::MouseButtons>();
  const auto* window = world.try_resource<win::Window>();
  if (!keys || !mouse || !window) return;
  FrameState f{world.resource<GameRes>().sim,
               world.resource<InputState>(),
               world.resource<CamState>(),
               world.resource<Paused>().value,
               world.resource<net::Net>().mode,
               world.resource<Phase>() == Phase::Playing,
               world.resource<settings::SettingsOpen>().open,
               world.resource<chat::ChatState>().open};
  const Devices d{*keys, *mouse, window->cursor_position(), window->width(), window->height()};
  const std::optional<View> view = main_view(world);
  // Without a camera the frame's input still runs, with the default View whose projections return
  // nothing: no unit or node can then be picked.
  input_frame(f, d, view ? *view : View{});
}

void gizmo_system(ecs::World& world) {
  // The menu is tested before the gizmo settings are read, and in either case no markers are
  // planned.
  if (world.resource<Phase>() == Phase::Menu || !world.resource<render::GizmoConfig>().enabled) return;
  render::Gizmos* gizmos = &world.resource<render::Gizmos>();
  // The markers are planned anew from the game and input state on each run, so nothing has to be
  // removed when a selection or order ends.
  for (const Marker& m : plan_markers(world.resource<GameRes>().sim, world.resource<InputState>())) {
    const auto colour = render::Color::srgb(m.colour.r, m.colour.g, m.colour.b, m.colour.a);
    if (m.shape == Marker::Line) {
      gizmos->line(m.a, m.b, colour);
    } else {
      // A ring has no shape of its own in these calls: it becomes 41 points whose last one meets
      // the first, drawn as a strip. Its radius is in world units, so rings shrink with distance.
      const auto pts = ring_points(m.a, m.radius);
      gizmos->line_strip(pts, colour);
    }
  }
}

}  // namespace brunvalder::input
