// Lights and shadows (components on light entities, resources for ambient
// light and the shadow map), and the cascade maths of directional shadows.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "engine/render/camera.h"
#include "engine/render/color.h"
#include "engine/render/mesh.h"
#include "engine/render/transform.h"

namespace brunvalder::engine::render {

// Sunlight shining along the entity's forward (-Z). Illuminance in lux.
// Only the first directional light with shadows on (in entity order) casts
// shadows; the others light without them.
struct DirectionalLight {
  Color color = kWhite;
  float illuminance = 10000.0f;
  bool shadows_enabled = false;
  float shadow_depth_bias = 0.02f;  // world units
  float shadow_normal_bias = 1.8f;  // shadow-map texels
};

// How the view is split into shadow cascades for a directional light; on the
// light's entity. Without it a light uses the defaults.
struct CascadeShadowConfig {
  uint32_t num_cascades = 3;  // 1..4
  float minimum_distance = 0.1f;
  float maximum_distance = 1000.0f;
  float first_cascade_far_bound = 5.0f;
  float overlap_proportion = 0.2f;
};

// A light at the entity's position. Intensity in lumens; no light beyond
// `range`. The renderer uses the kMaxPointLights lights nearest to the camera
// whose range reaches the view.
struct PointLight {
  Color color = kWhite;
  float intensity = 800.0f;
  float range = 20.0f;
  float radius = 0.0f;
  bool shadows_enabled = false;  // point-light shadows are not drawn
  float shadow_depth_bias = 0.08f;
  float shadow_normal_bias = 0.6f;
  float shadow_map_near_z = 0.1f;
};
inline constexpr uint32_t kMaxPointLights = 32;

// The view split into square tiles of kLightTile pixels; per tile a mask of
// the point lights (bit i: light i) whose range may reach a pixel in it, so
// that a pixel works through only those. `pos_range` holds position and range
// of at most kMaxPointLights lights; `view_proj` maps to the viewport's clip
// space. Conservative: a light whose box around its range reaches behind the
// camera marks every tile.
inline constexpr uint32_t kLightTile = 32;
glm::uvec2 light_tile_count(glm::uvec2 viewport);
void point_light_tiles(const glm::mat4& view_proj, glm::uvec2 viewport, const glm::vec4* pos_range, size_t count,
                       std::vector<uint32_t>& masks);

// Resource: light from everywhere, colour × brightness (cd/m²).
struct AmbientLight {
  Color color = kWhite;
  float brightness = 80.0f;
};

// Resource: side of each directional shadow cascade in texels. Cameras that
// render into small images use smaller maps (at least 512, about twice
// their larger side).
struct ShadowMapSettings {
  uint32_t size = 2048;
  // Casters whose bounding sphere spans fewer texels of a cascade's map are
  // left out of that cascade: their shadow would not cover a texel.
  float min_caster_texels = 1.0f;
};

// Markers: the mesh casts no shadow / is not darkened by shadows.
struct NotShadowCaster {};
struct NotShadowReceiver {};

struct CascadeRange {
  float near = 0.0f, far = 0.0f;  // distances along the view direction
};
// View-depth ranges of the cascades: the first ends at
// first_cascade_far_bound, the last at maximum_distance, the ones between
// spread geometrically; each starts `overlap_proportion` before the previous
// one ends. Limited to the camera's far plane.
std::vector<CascadeRange> cascade_ranges(const CascadeShadowConfig& cfg, float camera_far);

struct Cascade {
  glm::mat4 view_proj{1.0f};   // world -> light clip space
  glm::mat4 projection{1.0f};  // the orthographic part (light axes -> clip)
  // The part of the view that looks this cascade up (from the previous
  // cascade's far bound to far_bound): planes with normals inward, corners.
  std::array<glm::vec4, 6> slice_planes{};
  std::array<glm::vec3, 8> slice_corners{};
  bool looked_up = true;       // false when its neighbours leave it no view depth
  float far_bound = 0.0f;      // view depth where the next cascade takes over
  float texel_size = 0.0f;     // world units per shadow-map texel
  float depth_range = 1.0f;    // world units covered by the depth buffer
};
// Planes (normals inward, unit length) of the volume a view-projection matrix sees.
std::array<glm::vec4, 6> frustum_planes(const glm::mat4& view_proj);
// Whether a caster can throw shadow into the cascade's view slice: its
// bounding sphere swept `sweep` units along the light's direction of travel
// reaches the slice.
bool caster_affects(const Cascade& c, glm::vec3 center, float radius, glm::vec3 light_direction,
                    float sweep);
// Slices of one view differ only in their near and far planes: the side
// planes (left, right, bottom, top) of the looked-up cascades, when they all
// share them. A caster outside one of them (caster_within_sides false)
// reaches no cascade, so it is tested once instead of once per cascade.
bool shared_side_planes(const std::vector<Cascade>& cascades, std::array<glm::vec4, 4>& sides);
bool caster_within_sides(const std::array<glm::vec4, 4>& sides, glm::vec3 center, float radius,
                         glm::vec3 light_direction, float sweep);
// Whether a caster is drawn into a cascade: its shadow can reach the slice
// (caster_affects) and its bounding sphere spans at least `min_texels` texels
// of the cascade's map.
bool caster_drawn(const Cascade& c, glm::vec3 center, float radius, glm::vec3 light_direction, float sweep,
                  float min_texels);
// Whether any point of `box` (everything that receives shadows) lies in the
// part of the view that looks the cascade up. Conservative: false only when
// they are certainly apart, so a cascade without it needs no drawing.
bool slice_meets_box(const Cascade& c, const Bounds& box);
// Diameter in texels of the cascade's map of a sphere of `radius`.
float caster_texels(const Cascade& c, float radius);
// The size a caster's level of detail is chosen for in a cascade: half its
// diameter in texels. A shadow shows only the outline, softened by the
// map's filter, so a coarser mesh than on screen looks the same there.
float caster_detail_size(const Cascade& c, float radius);
// How far a shadow can travel from `from` along `direction` until it leaves
// `scene` (0 when the ray misses the box or has left it).
float shadow_sweep(const Bounds& scene, glm::vec3 from, glm::vec3 direction);
// Light-space cascades fitted around slices of the camera's view frustum.
// `casters` (world box) extends each cascade toward the light so casters in
// front of the slice still throw their shadow into it.
std::vector<Cascade> build_cascades(const CascadeShadowConfig& cfg, glm::vec3 light_direction,
                                    const GlobalTransform& camera, const Projection& proj,
                                    float aspect, uint32_t map_size, const Bounds& casters);

}  // namespace brunvalder::engine::render
