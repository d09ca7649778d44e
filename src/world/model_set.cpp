// Building the scene models from the designs.
#include "world/model_set.h"

#include <utility>

#include "designs/design_library.h"

namespace brunvalder::world {

ModelSet build_model_set(const stl::ModelImports& imports) {
  geom::ModelMeshes built = designs::build_model_meshes(imports);
  return ModelSet{std::move(built.model_set), std::move(built.meshes), built.prims};
}

}  // namespace brunvalder::world
