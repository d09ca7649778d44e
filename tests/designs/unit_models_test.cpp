// Every unit model as a whole: counts besides its figure, the attach target
// after the branch, and the guard rails of the dispatch.
#include <gtest/gtest.h>

#include <optional>

#include "designs/build_kit.h"
#include "designs/design_library.h"
#include "unit_model_bench.h"

namespace brunvalder::designs {
namespace {

using model_bench::Bench;
using model_bench::Counts;

// Checks whole unit models for part and limb counts, valid references and repeatable builds. The
// table splits each model into its humanoid figure, described by the pair below, and everything
// else. The figure's share is measured at run time, so a change to the humanoid leaves the table's
// numbers valid. Further tests call the family builders directly with keys they must ignore, and
// build the full library twice to compare the results.
struct Figure {
  uint8_t equipment, seated;
};

struct ModelCase {
  uint8_t style, kind;
  const char* name;
  // Mount, vehicle, token or animal parts and limbs, without those of the figure.
  Counts besides_figure;
  // Empty when the model has no separately counted figure; the counts are then the whole model.
  std::optional<Figure> figure;
};

// Ten kinds in three styles. Kinds 0, 2, 3 and 17 are absent because they are a figure and nothing
// else. Sums can be checked against the assemblies: the Hundeführer's 144 parts are 37 for the
// wagon, 16 bars, a roof and two hounds of 45.
const ModelCase kModels[] = {
    {0, 1,  "Kundschafter",      {55, 4},   Figure{0, 1}},
    {1, 1,  "Wolfsläufer",       {48, 4},   Figure{1, 1}},
    {2, 1,  "Falknerin",         {6, 1},    Figure{3, 0}},
    {0, 4,  "Panzerreiter",      {57, 4},   Figure{13, 1}},
    {1, 4,  "Keilerreiter",      {51, 4},   Figure{1, 1}},
    {2, 4,  "Hirschritter",      {67, 4},   Figure{5, 1}},
    {0, 5,  "Mörserkarren",      {26, 0},   std::nullopt},
    {1, 5,  "Sturmbock",         {51, 1},   std::nullopt},
    {2, 5,  "Sturmruferin",      {6, 1},    Figure{8, 0}},
    {0, 6,  "Feldscher",         {3, 0},    Figure{8, 0}},
    {1, 6,  "Knochenflicker",    {1, 0},    Figure{8, 0}},
    {2, 6,  "Quellsängerin",     {1, 1},    Figure{8, 0}},
    {0, 7,  "Hundeführer",       {144, 8},  Figure{14, 0}},
    {1, 7,  "Rattenkönig",       {83, 4},   Figure{8, 0}},
    {2, 7,  "Bienenhüterin",     {41, 0},   Figure{8, 0}},
    {0, 8,  "Luftschiff",        {24, 1},   std::nullopt},
    {1, 8,  "Lindwurm",          {79, 4},   std::nullopt},
    {2, 8,  "Phönix",            {21, 4},   std::nullopt},
    {0, 9,  "Bluthund",          {45, 4},   std::nullopt},
    {1, 9,  "Rattenschwarm",     {126, 12}, std::nullopt},
    {2, 9,  "Hornisse",          {20, 2},   std::nullopt},
    {0, 18, "Bannerträger",      {0, 0},    Figure{11, 0}},
    {1, 18, "Kriegstrommler",    {0, 0},    Figure{12, 0}},
    {2, 18, "Schildweberin",     {4, 1},    Figure{8, 0}},
    {0, 19, "Bombarde",          {25, 0},   Figure{14, 0}},
    {1, 19, "Felsschleuder",     {47, 1},   Figure{14, 0}},
    {2, 19, "Sternenballiste",   {43, 1},   Figure{14, 0}},
    {0, 20, "Ritterin Isolde",   {69, 5},   Figure{0, 1}},
    {1, 20, "Häuptling Grubnak", {30, 1},   Figure{1, 0}},
    {2, 20, "Hüterin Aelwen",    {27, 2},   Figure{3, 0}},
};

TEST(UnitModels, CountsBesidesTheFigure) {
  for (const ModelCase& c : kModels) {
    SCOPED_TRACE(c.name);
    Bench bench;
    const geom::ModelBuilder b = bench.unit(c.style, c.kind);
    Counts expected = c.besides_figure;
    if (c.figure) {
      // Built alone at the root with scale 1; this works because only the counts matter, not the
      // placement.
      const Counts fig = bench.figure(c.style, c.figure->equipment, c.figure->seated);
      expected.parts += fig.parts;
      expected.limbs += fig.limbs;
    }
    // For the Falknerin this is 6 parts for the falcon plus 47 for the figure, 53 in all.
    EXPECT_EQ(model_bench::counts(b), expected);
  }
}

TEST(UnitModels, EveryBranchEndsAtTheRootWithValidReferences) {
  for (const ModelCase& c : kModels) {
    SCOPED_TRACE(c.name);
    Bench bench;
    const geom::ModelBuilder b = bench.unit(c.style, c.kind);
    // A branch that ends on a limb would pass that attach target on to the next parts added.
    EXPECT_TRUE(at_root(b));
    for (const geom::ModelPart& p : b.parts) {
      // The library is the one the model was built in, so a mesh index has meaning only against
      // it.
      EXPECT_LT(p.mesh_index, bench.library.meshes.size());
      if (p.attach_kind == geom::kAttachLimb) {
        EXPECT_LT(p.limb_index, b.limbs.size());
      }
      EXPECT_EQ(p.flag, 0);
      EXPECT_LE(p.material, 16);
    }
  }
}

TEST(UnitModels, EveryUnitKindOfEveryFactionHasParts) {
  geom::MeshLibrary library;
  const DesignLibrary lib = build_model_library(library, stl::ModelImports{});
  for (const auto& [key, design] : lib.designs) {
    // The library holds buildings too; only unit kinds are tested here.
    if (is_building_kind(key.kind)) continue;
    EXPECT_FALSE(design.parts.empty()) << int(key.faction) << "/" << int(key.kind);
  }
}

TEST(UnitModels, OutOfRangeStylesAndKindsStayEmpty) {
  Bench bench;
  // The family builders are called without the dispatch in front of them, so each has to reject
  // foreign styles and kinds itself.
  for (const UnitFamilyBuilder family :
       {build_mounted_unit, build_siege_unit, build_support_unit, build_air_colossus_unit,
        build_companion_unit, build_bearer_or_gun_unit, build_hero_unit}) {
    for (const uint8_t style : {uint8_t{3}, uint8_t{255}}) {
      for (uint8_t kind = 0; kind <= 21; ++kind) {
        // A fresh builder per call, so the counts show what this one call added.
        geom::ModelBuilder b = bench.builder();
        family(b, bench.meshes(), style, kind);
        EXPECT_EQ(model_bench::counts(b), Counts{}) << int(style) << "/" << int(kind);
      }
    }
    // In range, a family builds only its own kinds.
    for (const uint8_t kind : {uint8_t{0}, uint8_t{10}, uint8_t{16}, uint8_t{21}, uint8_t{200}}) {
      // Style 0 is valid, so only the check on the kind can keep the builder empty. None of these
      // kinds belongs to any of the seven families.
      geom::ModelBuilder b = bench.builder();
      family(b, bench.meshes(), 0, kind);
      EXPECT_EQ(model_bench::counts(b), Counts{}) << int(kind);
    }
  }
}

TEST(UnitModels, TwoBuildsGiveTheSameDesignsAndMeshIndices) {
  // Two separate libraries, so the second build cannot reuse meshes of the first.
  geom::MeshLibrary first_lib, second_lib;
  const DesignLibrary first = build_model_library(first_lib, stl::ModelImports{});
  const DesignLibrary second = build_model_library(second_lib, stl::ModelImports{});
  EXPECT_EQ(first_lib.meshes.size(), second_lib.meshes.size());
  // Compares names together with their indices, so meshes registered in another order fail even
  // when the set of names is the same.
  EXPECT_EQ(first_lib.names, second_lib.names);
  for (const auto& [key, design] : first.designs) {
    const geom::ModelDesign& other = second.designs.at(key);
    // Parts carry mesh indices, so this holds only if both builds numbered their meshes alike.
    EXPECT_EQ(design.parts, other.parts);
    EXPECT_EQ(design.limbs, other.limbs);
  }
}

}  // namespace
}  // namespace brunvalder::designs
