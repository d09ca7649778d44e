// Cameras and their per-camera settings (components on the camera entity),
// plus the projection between screen points and world rays.
#pragma once

#include <cstdint>
#include <optional>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/render/assets.h"
#include "engine/render/color.h"
#include "engine/render/image.h"
#include "engine/render/transform.h"

namespace brunvalder::engine::render {

// A rectangle of the render target in physical pixels, from the top-left.
struct Viewport {
  glm::uvec2 position{0, 0};
  glm::uvec2 size{0, 0};
};

enum class ClearMode : uint8_t {
  Default,  // the ClearColor resource
  Custom,   // Camera::clear_color
  None,     // draw over what the target already shows
};

// A camera renders every visible mesh entity through its GlobalTransform
// (looking along -Z). Cameras render by ascending `order` (then entity order);
// a camera with a target image renders into that image, which materials and
// the 2D overlay can show.
struct Camera {
  int order = 0;
  bool active = true;
  bool hdr = true;  // bloom needs it
  ClearMode clear = ClearMode::Default;
  Color clear_color = kBlack;
  std::optional<Viewport> viewport{};  // whole target when absent
  Handle<Image> target{};              // empty: the window
};

struct Perspective {
  float fov_y = 0.7853982f;  // radians
  float aspect = 1.0f;       // replaced by the viewport's aspect when rendering
  float near = 0.1f;
  float far = 1000.0f;
};
struct Orthographic {
  float height = 10.0f;  // world units covered vertically
  float near = -1000.0f;
  float far = 1000.0f;
};
struct Projection {
  bool orthographic = false;
  Perspective perspective;
  Orthographic ortho;

  static Projection perspective_fov(float fov_y, float near, float far) {
    Projection p;
    p.perspective = {fov_y, 1.0f, near, far};
    return p;
  }
  // Right-handed, OpenGL clip space.
  glm::mat4 matrix(float aspect) const;
  // The same view with depth from 1 at the near plane to 0 at the far plane,
  // for a zero-to-one clip space. With a float depth buffer this keeps depth
  // fine-grained far from the camera, where the standard mapping has left
  // too few values to keep layers 0.05 apart from fighting.
  glm::mat4 reversed_depth_matrix(float aspect) const;
  float far_plane() const { return orthographic ? ortho.far : perspective.far; }
  float near_plane() const { return orthographic ? ortho.near : perspective.near; }
};

enum class Tonemapping : uint8_t { None, AgX };  // a camera without the component uses AgX

enum class BloomComposite : uint8_t { EnergyConserving, Additive };
// Presence on a camera switches bloom on.
struct Bloom {
  float intensity = 0.15f;
  float low_frequency_boost = 0.7f;
  float low_frequency_boost_curvature = 0.95f;
  float high_pass_frequency = 1.0f;
  float threshold = 0.0f;  // prefilter: colour below it does not bloom
  float threshold_softness = 0.0f;
  BloomComposite composite = BloomComposite::EnergyConserving;
  uint32_t max_mip_dimension = 512;
  glm::vec2 scale{1.0f, 1.0f};

  static Bloom natural() { return {}; }
};
// Weight of bloom mip `mip` (0 = largest) of `mip_count` when it is blended
// into the next larger one.
float bloom_mip_weight(const Bloom& b, uint32_t mip, uint32_t mip_count);

// The camera's picture drawn at this share of its viewport's width and
// height and stretched over the viewport when it is tone-mapped: for views
// mostly hidden behind the interface. Levels of detail and the shadow map
// follow the smaller picture.
struct RenderScale {
  float factor = 1.0f;
};
// Pixels drawn for a viewport of `size` at `factor`: the factor kept within
// 0.25..1 (1 when not a number), at least one pixel a side.
glm::uvec2 scaled_view_size(glm::uvec2 size, float factor);

// Multisampling of the camera's picture: 1 (off), 2, 4 or 8 samples.
struct Msaa {
  uint32_t samples = 4;
};

// Linear distance fog: full colour up to `start`, fog colour from `end` on.
// Looking toward a directional light tints the fog with
// directional_light_color × max(cos, 0)^exponent.
struct DistanceFog {
  Color color = Color::linear(0.5f, 0.5f, 0.5f);
  Color directional_light_color = kTransparent;
  float directional_light_exponent = 8.0f;
  float start = 0.0f;
  float end = 100.0f;
};

// Image-based lighting from a diffuse (irradiance) and a specular
// (prefiltered, mips = roughness) RGBA16F cube map.
struct EnvironmentMapLight {
  Handle<Image> diffuse;
  Handle<Image> specular;
  float intensity = 1.0f;  // cd/m² per unit of cube map value
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

// Camera exposure in EV100; lux and lumen values are multiplied by
// 1 / (1.2 × 2^ev100). Unlit and emissive colours are not.
struct Exposure {
  float ev100 = 9.7f;
  float factor() const;
};

// Marker of a camera that only stands for the 2D overlay layer; the renderer
// draws nothing for it (the overlay hooks draw over the window after every
// camera).
struct UiCamera {};

// Resource: the colour of ClearMode::Default.
struct ClearColor {
  Color color = Color::srgb(0.17f, 0.17f, 0.17f);
};

struct Ray {
  glm::vec3 origin;
  glm::vec3 direction;  // unit length
};

// The camera's viewport inside a target of `target_size` physical pixels,
// clipped to the target.
Viewport camera_viewport(const Camera& cam, glm::uvec2 target_size);
glm::mat4 view_matrix(const GlobalTransform& g);

// Screen-to-world: a point in logical pixels from the viewport's top-left to
// a world ray; nullopt for an empty viewport or a degenerate camera.
std::optional<Ray> viewport_to_world(const Camera& cam, const Projection& proj,
                                     const GlobalTransform& g, glm::uvec2 target_size,
                                     float scale_factor, glm::vec2 logical_point);
// World-to-screen: logical pixels from the viewport's top-left; nullopt behind
// the camera or outside the depth range.
std::optional<glm::vec2> world_to_viewport(const Camera& cam, const Projection& proj,
                                           const GlobalTransform& g, glm::uvec2 target_size,
                                           float scale_factor, glm::vec3 world_point);

// The same for a camera entity: the window's size and scale factor, or the
// target image's size at scale 1. nullopt when the entity is no camera.
std::optional<Ray> viewport_to_world(ecs::World& world, ecs::Entity camera, glm::vec2 logical_point);
std::optional<glm::vec2> world_to_viewport(ecs::World& world, ecs::Entity camera, glm::vec3 world_point);

}  // namespace brunvalder::engine::render
