// render_demo: a developer tool that shows what the renderer can do.
//
//   render_demo                      window with the demo scene until closed
//   render_demo --shot F --frames N  writes a PNG of frame N to F and exits
//   render_demo --bench [--frames N] 1,600 models with shadows and bloom;
//                                    prints the median frame time, draw
//                                    calls, triangles and CPU time per frame
// Options: --gl-debug (debug context; exit 3 on any GL error), --msaa N,
// --no-bloom, --no-shadows, --no-lod (bench models always at full detail),
// --shadow-size N, --size WxH, --profile (pass times).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <numbers>
#include <string>
#include <vector>

#include "util/half.h"
#include "engine/render/render.h"
#include "engine/window/gl.h"
#include "engine/window/window.h"

namespace {

using namespace brunvalder;
using namespace brunvalder::engine;
using render::Color;
using render::Handle;
using render::Image;
using render::Mesh;
using render::StandardMaterial;
using render::Transform;

// frames == 0 means no frame limit, so the window stays open until closed. parse rejects an
// explicit 0 and fills in a default for --shot and --bench, which leaves 0 for the interactive
// run. msaa == 1 means the camera gets no Msaa component.
struct Options {
  std::string shot;
  uint64_t frames = 0;
  bool bench = false;
  bool gl_debug = false;
  uint32_t msaa = 1;
  bool bloom = true;
  bool shadows = true;
  bool profile = false;
  bool lod = true;
  uint32_t shadow_size = 2048;
  uint32_t width = 1600, height = 900;
};

// Marker components of the demo scene.
struct Spinner {
  // Radians per second. animate turns the entity around the vertical axis by speed * dt.
  float speed = 1.0f;
};
// animate moves just the height, to height + radius * sin(speed * t + phase). radius is therefore
// the amplitude of a bob in world units, and x and z stay as spawned.
struct Orbiter {
  float radius = 0.0f, speed = 0.0f, height = 0.0f, phase = 0.0f;
};
// Resource that links the second camera to the overlay: setup_scene stores the camera's target
// here and draw_inset looks it up. The benchmark scene does not insert it.
struct InsetImage {
  Handle<Image> image;
};
// Samples of the --bench run. Each measured frame appends one value to every vector, so they all
// have the same length, and an empty deltas marks the first measured frame.
struct FrameTimes {
  std::vector<float> deltas;
  std::vector<uint32_t> draw_calls, shadow_calls, instances, shadow_instances;
  std::vector<uint64_t> triangles, shadow_triangles;
  std::vector<float> gather, shadow, main, post;
  // CPU seconds at the first measured frame and at the end: of the thread
  // that submits the draws, and of all threads (the rasterizer's too).
  double thread_cpu0 = 0, process_cpu0 = 0, thread_cpu1 = 0, process_cpu1 = 0;
};

// Joins whole seconds and nanoseconds into one double. Only differences between two readings of
// the same clock are used.
double cpu_seconds(clockid_t clock) {
  timespec ts{};
  clock_gettime(clock, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// --- procedural assets ---

float hashf(int x, int y) {
  // The multiplications run on unsigned values, where overflow wraps by definition; the same cell
  // gives the same value on every run. The low 16 bits divided by 65535 give a result from 0 to 1
  // with both ends included, and hashf(0, 0) is exactly 0.
  uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return static_cast<float>((h ^ (h >> 16)) & 0xffff) / 65535.0f;
}

Image ground_image(uint32_t n) {
  std::vector<uint8_t> px(size_t(n) * n * 4);
  for (uint32_t y = 0; y < n; ++y)
    for (uint32_t x = 0; x < n; ++x) {
      // Squares of 32 texels alternate, with noise that is constant over blocks of 4x4 texels. At
      // n = 256 there are 8 squares per side, an even number, so the pattern continues without a
      // seam when the texture repeats.
      const bool check = ((x / 32) + (y / 32)) % 2 == 0;
      // v stays between 0.42 and 0.63, so the largest product below is about 0.63 * 230 = 145 and
      // fits a byte. Raising these factors needs a check against 255, as the casts do not clamp.
      const float v = (check ? 0.55f : 0.42f) + 0.08f * hashf(static_cast<int>(x / 4), static_cast<int>(y / 4));
      uint8_t* p = &px[(size_t(y) * n + x) * 4];
      p[0] = static_cast<uint8_t>(v * 200);
      p[1] = static_cast<uint8_t>(v * 230);
      p[2] = static_cast<uint8_t>(v * 150);
      p[3] = 255;
    }
  Image img = render::rgba8_image(n, n, std::move(px), true);
  render::build_mip_chain(img);
  // The ground material scales its UVs by 12, far outside 0..1, so the texture has to wrap.
  img.sampler.address = render::AddressMode::Repeat;
  img.sampler.anisotropy = 8.0f;
  return img;
}

// Round bumps as a tangent-space normal map.
Image bump_normal_map(uint32_t n) {
  std::vector<uint8_t> px(size_t(n) * n * 4);
  for (uint32_t y = 0; y < n; ++y)
    for (uint32_t x = 0; x < n; ++x) {
      // Position inside a 32-texel cell, measured from its centre: texel 0 gives -0.96875 and
      // texel 31 gives 0.96875. n should be a multiple of 32, or the bumps are cut off at the
      // border where the image repeats.
      const float u = (static_cast<float>(x % 32) + 0.5f) / 16.0f - 1.0f;
      const float v = (static_cast<float>(y % 32) + 0.5f) / 16.0f - 1.0f;
      const float r2 = u * u + v * v;
      float nx = 0, ny = 0, nz = 1;
      // Inside the bump, nx² + ny² is 0.49 * r2 and so below 0.392. The square root always has a
      // positive argument, and nz completes a unit vector. Texels outside keep the flat normal (0,
      // 0, 1).
      if (r2 < 0.8f) {
        nx = u * 0.7f;
        ny = -v * 0.7f;
        nz = std::sqrt(std::max(1.0f - nx * nx - ny * ny, 0.0f));
      }
      uint8_t* p = &px[(size_t(y) * n + x) * 4];
      // Maps -1..1 to 0..255. A flat normal becomes (127, 127, 255), because 127.5 is cut down by
      // the cast.
      p[0] = static_cast<uint8_t>((nx * 0.5f + 0.5f) * 255);
      p[1] = static_cast<uint8_t>((ny * 0.5f + 0.5f) * 255);
      p[2] = static_cast<uint8_t>((nz * 0.5f + 0.5f) * 255);
      p[3] = 255;
    }
  Image img = render::rgba8_image(n, n, std::move(px), false);
  render::build_mip_chain(img);
  img.sampler.address = render::AddressMode::Repeat;
  return img;
}

// Soft round spot for additive sprites.
Image glow_image(uint32_t n) {
  std::vector<uint8_t> px(size_t(n) * n * 4);
  for (uint32_t y = 0; y < n; ++y)
    for (uint32_t x = 0; x < n; ++x) {
      const float u = (x + 0.5f) / n * 2 - 1, v = (y + 0.5f) / n * 2 - 1;
      // The Gaussian alone would still be above zero at the rim. The linear factor brings it to
      // exactly 0 at radius 1 and beyond, so the square edge of the sprite does not show. With n =
      // 64 the four middle texels get an alpha of 249.
      const float a = std::exp(-5.0f * (u * u + v * v)) * std::max(0.0f, 1.0f - std::sqrt(u * u + v * v));
      uint8_t* p = &px[(size_t(y) * n + x) * 4];
      // Colour is constant white and the shape lies in alpha alone, so the material's base colour
      // tints the glow.
      p[0] = p[1] = p[2] = 255;
      p[3] = static_cast<uint8_t>(std::clamp(a, 0.0f, 1.0f) * 255 + 0.5f);
    }
  Image img = render::rgba8_image(n, n, std::move(px), true);
  render::build_mip_chain(img);
  return img;
}

// Linear sky colour for a unit direction d. Above the horizon it blends to the zenith colour,
// below it to the ground colour, which is reached at d.y = -0.12; d.y = -0.06 is half way. The
// branch also keeps a negative base out of pow.
glm::vec3 sky(glm::vec3 d) {
  const glm::vec3 horizon(0.7f, 0.78f, 0.86f), zenith(0.18f, 0.36f, 0.75f), ground(0.16f, 0.15f, 0.11f);
  glm::vec3 c = d.y >= 0 ? glm::mix(horizon, zenith, std::pow(d.y, 0.55f))
                         : glm::mix(horizon, ground, std::min(-d.y / 0.12f, 1.0f));
  const glm::vec3 sun = glm::normalize(glm::vec3(0.62f, 0.48f, 0.62f));
  // A tight highlight around the sun direction that adds up to 8 in red. Such values exceed 1, so
  // the cube maps built from this need a floating-point format.
  c += glm::vec3(1.0f, 0.9f, 0.7f) * std::pow(std::max(glm::dot(d, sun), 0.0f), 64.0f) * 8.0f;
  return c;
}

// Direction through a point of a cube face, with u and v in -1..1 and v growing with the row. The
// faces follow the OpenGL order +X, -X, +Y, -Y, +Z, -Z and its orientation per face; changing a
// sign mirrors or turns that face. The result is not normalized, which cube_image does.
glm::vec3 face_dir(int face, float u, float v) {
  switch (face) {
    case 0: return {1, -v, -u};
    case 1: return {-1, -v, u};
    case 2: return {u, 1, v};
    case 3: return {u, -1, -v};
    case 4: return {u, -v, 1};
    default: return {-u, -v, -1};
  }
}

// RGBA16F cube from a direction function; level k of side max(side >> k, 1).
template <class F>
Image cube_image(uint32_t side, uint32_t levels, F&& colour_at) {
  Image img;
  img.width = img.height = side;
  img.kind = render::ImageKind::Cube;
  img.format = render::ImageFormat::Rgba16Float;
  img.mip_levels = levels;
  // The data holds all levels of one face before the next face begins, so these two loops must not
  // be swapped. With side 64 and 7 levels, a face has 4096 + 1024 + 256 + 64 + 16 + 4 + 1 = 5461
  // texels of 8 bytes, which makes 262128 bytes for six faces.
  for (int face = 0; face < 6; ++face)
    for (uint32_t k = 0; k < levels; ++k) {
      const uint32_t n = std::max(side >> k, 1u);
      for (uint32_t r = 0; r < n; ++r)
        for (uint32_t c = 0; c < n; ++c) {
          // Samples at texel centres: a 1x1 level gets u = v = 0, the middle of the face.
          const float u = (c + 0.5f) / n * 2 - 1, v = (r + 0.5f) / n * 2 - 1;
          const glm::vec3 col = colour_at(glm::normalize(face_dir(face, u, v)), k);
          for (float ch : {col.r, col.g, col.b, 1.0f}) {
            const uint16_t h = half_from_float(ch);
            // Each half float is stored low byte first.
            img.data.push_back(static_cast<uint8_t>(h & 0xff));
            img.data.push_back(static_cast<uint8_t>(h >> 8));
          }
        }
    }
  return img;
}

// --- the scene ---

struct SceneAssets {
  Handle<Mesh> sphere, cube, plane, quad, lines;
};

SceneAssets make_meshes(ecs::World& w) {
  auto& meshes = w.resource<render::Assets<Mesh>>();
  SceneAssets a;
  a.sphere = meshes.add(render::uv_sphere_mesh(1.0f, 24, 12));
  a.cube = meshes.add(render::cuboid_mesh(glm::vec3(1.0f)));
  Mesh ground = render::plane_mesh(150.0f, 150.0f);
  a.plane = meshes.add(std::move(ground));
  a.quad = meshes.add(render::rectangle_mesh(0.5f, 0.5f));
  Mesh outline;
  outline.topology = render::Topology::Lines;
  // The outline lies 0.05 above the ground plane at y = 0, so the two do not fight over the same
  // depth.
  const glm::vec3 c[4] = {{-40, 0.05f, -40}, {40, 0.05f, -40}, {40, 0.05f, 40}, {-40, 0.05f, 40}};
  // Line topology takes vertices in pairs, so each side adds both of its ends, 8 positions in all.
  // The modulo joins the last corner to the first.
  for (int i = 0; i < 4; ++i) {
    outline.positions.push_back(c[i]);
    outline.positions.push_back(c[(i + 1) % 4]);
  }
  a.lines = meshes.add(std::move(outline));
  return a;
}

Handle<StandardMaterial> add_material(ecs::World& w, StandardMaterial m) {
  return w.resource<render::Assets<StandardMaterial>>().add(std::move(m));
}

// Returns the entity so that callers can add markers or a parent to it.
ecs::Entity spawn_mesh(ecs::World& w, const Handle<Mesh>& mesh, const Handle<StandardMaterial>& mat, Transform t) {
  return w.spawn_with(t, render::Mesh3d{mesh}, render::Material3d{mat});
}

void add_environment(ecs::World& w, ecs::Entity camera) {
  auto& images = w.resource<render::Assets<Image>>();
  auto diffuse = images.add(cube_image(16, 1, [](glm::vec3 d, uint32_t) {
    // Cosine-weighted average over a few directions.
    glm::vec3 sum(0.0f);
    float wsum = 0.0f;
    // Spreads 48 directions evenly over the sphere: z steps in equal parts from 47/48 down to
    // -47/48, while phi advances by the golden angle of about 2.4 radians.
    for (int i = 0; i < 48; ++i) {
      const float z = 1.0f - (i + 0.5f) / 48.0f * 2.0f, r = std::sqrt(1 - z * z);
      const float phi = i * 2.399963f;
      const glm::vec3 s(r * std::cos(phi), z, r * std::sin(phi));
      const float wt = glm::dot(s, d);
      // Only directions in the half space facing d contribute, each by its cosine. Dividing by the
      // summed weights below turns the sum into an average, so the brightness does not depend on
      // the number of samples.
      if (wt > 0) {
        sum += sky(s) * wt;
        wsum += wt;
      }
    }
    return sum / std::max(wsum, 1e-4f);
  }));
  auto specular = images.add(cube_image(64, 7, [](glm::vec3 d, uint32_t level) {
    // Rougher levels: average toward the sky's overall colour.
    const float t = static_cast<float>(level) / 6.0f;
    // Level 0 is the plain sky, level 3 has t = 0.5 and takes a quarter of the flat colour, and
    // level 6 is that colour entirely. The divisor 6 belongs to the 7 levels asked for above;
    // change both together.
    return glm::mix(sky(d), glm::vec3(0.45f, 0.55f, 0.7f), t * t);
  }));
  w.insert(camera, render::EnvironmentMapLight{diffuse, specular, 300.0f});
}

// Builds the whole demo scene once at startup. The Spinner and Orbiter components attached here
// are what animate moves later, and the InsetImage resource at the end is what draw_inset shows.
void setup_scene(ecs::World& w, const Options& opt) {
  const SceneAssets a = make_meshes(w);
  auto& images = w.resource<render::Assets<Image>>();
  auto ground_tex = images.add(ground_image(256));
  auto bumps = images.add(bump_normal_map(128));
  auto glow = images.add(glow_image(64));

  auto ground = add_material(w, {.base_color_texture = ground_tex, .perceptual_roughness = 0.9f,
                                 .reflectance = 0.2f, .uv_scale = {12.0f, 12.0f}});
  spawn_mesh(w, a.plane, ground, Transform{});
  auto outline = add_material(w, {.base_color = Color::linear(0.6f, 0.45f, 0.18f), .unlit = true});
  spawn_mesh(w, a.lines, outline, Transform{});

  // A grid of spheres: roughness across, metal down.
  for (int i = 0; i < 6; ++i)
    for (int j = 0; j < 4; ++j) {
      // Roughness runs from 0.15 to 0.9 over the six columns. The rows j = 0 and 1 are non-metal,
      // 2 and 3 are metal, and green rises by 0.1 per row to tell them apart.
      auto m = add_material(w, {.base_color = Color::srgb(0.8f, 0.25f + 0.1f * j, 0.2f),
                                .perceptual_roughness = 0.15f + 0.15f * static_cast<float>(i),
                                .metallic = j >= 2 ? 1.0f : 0.0f});
      spawn_mesh(w, a.sphere, m, Transform::from_xyz(-15.0f + 6.0f * i, 2.0f, -14.0f + 5.0f * j).with_scale(glm::vec3(2.0f)));
    }
  // Bumpy cubes (normal map), spinning.
  auto bumpy = add_material(w, {.base_color = Color::srgb(0.35f, 0.5f, 0.8f), .perceptual_roughness = 0.4f,
                                .normal_map_texture = bumps});
  for (int i = 0; i < 4; ++i) {
    auto e = spawn_mesh(w, a.cube, bumpy, Transform::from_xyz(-12.0f + 8.0f * i, 2.5f, 10.0f).with_scale(glm::vec3(2.0f)));
    w.insert(e, Spinner{0.3f + 0.2f * i});
  }
  // A tall pillar that throws a long shadow over the ground.
  auto stone = add_material(w, {.base_color = Color::srgb(0.55f, 0.52f, 0.48f), .perceptual_roughness = 0.85f});
  spawn_mesh(w, a.cube, stone, Transform::from_xyz(20.0f, 8.0f, 0.0f).with_scale(glm::vec3(2.0f, 8.0f, 2.0f)));

  // Hierarchy: a turning parent with orbiting children; one hidden branch.
  auto hub = spawn_mesh(w, a.cube, stone, Transform::from_xyz(0.0f, 1.0f, 24.0f));
  w.insert(hub, Spinner{0.8f});
  auto gold = add_material(w, {.base_color = Color::srgb(1.0f, 0.78f, 0.32f), .emissive = Color::linear(0.35f, 0.22f, 0.04f),
                               .perceptual_roughness = 0.28f, .metallic = 1.0f});
  for (int k = 0; k < 3; ++k) {
    // 2.0944 radians is 120 degrees, so the three spheres stand evenly around the hub. Their
    // transforms are relative to it, and the hub's Spinner carries them round without any
    // component of their own.
    const float ang = k * 2.0944f;
    auto child = spawn_mesh(w, a.sphere, gold, Transform::from_xyz(4.0f * std::cos(ang), 1.5f, 4.0f * std::sin(ang)));
    w.set_parent(child, hub);
  }
  auto hidden = w.spawn_with(Transform::from_xyz(0.0f, 6.0f, 0.0f), render::Visibility::Hidden);
  w.set_parent(hidden, hub);
  // This cube is not marked hidden itself. It stays out of the picture through its hidden parent,
  // so it would show up if visibility were not passed down the hierarchy.
  auto hidden_child = spawn_mesh(w, a.cube, ground, Transform{});
  w.set_parent(hidden_child, hidden);

  // Glass (blended) and glow (unlit, bright enough to bloom, additive sprites).
  auto glass = add_material(w, {.base_color = Color::srgb(0.6f, 0.9f, 1.0f, 0.35f), .perceptual_roughness = 0.1f,
                                .alpha_mode = render::AlphaMode::Blend});
  for (int i = 0; i < 3; ++i)
    spawn_mesh(w, a.cube, glass, Transform::from_xyz(-6.0f + 6.0f * i, 3.0f, 2.0f).with_scale(glm::vec3(1.5f, 3.0f, 1.5f)));
  // Unlit with components above 1: the colour reaches the image without shading and is bright
  // enough for bloom to pick up.
  auto hot = add_material(w, {.base_color = Color::linear(6.0f, 2.4f, 0.6f), .unlit = true});
  auto lamp = spawn_mesh(w, a.sphere, hot, Transform::from_xyz(8.0f, 3.0f, 18.0f).with_scale(glm::vec3(0.8f)));
  // The point light spawned next sits at the centre of this sphere, which therefore must not cast
  // a shadow.
  w.insert(lamp, render::NotShadowCaster{});
  w.spawn_with(Transform::from_xyz(8.0f, 3.0f, 18.0f), render::PointLight{.color = Color::srgb(1.0f, 0.7f, 0.4f),
                                                                          .intensity = 4.0e6f, .range = 40.0f});
  auto sprite = add_material(w, {.base_color = Color::linear(0.5f, 2.5f, 1.2f), .base_color_texture = glow,
                                 .unlit = true, .fog_enabled = false, .double_sided = true,
                                 .cull_mode = render::CullMode::None, .alpha_mode = render::AlphaMode::Add});
  for (int i = 0; i < 5; ++i) {
    auto e = spawn_mesh(w, a.quad, sprite, Transform::from_xyz(-20.0f + 10.0f * i, 7.0f, -22.0f).with_scale(glm::vec3(6.0f)));
    w.insert(e, render::NotShadowCaster{});
    // The Orbiter height repeats the spawn height of 7 because animate overwrites y completely.
    // With radius 1 the sprites move between 6 and 8, and the phase i sets them out of step.
    w.insert(e, Orbiter{1.0f, 1.5f + 0.3f * i, 7.0f, static_cast<float>(i)});
  }
  // Far objects fading into the fog.
  for (int i = 0; i < 12; ++i)
    spawn_mesh(w, a.cube, stone, Transform::from_xyz(-110.0f + 20.0f * i, 6.0f, -120.0f).with_scale(glm::vec3(4.0f, 6.0f, 4.0f)));

  // Lights.
  w.spawn_with(Transform::from_xyz(-62.0f, 48.0f, -62.0f).look_at(glm::vec3(0.0f), glm::vec3(0, 1, 0)),
               render::DirectionalLight{.color = Color::srgb(1.0f, 0.94f, 0.85f), .illuminance = 12000.0f,
                                        .shadows_enabled = opt.shadows},
               render::CascadeShadowConfig{3, 1.0f, 650.0f, 140.0f, 0.25f});
  // A weak bluish light from the opposite side, which brightens the faces turned away from the
  // main light. For both lights the position serves only to give look_at a direction.
  w.spawn_with(Transform::from_xyz(600.0f, 500.0f, 500.0f).look_at(glm::vec3(0.0f), glm::vec3(0, 1, 0)),
               render::DirectionalLight{.color = Color::srgb(0.6f, 0.7f, 1.0f), .illuminance = 900.0f});
  w.insert_resource(render::AmbientLight{Color::srgb(0.62f, 0.72f, 0.9f), 90.0f});
  // The same colour as the main camera's DistanceFog, so distant objects fade into the background
  // instead of standing out as silhouettes. Change both together.
  w.insert_resource(render::ClearColor{Color::linear(0.66f, 0.76f, 0.88f)});

  // Main camera.
  auto cam = w.spawn_with(Transform::from_xyz(0.0f, 32.0f, 56.0f).look_at(glm::vec3(0.0f, 0.0f, 2.0f), glm::vec3(0, 1, 0)),
                          render::Camera{}, render::Projection::perspective_fov(0.87266463f, 0.1f, 9000.0f),
                          render::Tonemapping::AgX,
                          render::DistanceFog{.color = Color::linear(0.66f, 0.76f, 0.88f), .start = 60.0f, .end = 220.0f});
  if (opt.bloom) w.insert(cam, render::Bloom::natural());
  // One sample per pixel is the plain case, so the component is added from 2 upwards.
  if (opt.msaa > 1) w.insert(cam, render::Msaa{opt.msaa});
  add_environment(w, cam);

  // A camera rendering into an image shown as an inset by the overlay.
  auto inset = images.add(render::render_target_image(256, 256));
  // Looks at the hub with a 40 degree field of view and renders into the inset image instead of
  // the window. The purple clear colour sets its background apart from the main view.
  w.spawn_with(Transform::from_xyz(8.0f, 6.0f, 34.0f).look_at(glm::vec3(0.0f, 4.0f, 24.0f), glm::vec3(0, 1, 0)),
               render::Camera{.order = -1, .clear = render::ClearMode::Custom,
                              .clear_color = Color::linear(0.25f, 0.05f, 0.3f), .target = inset},
               render::Projection::perspective_fov(0.6981317f, 0.1f, 1000.0f), render::Tonemapping::AgX);
  w.insert_resource(InsetImage{inset});
}

// Advances the demo by one frame. Spinners add up rotation from dt, while Orbiters are computed
// from the elapsed time and so cannot drift.
void animate(ecs::World& w) {
  const float t = static_cast<float>(w.resource<ecs::Time>().elapsed);
  const float dt = w.resource<ecs::Time>().delta;
  w.each<Spinner, Transform>([&](ecs::Entity, Spinner& s, Transform& tr) {
    // Multiplying from the left turns around the parent's vertical axis, whatever rotation the
    // entity already has.
    tr.rotation = glm::angleAxis(s.speed * dt, glm::vec3(0, 1, 0)) * tr.rotation;
  });
  w.each<Orbiter, Transform>([&](ecs::Entity, Orbiter& o, Transform& tr) {
    tr.translation.y = o.height + o.radius * std::sin(o.speed * t + o.phase);
  });
  // Markers: a ring around the hub, drawn over everything.
  auto& gz = w.resource<render::Gizmos>();
  std::vector<glm::vec3> ring;
  // Runs to 40 inclusive: point 40 falls on point 0 again and closes the strip.
  for (int i = 0; i <= 40; ++i) {
    const float a = i * 2.0f * std::numbers::pi_v<float> / 40.0f;
    ring.push_back({6.0f * std::cos(a), 0.3f, 24.0f + 6.0f * std::sin(a)});
  }
  gz.line_strip(ring, Color::srgb(0.35f, 1.0f, 0.55f));
  // Runs from the hub to the foot of the tall pillar at x = 20, z = 0.
  gz.line({0.0f, 0.3f, 24.0f}, {20.0f, 0.3f, 0.0f}, Color::srgb(1.0f, 0.82f, 0.4f, 0.8f));
}

// --- the overlay: the inset image in the top-left corner ---

struct InsetDraw {
  // Created by the gl_init hook and deleted by the gl_shutdown hook in main. The vertex array has
  // no attributes, since the shader derives its positions from gl_VertexID, but a core profile
  // still needs one bound to draw.
  GLuint program = 0, vao = 0;
};

// Vertices 0, 1 and 2 give p = (0,0), (2,0) and (0,2), hence clip positions (-1,-1), (3,-1) and
// (-1,3). This one triangle covers the whole viewport, and the parts outside are clipped.
const char* const kInsetVs = R"(#version 330 core
out vec2 v_uv;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
  v_uv = vec2(p.x, 1.0 - p.y);  // image row 0 is the top
  gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
})";
// The shader encodes to sRGB itself: step picks the linear segment below 0.0031308 and the power
// curve from there on. A linear 0.5 is written as about 0.735.
const char* const kInsetFs = R"(#version 330 core
in vec2 v_uv;
uniform sampler2D t_image;
out vec4 o_color;
void main() {
  vec3 c = texture(t_image, v_uv).rgb;  // sRGB texture: sampled as linear
  c = mix(c * 12.92, 1.055 * pow(c, vec3(1.0 / 2.4)) - 0.055, step(vec3(0.0031308), c));
  o_color = vec4(c, 1.0);
})";

GLuint compile_inset() {
  auto stage = [](GLenum type, const char* src) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    return s;
  };
  GLuint p = glCreateProgram();
  GLuint v = stage(GL_VERTEX_SHADER, kInsetVs), f = stage(GL_FRAGMENT_SHADER, kInsetFs);
  glAttachShader(p, v);
  glAttachShader(p, f);
  glLinkProgram(p);
  // The shaders are still attached, so GL only marks them for deletion here and frees them
  // together with the program.
  glDeleteShader(v);
  glDeleteShader(f);
  return p;
}

void draw_inset(ecs::World& w) {
  auto* d = w.try_resource<InsetDraw>();
  auto* inset = w.try_resource<InsetImage>();
  // In the benchmark InsetDraw exists but InsetImage does not, so the overlay ends here without
  // drawing.
  if (!d || !inset) return;
  const GLuint tex = render::gl_texture(w, inset->image);
  // No texture exists for the image yet, so there is nothing to show in this frame.
  if (!tex) return;
  const auto& win = w.resource<window::Window>();
  const GLint size = static_cast<GLint>(256 * win.scale_factor()), margin = static_cast<GLint>(16 * win.scale_factor());
  // A white frame, then the picture.
  glEnable(GL_SCISSOR_TEST);
  // GL counts y from the bottom, so the top-left corner has to be computed from the window height.
  // At height 900 and scale 1 the picture starts at y = 900 - 16 - 256 = 628 and the frame at 625,
  // 3 pixels wider on each side. The scissor limits the clear to this square; without it the whole
  // window would turn white.
  glScissor(margin - 3, static_cast<GLint>(win.physical_height) - margin - size - 3, size + 6, size + 6);
  glClearColor(1, 1, 1, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  glDisable(GL_SCISSOR_TEST);
  glViewport(margin, static_cast<GLint>(win.physical_height) - margin - size, size, size);
  glUseProgram(d->program);
  // t_image is never set and keeps its initial value 0, which is why the texture has to be bound
  // to unit 0.
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, tex);
  glBindVertexArray(d->vao);
  glDrawArrays(GL_TRIANGLES, 0, 3);
}

// --- the benchmark scene: 1,600 models of about 300 triangles ---

void setup_bench(ecs::World& w, const Options& opt) {
  auto& meshes = w.resource<render::Assets<Mesh>>();
  // Four model shapes of roughly 300 triangles, with coarser levels of the
  // same sphere. A level is used where its outline strays at most half a
  // pixel from the round one: n segments around a circle of r pixels stray
  // r(1 - cos(pi/n)). The renderer sizes an object by the sphere around its
  // box, which for a sphere is sqrt(3) times its radius.
  struct Tess {
    uint32_t sectors, stacks;
  };
  // The counts follow from 2 * sectors * (stacks - 1), since the two pole rows have one triangle
  // per sector instead of two: 16 and 11 give 320.
  constexpr Tess kShapes[4] = {{16, 11} /* 320 */, {20, 8} /* 280 */, {12, 14} /* 312 */, {24, 7} /* 288 */};
  constexpr Tess kLevels[4] = {{12, 7} /* 144 */, {10, 5} /* 80 */, {8, 4} /* 48 */, {6, 3} /* 24 */};
  // Sectors go round a full circle but stacks only from pole to pole, so a stack count matches
  // twice as many segments; the worse of the two decides. For {12, 7} the stray is 1 - cos(15°) =
  // 0.0341 of the radius, which gives 0.5 / 0.0341 * 2 * 1.732, or about 51 pixels. For {6, 3} it
  // is about 13, so kLevels runs from the largest limit to the smallest.
  auto below_pixels = [](Tess t) {
    const float pi = std::numbers::pi_v<float>;
    const float stray = std::max(1.0f - std::cos(pi / static_cast<float>(t.sectors)),
                                 1.0f - std::cos(pi / (2.0f * static_cast<float>(t.stacks))));
    return 0.5f / stray * 2.0f * std::sqrt(3.0f);  // bounding diameter where the stray is half a pixel
  };
  std::vector<Handle<Mesh>> shapes;
  std::vector<render::MeshLod> lods;
  for (const auto& s : kShapes) {
    shapes.push_back(meshes.add(render::uv_sphere_mesh(1.0f, s.sectors, s.stacks)));
    render::MeshLod lod;
    for (const auto& l : kLevels)
      lod.levels.push_back({meshes.add(render::uv_sphere_mesh(1.0f, l.sectors, l.stacks)), below_pixels(l)});
    // lods is filled in step with shapes, so one index selects a shape and its own coarser levels.
    lods.push_back(std::move(lod));
  }
  const Color team[8] = {Color::srgb(0.35f, 0.75f, 1.0f), Color::srgb(1.0f, 0.32f, 0.30f), Color::srgb(1.0f, 0.80f, 0.20f),
                         Color::srgb(0.75f, 0.42f, 1.0f), Color::srgb(0.35f, 1.0f, 0.55f), Color::srgb(1.0f, 0.55f, 0.10f),
                         Color::srgb(1.0f, 0.55f, 0.80f), Color::srgb(0.85f, 0.85f, 0.85f)};
  std::vector<Handle<StandardMaterial>> mats;
  for (const auto& c : team) mats.push_back(add_material(w, {.base_color = c, .perceptual_roughness = 0.6f}));
  auto ground = add_material(w, {.base_color = Color::srgb(0.3f, 0.4f, 0.22f), .perceptual_roughness = 0.95f});
  spawn_mesh(w, meshes.add(render::plane_mesh(400.0f, 400.0f)), ground, Transform::from_xyz(0.0f, -1.0f, 0.0f));
  for (int i = 0; i < 40; ++i)
    for (int j = 0; j < 40; ++j) {
      // k runs from 0 to 1599. As 40 is divisible by 4, k % 4 gives each line of constant i the
      // same sequence of shapes, and k / 200 gives five such lines one colour, using all 8 colours
      // once.
      const int k = i * 40 + j;
      // The grid spacing is 6 and the random shift at most 1.5, so neighbouring centres stay at
      // least 4.5 apart and models of radius 1.6 do not touch. The shift comes from hashf, so
      // every run measures the same layout.
      const float x = -117.0f + 6.0f * i + 1.5f * hashf(i, j), z = -117.0f + 6.0f * j + 1.5f * hashf(j, i);
      auto e = spawn_mesh(w, shapes[k % 4], mats[(k / 200) % 8],
                          Transform::from_xyz(x, 0.5f, z).with_scale(glm::vec3(1.6f, 1.8f, 1.6f)));
      if (opt.lod) w.insert(e, lods[k % 4]);
    }
  w.spawn_with(Transform::from_xyz(-62.0f, 48.0f, -62.0f).look_at(glm::vec3(0.0f), glm::vec3(0, 1, 0)),
               render::DirectionalLight{.illuminance = 12000.0f, .shadows_enabled = opt.shadows},
               render::CascadeShadowConfig{3, 1.0f, 650.0f, 140.0f, 0.25f});
  w.insert_resource(render::AmbientLight{Color::srgb(0.62f, 0.72f, 0.9f), 90.0f});
  auto cam = w.spawn_with(Transform::from_xyz(0.0f, 190.0f, 230.0f).look_at(glm::vec3(0.0f, 0.0f, 10.0f), glm::vec3(0, 1, 0)),
                          render::Camera{}, render::Projection::perspective_fov(0.87266463f, 0.1f, 9000.0f),
                          render::Tonemapping::AgX);
  if (opt.bloom) w.insert(cam, render::Bloom::natural());
  if (opt.msaa > 1) w.insert(cam, render::Msaa{opt.msaa});
}

// Takes a copy so that sorting leaves the caller's samples in order. Of 121 values it returns the
// one at index 60; for an even count it is the upper of the middle two, and for none it is zero.
template <class T>
T median(std::vector<T> v) {
  if (v.empty()) return T{};
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// Reads the options in any order and returns false after printing a message, upon which main exits
// with 2.
bool parse(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // Steps i past the value, so the loop does not read it as an option. Whatever follows is taken
    // as the value, even if it starts with dashes.
    auto next = [&](const char* what) -> const char* {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "render_demo: %s needs a value\n", what);
        return nullptr;
      }
      return argv[++i];
    };
    auto number = [&](const char* what, uint64_t& out) {
      const char* v = next(what);
      if (!v) return false;
      char* end = nullptr;
      const unsigned long long n = std::strtoull(v, &end, 10);
      // Accepts 1 to 1000000. The end check refuses trailing text such as 12x, an empty string
      // fails as 0, and a negative number wraps to a huge one in strtoull and fails the upper
      // limit.
      if (!end || *end != '\0' || n == 0 || n > 1000000) {
        std::fprintf(stderr, "render_demo: bad number for %s: %s\n", what, v);
        return false;
      }
      out = n;
      return true;
    };
    uint64_t n = 0;
    if (a == "--shot") {
      const char* v = next("--shot");
      if (!v) return false;
      o.shot = v;
    } else if (a == "--frames") {
      if (!number("--frames", o.frames)) return false;
    } else if (a == "--bench") {
      o.bench = true;
    } else if (a == "--gl-debug") {
      o.gl_debug = true;
    } else if (a == "--msaa") {
      if (!number("--msaa", n)) return false;
      o.msaa = static_cast<uint32_t>(n);
    } else if (a == "--shadow-size") {
      if (!number("--shadow-size", n)) return false;
      o.shadow_size = static_cast<uint32_t>(n);
    } else if (a == "--size") {
      const char* v = next("--size");
      unsigned w = 0, h = 0;
      // v is tested first because sscanf must not get a null pointer.
      if (!v || std::sscanf(v, "%ux%u", &w, &h) != 2 || w == 0 || h == 0 || w > 8192 || h > 8192) {
        std::fprintf(stderr, "render_demo: --size needs WxH\n");
        return false;
      }
      o.width = w;
      o.height = h;
    } else if (a == "--profile") {
      o.profile = true;
    } else if (a == "--no-bloom") {
      o.bloom = false;
    } else if (a == "--no-shadows") {
      o.shadows = false;
    } else if (a == "--no-lod") {
      o.lod = false;
    } else {
      std::fprintf(stderr,
                   "usage: render_demo [--shot FILE] [--frames N] [--bench] [--gl-debug] [--msaa N]\n"
                   "                   [--no-bloom] [--no-shadows] [--no-lod] [--shadow-size N]\n"
                   "                   [--size WxH] [--profile]\n");
      return false;
    }
  }
  // Applied after the loop so that the order of options does not matter. With both --shot and
  // --bench the first default wins and leaves 1 frame, not 120.
  if (!o.shot.empty() && o.frames == 0) o.frames = 1;
  if (o.bench && o.frames == 0) o.frames = 120;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  Options opt;
  if (!parse(argc, argv, opt)) return 2;

  ecs::App app;
  render::add_render_plugin(app);
  app.insert_resource(render::ShadowMapSettings{opt.shadow_size});
  app.insert_resource(FrameTimes{});
  app.insert_resource(render::RenderProfile{opt.profile});
  app.add_startup(ecs::Group::single("render_demo::setup", [opt](ecs::World& w) {
    if (opt.bench)
      setup_bench(w, opt);
    else
      setup_scene(w, opt);
  }));
  // Runs once per frame: it moves the demo scene, or takes a benchmark sample, and ends the run
  // when the frame limit is reached.
  app.add_update(ecs::Group::single("render_demo::frame", [opt](ecs::World& w) {
    if (!opt.bench) animate(w);
    const uint64_t frame = w.resource<ecs::Time>().frame;
    if (opt.bench && frame >= 10) {  // the first frames compile shaders
      auto& ft = w.resource<FrameTimes>();
      // The end readings are renewed on each measured frame, so the last one stands when the run
      // stops.
      ft.thread_cpu1 = cpu_seconds(CLOCK_THREAD_CPUTIME_ID);
      ft.process_cpu1 = cpu_seconds(CLOCK_PROCESS_CPUTIME_ID);
      // This test must come before the push to deltas below, or the start readings would never be
      // taken.
      if (ft.deltas.empty()) {
        ft.thread_cpu0 = ft.thread_cpu1;
        ft.process_cpu0 = ft.process_cpu1;
      }
      const auto& st = w.resource<render::RenderStats>();
      ft.deltas.push_back(w.resource<ecs::Time>().delta);
      ft.draw_calls.push_back(st.draw_calls);
      ft.shadow_calls.push_back(st.shadow_draw_calls);
      ft.instances.push_back(st.instances);
      ft.shadow_instances.push_back(st.shadow_instances);
      ft.triangles.push_back(st.triangles);
      ft.shadow_triangles.push_back(st.shadow_triangles);
      ft.gather.push_back(st.gather_ms);
      ft.shadow.push_back(st.shadow_ms);
      ft.main.push_back(st.main_ms);
      ft.post.push_back(st.post_ms);
    }
    // Without --bench, --frames 5 stops at frame number 4. With --bench, 120 frames stop at number
    // 130; frames 10 to 130 are sampled, 121 samples with 120 intervals between them.
    if (opt.frames != 0 && frame + 1 >= opt.frames + (opt.bench ? 11 : 0)) {
      if (!opt.shot.empty()) window::request_screenshot(w, opt.shot);
      w.resource<ecs::AppExit>().requested = true;
    }
  }));
  auto& hooks = window::frame_hooks(app.world());
  // GL calls need a current context, so the program is built in this hook and not in the startup
  // group.
  hooks.add_gl_init("render_demo::inset", 10, [](ecs::World& w) {
    InsetDraw d;
    d.program = compile_inset();
    glGenVertexArrays(1, &d.vao);
    w.insert_resource(d);
  });
  hooks.add_overlay("render_demo::inset", 0, draw_inset);
  hooks.add_gl_shutdown("render_demo::inset", 10, [](ecs::World& w) {
    // The resource is missing if the init hook never ran.
    if (auto* d = w.try_resource<InsetDraw>()) {
      glDeleteProgram(d->program);
      glDeleteVertexArrays(1, &d->vao);
    }
  });

  window::RunnerConfig cfg;
  cfg.title = "Brunvalder – Render-Demo";
  cfg.gl_debug = opt.gl_debug;
  // Vertical sync is on only for the open-ended run. With a frame limit, waiting for the display
  // would hide the real frame time.
  cfg.vsync = opt.frames == 0;
  cfg.resizable = false;
  cfg.width = opt.width;
  cfg.height = opt.height;
  if (!opt.shot.empty()) cfg.fixed_delta = 1.0f / 60.0f;  // the same picture every run
  window::install_window_runner(app, cfg);
  const int code = app.run();
  if (code != 0) return code;

  auto& world = app.world();
  if (!opt.shot.empty()) {
    // A picture was requested in the last frame, and its result can be read only after the run has
    // ended. The newest entry decides.
    const auto& done = world.resource<window::ScreenshotResults>().done;
    if (done.empty() || !done.back().ok) {
      std::fprintf(stderr, "render_demo: no screenshot written\n");
      return 1;
    }
    std::printf("render_demo: wrote %s\n", opt.shot.c_str());
  }
  if (opt.bench) {
    auto& ft = world.resource<FrameTimes>();
    std::printf("render_demo --bench: %zu frames at %ux%u (%s)\n", ft.deltas.size(),
                world.resource<window::Window>().physical_width, world.resource<window::Window>().physical_height,
                world.resource<window::GlInfo>().renderer.c_str());
    std::printf("median frame time: %.2f ms\n", median(ft.deltas) * 1000.0f);
    std::printf("draw calls per frame: %u main, %u shadow\n", median(ft.draw_calls), median(ft.shadow_calls));
    // The casts match the %llu format, as uint64_t is plain unsigned long on some platforms.
    std::printf("objects per frame: %u main (%llu triangles), %u in shadow cascades (%llu triangles)\n",
                median(ft.instances), static_cast<unsigned long long>(median(ft.triangles)),
                median(ft.shadow_instances), static_cast<unsigned long long>(median(ft.shadow_triangles)));
    if (ft.deltas.size() > 1) {
      // The CPU readings span the time from the first sample to the last, so they are divided by
      // the number of intervals, one less than the samples. The test above also prevents a
      // division by zero.
      const double n = static_cast<double>(ft.deltas.size() - 1);
      std::printf("CPU per frame: %.1f ms submitting thread, %.1f ms all threads\n",
                  (ft.thread_cpu1 - ft.thread_cpu0) * 1000.0 / n, (ft.process_cpu1 - ft.process_cpu0) * 1000.0 / n);
    }
    if (opt.profile)
      std::printf("passes (ms, with waits): gather %.1f, shadows %.1f, main %.1f, bloom+tone+lines %.1f\n",
                  median(ft.gather), median(ft.shadow), median(ft.main), median(ft.post));
  }
  // Checked last, so that the screenshot message and the benchmark figures are printed even when
  // GL errors turn the exit status into 3.
  if (opt.gl_debug) {
    const uint64_t errors = world.resource<window::GlInfo>().debug_errors;
    std::printf("GL errors: %llu\n", static_cast<unsigned long long>(errors));
    if (errors != 0) return 3;
  }
  return 0;
}
