// Directional shadow cascades.
#include "engine/render/light.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>

#include <glm/gtc/matrix_transform.hpp>

namespace brunvalder::engine::render {

// Turns the camera's view and a light direction into shadow cascades, decides which casters and
// receivers matter to each one, and separately sorts point lights into screen tiles.
// build_cascades takes depth ranges from cascade_ranges, fits an orthographic box around each
// slice and stores planes from frustum_planes in the Cascade. The caster and box tests then read
// only those stored values, and the sweep length they take is the kind shadow_sweep returns. No
// state is kept between calls.
std::vector<CascadeRange> cascade_ranges(const CascadeShadowConfig& cfg, float camera_far) {
  const uint32_t n = std::clamp(cfg.num_cascades, 1u, 4u);
  const float max_d = std::min(cfg.maximum_distance, camera_far);
  const float min_d = std::max(cfg.minimum_distance, 0.0f);
  const float first = std::clamp(cfg.first_cascade_far_bound, min_d, max_d);
  std::vector<CascadeRange> out;
  float prev_far = min_d;
  for (uint32_t i = 0; i < n; ++i) {
    // With the default config and a far plane of at least 1000, the far bounds are 5, 5 *
    // sqrt(200) = 70.7 and 1000. The near bounds are then 0.1, 0.8 * 5 = 4 and 0.8 * 70.7 = 56.6.
    float far;
    if (i + 1 == n)
      far = max_d;
    else if (n == 1)
      far = max_d;
    else
      far = first * std::pow(max_d / std::max(first, 1e-6f), static_cast<float>(i) / static_cast<float>(n - 1));
    const float near = i == 0 ? min_d : (1.0f - cfg.overlap_proportion) * prev_far;
    out.push_back({near, std::max(far, near)});
    prev_far = far;
  }
  return out;
}

std::vector<Cascade> build_cascades(const CascadeShadowConfig& cfg, glm::vec3 light_dir,
                                    const GlobalTransform& camera, const Projection& proj,
                                    float aspect, uint32_t map_size, const Bounds& casters) {
  std::vector<Cascade> out;
  // A zero direction cannot be normalized and a zero map size would divide the texel size by zero,
  // so both give no cascades.
  if (glm::length(light_dir) < 1e-6f || map_size == 0) return out;
  light_dir = glm::normalize(light_dir);
  const glm::mat4 light_rot = glm::mat4_cast(look_rotation(light_dir, glm::vec3(0, 1, 0)));
  // The transpose of a rotation is its inverse. Without a translation the light-space origin stays
  // at the world origin, which keeps the texel grid used below fixed while the camera moves.
  const glm::mat4 to_light = glm::transpose(light_rot);  // world -> light axes (rotation only)

  const glm::vec3 eye = camera.translation();
  const glm::quat rot = camera.rotation();
  const glm::vec3 fwd = rot * glm::vec3(0, 0, -1), right = rot * glm::vec3(1, 0, 0),
                  up = rot * glm::vec3(0, 1, 0);

  // Caster box corners in light space: how far toward the light they reach.
  std::array<glm::vec3, 8> caster_corners{};
  if (!casters.empty)
    for (int i = 0; i < 8; ++i)
      caster_corners[i] = glm::vec3(to_light * glm::vec4((i & 1) ? casters.max.x : casters.min.x,
                                                          (i & 2) ? casters.max.y : casters.min.y,
                                                          (i & 4) ? casters.max.z : casters.min.z, 1.0f));

  // Corners of the view between depths `near` and `far`.
  auto slice = [&](float near, float far) {
    // Entries 0 to 3 are the near face and 4 to 7 the far face, each going round from bottom left.
    std::array<glm::vec3, 8> corners;
    for (int k = 0; k < 2; ++k) {
      const float d = k == 0 ? near : far;
      float hw, hh;
      if (proj.orthographic) {
        hh = proj.ortho.height * 0.5f;
        hw = hh * aspect;
      } else {
        // The perspective half height grows with depth: a 90 degree field of view at depth 10
        // gives 10. The orthographic one is the same at both depths.
        hh = std::tan(proj.perspective.fov_y * 0.5f) * d;
        hw = hh * aspect;
      }
      const glm::vec3 c = eye + fwd * d;
      corners[k * 4 + 0] = c - right * hw - up * hh;
      corners[k * 4 + 1] = c + right * hw - up * hh;
      corners[k * 4 + 2] = c + right * hw + up * hh;
      corners[k * 4 + 3] = c - right * hw + up * hh;
    }
    return corners;
  };

  // A negative value marks that there is no previous cascade, so the first one is looked up from
  // its own near bound.
  float prev_far = -1.0f;
  for (const auto& range : cascade_ranges(cfg, proj.far_plane())) {
    const std::array<glm::vec3, 8> corners = slice(range.near, range.far);
    // Bounding sphere of the slice: its size does not change as the camera
    // turns, so the shadow texels do not swim.
    glm::vec3 center(0.0f);
    for (const auto& p : corners) center += p;
    center /= 8.0f;
    float radius = 0.0f;
    for (const auto& p : corners) radius = std::max(radius, glm::length(p - center));
    // Rounding up to sixteenths hides the small float differences that turning the camera causes,
    // so the texel size stays constant: 10.01 becomes 161 / 16 = 10.0625.
    radius = std::ceil(radius * 16.0f) / 16.0f;

    // A slice collapsed to a point would make the texel size zero, and the snapping below divides
    // by it.
    if (!(radius > 0.0f)) radius = 1.0f;

    const float texel = 2.0f * radius / static_cast<float>(map_size);
    glm::vec3 lc = glm::vec3(to_light * glm::vec4(center, 1.0f));
    // The centre moves in whole texels, so still geometry keeps falling on the same texels as the
    // camera moves. With a texel of 0.5, x = 3.7 becomes 3.5.
    lc.x = std::floor(lc.x / texel) * texel;
    lc.y = std::floor(lc.y / texel) * texel;

    // Light space looks down -Z toward the light's travel: larger z is nearer the light.
    float toward_light = radius;
    if (!casters.empty)
      for (const auto& cc : caster_corners) toward_light = std::max(toward_light, cc.z - lc.z);
    // The cap keeps one very distant caster from stretching the depth range without limit; with
    // the default config it is radius + 4000.
    toward_light = std::min(toward_light, radius + 4.0f * cfg.maximum_distance);
    // Depth runs from toward_light in front of the centre (nearest the light) to
    // radius behind it; glm::ortho takes distances along -Z.
    const float near = -toward_light, far = radius;
    // For lc.z = 10, toward_light = 30 and radius = 20, the two depth arguments are -40 and 10,
    // which covers light-space z from 40 down to -10. The stored depth_range is then 50.
    const glm::mat4 proj_l = glm::ortho(lc.x - radius, lc.x + radius, lc.y - radius, lc.y + radius,
                                        -(lc.z - near), -(lc.z - far));
    Cascade c;
    c.view_proj = proj_l * to_light;
    c.projection = proj_l;
    // The map covers the overlap with the previous cascade, but only view
    // depths from that cascade's far bound on look it up: casters are culled
    // against that part alone.
    const float sampled_near = prev_far >= 0.0f ? std::clamp(prev_far, range.near, range.far) : range.near;
    // This must come after sampled_near is computed, which still needs the previous bound. In the
    // default split the second map covers 4 to 70.7 but is looked up from 5.
    prev_far = range.far;
    glm::mat4 slice_proj;
    if (proj.orthographic) {
      const float h = proj.ortho.height * 0.5f;
      slice_proj = glm::ortho(-h * aspect, h * aspect, -h, h, sampled_near, range.far);
    } else {
      // A perspective matrix with a near plane at zero loses its depth information, hence the
      // small lower limit.
      slice_proj = glm::perspective(proj.perspective.fov_y, aspect, std::max(sampled_near, 1e-3f), range.far);
    }
    // The camera matrix is rebuilt from rotation and position alone, so a scale on the entity
    // cannot distort the planes and they agree with the corners from slice().
    glm::mat4 cam_rigid = glm::mat4_cast(rot);
    cam_rigid[3] = glm::vec4(eye, 1.0f);
    c.slice_planes = frustum_planes(slice_proj * glm::inverse(cam_rigid));
    c.slice_corners = slice(sampled_near, range.far);
    // With the default config and a far plane at 3, every cascade ends at 3, so only the first
    // keeps any depth. The planes of an empty slice are meaningless, so the tests check this flag
    // before using them.
    c.looked_up = sampled_near < range.far;
    c.far_bound = range.far;
    c.texel_size = texel;
    c.depth_range = far - near;
    out.push_back(c);
  }
  return out;
}

std::array<glm::vec4, 6> frustum_planes(const glm::mat4& m) {
  std::array<glm::vec4, 6> p;
  // GLM stores columns, so transposing makes t[i] the matrix row i. A visible point satisfies -w
  // <= x <= w, and row 3 plus or minus row 0 turns those limits into planes. The order is left,
  // right, bottom, top, near, far; shared_side_planes relies on the sides being the first four.
  const glm::mat4 t = glm::transpose(m);
  p[0] = t[3] + t[0];
  p[1] = t[3] - t[0];
  p[2] = t[3] + t[1];
  p[3] = t[3] - t[1];
  p[4] = t[3] + t[2];
  p[5] = t[3] - t[2];
  for (auto& q : p) {
    // Unit normals make dot(n, point) + w a distance in world units, which can be compared with a
    // sphere's radius.
    const float l = glm::length(glm::vec3(q));
    if (l > 0) q /= l;
  }
  return p;
}

float shadow_sweep(const Bounds& scene, glm::vec3 from, glm::vec3 dir) {
  if (scene.empty) return 0.0f;
  // Distance along the ray to where it leaves the box (slab method).
  float t_exit = 1e30f;
  for (int k = 0; k < 3; ++k) {
    // A ray parallel to a slab never crosses it: starting outside means it misses the box,
    // starting inside means this axis sets no limit.
    if (std::fabs(dir[k]) < 1e-8f) {
      if (from[k] < scene.min[k] || from[k] > scene.max[k]) return 0.0f;
      continue;
    }
    const float t0 = (scene.min[k] - from[k]) / dir[k], t1 = (scene.max[k] - from[k]) / dir[k];
    // The larger of the two crossings is the exit from this slab, and the nearest exit leaves the
    // box. From (5, 8, 5) straight down in a box from 0 to 10, y gives 8 and -2, so the result is
    // 8.
    t_exit = std::min(t_exit, std::max(t0, t1));
  }
  return std::max(t_exit, 0.0f);
}

namespace {

// Whether a sphere swept from `center` `sweep` units along `dir` lies inside
// none of the planes' outer half-spaces entirely.
bool swept_sphere_within(std::span<const glm::vec4> planes, glm::vec3 center, float radius, glm::vec3 dir,
                         float sweep) {
  const glm::vec3 end = center + dir * sweep;
  for (const auto& p : planes) {
    const glm::vec3 n(p);
    // Distance to a plane changes linearly along the sweep, so if both ends are outside the same
    // plane, everything between them is too. With radius 1, ends at -3 and +2 are kept.
    if (glm::dot(n, center) + p.w < -radius && glm::dot(n, end) + p.w < -radius) return false;
  }
  return true;
}

}  // namespace

bool caster_affects(const Cascade& c, glm::vec3 center, float radius, glm::vec3 dir, float sweep) {
  return c.looked_up && swept_sphere_within(c.slice_planes, center, radius, dir, sweep);
}

bool shared_side_planes(const std::vector<Cascade>& cascades, std::array<glm::vec4, 4>& sides) {
  const Cascade* first = nullptr;
  for (const Cascade& c : cascades) {
    // Empty slices are ignored, since they receive no casters and their planes may not be usable.
    if (!c.looked_up) continue;
    if (!first) {
      first = &c;
      continue;
    }
    for (size_t k = 0; k < 4; ++k)
      if (glm::any(glm::greaterThan(glm::abs(c.slice_planes[k] - first->slice_planes[k]), glm::vec4(1e-6f))))
        return false;
  }
  // `sides` is written only on success; with no looked-up cascade, or with differing sides, the
  // caller's array stays as it was.
  if (!first) return false;
  std::copy_n(first->slice_planes.begin(), 4, sides.begin());
  return true;
}

bool caster_within_sides(const std::array<glm::vec4, 4>& sides, glm::vec3 center, float radius, glm::vec3 dir,
                         float sweep) {
  return swept_sphere_within(sides, center, radius, dir, sweep);
}

bool slice_meets_box(const Cascade& c, const Bounds& box) {
  if (!c.looked_up || box.empty) return false;
  // Separating planes among the slice's faces and the box's faces.
  for (const auto& p : c.slice_planes) {
    const glm::vec3 n(p);
    // The box corner farthest along the normal.
    const glm::vec3 far(n.x >= 0 ? box.max.x : box.min.x, n.y >= 0 ? box.max.y : box.min.y,
                        n.z >= 0 ? box.max.z : box.min.z);
    // If even the farthest corner is outside this plane, the whole box is.
    if (glm::dot(n, far) + p.w < 0.0f) return false;
  }
  // The box's own axes catch boxes that no slice plane separates. Directions across pairs of edges
  // are not tried, so a near miss can still return true.
  for (int k = 0; k < 3; ++k) {
    bool below = true, above = true;
    for (const auto& q : c.slice_corners) {
      below = below && q[k] < box.min[k];
      above = above && q[k] > box.max[k];
    }
    if (below || above) return false;
  }
  return true;
}

float caster_texels(const Cascade& c, float radius) {
  // A sphere of radius 0.5 with texels of 0.01 units spans 100 texels.
  return c.texel_size > 0.0f ? 2.0f * radius / c.texel_size : 0.0f;
}

float caster_detail_size(const Cascade& c, float radius) {
  return 0.5f * caster_texels(c, radius);
}

bool caster_drawn(const Cascade& c, glm::vec3 center, float radius, glm::vec3 dir, float sweep,
                  float min_texels) {
  return caster_texels(c, radius) >= min_texels && caster_affects(c, center, radius, dir, sweep);
}

glm::uvec2 light_tile_count(glm::uvec2 viewport) {
  // Division rounds up so a partial tile at the edge counts: 1920 x 1080 gives 60 x 34. An empty
  // viewport still gets one tile.
  return {std::max(1u, (viewport.x + kLightTile - 1) / kLightTile),
          std::max(1u, (viewport.y + kLightTile - 1) / kLightTile)};
}

void point_light_tiles(const glm::mat4& view_proj, glm::uvec2 viewport, const glm::vec4* pos_range, size_t count,
                       std::vector<uint32_t>& masks) {
  const glm::uvec2 tiles = light_tile_count(viewport);
  masks.assign(size_t(tiles.x) * tiles.y, 0u);
  // A mask has 32 bits, one per light, so the cap also keeps the shift by i in range.
  count = std::min<size_t>(count, kMaxPointLights);
  for (size_t i = 0; i < count; ++i) {
    const glm::vec3 c(pos_range[i]);
    const float r = pos_range[i].w;
    if (!(r > 0.0f) || !std::isfinite(r) || !std::isfinite(c.x) || !std::isfinite(c.y) || !std::isfinite(c.z))
      continue;
    // The light's range lies inside a box; the box's corners, projected,
    // bound it on screen while all lie in front of the camera.
    glm::vec2 lo(1e30f), hi(-1e30f);
    bool everywhere = false;
    for (int k = 0; k < 8 && !everywhere; ++k) {
      const glm::vec3 corner = c + r * glm::vec3(k & 1 ? 1.0f : -1.0f, k & 2 ? 1.0f : -1.0f, k & 4 ? 1.0f : -1.0f);
      const glm::vec4 q = view_proj * glm::vec4(corner, 1.0f);
      // Dividing by a w at or below zero would mirror the corner or blow it up, so the screen
      // bounds cannot be trusted and the light marks every tile. The negated test also catches
      // NaN.
      if (!(q.w > 1e-5f)) {
        everywhere = true;
        break;
      }
      const glm::vec2 ndc = glm::vec2(q) / q.w;
      lo = glm::min(lo, ndc);
      hi = glm::max(hi, ndc);
    }
    glm::ivec2 t0(0), t1(glm::ivec2(tiles) - 1);
    if (!everywhere) {
      if (lo.x > 1.0f || lo.y > 1.0f || hi.x < -1.0f || hi.y < -1.0f) continue;
      const glm::vec2 vp(viewport);
      auto tile_of = [&](glm::vec2 ndc) {
        // Clamping keeps partly visible lights on the grid. At a width of 1920, ndc 0 is pixel 960
        // and tile 30, while ndc 1 is pixel 1920 and tile 60, which the min pulls back to 59.
        const glm::vec2 px = glm::clamp((ndc * 0.5f + 0.5f) * vp, glm::vec2(0.0f), vp);
        return glm::min(glm::ivec2(px / static_cast<float>(kLightTile)), glm::ivec2(tiles) - 1);
      };
      t0 = tile_of(lo);
      t1 = tile_of(hi);
    }
    const uint32_t bit = 1u << i;
    for (int y = t0.y; y <= t1.y; ++y)
      for (int x = t0.x; x <= t1.x; ++x) masks[size_t(y) * tiles.x + size_t(x)] |= bit;
  }
}

}  // namespace brunvalder::engine::render
