// One frame: gather meshes and lights, then per camera shadow cascades, the
// HDR main pass (opaque batches, then blended back to front), MSAA resolve,
// bloom, tone mapping into the target, and marker lines.
#include <algorithm>
#include <array>
#include <bit>
#include <chrono>
#include <cmath>
#include <numbers>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/render/draw_list.h"
#include "engine/render/gpu.h"
#include "engine/window/window.h"

namespace brunvalder::engine::render::detail {

// Lights and shadow extents of one frame, gathered once by render_frame and read by every camera.
// Brightness is stored without exposure, since that differs per camera and is multiplied in by
// render_camera.
struct Renderer::LightSet {
  struct Dir {
    // Points from the surface to the light, so the direction the light travels in is its negative.
    glm::vec3 to_light{0, 1, 0};
    glm::vec3 lux{0.0f};  // colour × illuminance
    bool shadows = false;
    float depth_bias = 0.02f, normal_bias = 1.8f;
    CascadeShadowConfig cascades;
  };
  struct Point {
    glm::vec3 position{0.0f};
    float range = 0.0f;
    glm::vec3 candela{0.0f};  // colour × lumens / 4π
    float radius = 0.0f;
  };
  std::vector<Dir> dirs;  // the shadowed light first
  std::vector<Point> points;
  AmbientLight ambient;
  // World box around the shadow casters. While it is empty render_camera plans no shadows.
  Bounds casters;
  Bounds scene;                // everything that can receive a shadow
  // Runs parallel to the item list, so both share one index. It is filled only when the first
  // light casts shadows, which is also the condition for plan_shadows to read it.
  std::vector<float> sweeps;   // per item: how far its shadow can fall
  uint32_t shadow_map_size = 2048;
  float min_caster_texels = 1.0f;
};

// One camera's settings, copied out of the world so that the jobs can be sorted before any is
// drawn. Optional members stay empty when the camera lacks the component.
struct Renderer::CameraJob {
  ecs::Entity entity;
  Camera camera;
  Projection projection;
  GlobalTransform transform;
  glm::uvec2 target_size{0};
  bool window = true;
  // Null for a window camera. The job does not own the image.
  GpuImage* target_image = nullptr;
  Viewport viewport;
  uint32_t samples = 1;
  bool edge_filter = false;  // smooths edges in the tone-mapping pass instead of multisampling
  glm::uvec2 drawn_size{0};  // the picture's pixels: the viewport's, or fewer with a RenderScale
  std::optional<Bloom> bloom;
  Tonemapping tonemapping = Tonemapping::AgX;
  std::optional<DistanceFog> fog;
  std::optional<EnvironmentMapLight> environment;
  float exposure = 1.0f;
  Color clear = kBlack;
  float scale_factor = 1.0f;
};

namespace {

using Clock = std::chrono::steady_clock;

// Opaque items at least this share of the view's height across are drawn
// first: few draws, most of the pixels.
constexpr float kLargeOnScreen = 0.1f;

// Milliseconds since `t0` after the GPU finished, and restarts the clock.
float lap(bool on, Clock::time_point& t0) {
  // When profiling is off the clock is left alone and the GPU is not waited for, so a normal frame
  // pays nothing.
  if (!on) return 0.0f;
  glFinish();
  const auto now = Clock::now();
  const float ms = std::chrono::duration<float, std::milli>(now - t0).count();
  t0 = now;
  return ms;
}

using Planes = std::array<glm::vec4, 6>;

// Expects planes with unit normals pointing inward, so that plane distance and radius are in the
// same unit. A centre 3 units outside a plane is rejected with radius 2 and kept with radius 4.
// Near a frustum corner a sphere may pass although it is not seen, which costs a draw but loses
// nothing.
bool sphere_visible(const Planes& planes, glm::vec3 c, float r) {
  for (const auto& p : planes)
    if (glm::dot(glm::vec3(p), c) + p.w < -r) return false;
  return true;
}

InstanceData instance(const glm::mat4& m, const Color& c) {
  InstanceData d;
  // glm indexes columns first, so this transposes the upper three rows, with the translation in w.
  // The fourth row is dropped because an affine matrix has (0, 0, 0, 1) there.
  for (int r = 0; r < 3; ++r) d.rows[r] = glm::vec4(m[0][r], m[1][r], m[2][r], m[3][r]);
  d.color = glm::vec4(c.r, c.g, c.b, c.a);
  return d;
}

// Packs the exact bit patterns, a in the upper half. Values compare equal only when their bits do,
// so 0.0 and -0.0 count as different.
uint64_t float_bits(float a, float b) {
  return (uint64_t{std::bit_cast<uint32_t>(a)} << 32) | std::bit_cast<uint32_t>(b);
}

// Leaves `unit` active, so a plain glBindTexture afterwards acts on that unit.
void bind_texture(GLuint unit, GLenum target, GLuint tex) {
  glActiveTexture(GL_TEXTURE0 + unit);
  glBindTexture(target, tex);
}

// The largest of 1, 2, 4 and 8 that neither the request nor the driver's limit falls short of. A
// request for 6 gives 4, 8 with a limit of 4 gives 4, and 0 gives 1. The limit is asked for once,
// on the first call, which needs a current context.
uint32_t clamp_samples(uint32_t s) {
  static GLint max_samples = -1;
  if (max_samples < 0) glGetIntegerv(GL_MAX_SAMPLES, &max_samples);
  uint32_t out = 1;
  for (uint32_t c : {2u, 4u, 8u})
    if (s >= c && static_cast<GLint>(c) <= max_samples) out = c;
  return out;
}

// Which side counts as the front depends on glFrontFace, and render_camera sets that differently
// for windows and images.
void set_cull(CullMode m) {
  if (m == CullMode::None) {
    glDisable(GL_CULL_FACE);
    return;
  }
  glEnable(GL_CULL_FACE);
  glCullFace(m == CullMode::Back ? GL_BACK : GL_FRONT);
}

// Whether there are marker lines to draw this frame.
bool gizmos_wanted(ecs::World& world) {
  // One segment takes two points, so a single point draws nothing.
  return world.resource<Gizmos>().segments.size() >= 2 && world.resource<GizmoConfig>().enabled;
}

}  // namespace

// Gathers the scene once, turns the active cameras into jobs and runs them in order. The item list
// holds pointers to meshes, materials and matrices, so these must stay in place until the last
// camera is done.
void Renderer::render_frame(ecs::World& world) {
  release(world);
  auto& stats = world.resource<RenderStats>();
  // Cleared before the early return below, so a frame that draws nothing reports zeros instead of
  // the previous frame's counts.
  stats = RenderStats{};
  // A fast-forwarded frame draws only the cameras whose pictures are kept;
  // its markers are forgotten all the same.
  const auto* drawing = world.try_resource<window::FrameDrawing>();
  // Without the resource the window counts as drawn.
  const bool window_drawn = !drawing || drawing->window_drawn;
  if (!window_drawn) {
    bool kept_pictures = false;
    world.each<Camera>([&](ecs::Entity e, Camera& cam) {
      // Kept pictures are those of active cameras that render into an image and are not interface
      // cameras.
      kept_pictures |= cam.active && cam.target && !world.has<UiCamera>(e);
    });
    if (!kept_pictures) {
      if (auto* gz = world.try_resource<Gizmos>()) gz->clear();
      return;
    }
  }
  profile_ = world.try_resource<RenderProfile>() && world.resource<RenderProfile>().enabled;
  auto t0 = Clock::now();
  // What is still unmarked after all cameras ran is a candidate for freeing at the end of the
  // frame.
  for (auto& [key, t] : targets_) t.used = false;

  // --- scene ---
  // The render resources came with the renderer (add_render_resources).
  const DefaultAssets& defaults = world.resource<DefaultAssets>();
  const StandardMaterial* default_material = defaults.material.get();
  const uint64_t default_material_id = defaults.material.id();
  static const StandardMaterial kFallback;
  // The default handle may yield no material; the static one then makes sure that every item has a
  // valid pointer.
  if (!default_material) default_material = &kFallback;

  // Most entities of a big match are never drawn (outside the view, or too
  // small): only what culling needs is worked out here.
  auto& items = items_;
  items.clear();
  // Counted by pick_mesh while the cameras draw, so it joins the statistics only after the last
  // one.
  invalid_levels_ = 0;
  LightSet lights;
  // The first box replaces the empty one instead of merging with it, otherwise the zero corners
  // would pull every box to the origin.
  auto grow = [](Bounds& b, glm::vec3 lo, glm::vec3 hi) {
    if (b.empty) {
      b = {lo, hi, false};
    } else {
      b.min = glm::min(b.min, lo);
      b.max = glm::max(b.max, hi);
    }
  };
  // The pools are fetched once because the loop below looks into them for each mesh entity.
  auto& visibility = world.pool<InheritedVisibility>();
  auto& materials = world.pool<Material3d>();
  auto& lods = world.pool<MeshLod>();
  const auto* shared_lods = world.try_resource<MeshLods>();
  // An empty table is treated as none, which spares a lookup per item.
  if (shared_lods && shared_lods->by_mesh.empty()) shared_lods = nullptr;
  auto& not_casters = world.pool<NotShadowCaster>();
  auto& not_receivers = world.pool<NotShadowReceiver>();
  auto& sort_biases = world.pool<SortBias>();
  world.each<Mesh3d, GlobalTransform>([&](ecs::Entity e, Mesh3d& m, GlobalTransform& g) {
    // An entity without the component counts as visible.
    if (const auto* v = visibility.get(e.index); v && !v->visible) return;
    const GpuMesh* gm = mesh(m.mesh);
    if (!gm) {
      // An empty handle simply draws nothing; only a handle that leads to no usable mesh is
      // reported.
      if (m.mesh) ++stats.invalid_assets;
      return;
    }
    if (gm->bounds.empty) return;
    SceneItem& it = items.emplace_back();
    it.entity = e.index;
    it.mesh = gm;
    it.mesh_id = m.mesh.id();
    const auto* mat = materials.get(e.index);
    if (mat && mat->material) {
      it.material = mat->material.get();
      it.material_id = mat->material.id();
    } else {
      it.material = default_material;
      it.material_id = default_material_id;
    }
    // A pointer, not a copy: the matrix is read again when upload_item_instances fills the
    // instance data.
    it.model = &g.matrix;
    const glm::mat4& mm = g.matrix;
    const glm::vec3 half = gm->bounds.half_extents();
    it.center = glm::vec3(mm * glm::vec4(gm->bounds.center(), 1.0f));
    const glm::vec3 c0(mm[0]), c1(mm[1]), c2(mm[2]);
    // The squared length of each column is the squared scale of that axis. With scales 1, 2 and 3
    // this is 9, so the bounding sphere grows by 3 and still covers the stretched box.
    const float s2 = std::max({glm::dot(c0, c0), glm::dot(c1, c1), glm::dot(c2, c2)});
    it.radius = glm::length(half) * std::sqrt(s2);
    // The entity's own levels come before the ones shared by everything that uses the mesh.
    if (const auto* lod = lods.get(e.index); lod && !lod->levels.empty()) {
      it.lod = lod;
    } else if (shared_lods) {
      const auto found = shared_lods->by_mesh.find(it.mesh_id);
      if (found != shared_lods->by_mesh.end() && !found->second.levels.empty()) it.lod = &found->second;
    }
    // Transparent materials cast no shadow, whatever the components say.
    it.casts = !it.material->transparent() && !not_casters.contains(e.index);
    it.receives = !not_receivers.contains(e.index);
    if (const auto* bias = sort_biases.get(e.index)) it.sort_bias = bias->view_depth;
    // Shadows end on receivers: an unlit sky dome around everything must not
    // make every shadow reach to infinity.
    const bool lit_receiver = it.receives && !it.material->unlit;
    // Items that neither receive light nor cast do not touch either box, so the corner computation
    // is skipped for them.
    if (lit_receiver || it.casts) {
      // World box: |M| applied to the local half extents.
      const glm::vec3 ext = glm::mat3(glm::abs(c0), glm::abs(c1), glm::abs(c2)) * half;
      // A cube with half extents 1, turned 45 degrees about Y, reaches 1.41 along X and Z.
      const glm::vec3 lo = it.center - ext, hi = it.center + ext;
      if (lit_receiver) grow(lights.scene, lo, hi);
      if (it.casts) grow(lights.casters, lo, hi);
    }
  });

  bool shadowed_taken = false;
  world.each<DirectionalLight, GlobalTransform>([&](ecs::Entity e, DirectionalLight& l, GlobalTransform& g) {
    if (const auto* v = world.get<InheritedVisibility>(e); v && !v->visible) return;
    LightSet::Dir d;
    // A light shines along its forward axis, so the way back to it is the negative.
    d.to_light = -g.forward();
    d.lux = l.color.rgb() * l.illuminance;
    // The first visible light that asks for shadows gets them. Later ones still light the scene,
    // but without shadows.
    d.shadows = l.shadows_enabled && !shadowed_taken;
    d.depth_bias = l.shadow_depth_bias;
    d.normal_bias = l.shadow_normal_bias;
    if (const auto* c = world.get<CascadeShadowConfig>(e)) d.cascades = *c;
    if (d.shadows) {
      shadowed_taken = true;
      // Goes to the front because the shadow code looks at dirs[0] alone.
      lights.dirs.insert(lights.dirs.begin(), d);
    } else {
      lights.dirs.push_back(d);
    }
  });
  // The cut comes after the shadowed light was moved to the front, so that light survives even
  // when it was found fifth.
  if (lights.dirs.size() > 4) lights.dirs.resize(4);
  world.each<PointLight, GlobalTransform>([&](ecs::Entity e, PointLight& l, GlobalTransform& g) {
    if (const auto* v = world.get<InheritedVisibility>(e); v && !v->visible) return;
    // Written as negated comparisons so that NaN is dropped together with zero and negative
    // values.
    if (!(l.range > 0.0f) || !(l.intensity > 0.0f)) return;
    // Spreads the lumens over the full sphere of 4π, about 12.57: 1257 lumens become 100 candela.
    lights.points.push_back({g.translation(), l.range,
                             l.color.rgb() * (l.intensity / (4.0f * std::numbers::pi_v<float>)), l.radius});
  });
  lights.ambient = world.resource<AmbientLight>();
  // The sweep depends on the light and the scene but not on the camera, so it is worked out once
  // per frame. Items that cast nothing get 0 to keep the indices aligned.
  if (!lights.dirs.empty() && lights.dirs[0].shadows) {
    const glm::vec3 dir = glm::normalize(-lights.dirs[0].to_light);
    lights.sweeps.resize(items.size());
    for (size_t i = 0; i < items.size(); ++i)
      lights.sweeps[i] = items[i].casts ? shadow_sweep(lights.scene, items[i].center, dir) : 0.0f;
  }
  {
    const ShadowMapSettings& s = world.resource<ShadowMapSettings>();
    lights.shadow_map_size = std::clamp(s.size, 256u, 8192u);
    // NaN and infinity fall back to 1, and negative values become 0.
    lights.min_caster_texels = std::isfinite(s.min_caster_texels) ? std::max(s.min_caster_texels, 0.0f) : 1.0f;
  }
  // The driver limit can lower the size but not below 256: a setting of 4096 with a limit of 2048
  // gives 2048, with a limit of 100 it gives 256.
  lights.shadow_map_size = std::min(lights.shadow_map_size, std::max(limits_.max_shadow_map, 256u));

  stats.gather_ms += lap(profile_, t0);

  // --- cameras ---
  std::vector<CameraJob> jobs;
  const auto* win = world.try_resource<window::Window>();
  const Color clear_default = world.resource<ClearColor>().color;
  world.each<Camera, GlobalTransform>([&](ecs::Entity e, Camera& cam, GlobalTransform& g) {
    // Interface cameras are not drawn here, and window cameras sit out a frame whose window is not
    // drawn.
    if (!cam.active || world.has<UiCamera>(e) || (!cam.target && !window_drawn)) return;
    CameraJob j;
    j.entity = e;
    j.camera = cam;
    j.transform = g;
    if (const auto* p = world.get<Projection>(e)) j.projection = *p;
    if (cam.target) {
      j.window = false;
      j.target_image = image(cam.target);
      // Rendering into an image needs both a usable texture and an image marked as a render
      // target.
      if (!j.target_image || !cam.target.get()->render_target) return;
      j.target_size = {j.target_image->width, j.target_image->height};
    } else {
      if (!win) return;
      j.target_size = {win->physical_width, win->physical_height};
      j.scale_factor = win->scale_factor();
    }
    j.viewport = camera_viewport(cam, j.target_size);
    // A viewport without area has no aspect ratio; render_camera divides by its height.
    if (j.viewport.size.x == 0 || j.viewport.size.y == 0) return;
    const auto* scale = world.get<RenderScale>(e);
    // The viewport keeps its size on the target. Only the picture drawn before tone mapping
    // shrinks.
    j.drawn_size = scale ? scaled_view_size(j.viewport.size, scale->factor) : j.viewport.size;
    j.samples = clamp_samples(world.get<Msaa>(e) ? world.get<Msaa>(e)->samples : 1);
    // The samples are clamped first, so a camera whose request ends up at one sample gets no edge
    // filter either.
    if (j.samples > 1 && !limits_.multisampling) {
      j.samples = 1;
      j.edge_filter = true;
    }
    // Bloom is ignored on a camera without HDR.
    if (const auto* b = world.get<Bloom>(e); b && cam.hdr) j.bloom = *b;
    if (const auto* t = world.get<Tonemapping>(e)) j.tonemapping = *t;
    if (const auto* f = world.get<DistanceFog>(e)) j.fog = *f;
    if (const auto* env = world.get<EnvironmentMapLight>(e)) j.environment = *env;
    j.exposure = (world.get<Exposure>(e) ? *world.get<Exposure>(e) : Exposure{}).factor();
    j.clear = cam.clear == ClearMode::Custom ? cam.clear_color : clear_default;
    jobs.push_back(std::move(j));
  });
  // A stable sort keeps cameras of equal order in the order they were found.
  std::stable_sort(jobs.begin(), jobs.end(), [](const CameraJob& a, const CameraJob& b) {
    return a.camera.order < b.camera.order;
  });
  for (const auto& j : jobs) render_camera(world, j, items, lights, stats);
  stats.cameras = static_cast<uint32_t>(jobs.size());
  stats.invalid_assets += invalid_levels_;

  // Markers last one frame. They are cleared after the last camera because each window camera
  // draws the same list.
  world.resource<Gizmos>().clear();
  // The window's cameras keep their targets through fast-forwarded frames.
  for (auto it = targets_.begin(); it != targets_.end();) {
    // Frees the targets of cameras that are gone or inactive. Erasing returns the next entry, so
    // the loop advances by one of the two branches and not by both.
    if (!it->second.used && window_drawn) {
      free_targets(it->second);
      it = targets_.erase(it);
    } else {
      ++it;
    }
  }
  // Leaves neutral GL state behind, since other frame hooks draw after this.
  glBindVertexArray(0);
  glUseProgram(0);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glFrontFace(GL_CCW);
}

// Shadows, main pass, resolve, bloom, tone mapping and markers, in this order because each reads
// what an earlier step wrote. Batch positions count within the instance list uploaded last, so the
// shadow draws are issued before the main list replaces it.
void Renderer::render_camera(ecs::World& world, const CameraJob& job, const std::vector<SceneItem>& items,
                             const LightSet& lights, RenderStats& stats) {
  const glm::uvec2 size = job.drawn_size;
  ViewTargets& t = targets_for(job.entity.bits(), size, job.samples, job.bloom.has_value(),
                               job.bloom ? &*job.bloom : nullptr);
  // Taken from the viewport and not from the scaled picture, whose rounded size could differ
  // slightly in shape.
  const float aspect = static_cast<float>(job.viewport.size.x) / static_cast<float>(job.viewport.size.y);
  glm::mat4 proj = job.projection.matrix(aspect);
  // Two projections from here on: `proj` for culling and shadow planning, `gpu_proj` for what the
  // shaders draw with.
  glm::mat4 gpu_proj = reversed_z_ ? job.projection.reversed_depth_matrix(aspect) : proj;
  // Images keep row 0 at the top: render them upside down in GL terms.
  if (!job.window) {
    // Mirroring Y also reverses the winding of every triangle, which is why the main pass sets
    // clockwise fronts for images.
    const glm::mat4 flip = glm::scale(glm::mat4(1.0f), glm::vec3(1, -1, 1));
    proj = flip * proj;
    gpu_proj = flip * gpu_proj;
  }
  const glm::mat4 view = view_matrix(job.transform);

  ViewBlock vb;
  vb.view = view;
  vb.view_proj = proj * view;  // culling and shadows work in the standard clip space
  // The exposure travels in w.
  vb.camera_pos = glm::vec4(job.transform.translation(), job.exposure);
  const size_t ndir = lights.dirs.size();
  vb.dir_count = glm::vec4(static_cast<float>(ndir), 0, 0, 0);
  for (size_t i = 0; i < ndir; ++i) {
    vb.dir_to_light[i] = glm::vec4(glm::normalize(lights.dirs[i].to_light), 0.0f);
    vb.dir_radiance[i] = glm::vec4(lights.dirs[i].lux * job.exposure, 0.0f);
  }
  const bool shadows = ndir > 0 && lights.dirs[0].shadows && !lights.casters.empty;
  // Shared by the shadow casters and the visible draws: a DrawItem's index points into it. It is
  // cleared once per camera, before the first of the two lists is built.
  instances_.clear();
  auto t0 = Clock::now();
  // The plan and the draw lists keep their storage from frame to frame.
  ShadowPlan& shadow_plan = shadow_plan_;
  shadow_plan.clear();
  if (shadows) plan_shadows(job, items, lights, vb, shadow_plan);
  // plan_shadows sets this count only once a cascade has received a tile. Zero therefore means no
  // maps are drawn, bound or sampled.
  const bool have_shadows = vb.dir_count.y > 0.0f;
  if (have_shadows) {
    // The cascades first, sent off at once: a CPU rasterizer fills them while
    // the main pass is prepared, instead of when the main pass waits for them.
    upload_item_instances(items, shadow_plan.casters);
    draw_shadows(shadow_plan, stats);
    glFlush();
  }
  stats.shadow_ms += lap(profile_, t0);

  vb.ambient = glm::vec4(lights.ambient.color.rgb() * lights.ambient.brightness * job.exposure, 0.0f);
  GpuImage* env_diffuse = nullptr;
  GpuImage* env_specular = nullptr;
  if (job.environment) {
    env_diffuse = image(job.environment->diffuse);
    env_specular = image(job.environment->specular);
    // Both maps must be usable cubes. If one is not, both are dropped and the camera draws as if
    // it had no environment.
    if (!env_diffuse || !env_specular || env_diffuse->target != GL_TEXTURE_CUBE_MAP ||
        env_specular->target != GL_TEXTURE_CUBE_MAP)
      env_diffuse = env_specular = nullptr;
  }
  if (env_diffuse) {
    vb.env = glm::vec4(job.environment->intensity * job.exposure, static_cast<float>(env_specular->levels), 0, 0);
    // The inverse turns a world direction into the space of the unrotated map.
    vb.env_rotation = glm::mat4_cast(glm::inverse(job.environment->rotation));
  }
  if (job.fog) {
    // Fog fields are written only when the camera has fog; the kFog feature is off otherwise.
    vb.fog_color = glm::vec4(job.fog->color.rgb(), 1.0f);
    vb.fog_params = glm::vec4(job.fog->start, job.fog->end, job.fog->directional_light_exponent, 0);
    vb.fog_light_color = job.fog->directional_light_color.vec4();
  }

  // Point lights whose range reaches the view, nearest first.
  const Planes planes = frustum_planes(vb.view_proj);
  auto& near_points = near_points_;
  near_points.clear();
  const glm::vec3 eye = job.transform.translation();
  for (uint32_t i = 0; i < lights.points.size(); ++i) {
    const auto& p = lights.points[i];
    if (sphere_visible(planes, p.position, p.range))
      near_points.push_back({glm::length(p.position - eye) - p.range, i});
  }
  // Sorted by the distance to the edge of the light's range, which is negative when the eye is
  // inside it. A light 30 away with range 25 gives 5 and comes before one 10 away with range 2,
  // which gives 8.
  std::sort(near_points.begin(), near_points.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  // Beyond the limit the farthest lights are dropped.
  const size_t npoint = std::min<size_t>(near_points.size(), kMaxPointLights);
  vb.point_count = glm::vec4(static_cast<float>(npoint), 0, 0, 0);
  for (size_t i = 0; i < npoint; ++i) {
    const auto* p = &lights.points[near_points[i].second];
    vb.point_pos_range[i] = glm::vec4(p->position, p->range);
    vb.point_intensity[i] = glm::vec4(p->candela * job.exposure, p->radius);
  }
  if (npoint > 0) {
    // Works on the standard projection, so it has to run before view_proj is replaced below.
    point_light_tiles(vb.view_proj, size, vb.point_pos_range, npoint, light_masks_);
    const glm::uvec2 tiles = light_tile_count(size);
    // Made on first need and kept with the camera's targets for later frames.
    if (!t.light_tiles) glGenTextures(1, &t.light_tiles);
    bind_texture(8, GL_TEXTURE_2D, t.light_tiles);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R32UI, static_cast<GLsizei>(tiles.x), static_cast<GLsizei>(tiles.y), 0,
                 GL_RED_INTEGER, GL_UNSIGNED_INT, light_masks_.data());
    // Integer textures cannot be filtered, and the default minification filter expects mipmaps:
    // without these two settings the texture would be incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  }

  // New storage for every camera: writing into a buffer that queued draws of
  // the previous camera still read would make the driver wait for them.
  vb.view_proj = gpu_proj * view;
  glBindBuffer(GL_UNIFORM_BUFFER, view_ubo_);
  glBufferData(GL_UNIFORM_BUFFER, sizeof(ViewBlock), &vb, GL_STREAM_DRAW);
  glBindBufferBase(GL_UNIFORM_BUFFER, 0, view_ubo_);

  // --- visible draws at their level of detail, sorted and batched ---
  auto& draws = draws_;
  draws.clear();
  if (blend_classes_.size() > 4096) blend_classes_.clear();  // ids only need to hold within a camera
  const glm::vec3 fwd = job.transform.forward();
  const float viewport_h = static_cast<float>(size.y);
  for (uint32_t i = 0; i < items.size(); ++i) {
    const auto& it = items[i];
    if (!sphere_visible(planes, it.center, it.radius)) continue;
    uint64_t mesh_id = it.mesh_id;
    const GpuMesh* gm = it.mesh;
    // The item's size in pixels of the drawn picture. It drives both the level of detail and the
    // choice of large items.
    const float px = screen_diameter(job.projection, viewport_h, it.radius, glm::length(it.center - eye));
    if (it.lod) {
      gm = pick_mesh(it, px * limits_.detail_scale, mesh_id);
      // A level without a mesh means the item is not drawn at this size.
      if (!gm) continue;
    }
    const bool transparent = it.material->transparent();
    // Blended materials alike but for the base colour batch: it goes per instance.
    const uint64_t material_id = transparent ? blend_class(*it.material) : it.material_id;
    // The index is the size of instances_ before the push that follows, so the two statements must
    // stay together. Depth is measured along the view direction, not as distance. Transparent
    // items do not count as large, since their order has to follow depth.
    draws.push_back({material_id, mesh_id, transparent, it.receives ? 1u : 0u,
                     glm::dot(it.center - eye, fwd) + it.sort_bias, it.entity,
                     static_cast<uint32_t>(instances_.size()), !transparent && px >= kLargeOnScreen * viewport_h});
    instances_.push_back({i, gm});
  }
  // Sort, batch, upload: batches are runs of the sorted list and the instance data is written in
  // that same order, so a batch's first item is also its first instance.
  sort_draw_items(draws);
  auto& batches = batches_;
  make_batches(draws, batches);
  upload_item_instances(items, draws);

  // --- main pass ---
  const GLsizei w = static_cast<GLsizei>(size.x), h = static_cast<GLsizei>(size.y);
  glBindFramebuffer(GL_FRAMEBUFFER, t.samples > 1 ? t.ms_fbo : t.fbo);
  glViewport(0, 0, w, h);
  // glClear obeys the scissor and the write masks, so these are reset before the clear.
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  // Cleared to transparent black here; tone mapping then blends the picture over what the target
  // already holds.
  if (job.camera.clear == ClearMode::None)
    glClearColor(0, 0, 0, 0);
  else
    glClearColor(job.clear.r, job.clear.g, job.clear.b, 1.0f);
  // Reversed depth runs from 1 near to 0 far, so the clear value is 0 and the nearer fragment has
  // the greater depth. The clear value must be set before the clear.
  if (reversed_z_) glClipControl(GL_LOWER_LEFT, GL_ZERO_TO_ONE);
  glClearDepth(reversed_z_ ? 0.0 : 1.0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(reversed_z_ ? GL_GREATER : GL_LESS);
  glFrontFace(job.window ? GL_CCW : GL_CW);

  // Size and tile count come back out of the view block, where plan_shadows stored them, so the
  // same maps are found that draw_shadows filled.
  if (have_shadows)
    bind_texture(4, GL_TEXTURE_2D,
                 shadow_maps(static_cast<uint32_t>(vb.shadow_bias.z), static_cast<uint32_t>(vb.shadow_bias.w)).tex);
  // White cubes stand in when there is no environment, so units 5 and 6 still hold complete cube
  // maps.
  bind_texture(5, GL_TEXTURE_CUBE_MAP, env_diffuse ? env_diffuse->tex : white_cube_);
  bind_texture(6, GL_TEXTURE_CUBE_MAP, env_specular ? env_specular->tex : white_cube_);
  bind_texture(7, GL_TEXTURE_2D, brdf_tex_);
  if (npoint > 0) bind_texture(8, GL_TEXTURE_2D, t.light_tiles);

  set_missing_attributes();
  GLuint current_program = 0;
  // A marker that stands for no material yet, so the first batch sends its uniforms.
  uint64_t current_material = ~0ull;
  for (const auto& b : batches) {
    // The first draw speaks for its whole batch: material state, mesh and variant are read from it
    // alone.
    const DrawItem& head = draws[b.first];
    // The large items are in: a CPU rasterizer starts on them (most of the
    // pixels) while the many small ones are still being sent.
    if (b.first > 0 && draws[b.first - 1].large && !head.large) glFlush();
    const SceneItem& it = items[instances_[head.index].item];
    const StandardMaterial& m = *it.material;
    const GpuMesh& gm = *instances_[head.index].mesh;
    uint32_t features = 0;
    GLuint base_tex = 0, emissive_tex = 0, mr_tex = 0, normal_tex = 0;
    // An unlit material skips all the lighting features, so it shares one program whatever lights
    // and maps the scene has.
    if (m.unlit) {
      features |= kUnlit;
    } else {
      // The texture is fetched inside the condition, so the feature is switched on only when there
      // is a texture to bind.
      if (m.metallic_roughness_texture && (mr_tex = texture(m.metallic_roughness_texture)))
        features |= kMetallicRoughnessTexture;
      if (m.normal_map_texture && (normal_tex = texture(m.normal_map_texture))) features |= kNormalMap;
      // The variant is 1 for items that receive shadows, as set when the draw was listed.
      if (have_shadows && head.variant) features |= kShadows;
      // The number of lights is part of the feature bits, so each count selects its own program.
      features |= static_cast<uint32_t>(ndir) << kDirLightShift;
      if (env_diffuse) features |= kEnvironment;
      if (npoint > 0) features |= kPointLights;
      if (m.double_sided) features |= kDoubleSided;
      if (gm.missing & (1u << 1)) features |= kFlatNormals;
    }
    if (m.base_color_texture && (base_tex = texture(m.base_color_texture))) features |= kBaseTexture;
    if (m.emissive_texture && (emissive_tex = texture(m.emissive_texture))) features |= kEmissiveTexture;
    if (m.fog_enabled && job.fog) features |= kFog;
    if (!(gm.missing & (1u << 4))) features |= kVertexColor;
    if (head.transparent) features |= kInstanceColor;
    const MainProgram& prog = main_program(features);
    // Without a usable program the batch is left out and not counted.
    if (!prog.program) continue;
    if (prog.program != current_program) {
      glUseProgram(prog.program);
      current_program = prog.program;
      // Uniforms belong to a program, so after a switch the material has to be sent again even if
      // it is the same one.
      current_material = ~0ull;
    }
    // Id 0 is not treated as already set: its values are sent for every batch that carries it.
    if (head.material_id != current_material || head.material_id == 0) {
      current_material = head.material_id;
      glUniform2f(prog.uv_scale, m.uv_scale.x, m.uv_scale.y);
      // Blended draws get white here because their colour comes with each instance. That lets
      // materials differing only in base colour share a batch. The pointer reads four floats from
      // r on, so Color must keep r, g, b, a next to each other.
      glUniform4fv(prog.base_color, 1, head.transparent ? &kWhite.r : &m.base_color.r);
      glUniform4fv(prog.emissive, 1, &m.emissive.r);
      const float mode = m.alpha_mode == AlphaMode::Opaque ? 0.0f : m.alpha_mode == AlphaMode::Blend ? 1.0f : 2.0f;
      glUniform4f(prog.material, m.perceptual_roughness, m.metallic, m.reflectance, mode);
      if (base_tex) bind_texture(0, GL_TEXTURE_2D, base_tex);
      if (emissive_tex) bind_texture(1, GL_TEXTURE_2D, emissive_tex);
      if (mr_tex) bind_texture(2, GL_TEXTURE_2D, mr_tex);
      if (normal_tex) bind_texture(3, GL_TEXTURE_2D, normal_tex);
      set_cull(m.cull_mode);
      switch (m.alpha_mode) {
        case AlphaMode::Opaque:
          glDisable(GL_BLEND);
          glDepthMask(GL_TRUE);
          break;
        case AlphaMode::Blend:
          glEnable(GL_BLEND);
          // The separate alpha factors build up coverage: two layers of alpha 0.5 over a
          // transparent target give 0.5, then 0.75. Depth is not written, so one blended surface
          // does not hide another.
          glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
          glDepthMask(GL_FALSE);
          break;
        case AlphaMode::Add:
          glEnable(GL_BLEND);
          // Adds the colour and leaves the target's alpha as it was.
          glBlendFuncSeparate(GL_ONE, GL_ONE, GL_ZERO, GL_ONE);
          glDepthMask(GL_FALSE);
          break;
      }
    }
    draw_instanced(gm, gm.mode, b.first, static_cast<GLsizei>(b.count));
    ++stats.draw_calls;
    stats.instances += b.count;
    stats.triangles += uint64_t(gm.triangles) * b.count;
  }
  // Undoes what the last material set. Culling or a blocked depth write would otherwise carry over
  // into the passes that follow.
  glBindVertexArray(0);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glDepthMask(GL_TRUE);
  glFrontFace(GL_CCW);

  if (t.samples > 1) {
    // Depth is read only by the marker lines: resolving it costs a full-screen
    // pass over every sample.
    const bool lines = job.window && gizmos_wanted(world);
    // Resolving copies between rectangles of equal size, and a blit that includes depth has to use
    // GL_NEAREST.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, t.ms_fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, t.fbo);
    glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT | (lines ? GL_DEPTH_BUFFER_BIT : 0), GL_NEAREST);
  }
  glDisable(GL_DEPTH_TEST);
  // Back to the usual depth range and test, which the shadow pass of the next camera relies on.
  if (reversed_z_) {
    glClipControl(GL_LOWER_LEFT, GL_NEGATIVE_ONE_TO_ONE);
    glClearDepth(1.0);
    glDepthFunc(GL_LESS);
  }
  stats.main_ms += lap(profile_, t0);
  if (job.window) {
    // The post passes wait for the picture: the interface is laid out meanwhile.
    glFlush();
    window::prepare_overlays(world);
  }
  // Runs after the resolve because it reads the single-sample colour texture.
  if (job.bloom) bloom(t, *job.bloom, stats);

  // --- tone mapping into the target ---
  GLuint out_fbo = 0;
  if (!job.window) {
    GpuImage& img = *job.target_image;
    // The framebuffer is made the first time a camera renders into the image, then kept with it.
    if (!img.fbo) {
      glGenFramebuffers(1, &img.fbo);
      glBindFramebuffer(GL_FRAMEBUFFER, img.fbo);
      glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, img.tex, 0);
    }
    out_fbo = img.fbo;
  }
  const glm::uvec2 out_size = job.viewport.size;
  // Viewports count from the top, GL windows from the bottom: in a window 1080 high, a viewport at
  // y = 100 with height 400 starts at 580. Images were drawn flipped, so their position is used as
  // it is.
  const GLint vp_y = job.window ? static_cast<GLint>(job.target_size.y - job.viewport.position.y - out_size.y)
                                : static_cast<GLint>(job.viewport.position.y);
  glBindFramebuffer(GL_FRAMEBUFFER, out_fbo);
  glViewport(static_cast<GLint>(job.viewport.position.x), vp_y, static_cast<GLsizei>(out_size.x),
             static_cast<GLsizei>(out_size.y));
  glDisable(GL_FRAMEBUFFER_SRGB);
  if (job.camera.clear == ClearMode::None) {
    // Treats the picture's colour as already multiplied by its alpha. Where nothing was drawn both
    // are 0, so the target shows through.
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  } else {
    glDisable(GL_BLEND);
  }
  glUseProgram(tonemap_program_);
  glUniform1i(glGetUniformLocation(tonemap_program_, "u_mode"), job.tonemapping == Tonemapping::AgX ? 1 : 0);
  glUniform1i(glGetUniformLocation(tonemap_program_, "u_edge_filter"), job.edge_filter ? 1 : 0);
  // Set when a RenderScale made the picture another size than its place on the target.
  glUniform1i(glGetUniformLocation(tonemap_program_, "u_stretch"), size != out_size ? 1 : 0);
  const bool bloom_on = job.bloom && !t.bloom_tex.empty();
  // Uses the same top level as Renderer::bloom, so the weights belong to one series: four levels
  // give 7.
  const float bloom_w =
      bloom_on ? bloom_mip_weight(*job.bloom, 0, static_cast<uint32_t>(2 * t.bloom_tex.size() - 1)) : 0.0f;
  glUniform4f(glGetUniformLocation(tonemap_program_, "u_bloom"), bloom_w, bloom_on ? 1.0f : 0.0f,
              bloom_on && job.bloom->composite == BloomComposite::EnergyConserving ? 1.0f : 0.0f, 0.0f);
  bind_texture(0, GL_TEXTURE_2D, t.color);
  bind_texture(1, GL_TEXTURE_2D, bloom_on ? t.bloom_tex[0] : white_tex_);
  glBindVertexArray(empty_vao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  ++stats.post_draw_calls;
  glDisable(GL_BLEND);

  // Comes after tone mapping, so marker colours reach the window without being tone mapped.
  if (job.window) draw_gizmos(world, job, t, vp_y, stats);
  glBindVertexArray(0);
  stats.post_ms += lap(profile_, t0);
}

// Gives materials that differ at most in base colour the same id. Every other value that the main
// pass reads from a blended material has to be in the key, or batches would mix different looks.
uint64_t Renderer::blend_class(const StandardMaterial& m) {
  const uint64_t flags = uint64_t{m.unlit} | uint64_t{m.fog_enabled} << 1 | uint64_t{m.double_sided} << 2 |
                         uint64_t(m.cull_mode) << 3 | uint64_t(m.alpha_mode) << 5;
  // The low half of the last entry is zero before the flags go in, because 0.0 has no bits set;
  // the flags thus cannot disturb the uv scale. The two texture ids sharing an entry stay apart
  // while they fit in 32 bits.
  const std::array<uint64_t, 8> key{m.base_color_texture.id(),
                                    m.emissive_texture.id(),
                                    m.metallic_roughness_texture.id() ^ (m.normal_map_texture.id() << 32),
                                    float_bits(m.emissive.r, m.emissive.g),
                                    float_bits(m.emissive.b, m.emissive.a),
                                    float_bits(m.perceptual_roughness, m.metallic),
                                    float_bits(m.reflectance, m.uv_scale.x),
                                    float_bits(m.uv_scale.y, 0.0f) ^ flags};
  // A known key keeps its id and a new one takes the next number: the third class gets 2. The top
  // bit sets these ids apart from asset ids that do not use it.
  return blend_classes_.try_emplace(key, (uint64_t{1} << 63) | blend_classes_.size()).first->second;
}

// Returns the mesh to draw and writes its id. The item's own mesh is the answer without levels,
// when no level applies, and when the chosen one is malformed.
const GpuMesh* Renderer::pick_mesh(const SceneItem& it, float size, uint64_t& id) {
  id = it.mesh_id;
  if (!it.lod) return it.mesh;
  const int k = select_lod(*it.lod, size);
  if (k < 0) return it.mesh;
  const Handle<Mesh>& level = it.lod->levels[static_cast<size_t>(k)].mesh;
  if (!level) return nullptr;  // nothing is drawn at this size
  const GpuMesh* gm = mesh(level);
  if (!gm) {  // a malformed level: the entity's own mesh
    ++invalid_levels_;
    return it.mesh;
  }
  // The id has to follow the mesh, since batches are formed by id and drawn with the first item's
  // mesh.
  id = level.id();
  return gm;
}

// Fills the plan and the shadow part of the view block, and appends the casters to instances_. The
// early returns leave dir_count.y at 0, which tells render_camera that there are no shadows.
void Renderer::plan_shadows(const CameraJob& job, const std::vector<SceneItem>& items, const LightSet& lights,
                            ViewBlock& vb, ShadowPlan& plan) {
  const auto& d = lights.dirs[0];
  uint32_t size = lights.shadow_map_size;
  if (!job.window) {
    // Small pictures need no large maps.
    uint32_t want = 512;
    while (want < 2 * std::max(job.viewport.size.x, job.viewport.size.y)) want *= 2;
    // A picture of 300 by 200 wants 600 texels, so the doubling stops at 1024; the frame's own
    // size still caps it.
    size = std::min(size, want);
  } else if (job.drawn_size != job.viewport.size) {
    // A smaller picture: a map smaller by as much.
    const float f = static_cast<float>(job.drawn_size.y) / static_cast<float>(job.viewport.size.y);
    // With f = 0.35 a map of 2048 becomes 717, rounded down to the power of two 512.
    size = std::max(256u, std::bit_floor(static_cast<uint32_t>(static_cast<float>(size) * f + 0.5f)));
  }
  const float aspect = static_cast<float>(job.viewport.size.x) / static_cast<float>(job.viewport.size.y);
  plan.cascades = build_cascades(d.cascades, -d.to_light, job.transform, job.projection, aspect, size,
                                 lights.casters);
  plan.size = size;
  const auto& cascades = plan.cascades;
  if (cascades.empty()) return;
  const uint32_t n = static_cast<uint32_t>(cascades.size());
  const glm::vec3 light_dir = glm::normalize(-d.to_light);
  // Only cascades whose part of the view holds a receiver get a tile: the
  // others would be cleared and drawn for nothing.
  for (uint32_t c = 0; c < n; ++c)
    plan.tile.push_back(slice_meets_box(cascades[c], lights.scene) ? static_cast<int>(plan.tiles++) : -1);
  // Tiles are numbered without gaps: if the middle one of three cascades meets no receiver, they
  // are 0, -1 and 1 and the map is two tiles wide.
  if (plan.tiles == 0) return;

  // Cascade 0's clip space to each cascade's tile coordinates (0..1): the
  // cascades share the light's axes, so the map is a scale and an offset.
  const glm::mat4& p0 = cascades[0].projection;
  for (size_t c = 0; c < n; ++c) {
    const glm::mat4& pc = cascades[c].projection;
    glm::vec3 scale, offset;
    for (int k = 0; k < 3; ++k) {
      // Undoes cascade 0's scale and offset, applies those of cascade c, then maps -1..1 to 0..1.
      // With scale 0.1 and offset 0 in cascade 0, and 0.025 and 0.2 in this one, a is 0.25, the
      // scale 0.125 and the offset 0.6.
      const float a = pc[k][k] / p0[k][k];
      scale[k] = a * 0.5f;
      offset[k] = (pc[3][k] - a * p0[3][k]) * 0.5f + 0.5f;
    }
    vb.cascade_scale[c] = glm::vec4(scale, cascades[c].texel_size);
    // Dividing by the depth range turns a bias in world units into one in map depth. The lower
    // bound avoids a division by zero.
    vb.cascade_offset[c] = glm::vec4(offset, d.depth_bias / std::max(cascades[c].depth_range, 1e-6f));
    vb.cascade_far[static_cast<int>(c)] = cascades[c].far_bound;
    // A cascade without a tile sends 0 in place of -1.
    vb.cascade_tile[static_cast<int>(c)] = static_cast<float>(std::max(plan.tile[c], 0));
  }
  // One matrix is enough, since the other cascades are reached from it by their scale and offset.
  vb.cascade_vp[0] = cascades[0].view_proj;
  vb.dir_count.y = static_cast<float>(n);
  vb.shadow_bias = glm::vec4(d.depth_bias, d.normal_bias, static_cast<float>(size), static_cast<float>(plan.tiles));

  // Casters outside the view's sides reach no cascade: sorted out once.
  std::array<glm::vec4, 4> sides;
  // When the cascades have no common side planes, every caster stays a candidate and the test per
  // cascade decides alone.
  const bool shared_sides = shared_side_planes(cascades, sides);
  auto& candidates = caster_candidates_;
  candidates.clear();
  for (uint32_t i = 0; i < items.size(); ++i) {
    const auto& it = items[i];
    if (it.casts && (!shared_sides || caster_within_sides(sides, it.center, it.radius, light_dir, lights.sweeps[i])))
      candidates.push_back(i);
  }
  // Casters per cascade at the level of detail for their size in its texels
  // (caster_detail_size); those too small to cover a texel are left out.
  for (uint32_t c = 0; c < n; ++c) {
    if (plan.tile[c] < 0) continue;
    for (const uint32_t i : candidates) {
      const auto& it = items[i];
      if (!caster_drawn(cascades[c], it.center, it.radius, light_dir, lights.sweeps[i], lights.min_caster_texels))
        continue;
      uint64_t mesh_id = it.mesh_id;
      const float texels = caster_detail_size(cascades[c], it.radius) * limits_.shadow_detail_scale;
      const GpuMesh* gm = it.lod ? pick_mesh(it, texels, mesh_id) : it.mesh;
      // Line meshes cast no shadow, and neither does a level that draws nothing.
      if (!gm || gm->mode != GL_TRIANGLES) continue;
      // The variant packs cascade and cull mode: cascade 2 with mode 1 is 9, which draw_shadows
      // splits by dividing by 4. The material id is 0 for all casters, so different materials can
      // share a batch.
      plan.casters.push_back({0, mesh_id, false, c * 4 + static_cast<uint32_t>(it.material->cull_mode), 0.0f,
                              it.entity, static_cast<uint32_t>(instances_.size())});
      instances_.push_back({i, gm});
    }
  }
  sort_by_mesh(plan.casters);
  make_batches(plan.casters, plan.batches, true);
}

// Writes one entry per draw in the order of the list, so it must run after sorting. The index
// inside each draw still finds its item, because sorting moves the draws and leaves instances_
// alone.
void Renderer::upload_item_instances(const std::vector<SceneItem>& items, const std::vector<DrawItem>& list) {
  instance_scratch_.clear();
  for (const auto& d : list) {
    const SceneItem& it = items[instances_[d.index].item];
    instance_scratch_.push_back(instance(*it.model, it.material->base_color));
  }
  upload_instances(instance_scratch_);
}

// Expects the casters' instances to be uploaded already and the plan to hold at least one tile.
void Renderer::draw_shadows(const ShadowPlan& plan, RenderStats& stats) {
  const uint32_t size = plan.size, n = plan.tiles;
  ShadowMaps& sm = shadow_maps(size, n);
  stats.shadow_map_size = size;
  glUseProgram(shadow_program_);
  const GLint loc = glGetUniformLocation(shadow_program_, "u_light_view_proj");
  glBindFramebuffer(GL_FRAMEBUFFER, sm.fbo);
  glViewport(0, 0, static_cast<GLsizei>(size * n), static_cast<GLsizei>(size));
  glEnable(GL_DEPTH_TEST);
  // The maps use ordinary depth, smaller is nearer, even when the main pass runs reversed.
  glDepthFunc(GL_LESS);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
  // Clears all tiles at once, so the scissor is switched on only afterwards.
  glClear(GL_DEPTH_BUFFER_BIT);
  glEnable(GL_SCISSOR_TEST);
  glEnable(GL_POLYGON_OFFSET_FILL);
  // Pushes the stored depth slightly away from the light, more so on steep faces.
  glPolygonOffset(1.0f, 1.0f);

  // All cascades side by side in one depth texture: one render pass.
  uint32_t cascade = ~0u;
  for (const auto& b : plan.batches) {
    const DrawItem& head = plan.casters[b.first];
    // The starting value matches no cascade, so the first batch sets up its tile. After that the
    // state changes only when the cascade does.
    if (head.variant / 4 != cascade) {
      cascade = head.variant / 4;
      // Tile 2 of a 2048 map starts at texel 4096. The scissor keeps the draws inside their own
      // tile.
      const GLint x = plan.tile[cascade] * static_cast<GLint>(size);
      glViewport(x, 0, static_cast<GLsizei>(size), static_cast<GLsizei>(size));
      glScissor(x, 0, static_cast<GLsizei>(size), static_cast<GLsizei>(size));
      glUniformMatrix4fv(loc, 1, GL_FALSE, glm::value_ptr(plan.cascades[cascade].view_proj));
    }
    // The faces turned away from the light go into the map: no acne on lit
    // faces, and planes facing the light (the ground) cost nothing.
    switch (static_cast<CullMode>(head.variant % 4)) {
      // The opposite of set_cull: a material that hides its back faces hides its front faces here.
      case CullMode::Back:
        glEnable(GL_CULL_FACE);
        glCullFace(GL_FRONT);
        break;
      case CullMode::Front:
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        break;
      case CullMode::None:
        glDisable(GL_CULL_FACE);
        break;
    }
    const GpuMesh& gm = *instances_[head.index].mesh;
    draw_instanced(gm, GL_TRIANGLES, b.first, static_cast<GLsizei>(b.count));
    ++stats.shadow_draw_calls;
    stats.shadow_instances += b.count;
    stats.shadow_triangles += uint64_t(gm.triangles) * b.count;
  }
  // Later passes draw with these settings off; a colour mask left closed would keep them from
  // writing a picture.
  glDisable(GL_SCISSOR_TEST);
  glBindVertexArray(0);
  glDisable(GL_CULL_FACE);
  glDisable(GL_POLYGON_OFFSET_FILL);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
}

// Draws each line as two triangles directly into the framebuffer that tone mapping left bound.
// Here `vp_y` is the viewport's lower edge in GL terms.
void Renderer::draw_gizmos(ecs::World& world, const CameraJob& job, const ViewTargets& t, GLint vp_y,
                           RenderStats& stats) {
  if (!gizmos_wanted(world)) return;
  auto* gz = &world.resource<Gizmos>();
  const GizmoConfig c = world.resource<GizmoConfig>();
  // Six vertices a segment: from, to, colour, corner.
  struct V {
    glm::vec3 from, to;
    glm::vec4 color;
    glm::vec2 corner;
  };
  // x chooses the end of the line (0 from, 1 to) and y the side of it, so the six entries form a
  // quad.
  static constexpr glm::vec2 kCorners[6] = {{0, -1}, {1, -1}, {1, 1}, {0, -1}, {1, 1}, {0, 1}};
  std::vector<V> verts;
  verts.reserve(gz->segments.size() / 2 * 6);
  // A last point without a partner is ignored: five points give two segments and twelve vertices.
  for (size_t i = 0; i + 1 < gz->segments.size(); i += 2) {
    const auto& a = gz->segments[i];
    const auto& b = gz->segments[i + 1];
    // The colour follows the end a corner belongs to, so it blends along the line.
    for (const auto& k : kCorners) verts.push_back({a.position, b.position, k.x < 0.5f ? a.srgb : b.srgb, k});
  }
  glBindVertexArray(gizmo_vao_);
  glBindBuffer(GL_ARRAY_BUFFER, gizmo_vbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(V)), verts.data(), GL_STREAM_DRAW);
  const GLsizei stride = sizeof(V);
  // Locations 0 to 3 follow the order of the fields in V; a change to one needs the same change
  // here and in the program's inputs.
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(V, from)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(V, to)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(V, color)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(V, corner)));

  const glm::uvec2 size = job.viewport.size;
  const float aspect = static_cast<float>(size.x) / static_cast<float>(size.y);
  // No flip as in render_camera, because this is reached for window cameras only.
  const glm::mat4 proj = reversed_z_ ? job.projection.reversed_depth_matrix(aspect) : job.projection.matrix(aspect);
  const glm::mat4 vp = proj * view_matrix(job.transform);
  // The same depth convention as the main pass, so that line depths can be compared with the
  // stored ones.
  if (reversed_z_) glClipControl(GL_LOWER_LEFT, GL_ZERO_TO_ONE);
  glUseProgram(gizmo_program_);
  glUniformMatrix4fv(glGetUniformLocation(gizmo_program_, "u_line_view_proj"), 1, GL_FALSE, glm::value_ptr(vp));
  glUniform2f(glGetUniformLocation(gizmo_program_, "u_viewport"), static_cast<float>(size.x),
              static_cast<float>(size.y));
  // The width is in logical pixels, at least 0.5: 2 at a scale factor of 1.5 is 3 pixels on the
  // screen.
  glUniform1f(glGetUniformLocation(gizmo_program_, "u_width"), std::max(c.line_width, 0.5f) * job.scale_factor);
  glUniform2f(glGetUniformLocation(gizmo_program_, "u_viewport_origin"),
              static_cast<float>(job.viewport.position.x), static_cast<float>(vp_y));
  glUniform1f(glGetUniformLocation(gizmo_program_, "u_depth_bias"), std::clamp(c.depth_bias, -1.0f, 0.0f));
  glUniform1i(glGetUniformLocation(gizmo_program_, "u_reversed_z"), reversed_z_ ? 1 : 0);
  // Leads from window pixels to texels of the depth picture: drawn at 960 for a viewport 1920
  // wide, the factor is 0.5.
  glUniform2f(glGetUniformLocation(gizmo_program_, "u_depth_scale"),
              static_cast<float>(job.drawn_size.x) / static_cast<float>(size.x),
              static_cast<float>(job.drawn_size.y) / static_cast<float>(size.y));
  // The scene's depth lives in this texture and not in the window's framebuffer, so it is bound
  // for the program and the fixed depth test is off.
  bind_texture(0, GL_TEXTURE_2D, t.depth);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(verts.size()));
  ++stats.post_draw_calls;
  // Restores the GL default so that whatever draws next finds the usual depth range.
  if (reversed_z_) glClipControl(GL_LOWER_LEFT, GL_NEGATIVE_ONE_TO_ONE);
  glDisable(GL_BLEND);
  glBindVertexArray(0);
}

}  // namespace brunvalder::engine::render::detail
