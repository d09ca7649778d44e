// Land set-up: the climate pictures and materials, the ground plane, the sky
// dome with its sun, and the swamp art.
#include <utility>

#include "land/decor_art.h"
#include "land/ground_art.h"
#include "land/system/land.h"
#include "textures/sky.h"
#include "textures_gpu/textures_gpu.h"

namespace brunvalder::land {

namespace {

// Colours of the three blended and the two additive puff materials of each
// picture: swampy greens; the additive ones glow faintly poisonous.
constexpr render::Color kPuffColours[] = {
    {0.30f, 0.36f, 0.22f, 0.20f},
    {0.42f, 0.48f, 0.30f, 0.16f},
    {0.22f, 0.28f, 0.14f, 0.24f},
};
// The factor 0.5 halves what each puff adds where puffs overlap and sum up: the first green is
// 0.95 × 0.5 = 0.475.
constexpr render::Color kAdditivePuffColours[] = {
    {0.35f * 0.5f, 0.95f * 0.5f, 0.20f * 0.5f, 1.0f},
    {0.55f * 0.5f, 0.85f * 0.5f, 0.10f * 0.5f, 1.0f},
};
// The parts stand at about 1 : 0.92 : 0.75, a slightly warm white, and lie far above 1 so that the
// unlit sun is much brighter than plain white.
constexpr render::Color kSunColour{14.0f, 12.88f, 10.5f, 1.0f};

ImageHandle add_picture(render::Assets<render::Image>& images, uint32_t width, uint32_t height,
                        std::vector<uint8_t> bytes) {
  return images.add(render::rgba8_image(width, height, std::move(bytes), true));
}

MaterialHandle ground_material(render::Assets<render::StandardMaterial>& materials,
                               render::Assets<render::Image>& images, GroundImages ground) {
  render::StandardMaterial m;
  m.base_color_texture = textures::add_image(images, std::move(ground.base_color));
  m.metallic_roughness_texture = textures::add_image(images, std::move(ground.orm));
  m.normal_map_texture = textures::add_image(images, std::move(ground.normal));
  m.perceptual_roughness = 1.0f;
  m.metallic = 0.0f;
  m.reflectance = 0.2f;
  // The plane is 2 × 4500 = 9000 units wide, and 9000 / 214.285721 gives the 42 units of one
  // repeat. A change of kGroundHalfSize needs a new scale to keep that size.
  m.uv_scale = {kGroundUvScale, kGroundUvScale};
  return materials.add(m);
}

MaterialHandle sky_material(render::Assets<render::StandardMaterial>& materials, ImageHandle image) {
  render::StandardMaterial m;
  m.base_color_texture = std::move(image);
  m.unlit = true;
  m.fog_enabled = false;
  // The camera sits inside the sphere and sees the back of its faces, which culling would drop.
  m.cull_mode = render::CullMode::None;
  return materials.add(m);
}

}  // namespace

MaterialHandle add_textured_material(render::Assets<render::StandardMaterial>& materials,
                                     const ImageHandle& image, render::Color colour, bool additive) {
  render::StandardMaterial m;
  m.base_color = colour;
  m.base_color_texture = image;
  m.unlit = true;
  m.double_sided = true;
  m.cull_mode = render::CullMode::None;
  m.fog_enabled = true;
  m.alpha_mode = additive ? render::AlphaMode::Add : render::AlphaMode::Blend;
  return materials.add(m);
}

void setup_land(ecs::World& world) {
  render::add_render_resources(world);  // the stores, when no renderer is built in
  auto& images = world.resource<render::Assets<render::Image>>();
  auto& materials = world.resource<render::Assets<render::StandardMaterial>>();
  auto& meshes = world.resource<render::Assets<render::Mesh>>();
  ecs::Commands& commands = world.commands();
  textures::WorkPool pool;

  LandArt art;
  // One entry per climate in rising order, because ClimateSystem uses the climate index directly
  // as the position in both lists.
  for (uint8_t c = 0; c < kClimates; ++c) {
    art.ground_materials.push_back(ground_material(materials, images, paint_ground(c, pool)));
    art.sky_materials.push_back(
        sky_material(materials, add_picture(images, kSkyWidth, kSkyHeight, sky_bytes(c, pool))));
  }

  // The ground plane receives shadows but casts none: a caster this wide
  // would stretch every shadow cascade over the whole plane.
  render::Mesh ground = render::plane_mesh(kGroundHalfSize, kGroundHalfSize);
  // The ground's normal map needs tangents, and they must be made before the mesh is moved into
  // the store.
  render::generate_tangents(ground);
  // Climate 0 is only the starting look. ClimateSystem finds this entity by its GroundPlane marker
  // and swaps the material on its first full run.
  commands.spawn_with(render::Mesh3d{meshes.add(std::move(ground))}, render::Material3d{art.ground_materials[0]},
                      render::Transform::from_xyz(0.0f, kGroundY, 0.0f), render::NotShadowCaster{},
                      GroundPlane{});

  render::StandardMaterial sun;
  sun.base_color = kSunColour;
  sun.unlit = true;
  sun.fog_enabled = false;
  const MaterialHandle sun_material = materials.add(sun);
  const MeshHandle sphere = meshes.add(render::uv_sphere_mesh(1.0f, 48, 24));
  // The root carries no scale, since that would also stretch the sun's distance. sky_follow_system
  // moves this root alone, and both children follow it.
  const ecs::Entity dome = commands.spawn_with(render::Transform{}, render::Visibility::Visible, world::SkyDome{});
  render::Transform sky_place;
  sky_place.scale = glm::vec3(kSkyRadius);
  const ecs::Entity sky =
      commands.spawn_with(render::Mesh3d{sphere}, render::Material3d{art.sky_materials[0]}, sky_place,
                          render::NotShadowCaster{}, render::NotShadowReceiver{}, SkyMesh{});
  const textures::Dir d = textures::kSunDirection;
  // For a direction of length 1 the sun reaches out to 3800 + 70 = 3870 units, inside the sky
  // sphere's 4500, so the sky does not cover it.
  render::Transform sun_place = render::Transform::from_xyz(d.x * kSunDistance, d.y * kSunDistance, d.z * kSunDistance);
  sun_place.scale = glm::vec3(kSunScale);
  const ecs::Entity sun_entity = commands.spawn_with(render::Mesh3d{sphere}, render::Material3d{sun_material},
                                                     sun_place, render::NotShadowCaster{},
                                                     render::NotShadowReceiver{});
  commands.set_parent(sky, dome);
  commands.set_parent(sun_entity, dome);

  // The three puff pictures and the swamp pool's, painted side by side.
  std::vector<std::vector<uint8_t>> decor(kPuffVariants + 1);
  // Each task writes only to its own slot of a vector that already has its full size, so no lock
  // is needed. The last slot holds the swamp pool's picture.
  pool.run(decor.size(), [&](size_t i) {
    decor[i] = i < kPuffVariants ? puff_bytes(static_cast<uint32_t>(i)) : swamp_bytes();
  });
  // The nesting fixes the positions in the two lists: variant 2 with colour 1 lands at 3 × 2 + 1 =
  // 7 among the blended materials and at 2 × 2 + 1 = 5 among the additive ones.
  for (uint32_t t = 0; t < kPuffVariants; ++t) {
    const ImageHandle puff = add_picture(images, kDecorSide, kDecorSide, std::move(decor[t]));
    for (const render::Color& c : kPuffColours)
      art.puff_materials.push_back(add_textured_material(materials, puff, c, false));
    for (const render::Color& c : kAdditivePuffColours)
      art.additive_puff_materials.push_back(add_textured_material(materials, puff, c, true));
  }

  render::StandardMaterial swamp;
  swamp.base_color_texture = add_picture(images, kDecorSide, kDecorSide, std::move(decor[kPuffVariants]));
  swamp.alpha_mode = render::AlphaMode::Blend;
  swamp.perceptual_roughness = 0.12f;
  swamp.reflectance = 0.6f;
  art.swamp_material = materials.add(swamp);
  art.quad_mesh = meshes.add(render::rectangle_mesh(1.0f, 1.0f));
  // Comes last because the climate and swamp systems take the presence of LandArt as the sign that
  // the land's set-up is done.
  world.insert_resource(std::move(art));
}

}  // namespace brunvalder::land
