// Construction sites: a building's model assembles itself as the building is
// built. build_site_system copies the construction state of each building
// into the BuildSite of its model root and finds the workers on site;
// assemble_system places every part that still carries BuildPart in the
// style of the building's faction and hands it over to the finished model.
#pragma once

#include <glm/vec3.hpp>

#include "engine/ecs/world.h"
#include "engine/render/transform.h"
#include "sim/sim.h"
#include "world/system/components.h"
#include "world/system/visuals.h"

namespace brunvalder::world {

// Refills the site of building `i` (progress, complete flag, workers).
void update_site(const Sim& sim, size_t i, BuildSite& site);

// What the assembly does with one part at the site's progress.
struct PartPose {
  bool visible = true;
  bool place = false;  // write `transform` (effect parts in flight keep theirs)
  render::Transform transform;
};
PartPose assembly_pose(const BuildPart& part, const BuildSite& site);

void build_site_system(ecs::World& world);
void assemble_system(ecs::World& world);

}  // namespace brunvalder::world
