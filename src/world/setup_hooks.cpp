// The parts of world set-up that other modules provide: the sky images of the
// image-based light, the effect sprites and the icon set. Until those modules
// are part of the game the main camera goes without image-based light, the
// effects use plain white sprites and no icons are made.
#include "world/setup.h"

namespace brunvalder::world {

std::optional<EnvironmentImages> make_environment_images(render::Assets<render::Image>&) { return std::nullopt; }

EffectSprites make_effect_sprites(render::Assets<render::Image>&) { return {}; }

void insert_icons(ecs::World&, render::Assets<render::Image>&) {}

}  // namespace brunvalder::world
