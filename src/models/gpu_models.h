// Model meshes and palette materials on the renderer: the plain vertex arrays
// and material descriptions of the model kit become renderer assets, and the
// scene models refer to mesh handles instead of mesh indices.
#pragma once

#include <functional>
#include <vector>

#include "engine/render/assets.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "geom/palette.h"
#include "geom/render_mesh.h"
#include "textures_gpu/textures_gpu.h"

namespace brunvalder::models {

namespace render = brunvalder::engine::render;

using MeshHandle = render::Handle<render::Mesh>;
using MaterialHandle = render::Handle<render::StandardMaterial>;

// The material palette over renderer materials.
using Mats = geom::MatsT<MaterialHandle>;
// The primitive meshes that scene code places directly.
using Prims = geom::PrimsT<MeshHandle>;

// The images of one procedural texture set; empty handles are left unbound.
// The palette binds base colour, ORM (as metallic-roughness) and normal map;
// the emission mask of kind 1 is not used by any palette entry.
using TextureSet = textures::TextureSet;
// Gives the texture set of a texture kind 0..5 (made once per kind by the caller).
using TextureLookup = std::function<TextureSet(uint8_t kind)>;

render::Mesh to_render_mesh(const geom::RenderMesh& m);
// Without a texture lookup (or for untextured entries) only the colours apply.
render::StandardMaterial to_standard_material(const geom::MaterialDesc& d,
                                              const TextureLookup& textures = {});

// Adds every palette entry to the store, in the palette's build order.
Mats build_materials(render::Assets<render::StandardMaterial>& store, const geom::Palette& palette,
                     const TextureLookup& textures = {});
// The game's palette: makes the six procedural texture sets (kinds 4, 1, 5,
// 2, 3, 0 into the image store, painted on all cores), then every palette
// entry over them. The sets live on in the materials that use them.
Mats build_materials(render::Assets<render::StandardMaterial>& store,
                     render::Assets<render::Image>& images);

// The model meshes as renderer assets: one handle per mesh (same index as the
// CPU build), the shared primitives, and the scene models over handles.
struct ModelAssets {
  std::vector<MeshHandle> meshes;
  Prims prims;
  geom::ModelSetT<MeshHandle> model_set;
};
ModelAssets upload_model_meshes(render::Assets<render::Mesh>& store, const geom::ModelMeshes& built);
ModelAssets upload_model_meshes(render::Assets<render::Mesh>& store, const std::vector<geom::RenderMesh>& meshes,
                                const geom::PrimMeshes& prims, const geom::ModelSet& model_set);

}  // namespace brunvalder::models
