// The measurements the modelstats tool prints.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "designs/design_library.h"
#include "designs/mesh_library.h"
#include "designs/stats.h"

using namespace brunvalder::designs;
using brunvalder::geom::MeshLibrary;
using brunvalder::geom::ModelKey;

namespace {

// Measures designs with measure_design and checks the numbers and their one-line text form. Each
// measurement needs a library in which the primitive meshes are already registered. The function
// below gives one line per faction and kind, all from one shared library, with the line for
// faction f and kind k at index f * kKindCount + k. The repeatability test relies on that order to
// turn an index back into a key.
std::vector<std::string> all_lines() {
  MeshLibrary lib;
  const auto prims = register_primitive_meshes(lib);
  std::vector<std::string> out;
  for (uint8_t f = 0; f < kFactionCount; ++f)
    for (uint8_t k = 0; k < kKindCount; ++k)
      out.push_back(stats_line({f, k}, measure_design(lib, prims, {f, k})));
  return out;
}

}  // namespace

TEST(ModelStats, CountsBeforeMergingAndBoxAfterScaling) {
  MeshLibrary lib;
  const auto prims = register_primitive_meshes(lib);
  const DesignStats s = measure_design(lib, prims, {0, 0});
  EXPECT_EQ(s.parts, 42u);  // the worker figure with pickaxe and sack
  EXPECT_EQ(s.limbs, 4u);
  // The worker stands at scale 0.82 and the box is scaled by a further 1.3, so the top is about
  // 2.889.
  EXPECT_NEAR(s.max.y, 2.71f * 0.82f * 1.3f, 1e-5f);
  EXPECT_NEAR(s.min.y, 0.025f * 0.82f * 1.3f, 1e-5f);
  // Merged: one mesh per (attach target, material), all of them distinct.
  MeshLibrary lib2;
  // Built in a second library, so the meshes already added by the measurement play no part in the
  // comparison.
  const DesignLibrary built = build_model_library(lib2, {});
  const auto& design = built.designs.at({0, 0});
  // The part count is taken before merging, but the mesh count must equal the merged parts.
  EXPECT_EQ(s.meshes, design.parts.size());
  size_t triangles = 0;
  for (const auto& p : design.parts) triangles += lib2.meshes[p.mesh_index].triangle_count();
  EXPECT_EQ(s.triangles, triangles);
}

TEST(ModelStats, LinesAreRepeatableAndEmptyDesignsPrintZero) {
  // A design's line does not depend on what the library measured before it:
  // backwards through one library, or each in a library of its own.
  const std::vector<std::string> forward = all_lines();
  ASSERT_EQ(forward.size(), size_t{kFactionCount} * kKindCount);
  std::vector<std::string> backward(forward.size()), alone(forward.size());
  {
    MeshLibrary lib;
    const auto prims = register_primitive_meshes(lib);
    // The test runs before the decrement, so the unsigned index reaches 0 and stops without
    // wrapping.
    for (size_t i = forward.size(); i-- > 0;) {
      const ModelKey key{uint8_t(i / kKindCount), uint8_t(i % kKindCount)};
      backward[i] = stats_line(key, measure_design(lib, prims, key));
    }
  }
  for (size_t i = 0; i < forward.size(); ++i) {
    MeshLibrary lib;
    const auto prims = register_primitive_meshes(lib);
    const ModelKey key{uint8_t(i / kKindCount), uint8_t(i % kKindCount)};
    alone[i] = stats_line(key, measure_design(lib, prims, key));
  }
  EXPECT_EQ(backward, forward);
  EXPECT_EQ(alone, forward);
  MeshLibrary lib;
  const auto prims = register_primitive_meshes(lib);
  // A key without a design must print a zero box, not leftover start values of a min/max search.
  EXPECT_EQ(stats_line({7, 30}, measure_design(lib, prims, {7, 30})),
            "faction=7 kind=30 parts=0 limbs=0 triangles=0 min=0,0,0 max=0,0,0 meshes=0");
  // Filled by hand to pin the number format: whole values print without a decimal point and 2.6f
  // prints as 2.6.
  DesignStats s;
  s.parts = 3;
  s.limbs = 1;
  s.triangles = 12;
  s.min = {-0.5f, 0, -1.25f};
  s.max = {0.5f, 2.6f, 1};
  s.meshes = 2;
  EXPECT_EQ(stats_line({2, 17}, s),
            "faction=2 kind=17 parts=3 limbs=1 triangles=12 min=-0.5,0,-1.25 max=0.5,2.6,1 meshes=2");
}
