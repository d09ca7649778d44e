// Draw order and batching.
#include <gtest/gtest.h>

#include "engine/render/draw_list.h"

namespace brunvalder::engine::render {
namespace {

std::vector<uint32_t> entities(const std::vector<DrawItem>& items) {
  std::vector<uint32_t> out;
  for (const auto& i : items) out.push_back(i.entity);
  return out;
}

TEST(DrawList, OpaqueGroupedThenBlendedBackToFront) {
  // material, mesh, transparent, variant, depth, entity
  std::vector<DrawItem> items = {
      {2, 10, false, 0, 5.0f, 1},  {1, 11, false, 0, 9.0f, 2}, {9, 10, true, 0, 3.0f, 3},
      {1, 10, false, 0, 1.0f, 4},  {9, 10, true, 0, 30.0f, 5}, {2, 10, false, 0, 2.0f, 6},
      {8, 12, true, 0, 10.0f, 7},  {1, 10, false, 1, 1.0f, 8}, {9, 10, true, 0, 3.0f, 9},
  };
  sort_draw_items(items);
  // Opaque: material 1 (mesh 10: variant 0 then 1; mesh 11), material 2; then
  // blended far to near, equal depths by entity.
  EXPECT_EQ(entities(items), (std::vector<uint32_t>{4, 8, 2, 1, 6, 5, 7, 3, 9}));

  const auto batches = make_batches(items);
  std::vector<uint32_t> counts;
  for (const auto& b : batches) counts.push_back(b.count);
  // {4}{8}{2}{1,6}{5}{7}{3,9}: 3 and 9 are neighbours of the same kind.
  EXPECT_EQ(counts, (std::vector<uint32_t>{1, 1, 1, 2, 1, 1, 2}));
}

TEST(DrawList, LargeOpaqueItemsComeFirstAndAreNotBatchedWithSmallOnes) {
  // material, mesh, transparent, variant, depth, entity, index, large
  std::vector<DrawItem> items = {
      {1, 10, false, 0, 5.0f, 1, 0, false}, {7, 20, false, 0, 9.0f, 2, 0, true},
      {1, 10, false, 0, 2.0f, 3, 0, true},  {1, 10, false, 0, 1.0f, 4, 0, false},
      {9, 10, true, 0, 3.0f, 5, 0, false},
  };
  sort_draw_items(items);
  // Large: material 1 before 7; then the small ones; blended last.
  EXPECT_EQ(entities(items), (std::vector<uint32_t>{3, 2, 1, 4, 5}));
  std::vector<uint32_t> counts;
  for (const auto& b : make_batches(items)) counts.push_back(b.count);
  EXPECT_EQ(counts, (std::vector<uint32_t>{1, 1, 2, 1})) << "3 shares mesh and material with 1 and 4 but is large";
}

TEST(DrawList, BlendedRunsAreNotMergedAcrossOtherDraws) {
  std::vector<DrawItem> items = {{5, 1, true, 0, 30, 1}, {6, 1, true, 0, 20, 2}, {5, 1, true, 0, 10, 3}};
  sort_draw_items(items);
  EXPECT_EQ(make_batches(items).size(), 3u) << "merging 1 and 3 would draw 3 before 2";
}

TEST(DrawList, DepthOnlyBatchesIgnoreMaterial) {
  std::vector<DrawItem> items = {{1, 7, false, 0, 0, 3}, {2, 7, false, 0, 0, 1}, {3, 8, false, 0, 0, 2},
                                 {4, 7, false, 2, 0, 4}};
  sort_by_mesh(items);
  EXPECT_EQ(entities(items), (std::vector<uint32_t>{1, 3, 2, 4}));
  const auto batches = make_batches(items, true);
  ASSERT_EQ(batches.size(), 3u);
  EXPECT_EQ(batches[0].count, 2u);
}

}  // namespace
}  // namespace brunvalder::engine::render
