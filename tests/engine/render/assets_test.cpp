// Asset handles: lifetimes, release notices, versions.
#include <gtest/gtest.h>

#include "engine/render/assets.h"
#include "engine/render/material.h"

namespace brunvalder::engine::render {
namespace {

// Checks that an asset lives as long as some handle to it, and how the store reports its end.
// Copies of a handle share one count; when the last goes, len drops at once and the id waits in
// the store until take_released collects it. Later tests cover ids, versions and a store destroyed
// before its handle.
TEST(Assets, LastHandleReleasesTheAsset) {
  Assets<StandardMaterial> store;
  Handle<StandardMaterial> a = store.add(StandardMaterial{});
  const uint64_t id = a.id();
  EXPECT_NE(id, 0u);
  EXPECT_EQ(store.len(), 1u);
  {
    Handle<StandardMaterial> b = a;  // shared, not a second asset
    EXPECT_EQ(b.id(), id);
    EXPECT_EQ(a.use_count(), 2);
    EXPECT_EQ(store.len(), 1u);
  }
  EXPECT_TRUE(store.take_released().empty());
  a.reset();
  EXPECT_EQ(store.len(), 0u);
  EXPECT_EQ(store.take_released(), std::vector<uint64_t>{id});
  EXPECT_TRUE(store.take_released().empty()) << "each release is reported once";
}

TEST(Assets, HundredsOfEffectMaterialsComeAndGo) {
  Assets<StandardMaterial> store;
  const Handle<StandardMaterial> keep = store.add(StandardMaterial{});
  std::vector<Handle<StandardMaterial>> effects;
  for (int i = 0; i < 500; ++i) effects.push_back(store.add(StandardMaterial{.base_color = Color::linear(i, 0, 0)}));
  EXPECT_EQ(store.len(), 501u);
  // The 500 effects and keep make 501; erasing 300 handles drops the last reference to each of
  // those assets, leaving 200 + 1 = 201.
  effects.erase(effects.begin(), effects.begin() + 300);
  EXPECT_EQ(store.len(), 201u);
  EXPECT_EQ(store.take_released().size(), 300u);
  // Ids are never reused, so a GPU copy keyed by id cannot be mistaken.
  const Handle<StandardMaterial> fresh = store.add(StandardMaterial{});
  for (const auto& e : effects) EXPECT_LT(e.id(), fresh.id());
  EXPECT_LT(keep.id(), fresh.id());
}

TEST(Assets, WritingBumpsTheVersionAndReadingDoesNot) {
  Assets<StandardMaterial> store;
  auto h = store.add(StandardMaterial{});
  const uint64_t v0 = h.version();
  EXPECT_EQ(store.get(h)->perceptual_roughness, 0.5f);
  EXPECT_EQ(h.version(), v0);
  store.get_mut(h)->base_color = Color::linear(1, 0, 0);
  // The version is read through the same handle h, so a change made via the store must show
  // without fetching a new handle.
  EXPECT_GT(h.version(), v0);
  EXPECT_EQ(h.get()->base_color, Color::linear(1, 0, 0));

  Handle<StandardMaterial> empty;
  EXPECT_FALSE(empty);
  EXPECT_EQ(store.get(empty), nullptr);
  EXPECT_EQ(store.get_mut(empty), nullptr);
  EXPECT_EQ(empty.id(), 0u);
}

TEST(Assets, HandleMayOutliveItsStore) {
  Handle<StandardMaterial> h;
  {
    Assets<StandardMaterial> store;
    h = store.add(StandardMaterial{.metallic = 1.0f});
  }
  // The store is destroyed by now and h alone keeps the material, so its value must still be
  // readable.
  ASSERT_TRUE(h);
  EXPECT_EQ(h.get()->metallic, 1.0f);
  h.reset();  // must not touch the gone store
}

}  // namespace
}  // namespace brunvalder::engine::render
