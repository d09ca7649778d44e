// Shared fixtures for the design tests: a fresh library with the fixed
// meshes, a builder on it, and mesh lookups by name.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "designs/mesh_library.h"
#include "geom/builder.h"
#include "geom/test_helpers.h"

namespace brunvalder::designs::testing {

using geom::testing::expect_near;

struct Bench {
  geom::MeshLibrary library;
  geom::PrimIndices prims = register_primitive_meshes(library);
  ShapeMeshes shapes = shape_meshes(library, prims);
  geom::ModelBuilder b{library, prims};

  // The index stored under a name (fails the test when missing).
  geom::MeshIndex mesh(const std::string& name) const {
    const auto it = library.names.find(name);
    EXPECT_NE(it, library.names.end()) << name;
    return it == library.names.end() ? ~geom::MeshIndex{0} : it->second;
  }
  bool has_mesh(const std::string& name) const { return library.names.count(name) != 0; }

  // The parts that use a mesh, in part order.
  std::vector<geom::ModelPart> parts_on(geom::MeshIndex mesh) const {
    std::vector<geom::ModelPart> out;
    for (const geom::ModelPart& p : b.parts)
      if (p.mesh_index == mesh) out.push_back(p);
    return out;
  }

  geom::ModelDesign design() const { return geom::ModelDesign{b.parts, b.limbs, {}, {}}; }
};

inline std::vector<uint8_t> walk_kinds(const geom::ModelBuilder& b) {
  std::vector<uint8_t> out;
  for (const geom::ModelLimb& l : b.limbs) out.push_back(l.limb_kind);
  return out;
}

}  // namespace brunvalder::designs::testing
