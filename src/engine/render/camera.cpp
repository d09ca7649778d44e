// Camera maths: projection, viewport, screen <-> world, bloom weights.
#include "engine/render/camera.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/matrix.hpp>

#include "engine/window/window.h"

namespace brunvalder::engine::render {

namespace {

// Turns camera settings into matrices and maps between viewport points and the world. Both
// directions clip the viewport to the target first, give up when it is empty, and measure pixels
// from the viewport's own corner. The overloads taking an entity gather its components and target
// size through lookup, then call the ones taking plain values. In the projection matrices, an
// aspect that is zero, negative or not finite counts as 1.
float usable_aspect(float aspect) { return aspect > 0.0f && std::isfinite(aspect) ? aspect : 1.0f; }

}  // namespace

glm::mat4 Projection::matrix(float aspect) const {
  aspect = usable_aspect(aspect);
  // The height is fixed and the width follows the aspect: height 10 at aspect 2 shows 20 units
  // across.
  const float h = ortho.height * 0.5f, w = h * aspect;
  if (orthographic) return glm::ortho(-w, w, -h, h, ortho.near, ortho.far);
  return glm::perspective(perspective.fov_y, aspect, perspective.near, perspective.far);
}

glm::mat4 Projection::reversed_depth_matrix(float aspect) const {
  aspect = usable_aspect(aspect);
  const float h = ortho.height * 0.5f, w = h * aspect;
  // Far and near swapped: the near plane lands on depth 1.
  if (orthographic) return glm::orthoRH_ZO(-w, w, -h, h, ortho.far, ortho.near);
  return glm::perspectiveRH_ZO(perspective.fov_y, aspect, perspective.far, perspective.near);
}

float bloom_mip_weight(const Bloom& b, uint32_t mip, uint32_t mip_count) {
  // A single mip divides by 1 instead of 0 and gets t = 0.
  const float max_mip = mip_count > 1 ? static_cast<float>(mip_count - 1) : 1.0f;
  const float t = std::clamp(static_cast<float>(mip) / max_mip, 0.0f, 1.0f);
  // Low mips (wide blur) get a boost that fades in along a curve.
  const float curvature = std::clamp(b.low_frequency_boost_curvature, 0.0f, 0.999f);
  // Capping the curvature below 1 keeps the divisor above zero. At curvature 0.95 the exponent is
  // 20, so t = 0.1 already gets about 0.88 of the boost.
  float boost = (1.0f - std::pow(1.0f - t, 1.0f / (1.0f - curvature))) * b.low_frequency_boost;
  // High-pass: mips beyond the frequency fade out.
  const float hp = b.high_pass_frequency > 0.0f
                       ? 1.0f - std::clamp((t - b.high_pass_frequency) / b.high_pass_frequency, 0.0f, 1.0f)
                       : 1.0f;
  // Only the share left over by the intensity is boosted, so the sum stays within 1 for settings
  // in 0..1: 0.15 with a full boost of 0.7 gives 0.15 + 0.7 × 0.85 = 0.745.
  if (b.composite == BloomComposite::EnergyConserving) boost *= 1.0f - b.intensity;
  return std::max((b.intensity + boost) * hp, 0.0f);
}

// Each step of ev100 halves the factor; at 0 it is about 0.83.
float Exposure::factor() const { return 1.0f / (1.2f * std::exp2(ev100)); }

Viewport camera_viewport(const Camera& cam, glm::uvec2 target) {
  if (!cam.viewport) return {{0, 0}, target};
  Viewport v = *cam.viewport;
  // The position must be clamped before the size, or the unsigned subtraction could wrap. A
  // viewport starting at 900 in an 800 pixel target ends up at 800 with size 0.
  v.position = glm::min(v.position, target);
  v.size = glm::min(v.size, target - v.position);
  return v;
}

glm::uvec2 scaled_view_size(glm::uvec2 size, float factor) {
  // NaN is tested first because clamp would pass it through.
  const float f = std::isnan(factor) ? 1.0f : std::clamp(factor, 0.25f, 1.0f);
  if (f >= 1.0f) return size;
  auto side = [f](uint32_t n) {
    // An empty side stays empty, but a 1 pixel side at 0.25 rounds to 0 and is raised to 1.
    return n == 0 ? 0u : std::max(1u, static_cast<uint32_t>(std::lround(static_cast<float>(n) * f)));
  };
  return {side(size.x), side(size.y)};
}

glm::mat4 view_matrix(const GlobalTransform& g) {
  // Cameras are not scaled: use the rigid part.
  glm::mat4 rigid = glm::mat4_cast(g.rotation());
  // Column 3 holds the translation; the inverse then takes world points into camera space.
  rigid[3] = glm::vec4(g.translation(), 1.0f);
  return glm::inverse(rigid);
}

std::optional<Ray> viewport_to_world(const Camera& cam, const Projection& proj,
                                     const GlobalTransform& g, glm::uvec2 target_size,
                                     float scale_factor, glm::vec2 logical_point) {
  const Viewport vp = camera_viewport(cam, target_size);
  // The negated comparison also rejects a NaN scale factor.
  if (vp.size.x == 0 || vp.size.y == 0 || !(scale_factor > 0.0f)) return std::nullopt;
  const glm::vec2 p = logical_point * scale_factor;
  // Pixel y runs down and ndc y runs up, so the top edge maps to +1. Points outside the viewport
  // are accepted and land beyond ±1.
  const glm::vec2 ndc(p.x / static_cast<float>(vp.size.x) * 2.0f - 1.0f,
                      1.0f - p.y / static_cast<float>(vp.size.y) * 2.0f);
  const float aspect = static_cast<float>(vp.size.x) / static_cast<float>(vp.size.y);
  // Straight from the view's shape: no matrix inverse, so no precision lost
  // to a wide near/far range.
  const glm::quat rot = g.rotation();
  const glm::vec3 eye = g.translation(), right = rot * glm::vec3(1, 0, 0), up = rot * glm::vec3(0, 1, 0),
                  fwd = rot * glm::vec3(0, 0, -1);
  Ray ray;
  if (proj.orthographic) {
    const float hh = proj.ortho.height * 0.5f, hw = hh * aspect;
    // Parallel rays differ in origin, not direction. A negative near distance starts them behind
    // the eye.
    ray.origin = eye + right * (ndc.x * hw) + up * (ndc.y * hh) + fwd * proj.ortho.near;
    ray.direction = fwd;
  } else {
    // Half the view's height at distance 1; a 90° field of view gives 1.
    const float t = std::tan(proj.perspective.fov_y * 0.5f);
    const glm::vec3 d = fwd + right * (ndc.x * t * aspect) + up * (ndc.y * t);
    const float len = glm::length(d);
    if (!(len > 0.0f) || !std::isfinite(len)) return std::nullopt;
    ray.direction = d / len;
    // near is measured along fwd, so dividing by the cosine puts the origin on the near plane for
    // slanted rays too.
    ray.origin = eye + ray.direction * (proj.perspective.near / glm::dot(ray.direction, fwd));
  }
  if (!std::isfinite(ray.origin.x) || !std::isfinite(ray.direction.x)) return std::nullopt;
  return ray;
}

std::optional<glm::vec2> world_to_viewport(const Camera& cam, const Projection& proj,
                                           const GlobalTransform& g, glm::uvec2 target_size,
                                           float scale_factor, glm::vec3 world_point) {
  const Viewport vp = camera_viewport(cam, target_size);
  if (vp.size.x == 0 || vp.size.y == 0 || !(scale_factor > 0.0f)) return std::nullopt;
  const float aspect = static_cast<float>(vp.size.x) / static_cast<float>(vp.size.y);
  const glm::vec4 clip = proj.matrix(aspect) * view_matrix(g) * glm::vec4(world_point, 1.0f);
  // Perspective gives w ≤ 0 at or behind the eye, where the division would fail or mirror the
  // point. Orthographic w is 1, leaving the depth check to decide.
  if (!(clip.w > 0.0f)) return std::nullopt;
  const glm::vec3 ndc = glm::vec3(clip) / clip.w;
  // x and y may lie beyond ±1, so a point off to the side still gets coordinates outside the
  // viewport.
  if (ndc.z < -1.0f || ndc.z > 1.0f || !std::isfinite(ndc.x) || !std::isfinite(ndc.y)) return std::nullopt;
  const glm::vec2 px((ndc.x + 1.0f) * 0.5f * static_cast<float>(vp.size.x),
                     (1.0f - ndc.y) * 0.5f * static_cast<float>(vp.size.y));
  return px / scale_factor;
}

namespace {

// Borrowed pointers, meant to be used at once and not kept.
struct CameraLookup {
  const Camera* cam;
  const Projection* proj;
  const GlobalTransform* g;
  glm::uvec2 size;
  float scale;
};

std::optional<CameraLookup> lookup(ecs::World& world, ecs::Entity e) {
  const auto* cam = world.get<Camera>(e);
  const auto* g = world.get<GlobalTransform>(e);
  if (!cam || !g) return std::nullopt;
  // Static so that the pointer to it stays valid after the return.
  static const Projection kDefault;
  const auto* proj = world.get<Projection>(e);
  if (!proj) proj = &kDefault;
  // A target image takes precedence and needs no window; at scale 1 its logical and physical
  // pixels coincide.
  if (const Image* img = cam->target.get()) return CameraLookup{cam, proj, g, {img->width, img->height}, 1.0f};
  const auto* win = world.try_resource<window::Window>();
  if (!win) return std::nullopt;
  return CameraLookup{cam, proj, g, {win->physical_width, win->physical_height}, win->scale_factor()};
}

}  // namespace

std::optional<Ray> viewport_to_world(ecs::World& world, ecs::Entity camera, glm::vec2 logical_point) {
  auto c = lookup(world, camera);
  if (!c) return std::nullopt;
  return viewport_to_world(*c->cam, *c->proj, *c->g, c->size, c->scale, logical_point);
}

std::optional<glm::vec2> world_to_viewport(ecs::World& world, ecs::Entity camera, glm::vec3 world_point) {
  auto c = lookup(world, camera);
  if (!c) return std::nullopt;
  return world_to_viewport(*c->cam, *c->proj, *c->g, c->size, c->scale, world_point);
}

}  // namespace brunvalder::engine::render
