// World set-up.
#include "world/system/setup.h"

#include <array>
#include <cmath>

#include "icon_images/icon_images.h"
#include "settings/paths.h"
#include "settings/settings.h"
#include "stl/import.h"
#include "textures_gpu/textures_gpu.h"
#include "world/fog_paint.h"
#include "world/main_cam.h"
#include "world/model_set.h"
#include "world/system/components.h"
#include "world/system/quat.h"
#include "world/system/random.h"
#include "world/system/scene_models.h"

namespace brunvalder::world {

namespace {

constexpr float kOutlineY = -3.85f;  // 0.15 above the units' ground

// Two cameras share the picture: the scene is drawn first (order 0), then the interface over it
// (order 1).
void spawn_cameras(ecs::Commands& commands, const textures::EnvironmentImages& env) {
  const ecs::Entity cam = commands.spawn();
  render::Camera camera;
  camera.order = 0;
  camera.hdr = true;
  commands.insert(cam, camera);
  commands.insert(cam, render::Tonemapping::AgX);
  commands.insert(cam, render::Bloom{});  // the natural bloom: 0.15, boost 0.7 at curvature 0.95
  // The field of view is in radians and equals 50 degrees.
  commands.insert(cam, render::Projection::perspective_fov(0.87266463f, 0.1f, 9000.0f));
  commands.insert(cam, render::EnvironmentMapLight{env.diffuse, env.specular, 300.0f});
  commands.insert(cam, render::Transform::from_xyz(0.0f, 200.0f, 200.0f).look_at({0, 0, 0}, {0, 1, 0}));
  commands.insert(cam, MainCam{});

  const ecs::Entity ui = commands.spawn();
  render::Camera ui_camera;
  ui_camera.order = 1;
  ui_camera.hdr = true;
  // Clearing here would wipe the scene that the first camera has just drawn.
  ui_camera.clear = render::ClearMode::None;
  commands.insert(ui, ui_camera);
  // The scene is tone mapped by its own camera; the interface colours are left as they are.
  commands.insert(ui, render::Tonemapping::None);
  commands.insert(ui, render::UiCamera{});
}

void spawn_lights(ecs::Commands& commands) {
  render::DirectionalLight key;
  key.color = render::Color::srgb(1.0f, 0.94f, 0.85f);
  key.illuminance = 12000.0f;
  key.shadows_enabled = true;
  render::CascadeShadowConfig cascades;
  // Three cascades cover 1 to 650 units from the camera, the first ending at 140. Neighbours
  // overlap by a quarter so that the change of resolution does not show as a line.
  cascades.num_cascades = 3;
  cascades.minimum_distance = 1.0f;
  cascades.maximum_distance = 650.0f;
  cascades.first_cascade_far_bound = 140.0f;
  cascades.overlap_proportion = 0.25f;
  // For a directional light only the rotation counts: the position serves look_at, which aims the
  // light at the origin.
  commands.spawn_with(key, cascades, render::Transform::from_translation(kKeyLightPosition).look_at({0, 0, 0}, {0, 1, 0}),
                      land::KeyLight{});

  render::DirectionalLight fill;
  fill.color = render::Color::srgb(0.6f, 0.7f, 1.0f);
  fill.illuminance = 900.0f;
  fill.shadows_enabled = false;
  commands.spawn_with(fill, render::Transform::from_translation(kFillLightPosition).look_at({0, 0, 0}, {0, 1, 0}));
}

void spawn_outline(ecs::Commands& commands, render::Assets<render::Mesh>& meshes,
                   render::Assets<render::StandardMaterial>& materials) {
  render::StandardMaterial m;
  m.base_color = render::Color::linear(0.6f, 0.45000002f, 0.18f, 1.0f);
  // Unlit keeps the border the same colour whatever the lights do.
  m.unlit = true;
  commands.spawn_with(render::Mesh3d{meshes.add(map_outline_mesh())}, render::Material3d{materials.add(m)},
                      render::Transform{}, MapScaled{});
}

// Builds the fog plane over the map and the ring beyond it, both hidden at first. The image and
// material handles go into the FogTex resource, through which other systems can reach the texture
// the plane shows.
void spawn_fog(ecs::World& world, render::Assets<render::Mesh>& meshes,
               render::Assets<render::StandardMaterial>& materials, render::Assets<render::Image>& images) {
  FogTex fog;
  fog.fog_image = images.add(fog_image());
  render::StandardMaterial m;
  m.base_color_texture = fog.fog_image;
  m.alpha_mode = render::AlphaMode::Blend;
  m.unlit = true;
  m.fog_enabled = false;
  fog.fog_material = materials.add(m);
  render::Transform t = render::Transform::from_xyz(0.0f, 13.0f, 0.0f);
  // A quarter turn back about X lays the upright rectangle flat, with its +Z face looking up.
  t.rotation = render::quat_xyzw(-0.70710677f, 0.0f, 0.0f, 0.70710677f);
  world.commands().spawn_with(render::Mesh3d{meshes.add(render::rectangle_mesh(300.0f, 300.0f))},
                              render::Material3d{fog.fog_material}, t, render::Visibility::Hidden, FogPlane{},
                              MapScaled{}, kFogPlaneSortBias);
  // Past the edge the ground looks unexplored, whatever the player has seen.
  render::StandardMaterial veil;
  // The colour comes from fog_texel instead of a constant, so the ring follows a change to the
  // fog's colours there.
  const std::array<uint8_t, 4> unexplored = fog_texel(0.0f, 0.0f, 0.5f, 0, 0, kFogImageSide);
  veil.base_color = render::Color::srgb_u8(unexplored[0], unexplored[1], unexplored[2], unexplored[3]);
  veil.alpha_mode = render::AlphaMode::Blend;
  veil.unlit = true;
  veil.fog_enabled = false;
  // The ring shares the plane's transform, scaling marker and sort bias; if one of them differed,
  // the two would no longer meet at the edge or would draw in another order.
  world.commands().spawn_with(render::Mesh3d{meshes.add(fog_skirt_mesh())}, render::Material3d{materials.add(veil)}, t,
                              render::Visibility::Hidden, FogPlane{}, MapScaled{}, kFogPlaneSortBias);
  world.insert_resource(std::move(fog));
}

}  // namespace

render::Image fog_image() {
  // The braces widen the side to size_t before multiplying; the buffer holds 576 × 576 × 4 =
  // 1327104 bytes, all zero, hence black.
  std::vector<uint8_t> texels(size_t{kFogImageSide} * kFogImageSide * 4, 0);
  // Alpha is the fourth byte of each texel, so the loop visits bytes 3, 7, 11 and so on.
  for (size_t i = 3; i < texels.size(); i += 4) texels[i] = kFogStartAlpha;
  return render::rgba8_image(kFogImageSide, kFogImageSide, std::move(texels), true);
}

render::Mesh map_outline_mesh() {
  const float h = kReferenceHalfSize;
  const glm::vec3 c0{-h, kOutlineY, -h}, c1{h, kOutlineY, -h}, c2{h, kOutlineY, h}, c3{-h, kOutlineY, h};
  render::Mesh m;
  m.topology = render::Topology::Lines;
  // A line list takes its points in pairs, so each of the four corners appears twice, once for
  // either edge that meets there.
  m.positions = {c0, c1, c1, c2, c2, c3, c3, c0};
  return m;
}

render::Mesh fog_skirt_mesh() {
  const float r = kReferenceHalfSize, R = kFogSkirtHalfSize;
  render::Mesh m;
  // Inner and outer corners counter-clockwise seen from +z, as rectangle_mesh.
  m.positions = {{r, r, 0}, {-r, r, 0}, {-r, -r, 0}, {r, -r, 0}, {R, R, 0}, {-R, R, 0}, {-R, -R, 0}, {R, -R, 0}};
  m.normals.assign(8, glm::vec3(0, 0, 1));
  m.uvs.assign(8, glm::vec2(0, 0));
  // Each side is a trapezoid of two triangles between the inner and outer squares, and the middle
  // stays open for the fog plane. The remainder closes the ring: k = 3 gives i0 = 3, i1 = 0, o0 =
  // 7, o1 = 4, so the triangles (7, 4, 0) and (7, 0, 3).
  for (uint32_t k = 0; k < 4; ++k) {
    const uint32_t i0 = k, i1 = (k + 1) % 4, o0 = 4 + k, o1 = 4 + (k + 1) % 4;
    m.indices.insert(m.indices.end(), {o0, o1, i1, o0, i1, i0});
  }
  return m;
}

// Each draw sits in its own declaration because C++ leaves the evaluation order of function
// arguments open. Reordering or dropping one changes this rock and everything drawn after it.
RockPlacement draw_rock() {
  RockPlacement r;
  const float a = rand01() * 6.2831855f;
  // The radius runs from 324 to just under 984, and the power crowds rocks toward the inner end: a
  // draw of 0.5 gives about 557, not the midpoint 654.
  const float radius = (std::pow(rand01(), 1.5f) * 2.2f + 1.08f) * kReferenceHalfSize;
  const float u3 = rand01();
  // Cubing makes large rocks rare: sizes span 1.5 to 15.5, yet a draw of 0.5 gives only 3.25.
  const float s = u3 * u3 * u3 * 14.0f + 1.5f;
  // The centre rises with the size, from about -3.8 for the smallest rock to about -1.7 for the
  // largest.
  const float y = s * 0.15f - 4.0f;
  const float u4 = rand01(), u5 = rand01(), u6 = rand01();
  r.rotation = axis_angle({1, 0, 0}, u4 * 0.4f) * axis_angle({0, 1, 0}, u5 * 6.3f) * axis_angle({0, 0, 1}, u6 * 0.4f);
  // The height is 0.45 to 0.85 of the width, so the rocks come out flatter than they are wide.
  const float vertical = (rand01() * 0.4f + 0.45f) * s;
  r.position = {std::cos(a) * radius, y, std::sin(a) * radius};
  r.scale = {s, vertical, s};
  return r;
}

void setup_world(ecs::World& world) {
  // The store references below need these resources to exist, so this has to come first.
  render::add_render_resources(world);  // the stores, when no renderer is built in
  auto& meshes = world.resource<render::Assets<render::Mesh>>();
  auto& materials = world.resource<render::Assets<render::StandardMaterial>>();
  auto& images = world.resource<render::Assets<render::Image>>();
  auto& commands = world.commands();

  // 1.
  world.insert_resource(render::ShadowMapSettings{kShadowMapSize});
  // 2. to 6.
  const textures::EnvironmentImages env = textures::make_environment_images(images);
  spawn_cameras(commands, env);
  spawn_lights(commands);
  // 7., 8.
  spawn_outline(commands, meshes, materials);
  spawn_fog(world, meshes, materials, images);

  // 9. and 10.: the player's models only when the switch is on.
  ModelImports imports;
  const auto* settings = world.try_resource<settings::Settings>();
  // With no settings resource or with the switch off, imports stays empty and the set is built
  // without player models.
  if (settings && settings->modelle_import) imports.models = stl::import_models(settings::settings_path()).imports;
  ModelSet set = build_model_set(imports.models);
  // This inserts models::Prims, which the rock loop below reads, so it must run before that loop.
  upload_scene_models(world, set);
  world.insert_resource(std::move(imports));
  install_model_upload(world);
  // 11.
  models::Mats mats = models::build_materials(materials, images);
  // 12.
  world.insert_resource(textures::make_fx_tex(images));

  // 13.
  const auto& prims = world.resource<models::Prims>();
  for (size_t i = 0; i < kDecorRockCount; ++i) {
    // The loop takes 420 × 7 = 2940 draws from the shared generator. Shapes are dealt out in turn
    // by index and cost no draw.
    const RockPlacement r = draw_rock();
    render::Transform t = render::Transform::from_translation(r.position);
    t.rotation = r.rotation;
    t.scale = r.scale;
    commands.spawn_with(DecorRock{r.position}, render::Mesh3d{prims.rocks[i % prims.rocks.size()]},
                        render::Material3d{mats.stone_dark}, t);
  }

  // 14.
  world.insert_resource(std::move(set));
  // The materials are moved into the world only now because the rock loop still used them.
  world.insert_resource(std::move(mats));
  // 15.
  world.insert_resource(icons::build_icons(images));
}

}  // namespace brunvalder::world
