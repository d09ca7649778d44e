// The 3D renderer: asset stores with handles (meshes, images, standard
// materials), scene components, cameras, lights, shadows, image-based
// lighting, fog, HDR with bloom and AgX tone mapping, MSAA, render-to-texture
// cameras, marker lines, and the transform hierarchy.
//
// Use: add_render_plugin(app) before app.run() (with the window runner
// installed). Spawn entities with Transform + Mesh3d + Material3d to draw
// them (+ MeshLod for coarser meshes when they look small); a Camera (+
// Projection and per-camera settings) to look; lights as DirectionalLight /
// PointLight with a Transform. Stores are resources:
// Assets<Mesh>, Assets<Image>, Assets<StandardMaterial>.
//
// Per frame, after the update schedule: transforms propagate, then every
// active camera renders by ascending order, then the window's overlay hooks
// draw, then the frame is shown.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/ecs/app.h"
#include "engine/ecs/world.h"
#include "engine/render/assets.h"
#include "engine/render/camera.h"
#include "engine/render/color.h"
#include "engine/render/gizmos.h"
#include "engine/render/image.h"
#include "engine/render/light.h"
#include "engine/render/lod.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/transform.h"

namespace brunvalder::engine::render {

// What an entity draws.
struct Mesh3d {
  Handle<Mesh> mesh;
};
struct Material3d {
  Handle<StandardMaterial> material;
};
// Transparent meshes draw back to front by the view depth of their bounds'
// centre; this is added to it. A large negative bias draws a mesh over every
// other transparent one (a veil over the whole map, whose centre says
// nothing about what lies under it).
struct SortBias {
  float view_depth = 0.0f;
};

// Resource: assets that always exist.
struct DefaultAssets {
  Handle<Image> white;                  // 1×1 white sRGB image
  Handle<StandardMaterial> material;    // all defaults
};

// Resource: counters of the last rendered frame.
struct RenderStats {
  uint32_t cameras = 0;
  uint32_t draw_calls = 0;         // main passes
  uint32_t shadow_draw_calls = 0;  // shadow cascades
  uint32_t shadow_instances = 0;   // objects drawn into shadow cascades
  uint64_t shadow_triangles = 0;   // shadow cascades
  uint32_t shadow_map_size = 0;    // texels on a side of one cascade's map (the last one drawn)
  uint32_t post_draw_calls = 0;    // bloom, tone mapping, lines
  uint32_t instances = 0;          // objects drawn in main passes
  uint64_t triangles = 0;          // main passes (of the meshes drawn, after level of detail)
  uint32_t invalid_assets = 0;     // meshes or images skipped as malformed
  // Filled only while RenderProfile::enabled (it waits for the GPU after each pass).
  float gather_ms = 0.0f, shadow_ms = 0.0f, main_ms = 0.0f, post_ms = 0.0f;
};

// Resource: measure pass times into RenderStats (slows rendering down).
struct RenderProfile {
  bool enabled = false;
};

// Whether GL_RENDERER names a CPU rasterizer (Mesa's llvmpipe, softpipe, swrast, SWR).
bool software_rasterizer(std::string_view gl_renderer);

// The anisotropic filtering the renderer asks for: what the driver offers,
// but none on a CPU rasterizer. There it costs about a third of a frame's CPU
// time, and llvmpipe's sampler can spend seconds on one tile of thin distant
// parts; the pictures differ only in slightly softer textures at steep angles.
float usable_anisotropy(std::string_view gl_renderer, float driver_max);

// What the renderer asks of the driver. A CPU rasterizer pays per texel what
// a graphics card does in hardware: there a shadow cascade's map is at most
// 2048 texels wide (a 4096 map costs about a tenth of a frame's CPU time to
// clear, fill and read; shadow edges only get slightly softer). Inserted as a
// resource before the window opens, it is used as it is.
struct DriverLimits {
  float anisotropy = 1.0f;
  uint32_t max_shadow_map = 8192;
  // Off: cameras that ask for multisampling get an edge filter in the
  // tone-mapping pass instead (a fraction of the cost on CPU rasterizers).
  bool multisampling = true;
  // Off: 2D textures blend two texels' worth of one mipmap level instead of
  // two levels (half the texture work of a CPU rasterizer; cube maps keep it).
  bool trilinear = true;
  // Off: every draw points the instance attributes at its first instance
  // itself, as without GL 4.2 or ARB_base_instance.
  bool base_instance = true;
  // RenderScale for a view the interface covers almost whole (the battle
  // behind the menu card): a CPU rasterizer shades about an eighth of the
  // pixels there, under a veil that hides the softer picture.
  float covered_view_scale = 1.0f;
  // Objects count as this share of their size when a level of detail is
  // chosen, in the main passes and in the shadow cascades. The frame thread of
  // a CPU rasterizer shades and sets up every vertex itself: there the
  // coarser levels come sooner (a shadow shows no more than the outline).
  float detail_scale = 1.0f;
  float shadow_detail_scale = 1.0f;
  // Levels of the bloom chain (each a fourth of the one before). A CPU
  // rasterizer waits for every level's pass: there the two widest levels,
  // a faint haze, are left out.
  uint32_t bloom_levels = 4;
};
DriverLimits driver_limits(std::string_view gl_renderer, float driver_max_anisotropy);

// Inserts the stores, default assets and renderer resources (ClearColor,
// AmbientLight, ShadowMapSettings, GizmoConfig, Gizmos, RenderStats) when
// missing. Needs no GL context: headless code and tests may call it.
void add_render_resources(ecs::World& world);

// add_render_resources, plus the frame hooks: transform propagation after the
// update, rendering of every camera, and GL set-up and clean-up.
void add_render_plugin(ecs::App& app);

// The GL texture of an image (uploaded first when needed), for the overlay
// layer: GL_TEXTURE_2D for 2D images, GL_TEXTURE_CUBE_MAP for cubes. Texture
// coordinate (0, 0) is the image's top-left texel, also for images a camera
// renders into. Rgba8Srgb images are GL_SRGB8_ALPHA8 and sample as linear
// light: encode to sRGB before writing to the back buffer. 0 for an empty
// handle, a malformed image or before the renderer runs. Only valid while the
// GL context is current (inside frame hooks).
uint32_t gl_texture(ecs::World& world, const Handle<Image>& image);

}  // namespace brunvalder::engine::render
