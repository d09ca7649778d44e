// Uploading the scene models.
#include "world/system/scene_models.h"

#include "designs/mesh_library.h"
#include "engine/render/render.h"
#include "geom/mesh.h"
#include "geom/render_mesh.h"
#include "world/model_io.h"
#include "world/system/model_lod.h"

namespace brunvalder::world {

// Returns null when the set has no model for this pair. The pointer leads into this object's own
// map, so do not keep it past a rebuild, which replaces the SceneModels resource.
const SceneModel* SceneModels::find(uint8_t faction, uint8_t kind) const {
  auto it = assets.model_set.find(geom::ModelKey{faction, kind});
  return it != assets.model_set.end() ? &it->second : nullptr;
}

namespace {

// Clustering hardly thins meshes as coarse as the rocks, and leaves smooth
// spheres lumpy: these get coarser tessellations of their own shape.
void add_primitive_levels(render::Assets<render::Mesh>& store, SceneModels& scene) {
  auto upload = [&](const geom::MeshData& m) { return store.add(models::to_render_mesh(geom::render_mesh(m))); };
  // Each list ends in this level with an empty mesh handle, and its threshold is the lowest: rocks
  // step through 48, 16 and 1.5, the sphere through 64, 28 and 1.5.
  const render::LodLevel gone{render::Handle<render::Mesh>{}, 1.5f};
  const auto& prims = scene.assets.prims;
  for (size_t i = 0; i < prims.rocks.size(); ++i)
    if (prims.rocks[i])
      scene.lods[prims.rocks[i].id()] = render::MeshLod{
          {{upload(designs::rock_mesh(static_cast<int>(i), 5, 7)), 48.0f},
           {upload(designs::rock_mesh(static_cast<int>(i), 3, 5)), 16.0f},
           gone}};
  // The second level reuses the uploaded low sphere instead of adding a mesh, so both handles must
  // exist.
  if (prims.sphere && prims.sphere_lo)
    scene.lods[prims.sphere.id()] = render::MeshLod{
        {{upload(geom::sphere_mesh(0.0f, 8, 14, 0.0f, 1.0f)), 64.0f}, {prims.sphere_lo, 28.0f}, gone}};
}

}  // namespace

void upload_scene_models(ecs::World& world, const ModelSet& set) {
  auto& store = world.resource<render::Assets<render::Mesh>>();
  SceneModels scene{models::upload_model_meshes(store, set.meshes, set.prims, set.models), {}};
  // Source meshes and uploaded handles are paired by index, so the loop stops at the shorter list.
  // A mesh without reduced levels gets no entry.
  for (size_t i = 0; i < set.meshes.size() && i < scene.assets.meshes.size(); ++i) {
    render::MeshLod lod = model_mesh_lod(store, models::to_render_mesh(set.meshes[i]));
    if (!lod.levels.empty()) scene.lods.emplace(scene.assets.meshes[i].id(), std::move(lod));
  }
  add_primitive_levels(store, scene);
  // Pieces spawned from the shared meshes (primitives, rocks) get the same levels.
  render::MeshLods shared;
  // The table is copied after the primitive levels are in and while scene is still whole; scene
  // itself is moved away last, after its prims have been copied too.
  for (const auto& [id, lod] : scene.lods) shared.by_mesh.emplace(id, lod);
  world.insert_resource(std::move(shared));
  world.insert_resource(scene.assets.prims);
  world.insert_resource(std::move(scene));
}

void install_model_upload(ecs::World& world) {
  ModelIoHooks hooks;
  // The hook uploads before it returns the set, so by the time the caller has the new set, the
  // resources already hold its handles.
  hooks.rebuild = [w = &world](const stl::ModelImports& imports) {
    ModelSet set = build_model_set(imports);
    upload_scene_models(*w, set);
    return set;
  };
  world.insert_resource(std::move(hooks));
}

}  // namespace brunvalder::world
