// The scene models on the renderer: whenever the model set is built (at
// start-up and after every model import) its meshes are uploaded and the
// scene models and primitive meshes are swapped for ones over the new handles.
#pragma once

#include "engine/ecs/world.h"
#include "world/model_set.h"
#include "world/system/components.h"

namespace brunvalder::world {

// Uploads `set` into the mesh store and inserts SceneModels and models::Prims.
void upload_scene_models(ecs::World& world, const ModelSet& set);

// Makes the model export and import system upload every rebuilt model set
// (ModelIoHooks over `world`, which must outlive the hooks).
void install_model_upload(ecs::World& world);

}  // namespace brunvalder::world
