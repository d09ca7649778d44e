// The climate palette: ground, sky, light, clear colour, ambient light, fog
// and the terrain materials follow the climate of the current game state.
#include "land/system/land.h"

#include "models/gpu_models.h"
#include "sim/sim.h"

namespace brunvalder::land {

namespace {

// The marker argument is used only for its type, which picks the entities to visit. An index past
// the end of the list leaves their materials as they are.
void set_material(ecs::World& world, const std::vector<MaterialHandle>& list, uint8_t index, auto marker) {
  if (index >= list.size()) return;
  world.each<decltype(marker), render::Material3d>(
      [&](ecs::Entity, auto&, render::Material3d& m) { m.material = list[index]; });
}

// Edits the stored material in place, so everything that shares the handle changes colour without
// its entity being touched. A handle with no material in the store is skipped.
void recolour(render::Assets<render::StandardMaterial>& store, const MaterialHandle& h, const Rgb& c) {
  if (render::StandardMaterial* m = store.get_mut(h)) m->base_color = render::Color::srgb(c.r, c.g, c.b);
}

}  // namespace

void ClimateSystem::operator()(ecs::World& world) {
  // Waits for the land's and the scene's set-up.
  const LandArt* art = world.try_resource<LandArt>();
  const models::Mats* mats = world.try_resource<models::Mats>();
  if (!art || !mats) return;
  const uint8_t climate = world.resource<GameRes>().sim.backdrop;
  // applied_ starts empty, so the first run after the wait sets the theme even for climate 0.
  // Setting it before the art is there would lose that first run.
  if (applied_ == climate) return;
  applied_ = climate;

  const uint8_t c = climate_index(climate);
  const ClimatePalette& p = kClimatePalettes[c];
  set_material(world, art->ground_materials, c, GroundPlane{});
  set_material(world, art->sky_materials, c, SkyMesh{});

  world.each<KeyLight, render::DirectionalLight>([&](ecs::Entity, KeyLight&, render::DirectionalLight& light) {
    light.color = render::Color::srgb(p.key_light.r, p.key_light.g, p.key_light.b);
    light.illuminance = p.illuminance;
  });

  const render::Color clear = render::Color::linear(p.clear.r, p.clear.g, p.clear.b);
  const render::Color ambient = render::Color::srgb(p.ambient.r, p.ambient.g, p.ambient.b);
  ecs::Commands& commands = world.commands();
  // Both colours are captured by copy because the queued function can run after this call has
  // returned.
  commands.add([clear, ambient](ecs::World& w) {
    w.insert_resource(render::ClearColor{clear});
    w.insert_resource(render::AmbientLight{ambient, kAmbientBrightness});
  });
  render::DistanceFog fog;
  // Fog and background share one colour, so distant geometry fades towards the empty view behind
  // it without a visible edge.
  fog.color = clear;
  fog.directional_light_color = render::kTransparent;  // no sun glare in the fog
  fog.directional_light_exponent = kFogLightExponent;
  fog.start = kFogStart;
  fog.end = kFogEnd;
  for (const ecs::Entity cam : world.query<world::MainCam>().entities()) commands.insert(cam, fog);

  auto& store = world.resource<render::Assets<render::StandardMaterial>>();
  recolour(store, mats->stone_dark, p.wall);
  recolour(store, mats->stone, p.stone);
  recolour(store, mats->moss, p.moss);
  recolour(store, mats->soil, p.soil);
}

}  // namespace brunvalder::land
