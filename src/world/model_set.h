// The model resources of the world view: the scene models it spawns and the
// player's imported models they were built from. Both are replaced whole
// when the models are rebuilt.
#pragma once

#include <vector>

#include "geom/render_mesh.h"
#include "stl/model_imports.h"

namespace brunvalder::world {

// The player's imported models by (faction, kind); empty means every model is
// the built-in one.
struct ModelImports {
  stl::ModelImports models;
};

// One scene model per (faction, kind). Parts refer to `meshes` by index; the
// renderer turns those into its own mesh handles.
struct ModelSet {
  geom::ModelSet models;
  std::vector<geom::RenderMesh> meshes;
  geom::PrimMeshes prims;  // indices into `meshes`
};

// Builds every design with the imports put in place and converts it for the
// renderer.
ModelSet build_model_set(const stl::ModelImports& imports);

}  // namespace brunvalder::world
