// The design loop: determinism, final scale, merging of unit parts, and
// the fitting and splitting of imported models.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <tuple>

#include "designs/build_kit.h"
#include "designs/buildup.h"
#include "designs/design_library.h"
#include "designs/design_test_util.h"
#include "designs/mesh_library.h"

using namespace brunvalder::designs;
using namespace brunvalder::designs::testing;
using brunvalder::geom::kAttachLimb;
using brunvalder::geom::kAttachRoot;
using brunvalder::geom::MeshLibrary;
using brunvalder::geom::ModelDesign;
using brunvalder::geom::ModelKey;
using brunvalder::geom::ModelLimb;
using brunvalder::geom::ModelPart;
using brunvalder::geom::Quat;
using brunvalder::geom::Vec3;
using brunvalder::stl::ModelImports;
using brunvalder::stl::StlTriangle;

namespace {

// Parts refer to meshes by index, so equal designs do not prove equal geometry. Tests that build
// into two libraries compare the mesh lists as well.
void expect_same_designs(const ModelDesign& a, const ModelDesign& b) {
  EXPECT_EQ(a.parts, b.parts);
  EXPECT_EQ(a.limbs, b.limbs);
  EXPECT_EQ(a.build_thresholds, b.build_thresholds);
}

// The twelve triangles of a cube of the given side around a centre.
std::vector<StlTriangle> cube_at(Vec3 centre, float side, uint8_t slot = 0) {
  // The source cube has side 1 and is centred on the origin, so scaling by the side and then
  // adding the centre places it. The corner order is kept, and with it the outward winding.
  const brunvalder::geom::MeshData m = cube_mesh();
  std::vector<StlTriangle> out;
  for (size_t t = 0; t < m.triangle_count(); ++t) {
    StlTriangle tri;
    tri.a = m.positions[3 * t] * side + centre;
    tri.b = m.positions[3 * t + 1] * side + centre;
    tri.c = m.positions[3 * t + 2] * side + centre;
    tri.slot = slot;
    out.push_back(tri);
  }
  return out;
}

void append(std::vector<StlTriangle>& to, const std::vector<StlTriangle>& more) {
  to.insert(to.end(), more.begin(), more.end());
}

// Measures from the model's origin, not from its middle, so moving a model changes its size in
// this sense. The fit of imports works with the same measure.
float largest_distance(const std::vector<FlatTriangle>& flat) {
  std::vector<Vec3> corners;
  for (const FlatTriangle& t : flat) corners.insert(corners.end(), t.corners.begin(), t.corners.end());
  return largest_corner_distance(corners);
}

// The material number becomes the import slot, so a flattened design can be fed back in as if it
// had been read from a file.
std::vector<StlTriangle> as_import(const std::vector<FlatTriangle>& flat) {
  std::vector<StlTriangle> out;
  for (const FlatTriangle& t : flat) out.push_back(StlTriangle{t.corners[0], t.corners[1], t.corners[2], t.material});
  return out;
}

// A built-in stand-in: one cube of side 2 at the origin, R = √3.
ModelDesign unit_cube_design(const Bench& t) {
  ModelDesign d;
  ModelPart p;
  p.mesh_index = t.prims.cube;
  p.scale = {2, 2, 2};
  d.parts = {p};
  return d;
}

using TriangleKey = std::tuple<float, float, float, float, float, float, float, float, float, int>;
// A multiset ignores the order of triangles, which merging changes, but still counts duplicates.
// The corner order within a triangle is part of the key, so a reversed winding shows up as a
// difference. Coordinates must match exactly.
std::multiset<TriangleKey> triangle_set(const std::vector<FlatTriangle>& flat) {
  std::multiset<TriangleKey> out;
  for (const FlatTriangle& t : flat) {
    const auto& c = t.corners;
    out.insert({c[0].x, c[0].y, c[0].z, c[1].x, c[1].y, c[1].z, c[2].x, c[2].y, c[2].z, t.material});
  }
  return out;
}

}  // namespace

TEST(DesignLibrary, TwoBuildsAreIdentical) {
  // Two separate libraries are needed: a second build into the same one would start from meshes
  // already present, and its indices could not be compared with the first.
  MeshLibrary la, lb;
  const DesignLibrary a = build_model_library(la, {});
  const DesignLibrary b = build_model_library(lb, {});
  EXPECT_EQ(a.prims, b.prims);
  EXPECT_EQ(la.meshes, lb.meshes);
  EXPECT_EQ(la.names, lb.names);
  // Three factions times 21 kinds gives 63 keys, and the loop below checks that they stay within
  // those ranges.
  ASSERT_EQ(a.designs.size(), 63u);
  ASSERT_EQ(b.designs.size(), 63u);
  for (const auto& [key, design] : a.designs) {
    EXPECT_LT(key.faction, 3);
    EXPECT_LT(key.kind, 21);
    expect_same_designs(design, b.designs.at(key));
  }
}

TEST(DesignLibrary, FinalScaleByKind) {
  for (uint8_t kind = 0; kind < 30; ++kind) {
    // Kinds 8 and 10 to 16 keep their size. The loop runs on to 29, past the last real kind of 20,
    // so it also pins the factor for kinds out of range.
    const bool plain = kind == 8 || (kind >= 10 && kind <= 16);
    EXPECT_EQ(final_scale(kind), plain ? 1.0f : 1.3f) << int(kind);
  }
  ModelDesign d;
  ModelPart p;
  p.position = {1, 2, 3};
  p.scale = {1, -2, 0.5f};
  p.rotation = rot_x(0.3f);
  ModelLimb l;
  l.position = {0, 1, 0};
  l.rotation = rot_y(0.2f);
  d.parts = {p};
  d.limbs = {l};
  // Positions of parts and limbs and the scales of parts take the factor, while rotations do not.
  // A limb's own scale stays at 1, because its parts already carry the enlargement.
  apply_final_scale(d, 1.3f);
  EXPECT_EQ(d.parts[0].position, (Vec3{1.3f, 2 * 1.3f, 3 * 1.3f}));
  EXPECT_EQ(d.parts[0].scale, (Vec3{1.3f, -2 * 1.3f, 0.5f * 1.3f}));
  EXPECT_EQ(d.parts[0].rotation, rot_x(0.3f));
  EXPECT_EQ(d.limbs[0].position, (Vec3{0, 1.3f, 0}));
  EXPECT_EQ(d.limbs[0].rotation, rot_y(0.2f));
  EXPECT_EQ(d.limbs[0].scale, (Vec3{1, 1, 1}));
  const ModelDesign before = d;
  // A factor this close to 1 counts as no scaling, so the design must come back exactly as it was,
  // without fresh rounding.
  apply_final_scale(d, 1.00005f);
  expect_same_designs(d, before);
}

TEST(DesignLibrary, UnitDesignsAreScaledAndMergedWithoutChangingTheirShape) {
  MeshLibrary lib;
  std::map<ModelKey, ModelDesign> raw;
  // The callback sees the builder before scaling and merging. That raw copy is the reference from
  // which the expected final design is worked out.
  const DesignLibrary built =
      build_model_library(lib, {}, [&](ModelKey key, const brunvalder::geom::ModelBuilder& b) {
        raw[key] = ModelDesign{b.parts, b.limbs, {}, {}};
      });
  ASSERT_EQ(raw.size(), 63u);
  size_t checked = 0;
  for (auto& [key, design] : raw) {
    const ModelDesign& final = built.designs.at(key);
    // Some keys may have no raw parts. They must stay empty, and they are left out of the count
    // checked after the loop.
    if (design.parts.empty()) {
      EXPECT_TRUE(final.parts.empty());
      continue;
    }
    ++checked;
    // The raw copy gets the same factor first, so that whatever still differs afterwards comes
    // from merging.
    apply_final_scale(design, final_scale(key.kind));
    EXPECT_EQ(final.limbs, design.limbs);
    EXPECT_TRUE(final.build_thresholds.empty());
    // The same triangles, now one part per (attach target, material).
    EXPECT_EQ(triangle_set(flatten_parts(final, lib)), triangle_set(flatten_parts(design, lib)));
    std::vector<std::tuple<uint64_t, uint64_t, uint8_t>> expected_groups;
    for (const ModelPart& p : design.parts) {
      // Root parts may carry a leftover limb index, so it is set to 0 here. Otherwise one root
      // target would split into several expected groups. Groups are listed in the order in which
      // they first appear.
      const auto g = std::make_tuple(p.attach_kind, p.attach_kind == kAttachLimb ? p.limb_index : 0,
                                     p.material);
      if (std::find(expected_groups.begin(), expected_groups.end(), g) == expected_groups.end())
        expected_groups.push_back(g);
    }
    ASSERT_EQ(final.parts.size(), expected_groups.size());
    for (size_t i = 0; i < final.parts.size(); ++i) {
      const ModelPart& p = final.parts[i];
      EXPECT_EQ(std::make_tuple(p.attach_kind, p.limb_index, p.material), expected_groups[i]);
      // Merging writes rotation, position and scale into the vertices. The part must then be left
      // with the identity placement, or the transform would be applied twice when it is flattened.
      EXPECT_EQ(p.rotation, Quat{});
      EXPECT_EQ(p.position, Vec3{});
      EXPECT_EQ(p.scale, (Vec3{1, 1, 1}));
      // Merged geometry goes into new meshes, so a merged part never points at one of the first 23
      // in the library.
      EXPECT_GE(p.mesh_index, 23u);
    }
  }
  EXPECT_GE(checked, 12u);  // at least the figure units of the three factions
  // Kind 0's limbs: the raw figure's pivots times 1.3.
  EXPECT_NEAR(built.designs.at({0, 0}).limbs[0].position.y, 1.2f * 0.82f * 1.3f, 1e-6f);
}

TEST(DesignLibrary, MergingKeepsMirroredPartsOutward) {
  struct Case {
    Vec3 scale;
    bool swapped;
  };
  for (const Case c : {Case{{-1, 1, 1}, true}, Case{{-1, -1, 1}, false}, Case{{2, 2, 2}, false}}) {
    Bench t;
    ModelDesign d;
    ModelPart p;
    p.mesh_index = t.prims.cube;
    p.scale = c.scale;
    p.material = 3;
    d.parts = {p};
    merge_unit_parts(d, t.library);
    ASSERT_EQ(d.parts.size(), 1u);
    const auto& m = t.library.meshes[d.parts[0].mesh_index];
    const auto& src = t.library.meshes[t.prims.cube];
    ASSERT_EQ(m.triangle_count(), 12u);
    for (size_t i = 0; i < 12; ++i) {
      const Vec3 a = m.positions[3 * i], b = m.positions[3 * i + 1], cc = m.positions[3 * i + 2];
      // For a mirrored part the second corner comes from the source's third. With scale (-1, 1, 1)
      // corners 1 and 2 trade places; with (-1, -1, 1) the two reflections cancel and the order
      // stays.
      EXPECT_EQ(b, src.positions[3 * i + (c.swapped ? 2 : 1)] * c.scale);
      const Vec3 centre = (a + b + cc) / 3.0f;
      const Vec3 face = brunvalder::geom::cross(b - a, cc - a);
      EXPECT_GT(brunvalder::geom::dot(face, centre), 0.0f);  // wound outward
      for (int k = 0; k < 3; ++k) {
        // The scale of 2 would change the length of a normal if it were only multiplied through,
        // so the normals have to be normalised again. They must also agree with the winding, which
        // is why their direction is checked separately.
        EXPECT_NEAR(brunvalder::geom::length(m.normals[3 * i + k]), 1.0f, 1e-6f);
        EXPECT_GT(brunvalder::geom::dot(m.normals[3 * i + k], centre), 0.0f);  // normals outward
      }
    }
  }
}

TEST(DesignLibrary, MergeGroupsByTargetAndMaterial) {
  Bench t;
  ModelDesign d;
  // Two limbs make the limb indices 0 and 1 used below valid.
  d.limbs.resize(2);
  auto part = [&](uint64_t attach, uint64_t limb, uint8_t material) {
    ModelPart p;
    p.attach_kind = attach;
    p.limb_index = limb;
    p.material = material;
    p.mesh_index = t.shapes.ball_s;
    return p;
  };
  // Root parts keep whatever limb index the builder last had; they are one target.
  d.parts = {part(kAttachRoot, 0, 5), part(kAttachLimb, 1, 5), part(kAttachRoot, 1, 5),
             part(kAttachLimb, 0, 5), part(kAttachLimb, 1, 2), part(kAttachLimb, 1, 5)};
  merge_unit_parts(d, t.library);
  // Six parts fall into four groups. Part 2 joins part 0 on the root although its limb index is 1,
  // and part 5 joins part 1. Part 4 has the same limb but another material, so it opens its own
  // group.
  ASSERT_EQ(d.parts.size(), 4u);
  const size_t ball = t.library.meshes[t.shapes.ball_s].triangle_count();
  const std::tuple<uint64_t, uint64_t, uint8_t, size_t> expected[] = {
      {kAttachRoot, 0, 5, 2 * ball}, {kAttachLimb, 1, 5, 2 * ball}, {kAttachLimb, 0, 5, ball},
      {kAttachLimb, 1, 2, ball}};
  for (size_t i = 0; i < 4; ++i) {
    const ModelPart& p = d.parts[i];
    EXPECT_EQ(std::make_tuple(p.attach_kind, p.limb_index, p.material,
                              t.library.meshes[p.mesh_index].triangle_count()),
              expected[i]);
  }
  // One material on the root: a single part.
  ModelDesign single;
  single.parts = {part(kAttachRoot, 0, 1), part(kAttachRoot, 0, 1), part(kAttachRoot, 0, 1)};
  merge_unit_parts(single, t.library);
  EXPECT_EQ(single.parts.size(), 1u);
}

TEST(DesignLibrary, ImportFitFactor) {
  struct Case {
    float R, d, f;
  };
  // The factor is 1 while d lies from R / 4 to 4 R, both ends included. Outside that range it is R
  // / d: for R = 1 and d = 4.1 it is 1 / 4.1, which brings the size back to R. With R = 0 there is
  // nothing to fit to, so the factor is 1.
  const Case cases[] = {
      {1.0f, 3.9f, 1.0f},        {1.0f, 4.0f, 1.0f},  {1.0f, 4.1f, 1.0f / 4.1f},
      {1.0f, 0.25f, 1.0f},       {1.0f, 0.24f, 1.0f / 0.24f},
      {0.0f, 100.0f, 1.0f},      {2.0f, 2.0f, 1.0f},
      {1.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::quiet_NaN()},
  };
  for (const Case& c : cases) {
    const float f = import_fit_factor(c.R, c.d);
    // NaN is not equal to itself, so that row needs its own check.
    if (std::isnan(c.f))
      EXPECT_TRUE(std::isnan(f));
    else
      EXPECT_EQ(f, c.f) << c.R << " " << c.d;
  }
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const Vec3 corners[] = {{3, 4, 0}, {nan, 0, 0}, {1, 1, 1}};
  // The corner with a NaN is passed over. The farthest remaining one is (3, 4, 0), at distance 5.
  EXPECT_EQ(largest_corner_distance(corners), 5.0f);
  EXPECT_EQ(largest_corner_distance({}), 0.0f);
}

TEST(DesignLibrary, ImportedModelsAreFittedToTheBuiltInSize) {
  struct Case {
    float times;  // the import's size in multiples of R
    bool refit;
  };
  for (const Case c : {Case{3.9f, false}, Case{4.1f, true}, Case{0.24f, true}, Case{1.0f, false}}) {
    Bench t;
    const ModelDesign builtin = unit_cube_design(t);
    const float R = std::sqrt(3.0f);
    // A cube of side s has its corners at √3 · s/2.
    const auto tris = cube_at({}, 2.0f * c.times);
    const ModelDesign d = imported_design(t.library, builtin, 2, tris);
    const float size = largest_distance(flatten_parts(d, t.library));
    // A model outside the factor of four is brought to R itself, not to the nearest limit: 4.1 R
    // and 0.24 R both end at √3. The tolerance grows with the size, as float rounding does.
    EXPECT_NEAR(size, c.refit ? R : c.times * R, 2e-6f * (c.times + 1)) << c.times;
  }
}

TEST(DesignLibrary, ExportedModelImportsAtTheSameSize) {
  MeshLibrary lib;
  const DesignLibrary plain = build_model_library(lib, {});
  const auto flat = flatten_parts(plain.designs.at({1, 2}), lib);
  ModelImports imports;
  imports[{1, 2}] = as_import(flat);
  MeshLibrary lib2;
  const DesignLibrary again = build_model_library(lib2, imports);
  // Exact equality holds because the import is compared with the built-in design after its final
  // scale. The ratio is 1, so no factor is applied. Measured against the unscaled design, an
  // export could be resized on its way back in.
  EXPECT_EQ(largest_distance(flatten_parts(again.designs.at({1, 2}), lib2)), largest_distance(flat));
  EXPECT_EQ(triangle_set(flatten_parts(again.designs.at({1, 2}), lib2)), triangle_set(flat));
}

TEST(DesignLibrary, ImportedUnitIsOnePartPerMaterialWithoutLimbs) {
  // Slot 3 is used by two cubes with slot 5 between them, which shows that a unit's triangles are
  // gathered by material across the whole file and not by runs.
  std::vector<StlTriangle> tris = cube_at({0, 1, 0}, 1.0f, 3);
  append(tris, cube_at({2, 1, 0}, 1.0f, 5));
  append(tris, cube_at({-2, 1, 0}, 1.0f, 3));
  tris.push_back(StlTriangle{{1, 1, 1}, {1, 1, 1}, {1, 1, 1}, 7});  // degenerate: zero normal
  ModelImports imports;
  imports[{0, 0}] = tris;
  imports[{7, 0}] = tris;   // outside the 63 keys: ignored
  imports[{0, 99}] = tris;
  MeshLibrary lib;
  const DesignLibrary built = build_model_library(lib, imports);
  // The two extra imports add no keys to the result.
  EXPECT_EQ(built.designs.size(), 63u);
  const ModelDesign& d = built.designs.at({0, 0});
  EXPECT_TRUE(d.limbs.empty());
  EXPECT_TRUE(d.build_thresholds.empty());
  ASSERT_EQ(d.parts.size(), 3u);
  const uint8_t slots[] = {3, 5, 7};
  const size_t triangles[] = {24, 12, 1};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(d.parts[i].material, slots[i]);
    EXPECT_EQ(d.parts[i].attach_kind, kAttachRoot);
    EXPECT_EQ(lib.meshes[d.parts[i].mesh_index].triangle_count(), triangles[i]);
  }
  // The cross product of a degenerate triangle is zero, and dividing it by its length would give
  // NaN. The normal is left at zero and the triangle is kept.
  EXPECT_EQ(lib.meshes[d.parts[2].mesh_index].normals[0], Vec3{});
  // The fit is against the scaled figure; the import is within a factor of four.
  EXPECT_EQ(lib.meshes[d.parts[0].mesh_index].positions[0], tris[0].a);
  // Its face normals are those of the file's winding.
  const auto& first = lib.meshes[d.parts[0].mesh_index];
  expect_near(first.normals[0], brunvalder::geom::cross(tris[0].b - tris[0].a, tris[0].c - tris[0].a) /
                                    brunvalder::geom::length(brunvalder::geom::cross(tris[0].b - tris[0].a, tris[0].c - tris[0].a)));
  // Same imports, same build.
  MeshLibrary lib2;
  const DesignLibrary again = build_model_library(lib2, imports);
  // The designs hold mesh indices, so the libraries are compared first to give those indices the
  // same meaning.
  EXPECT_EQ(lib.meshes, lib2.meshes);
  for (const auto& [key, design] : built.designs) expect_same_designs(design, again.designs.at(key));
}

TEST(DesignLibrary, EmptyImportListGivesAnEmptyDesign) {
  ModelImports imports;
  // The key is present but its list has no triangles. The result is a design without parts or
  // limbs.
  imports[{2, 3}] = {};
  MeshLibrary lib;
  const DesignLibrary built = build_model_library(lib, imports);
  EXPECT_TRUE(built.designs.at({2, 3}).parts.empty());
  EXPECT_TRUE(built.designs.at({2, 3}).limbs.empty());
}

TEST(ImportSplitting, SeparateCubesAreNumberedInFileOrder) {
  std::vector<StlTriangle> tris;
  // Heights fall from 10 to -1 as the index rises, so numbering by height would come out reversed.
  // The step of 3 in z keeps the cubes of side 1 apart.
  for (int i = 0; i < 12; ++i) append(tris, cube_at({0, 10.0f - i, 3.0f * i}, 1.0f));
  uint32_t count = 0;
  const auto pieces = connected_pieces(tris, &count);
  EXPECT_EQ(count, 12u);
  const auto groups = building_import_groups(tris);
  for (size_t t = 0; t < tris.size(); ++t) {
    EXPECT_EQ(pieces[t], t / 12);
    // With no more than 300 pieces each piece is its own group and keeps its number, whatever its
    // height.
    EXPECT_EQ(groups[t], t / 12);
  }
}

// Corners are compared after rounding to thousandths. The first cube's corner at 0.5 keys as 500,
// and the second cube's at 0.5004 does too, so they join. The third cube's corner at -0.5006 keys
// as -501 against -500 and stays apart. One shared corner is enough to join two pieces.
TEST(ImportSplitting, CornersSharedToAThousandthJoinPieces) {
  std::vector<StlTriangle> tris = cube_at({}, 1.0f);
  append(tris, cube_at({1.0004f, 1.0004f, 1.0004f}, 1.0f));  // shares a corner to 1/1000
  append(tris, cube_at({-1.0006f, -1.0006f, -1.0006f}, 1.0f));  // just misses
  uint32_t count = 0;
  const auto pieces = connected_pieces(tris, &count);
  EXPECT_EQ(count, 2u);
  EXPECT_EQ(pieces[0], 0u);
  EXPECT_EQ(pieces[12], 0u);
  EXPECT_EQ(pieces[24], 1u);
}

TEST(ImportSplitting, LaterPiecesJoinEarlierOnes) {
  // Triangles 0 and 1 are apart until triangle 2 bridges them; 3 stands alone.
  const std::vector<StlTriangle> tris = {
      {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 0},
      {{5, 0, 0}, {6, 0, 0}, {5, 1, 0}, 0},
      {{9, 9, 9}, {1, 0, 0}, {5, 0, 0}, 0},
      {{20, 0, 0}, {21, 0, 0}, {20, 1, 0}, 0},
  };
  uint32_t count = 0;
  // Triangle 2 shares (1, 0, 0) with the first and (5, 0, 0) with the second, so both become piece
  // 0. Numbers are given after joining and have no gaps: the lone triangle is piece 1, not 2.
  EXPECT_EQ(connected_pieces(tris, &count), (std::vector<uint32_t>{0, 0, 0, 1}));
  EXPECT_EQ(count, 2u);
}

TEST(ImportSplitting, KeysSaturateAndTreatNotANumberAsZero) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Converting a float outside the integer's range is undefined in C++, so keys have to be clamped
  // first. 1e30 and 3e9 then share the upper limit and join, while -1e30 lands on the lower limit
  // and stays separate. The remaining corners differ, so they cause no other joins.
  const std::vector<StlTriangle> tris = {
      {{nan, 0, 0}, {7, 7, 7}, {8, 8, 8}, 0},       // its first corner keys as (0, 0, 0)
      {{0.0004f, 0, 0}, {3, 0, 0}, {0, 3, 0}, 0},
      {{1e30f, 0, 0}, {-7, 0, 0}, {-8, 0, 0}, 0},   // keys at the integer limit
      {{3e9f, 0, 0}, {-9, 1, 0}, {-9, 2, 0}, 0},
      {{-1e30f, 0, 0}, {50, 0, 0}, {50, 1, 0}, 0},
  };
  uint32_t count = 0;
  EXPECT_EQ(connected_pieces(tris, &count), (std::vector<uint32_t>{0, 0, 1, 1, 2}));
}

TEST(ImportSplitting, ManyPiecesFallIntoThreeHundredGroupsByHeight) {
  // 1,000 cubes; cube i stands at height rank (7 i) mod 1000.
  std::vector<StlTriangle> tris;
  // Since 7 and 1000 have no common factor, the ranks cover 0 to 999 once each. Cubes of side 1
  // spaced 3 across and 2 up never touch.
  for (int i = 0; i < 1000; ++i)
    append(tris, cube_at({3.0f * (i % 10), 2.0f * ((7 * i) % 1000), 0}, 1.0f, 4));
  const auto groups = building_import_groups(tris);
  for (int i = 0; i < 1000; ++i) {
    // Integer division spreads the 1000 ranks over 300 groups: rank 7 gives 2100 / 1000 = 2, and
    // rank 999 gives 299.
    const uint32_t expected = static_cast<uint32_t>((7 * i) % 1000 * 300 / 1000);
    for (int t = 0; t < 12; ++t) ASSERT_EQ(groups[12 * i + t], expected) << i;
  }
  Bench t;
  // An empty built-in design has size 0, so the fit factor is 1 and the positions below can be
  // compared exactly with the file's.
  ModelDesign builtin;
  const ModelDesign d = imported_design(t.library, builtin, 12, tris);
  ASSERT_EQ(d.parts.size(), 300u);
  // Groups open in file order: cube 0 (the lowest) first, then cube 1 (rank 7, group 2).
  EXPECT_EQ(t.library.meshes[d.parts[0].mesh_index].positions[0], tris[0].a);
  EXPECT_EQ(t.library.meshes[d.parts[1].mesh_index].positions[0], tris[12].a);
  EXPECT_EQ(d.build_thresholds.size(), 300u);
}

TEST(ImportSplitting, ImportedBuildingsSplitPerPieceAndMaterialAndRiseByIndex) {
  std::vector<StlTriangle> tris = cube_at({0, 0, 0}, 1.0f, 1);
  append(tris, cube_at({5, 0, 0}, 1.0f, 2));
  // This piece starts with material 1, which the first cube also uses. In a building they must
  // remain separate parts, so the expected slots are 1, 2, 1, 8 and not three merged materials.
  std::vector<StlTriangle> two_slots = cube_at({0, 9, 0}, 1.0f, 1);
  for (size_t i = 6; i < two_slots.size(); ++i) two_slots[i].slot = 8;  // one piece, two materials
  append(tris, two_slots);
  ModelImports imports;
  imports[{1, 10}] = tris;
  MeshLibrary lib;
  const DesignLibrary built = build_model_library(lib, imports);
  const ModelDesign& d = built.designs.at({1, 10});
  ASSERT_EQ(d.parts.size(), 4u);
  const uint8_t slots[] = {1, 2, 1, 8};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(d.parts[i].material, slots[i]);
    EXPECT_EQ(d.parts[i].position, Vec3{});
    EXPECT_EQ(d.parts[i].scale, (Vec3{1, 1, 1}));
  }
  EXPECT_TRUE(d.limbs.empty());
  // Every part sits at the origin: the thresholds are those of any such design.
  ModelDesign plain;
  plain.parts.assign(4, ModelPart{});
  // With the geometry written into the meshes, the parts differ only by index. The thresholds
  // therefore depend on the index hash and the number of parts, not on how high a piece stands.
  part_assembly_order(plain);
  EXPECT_EQ(d.build_thresholds, plain.build_thresholds);
}

TEST(DesignLibrary, KeysOutsideTheRangeGiveEmptyDesigns) {
  struct Case {
    uint8_t faction, kind;
  };
  // Faction 3 and kind 21 are the first values out of range, and 255 is the largest a byte can
  // hold. Such a key gives an empty design instead of an error.
  for (const Case c : {Case{3, 0}, Case{255, 2}, Case{0, 21}, Case{2, 255}}) {
    Bench t;
    const ModelDesign d = build_design(t.library, t.prims, {c.faction, c.kind}, {});
    EXPECT_TRUE(d.parts.empty());
    EXPECT_TRUE(d.limbs.empty());
    EXPECT_TRUE(d.build_thresholds.empty());
  }
}

TEST(DesignLibrary, RendererMeshesForEveryDesign) {
  const brunvalder::geom::ModelMeshes meshes = build_model_meshes({});
  EXPECT_EQ(meshes.model_set.size(), 63u);
  EXPECT_EQ(meshes.prims.cube, 0u);
  EXPECT_EQ(meshes.model_set.at({0, 0}).limbs.size(), 4u);
}
