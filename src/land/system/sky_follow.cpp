// The sky dome follows the viewer: its root stands at the main camera's eye,
// so the sky sphere and the sun never come closer or fall behind.
#include "land/system/land.h"

namespace brunvalder::land {

void sky_follow_system(ecs::World& world) {
  const std::optional<ecs::Entity> cam = world.query<world::MainCam, render::Transform>().single();
  if (!cam) return;
  const glm::vec3 eye = world.get<render::Transform>(*cam)->translation;
  world.each<world::SkyDome, render::Transform>(
      [&](ecs::Entity, world::SkyDome&, render::Transform& t) { t.translation = eye; });
}

}  // namespace brunvalder::land
