// Construction sites: the worker scan with its limits, the faction styles of
// the assembly at the start of a part's flight, completion and going back.
#include <gtest/gtest.h>

#include <cmath>

#include "world/system/construction.h"
#include "world_fixture.h"

namespace brunvalder::world::test {
namespace {

// Unit 0 is an unfinished building at the origin with radius 5. The workers come after it in the
// unit list, and their orders point to index 0.
class Sites : public WorldScene {
 protected:
  void SetUp() override {
    WorldScene::SetUp();
    Unit& b = add_unit(10, 0, 0.0f, 0.0f);
    b.radius = 5.0f;
    b.build_progress = 0.25f;
    b.complete = 0;
  }
  Unit& worker_at(float x, float z, Index site = 0) {
    Unit& w = add_unit(0, 0, x, z);
    w.order = OrderConstruct{std::nullopt, site};
    return w;
  }
  // Runs the scan directly on unit 0 and returns the result, without a frame or any entities.
  BuildSite site() {
    BuildSite s;
    update_site(sim(), 0, s);
    return s;
  }
};

// The reach is exclusive: of the two workers at 12 and 11.99, the one at the limit is left out.
// The recorded height of -4 is where carried parts will start.
TEST_F(Sites, WorkerExactlyAtTheReachIsNotOnSite) {
  worker_at(12.0f, 0.0f);       // radius 5 + 7
  worker_at(11.99f, 0.0f);
  const BuildSite s = site();
  ASSERT_EQ(s.workers.size(), 1u);
  EXPECT_FLOAT_EQ(s.workers[0].x, 11.99f);
  EXPECT_FLOAT_EQ(s.workers[0].y, -4.0f);
  EXPECT_FLOAT_EQ(s.progress, 0.25f);
}

TEST_F(Sites, AFifthWorkerIsNeverRecorded) {
  for (int i = 0; i < 5; ++i) worker_at(static_cast<float>(i), 1.0f);
  Unit& dead = worker_at(0.5f, 0.5f);
  dead.alive = 0;
  worker_at(1.0f, 1.0f, 99);  // builds something else
  const BuildSite s = site();
  ASSERT_EQ(s.workers.size(), 4u);
  // Workers are taken in unit order until there are four. Those at x = 0 to 3 are kept, so the
  // last entry is at 3 and the one at 4 is dropped.
  EXPECT_FLOAT_EQ(s.workers[3].x, 3.0f);
}

// The worker stands close by and still has its order. The complete flag alone empties the list.
TEST_F(Sites, CompleteBuildingHasNoWorkers) {
  worker_at(1.0f, 1.0f);
  sim().units[0].complete = 1;
  EXPECT_TRUE(site().workers.empty());
  EXPECT_TRUE(site().complete);
}

// The final place has three different coordinates and a scale other than 1, so a mixed-up axis or
// a scale that is set instead of multiplied would show.
BuildPart part(float threshold, float seed, bool effect = false) {
  BuildPart p;
  p.final_transform.translation = {2.0f, 3.0f, 4.0f};
  p.final_transform.scale = glm::vec3(2.0f);
  p.threshold = threshold;
  p.seed = seed;
  p.effect = effect;
  return p;
}
BuildSite at_progress(float g, uint8_t faction, float radius = 10.0f) {
  BuildSite s;
  s.progress = g;
  s.faction = faction;
  s.radius = radius;
  return s;
}

// A part is in flight during the last 0.1 of progress before its threshold, here from 0.4 to 0.5.
// At 0.39 it is hidden, and at exactly 0.5 it has its final transform with no remainder of the
// flight.
TEST(Assembly, PartsWaitFlyAndLand) {
  EXPECT_FALSE(assembly_pose(part(0.5f, 0.3f), at_progress(0.39f, 0)).visible);
  const PartPose landed = assembly_pose(part(0.5f, 0.3f), at_progress(0.5f, 0));
  EXPECT_TRUE(landed.visible);
  EXPECT_EQ(landed.transform.translation, glm::vec3(2.0f, 3.0f, 4.0f));
  const PartPose effect = assembly_pose(part(0.5f, 0.3f, true), at_progress(0.45f, 0));
  EXPECT_TRUE(effect.visible);
  // With place false the pose's transform is not meant to be applied, so an effect does not fly.
  EXPECT_FALSE(effect.place);  // pops in where it stands
}

TEST(Assembly, FlightStartsInTheFactionsStyle) {
  // e = 0 at the start of the window (progress = threshold − 0.1).
  const PartPose carried = assembly_pose(part(0.5f, 0.3f), at_progress(0.4f, 0));
  EXPECT_NEAR(carried.transform.translation.y, 3.0f + 14.0f, 1e-4f);  // dropped from 14 above
  EXPECT_NEAR(carried.transform.scale.x, 2.0f * 0.25f, 1e-5f);

  // Faction 1 raises its parts from the middle of the site: x starts at 0, the height at 1.8 + 1.5
  // = 3.3 and the scale at a twentieth of the final 2.
  const PartPose risen = assembly_pose(part(0.5f, 0.3f), at_progress(0.4f, 1));
  EXPECT_NEAR(risen.transform.translation.x, 0.0f, 1e-5f);
  EXPECT_NEAR(risen.transform.translation.y, 10.0f * 0.18f + 1.5f, 1e-4f);
  EXPECT_NEAR(risen.transform.scale.x, 2.0f * 0.05f, 1e-5f);

  // Factions 2 and 7 share a style: the part grows upward from 0.8 + 0.8 = 1.6 below its final
  // place, so from y = 1.4, at a fiftieth of its size.
  for (uint8_t f : {uint8_t{2}, uint8_t{7}}) {
    const PartPose grown = assembly_pose(part(0.5f, 0.3f), at_progress(0.4f, f));
    EXPECT_NEAR(grown.transform.translation.y, 3.0f - (10.0f * 0.08f + 0.8f), 1e-4f) << int(f);
    EXPECT_NEAR(grown.transform.scale.x, 2.0f * 0.02f, 1e-5f) << int(f);
  }
}

// The part's seed chooses the worker, so the choice stays the same from frame to frame. A seed of
// 0.3 would give floor(0.6) = 0, the first worker.
TEST(Assembly, CarriedPartsStartAtAWorker) {
  BuildSite s = at_progress(0.4f, 0);
  s.workers = {{-8.0f, -4.0f, 1.0f}, {5.0f, -4.0f, 5.0f}};
  const PartPose p = assembly_pose(part(0.5f, 0.6f), s);  // floor(2 · 0.6) = 1
  EXPECT_NEAR(p.transform.translation.x, 5.0f, 1e-4f);
  EXPECT_NEAR(p.transform.translation.z, 5.0f, 1e-4f);
}

TEST_F(Sites, CompletionSnapsPartsAndRemovesTheirBuildComponent) {
  frame();  // first sight: the model and its site
  frame();
  // The order matters in each of these groups: the first system brings the simulation's progress
  // into the site, the second poses the parts from it, and the queued changes take effect with
  // apply_commands.
  build_site_system(world);
  assemble_system(world);
  world.apply_commands();
  const ecs::Entity root = slot(0).root;
  // The list is copied, so the same parts can be checked after each later step.
  const auto parts = world.get<ecs::Children>(root)->list;
  EXPECT_EQ(visibility(parts[0]), render::Visibility::Hidden);  // 0.25 < 0.4 − 0.1
  EXPECT_EQ(visibility(parts[1]), render::Visibility::Hidden);

  // At 0.65 the first part, with threshold 0.4, has landed, while the second is still within the
  // 0.1 before its own.
  sim().units[0].build_progress = 0.65f;
  build_site_system(world);
  assemble_system(world);
  world.apply_commands();
  EXPECT_EQ(visibility(parts[0]), render::Visibility::Inherited);
  EXPECT_EQ(visibility(parts[1]), render::Visibility::Inherited);  // in flight

  sim().units[0].build_progress = 0.2f;  // going back hides them again
  build_site_system(world);
  assemble_system(world);
  world.apply_commands();
  EXPECT_EQ(visibility(parts[0]), render::Visibility::Hidden);

  sim().units[0].build_progress = 1.0f;
  sim().units[0].complete = 1;
  build_site_system(world);
  assemble_system(world);
  world.apply_commands();
  for (ecs::Entity p : parts) {
    // Without the component a part is no longer posed by the assembly, so it has to be in its
    // final state by now: visible and at its own place, as checked below.
    EXPECT_FALSE(world.has<BuildPart>(p));
    EXPECT_EQ(visibility(p), render::Visibility::Inherited);
  }
  EXPECT_EQ(world.get<render::Transform>(parts[1])->translation, glm::vec3(1.0f, 1.0f, 0.0f));
}

}  // namespace
}  // namespace brunvalder::world::test
