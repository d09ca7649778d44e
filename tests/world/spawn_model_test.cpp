// Model instances: the entity tree, the one motion component per limb, the
// materials, the build and effect components, and the generator draws.
#include <gtest/gtest.h>

#include "sim/rng.h"
#include "world/system/random.h"
#include "world/system/spawn_model.h"
#include "world_fixture.h"

namespace brunvalder::world::test {
namespace {

class SpawnModel : public WorldScene {
 protected:
  // Spawning only queues commands, so they are applied before returning. Without that the tests
  // would look up components on entities that are not built yet.
  SpawnedModel spawn(const SceneModel& design, const ModelLook& look) {
    auto& defaults = world.resource<render::DefaultAssets>();
    SpawnedModel m = spawn_model(world.commands(), design, mats, look, defaults.material);
    world.apply_commands();
    return m;
  }
  // An entity without a Children component gives an empty list, so a missing child shows up as a
  // wrong size and not as a null read.
  std::vector<ecs::Entity> children(ecs::Entity e) {
    auto* c = world.get<ecs::Children>(e);
    return c ? c->list : std::vector<ecs::Entity>{};
  }
  // Starts empty, so parts fall back to the default material unless a test fills in a slot.
  models::Mats mats;
};

TEST_F(SpawnModel, EachLimbGetsExactlyOneMotionComponentInTheFixedOrder) {
  rng_seed(kRngStart);
  const SpawnedModel m = spawn(unit_design(mesh), {0, true, 3, {}});
  const auto kids = children(m.root);
  ASSERT_EQ(kids.size(), 7u);  // five limbs, then the two root parts
  struct Row {
    bool limb, aim, turret, sway, spin;
  };
  // One row per limb of unit_design: leg, turret, cape, wheel, frame. Several limbs would qualify
  // for more than one component, and the first match wins. The turret also has an amplitude but
  // does not become a Sway, and the cape also has a rate but does not become a Spin.
  const Row rows[5] = {{true, false, false, false, false},
                       {false, false, true, false, false},
                       {false, false, false, true, false},
                       {false, false, false, false, true},
                       {false, false, false, false, true}};
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    const ecs::Entity e = kids[i];
    EXPECT_EQ(world.has<Limb>(e), rows[i].limb);
    EXPECT_EQ(world.has<Aim>(e), rows[i].aim);
    EXPECT_EQ(world.has<TurretMount>(e), rows[i].turret);
    EXPECT_EQ(world.has<Sway>(e), rows[i].sway);
    EXPECT_EQ(world.has<Spin>(e), rows[i].spin);
    EXPECT_EQ(world.get<ecs::Parent>(e)->entity, m.root);
  }
  EXPECT_EQ(world.get<Limb>(kids[0])->owner, m.root);
  EXPECT_EQ(world.get<Spin>(kids[4])->speed, 0.0f);  // rigid, still a Spin
  ASSERT_EQ(m.mounts.size(), 1u);
  // The mount list pairs the limb entity with its place in the design. The turret sits at (0, 2,
  // 1), so element 1 of the place is 2.
  EXPECT_EQ(m.mounts[0].first, kids[1]);
  EXPECT_FLOAT_EQ(m.mounts[0].second[1], 2.0f);
  EXPECT_FALSE(m.aim.has_value());
  // Parts under limbs hang from their limb, the rest from the root.
  EXPECT_EQ(children(kids[0]).size(), 1u);
  EXPECT_EQ(children(kids[1]).size(), 1u);
  EXPECT_TRUE(world.has<MatchObj>(m.root));
  EXPECT_EQ(*world.get<render::Visibility>(m.root), render::Visibility::Visible);
}

TEST_F(SpawnModel, TurretAndSwayShareTheModelPhaseDrawnFirst) {
  rng_seed(kRngStart);
  // The phase is the first number drawn after seeding, scaled to the range 0 to 6. Drawing
  // anything before it in spawn_model would shift the phase and break this test.
  const float expected_phase = 6.0f * rand01();
  rng_seed(kRngStart);
  const SpawnedModel m = spawn(unit_design(mesh), {0, false, 0, {}});
  const auto kids = children(m.root);
  // The drawn phase is added to the limb's own: the turret's design sets 1, the cape's leaves it
  // at 0.
  EXPECT_FLOAT_EQ(world.get<TurretMount>(kids[1])->phase, 1.0f + expected_phase);
  EXPECT_FLOAT_EQ(world.get<Sway>(kids[2])->phase, 0.0f + expected_phase);
  // One draw for the phase and one for the flickering part.
  rng_seed(kRngStart);
  rand01();
  rand01();
  EXPECT_EQ(rng_state(), [&] {
    rng_seed(kRngStart);
    spawn(unit_design(mesh), {0, false, 0, {}});
    return rng_state();
  }());
}

TEST_F(SpawnModel, MaterialsComeFromPlayerColourThenFactionSlotThenDefault) {
  auto& store = world.resource<render::Assets<render::StandardMaterial>>();
  const auto team = store.add({});
  const auto faction = store.add({});
  // Team materials are keyed by faction, player and slot, faction materials by faction and slot
  // only. Both are filled for slot 5, so the player colour flag alone decides between them.
  mats.team_slots[{0, 3, 5}] = team;
  mats.slots[{0, 5}] = faction;
  const auto& fallback = world.resource<render::DefaultAssets>().material;
  struct Case {
    bool player_colour;
    uint8_t slot;
    const models::MaterialHandle* want;
  };
  // Slot 2 is in neither table, so even with the player colour flag set it ends at the default.
  const Case cases[] = {{true, 5, &team}, {false, 5, &faction}, {true, 2, &fallback}};
  for (const auto& c : cases)
    EXPECT_EQ(part_material(mats, {0, c.player_colour, 3, {}}, c.slot, fallback), *c.want) << int(c.slot);
}

TEST_F(SpawnModel, OverrideMaterialDropsEffectPartsAndBuildComponents) {
  const auto ghost = world.resource<render::Assets<render::StandardMaterial>>().add({});
  // The fourth field of the look is the override material. It replaces the material of each part
  // that is kept.
  const SpawnedModel m = spawn(building_design(mesh), {0, false, 0, ghost});
  const auto parts = children(m.root);
  ASSERT_EQ(parts.size(), 2u);  // the effect part is gone
  for (ecs::Entity e : parts) {
    EXPECT_FALSE(world.has<BuildPart>(e));
    EXPECT_EQ(world.get<render::Material3d>(e)->material, ghost);
  }
}

TEST_F(SpawnModel, BuildingPartsCarryTheirThresholdAndEffectFlag) {
  const SpawnedModel m = spawn(building_design(mesh), {0, true, 0, {}});
  const auto parts = children(m.root);
  ASSERT_EQ(parts.size(), 3u);
  const float want[3] = {0.4f, 0.7f, 1.0f};
  for (int i = 0; i < 3; ++i) {
    const BuildPart* b = world.get<BuildPart>(parts[i]);
    ASSERT_NE(b, nullptr);
    EXPECT_FLOAT_EQ(b->threshold, want[i]);
    // Only the third part of building_design has a nonzero flag, so it alone is marked as an
    // effect.
    EXPECT_EQ(b->effect, i == 2);
    EXPECT_GE(b->seed, 0.0f);
    EXPECT_LT(b->seed, 1.0f);
    EXPECT_EQ(b->owner, m.root);
  }
  EXPECT_TRUE(world.has<PartFx>(parts[2]));
}

TEST_F(SpawnModel, AimLimbIsReturnedWhateverItsMotion) {
  SceneModel d;
  geom::SceneLimb walker;
  // A nonzero limb kind outranks the aim flag, so this limb walks and gets no Aim component, yet
  // it is still reported as the model's aim limb.
  walker.limb_kind = 3;
  walker.aim = 1;
  geom::SceneLimb aim_turret;
  aim_turret.aim = 1;
  aim_turret.turret = 1;
  d.limbs = {walker};
  SpawnedModel m = spawn(d, {});
  ASSERT_TRUE(m.aim);
  EXPECT_TRUE(world.has<Limb>(*m.aim));
  EXPECT_FALSE(world.has<Aim>(*m.aim));

  // Both limbs carry the aim flag now. The returned entity has an Aim component, which the walker
  // lacks, so it must be the second limb.
  d.limbs = {walker, aim_turret};
  m = spawn(d, {});
  ASSERT_TRUE(m.aim);
  EXPECT_TRUE(world.has<Aim>(*m.aim));  // the later one wins
  EXPECT_TRUE(m.mounts.empty());        // aim comes before turret
}

TEST_F(SpawnModel, DesignWithoutLimbsDrawsOnceForThePhase) {
  SceneModel d;
  geom::ScenePartT<models::MeshHandle> p;
  p.mesh = mesh;
  // Neither part has an effect flag, so nothing but the model's phase draws from the generator.
  d.parts = {p, p};
  rng_seed(kRngStart);
  const SpawnedModel m = spawn(d, {});
  // The state is saved before reseeding, since the lines below advance the same generator to get
  // the expected value.
  const uint64_t after = rng_state();
  rng_seed(kRngStart);
  rand01();
  EXPECT_EQ(after, rng_state());
  EXPECT_FALSE(m.aim);
  EXPECT_TRUE(m.mounts.empty());
  EXPECT_EQ(children(m.root).size(), 2u);
}

}  // namespace
}  // namespace brunvalder::world::test
