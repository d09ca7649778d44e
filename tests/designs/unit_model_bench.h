// A mesh library with the fixed meshes in place, and builders on it, for the
// tests of the unit models.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "designs/humanoid.h"
#include "designs/mesh_library.h"
#include "designs/unit_builder.h"
#include "geom/builder.h"

namespace brunvalder::designs::model_bench {

struct Counts {
  size_t parts = 0, limbs = 0;
  friend bool operator==(const Counts&, const Counts&) = default;
};

inline std::ostream& operator<<(std::ostream& os, const Counts& c) {
  return os << c.parts << " parts, " << c.limbs << " limbs";
}

class Bench {
 public:
  Bench() : prims_(register_primitive_meshes(library)), meshes_(shape_meshes(library, prims_)) {}

  geom::ModelBuilder builder() { return geom::ModelBuilder(library, prims_); }
  const ShapeMeshes& meshes() const { return meshes_; }
  const geom::PrimIndices& prims() const { return prims_; }

  geom::ModelBuilder unit(uint8_t style, uint8_t kind) {
    geom::ModelBuilder b = builder();
    build_unit_parts(b, meshes_, style, kind);
    return b;
  }

  // What one figure adds when built alone at the model root.
  Counts figure(uint8_t style, uint8_t equipment, uint8_t seated) {
    geom::ModelBuilder b = builder();
    build_humanoid(b, meshes_, style, geom::PartPlacement{}, equipment, seated);
    return Counts{b.parts.size(), b.limbs.size()};
  }

  // The index of a named mesh; fails the test when it is missing.
  geom::MeshIndex named(const std::string& name) const {
    const auto it = library.names.find(name);
    EXPECT_NE(it, library.names.end()) << name;
    return it == library.names.end() ? ~geom::MeshIndex{0} : it->second;
  }

  geom::MeshLibrary library;

 private:
  geom::PrimIndices prims_;
  ShapeMeshes meshes_;
};

inline Counts counts(const geom::ModelBuilder& b) { return Counts{b.parts.size(), b.limbs.size()}; }

inline void expect_near(geom::Vec3 a, geom::Vec3 b, float tol = 1e-5f) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

inline void expect_near(geom::Quat a, geom::Quat b, float tol = 1e-6f) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
  EXPECT_NEAR(a.w, b.w, tol);
}

}  // namespace brunvalder::designs::model_bench
