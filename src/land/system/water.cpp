// Lakes, rivers and moors: the assets made once, and the rebuild of every
// water piece when the map's water changes.
#include <cmath>
#include <utility>

#include "land/decor_art.h"
#include "land/system/land.h"
#include "sim/sim.h"
#include "world/system/spawn_model.h"

namespace brunvalder::land {

namespace {

constexpr uint32_t kDiscSides = 48;
constexpr uint32_t kReedSides = 5;
constexpr float kHalfPi = 1.5707964f;
constexpr float kTau = 6.2831855f;

// A circle of radius 1 in the XY plane facing +Z, as a fan around its centre;
// the first outline vertex lies at +Y.
render::Mesh disc_mesh() {
  render::Mesh m;
  m.positions.push_back({0.0f, 0.0f, 0.0f});
  m.uvs.push_back({0.5f, 0.5f});
  for (uint32_t k = 0; k < kDiscSides; ++k) {
    // Starts at the top and runs counter-clockwise seen from +Z: k = 0 gives (0, 1), and k = 12, a
    // quarter turn further, gives (-1, 0).
    const float a = kHalfPi + kTau * static_cast<float>(k) / static_cast<float>(kDiscSides);
    const float c = std::cos(a), s = std::sin(a);
    m.positions.push_back({c, s, 0.0f});
    // v is flipped because picture rows run downwards: the top vertex gets v = 0, the bottom one v
    // = 1.
    m.uvs.push_back({(c + 1.0f) / 2.0f, 1.0f - (s + 1.0f) / 2.0f});
  }
  m.normals.assign(m.positions.size(), {0.0f, 0.0f, 1.0f});
  // Vertex 0 is the centre and 1 to 48 are the outline. The modulo closes the circle: k = 47 gives
  // the triangle 0, 48, 1. The order is counter-clockwise from +Z, in step with the normals.
  for (uint32_t k = 0; k < kDiscSides; ++k) m.indices.insert(m.indices.end(), {0, 1 + k, 1 + (k + 1) % kDiscSides});
  return m;
}

// A closed cone along +Y centred on its mid-height, flat-shaded.
render::Mesh reed_mesh() {
  render::Mesh m;
  const glm::vec3 apex{0.0f, 0.5f, 0.0f}, foot{0.0f, -0.5f, 0.0f};
  // The modulo makes rim(5) exactly rim(0), so the last side meets the first without a rounding
  // gap.
  auto rim = [](uint32_t k) {
    const float a = kTau * static_cast<float>(k % kReedSides) / static_cast<float>(kReedSides);
    return glm::vec3{std::cos(a), -0.5f, std::sin(a)};
  };
  // The outward vector only decides which way the face looks, so callers need not care about the
  // corner order. If the computed normal points against it, two corners are swapped and the normal
  // is negated, which keeps winding and shading in agreement.
  auto triangle = [&m](glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 outward) {
    glm::vec3 n = glm::normalize(glm::cross(b - a, c - a));
    if (glm::dot(n, outward) < 0.0f) {
      std::swap(b, c);
      n = -n;
    }
    // Each triangle gets three vertices of its own, since shared ones could not hold a separate
    // normal per face. The whole cone has 5 × 2 × 3 = 30.
    const auto base = static_cast<uint32_t>(m.positions.size());
    for (const glm::vec3& p : {a, b, c}) {
      m.positions.push_back(p);
      m.normals.push_back(n);
      m.uvs.push_back({0.5f + 0.5f * p.x, 0.5f - p.y});
    }
    m.indices.insert(m.indices.end(), {base, base + 1, base + 2});
  };
  for (uint32_t k = 0; k < kReedSides; ++k) {
    const glm::vec3 a = rim(k), b = rim(k + 1);
    // The hint for a side is the middle of its bottom edge seen from the axis, tilted upwards
    // because the sides lean inwards. The base triangle after it simply looks down.
    triangle(a, b, apex, {(a.x + b.x) * 0.5f, 0.25f, (a.z + b.z) * 0.5f});
    triangle(a, b, foot, {0.0f, -1.0f, 0.0f});
  }
  return m;
}

MaterialHandle water_material(render::Assets<render::StandardMaterial>& store, const Rgb& colour, float roughness,
                              float reflectance, const Rgb& emissive) {
  render::StandardMaterial m;
  m.base_color = render::Color::srgb(colour.r, colour.g, colour.b);
  m.perceptual_roughness = roughness;
  m.reflectance = reflectance;
  m.emissive = render::Color::linear(emissive.r, emissive.g, emissive.b);
  return store.add(m);
}

}  // namespace

WaterArt make_water_art(render::Assets<render::Image>& images, render::Assets<render::StandardMaterial>& materials,
                        render::Assets<render::Mesh>& meshes) {
  const ImageHandle moor_picture = images.add(render::rgba8_image(kDecorSide, kDecorSide, moor_bytes(), true));
  const Rgb black{};
  WaterArt art;
  // Each pass adds one entry to every material list, which keeps the position equal to the climate
  // index. The moor picture is shared, and only its tint differs per climate.
  for (const WaterPalette& p : kWaterPalettes) {
    art.water_materials.push_back(water_material(materials, p.water, p.roughness, p.reflectance, p.emissive));
    art.pond_materials.push_back(water_material(materials, p.water, p.roughness, p.reflectance, p.emissive));
    art.shore_materials.push_back(water_material(materials, p.shore, 0.95f, 0.5f, black));
    render::StandardMaterial moor;
    moor.base_color = render::Color::srgb(p.moor.r, p.moor.g, p.moor.b);
    moor.base_color_texture = moor_picture;
    moor.alpha_mode = render::AlphaMode::Blend;
    moor.perceptual_roughness = 0.92f;
    moor.reflectance = 0.15f;
    art.moor_materials.push_back(materials.add(moor));
    art.reed_materials.push_back(water_material(materials, p.reed, 0.9f, 0.5f, black));
  }
  art.disc_mesh = meshes.add(disc_mesh());
  art.moor_quad_mesh = meshes.add(render::rectangle_mesh(1.0f, 1.0f));
  art.river_quad_mesh = meshes.add(render::rectangle_mesh(0.5f, 0.5f));
  art.reed_mesh = meshes.add(reed_mesh());
  return art;
}

void spawn_water_piece(ecs::Commands& commands, const MeshHandle& mesh, const MaterialHandle& material,
                       const render::Transform& transform) {
  commands.spawn_with(render::Mesh3d{mesh}, render::Material3d{material}, transform, render::NotShadowCaster{},
                      WaterVis{});
}

void WaterSpawnSystem::operator()(ecs::World& world) {
  const GameRes* game = &world.resource<GameRes>();
  auto* images = &world.resource<render::Assets<render::Image>>();
  auto* materials = &world.resource<render::Assets<render::StandardMaterial>>();
  auto* meshes = &world.resource<render::Assets<render::Mesh>>();
  const WaterKey key = water_key(game->match_counter, game->sim);
  if (key == key_) return;
  key_ = key;

  ecs::Commands& commands = world.commands();
  for (const ecs::Entity e : world.query<WaterVis>().entities()) commands.despawn(e);
  // Made on the first rebuild and kept, so later rebuilds reuse the handles and the stores do not
  // grow each time.
  if (!art_) art_ = make_water_art(*images, *materials, *meshes);

  const uint8_t c = climate_index(game->sim.backdrop);
  // The numeric values of a piece's mesh and material index these two tables, so their order must
  // match the enumerators: mesh 0 is the disc, 3 the reed. Pointers avoid copying the handles and
  // lists.
  const MeshHandle* mesh_of[] = {&art_->disc_mesh, &art_->moor_quad_mesh, &art_->river_quad_mesh, &art_->reed_mesh};
  const std::vector<MaterialHandle>* material_of[] = {&art_->water_materials, &art_->pond_materials,
                                                      &art_->shore_materials, &art_->moor_materials,
                                                      &art_->reed_materials};
  for (const WaterPiece& p : water_pieces(game->sim.water, game->sim.moors))
    spawn_water_piece(commands, *mesh_of[static_cast<size_t>(p.mesh)],
                      (*material_of[static_cast<size_t>(p.material)])[c], world::to_render(p.pose));
}

}  // namespace brunvalder::land
