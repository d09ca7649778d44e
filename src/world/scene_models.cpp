// Uploading the scene models.
#include "world/scene_models.h"

#include "engine/render/render.h"
#include "world/model_io.h"
#include "world/model_lod.h"

namespace brunvalder::world {

// Returns null when the set holds no model for the pair. The pointer leads into this object's own
// map, so fetch it again after an upload, which inserts a new SceneModels.
const SceneModel* SceneModels::find(uint8_t faction, uint8_t kind) const {
  auto it = assets.model_set.find(geom::ModelKey{faction, kind});
  return it != assets.model_set.end() ? &it->second : nullptr;
}

// Order matters at the end: the level-of-detail table is copied out of `scene` by mesh id and its
// primitives are inserted as a resource before `scene` itself is moved away.
void upload_scene_models(ecs::World& world, const ModelSet& set) {
  auto& store = world.resource<render::Assets<render::Mesh>>();
  SceneModels scene{models::upload_model_meshes(store, set.meshes, set.prims, set.models), {}};
  for (size_t i = 0; i < set.meshes.size() && i < scene.assets.meshes.size(); ++i) {
    render::MeshLod lod = model_mesh_lod(store, models::to_render_mesh(set.meshes[i]));
    if (!lod.levels.empty()) scene.lods.emplace(scene.assets.meshes[i].id(), std::move(lod));
  }
  // Pieces spawned from the shared meshes (primitives, rocks) get the same levels.
  render::MeshLods shared;
  for (const auto& [id, lod] : scene.lods) shared.by_mesh.emplace(id, lod);
  world.insert_resource(std::move(shared));
  world.insert_resource(scene.assets.prims);
  world.insert_resource(std::move(scene));
}

void install_model_upload(ecs::World& world) {
  ModelIoHooks hooks;
  // The hook keeps a bare pointer to the world, so the world must stay at one address while the
  // hook can run.
  hooks.rebuild = [w = &world](const stl::ModelImports& imports) {
    ModelSet set = build_model_set(imports);
    upload_scene_models(*w, set);
    return set;
  };
  world.insert_resource(std::move(hooks));
}

}  // namespace brunvalder::world
