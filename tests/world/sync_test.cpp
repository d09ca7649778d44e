// World synchronisation: slots that grow and empty, the match reset, root
// placement and visibility, turrets, events, the placement ghost, and every
// index read from the game state checked.
#include <gtest/gtest.h>

#include <cmath>

#include "input/input.h"
#include "world/system/quat.h"
#include "world/system/unit_view.h"
#include "world_fixture.h"

namespace brunvalder::world::test {
namespace {

using Sync = WorldScene;

TEST_F(Sync, SlotsGrowWithTheUnitListAndModelsAppearAtFirstSight) {
  // The reference points into the unit list and is used at once, because the next add_unit may
  // move the whole list in memory.
  add_unit(0, 0, 10.0f, 20.0f).facing = 1.0f;
  // Kind 10 is the building design of the fixture. It is left a quarter built so that the values
  // copied into its BuildSite can be told from defaults.
  Unit& b = add_unit(10, 0, -5.0f, 5.0f);
  b.build_progress = 0.25f;
  b.complete = 0;
  b.radius = 6.0f;
  b.facing = 2.0f;
  frame();
  ASSERT_EQ(visuals().slots.size(), 2u);
  const BuildSite* site = world.get<BuildSite>(slot(1).root);
  ASSERT_NE(site, nullptr);
  EXPECT_FLOAT_EQ(site->progress, 0.25f);
  EXPECT_FLOAT_EQ(site->radius, 6.0f);
  EXPECT_FALSE(site->complete);
  EXPECT_TRUE(site->workers.empty());
  // A unit is placed turned and at its height; a building at 0, unturned.
  EXPECT_EQ(root_transform(0).translation, glm::vec3(10.0f, -4.0f, 20.0f));
  // A turn by angle a about the y axis has sin(a / 2) as its quaternion y, so a facing of 1 gives
  // sin(0.5).
  EXPECT_NEAR(root_transform(0).rotation.y, std::sin(0.5f), 1e-6f);
  EXPECT_EQ(root_transform(1).translation, glm::vec3(-5.0f, 0.0f, 5.0f));
  EXPECT_EQ(root_transform(1).rotation, glm::quat(1, 0, 0, 0));

  // The list grows from two to three after the first synchronisation, so the slots must grow with
  // it and the new unit must get its model in that same frame.
  add_unit(0, 1, 0.0f, 0.0f);
  frame();
  EXPECT_EQ(visuals().slots.size(), 3u);
  EXPECT_TRUE(visuals().slots[2].has_value());
}

TEST_F(Sync, LaterFramesMoveUnitsAndOnlyXZOfBuildings) {
  add_unit(0, 0, 0.0f, 0.0f);
  add_unit(10, 0, 0.0f, 0.0f);
  frame();
  Unit& u = sim().units[0];
  u.x = 3.0f;
  u.facing = 0.5f;
  u.bank = 0.2f;
  Unit& b = sim().units[1];
  b.x = 7.0f;
  b.facing = 1.0f;
  world.get<render::Transform>(slot(1).root)->translation.y = 2.0f;  // never written again
  frame();
  EXPECT_EQ(root_transform(0).translation, glm::vec3(3.0f, -4.0f, 0.0f));
  // The right-hand factor acts first: the unit is banked about its own z axis and then turned to
  // its facing. Swapping the factors would bank it about the world's z axis.
  const glm::quat want = yaw(0.5f) * axis_angle({0, 0, 1}, 0.2f);
  // Two unit quaternions have a dot product of 1 when they are equal, so one number compares the
  // whole rotation.
  EXPECT_NEAR(glm::dot(root_transform(0).rotation, want), 1.0f, 1e-6f);
  // x comes from the unit, while the 2 written by hand above survives as y. The changed facing
  // leaves the building unturned.
  EXPECT_EQ(root_transform(1).translation, glm::vec3(7.0f, 2.0f, 0.0f));
  EXPECT_EQ(root_transform(1).rotation, glm::quat(1, 0, 0, 0));
}

TEST_F(Sync, UnitWithoutModelIsTriedAgainEveryFrame) {
  add_unit(4, 0, 0.0f, 0.0f);  // no design for kind 4 in the scene
  frame();
  EXPECT_FALSE(visuals().slots[0].has_value());
  // The key is faction 0, kind 4. The design arrives after a failed try, and the next frame has to
  // pick it up without any other signal.
  world.resource<SceneModels>().assets.model_set.emplace(geom::ModelKey{0, 4}, unit_design(mesh));
  frame();
  EXPECT_TRUE(visuals().slots[0].has_value());
}

TEST_F(Sync, DeadUnitLosesItsModelAndTableEntries) {
  add_unit(0, 0, 0.0f, 0.0f);
  add_unit(0, 0, 5.0f, 0.0f);
  frame();
  // The first frame's commands run after sync_world has returned, so the second frame is the first
  // to see the finished entities.
  frame();
  const ecs::Entity root = slot(0).root;
  // The entries must exist before the death, or finding none afterwards would prove nothing.
  ASSERT_TRUE(visuals().walk.count(root));
  ASSERT_TRUE(visuals().intensity.count(root));
  // A dead unit keeps its place in the list, so unit and slot indices go on matching for the units
  // behind it.
  sim().units[0].alive = 0;
  frame();
  EXPECT_FALSE(visuals().slots[0].has_value());
  EXPECT_FALSE(world.alive(root));
  EXPECT_FALSE(visuals().walk.count(root));
  EXPECT_FALSE(visuals().intensity.count(root));
  EXPECT_EQ(visuals().slots.size(), 2u);  // never shortened
  EXPECT_TRUE(visuals().slots[1].has_value());
}

TEST_F(Sync, NewMatchDespawnsEverythingAndRebuildsInTheSameFrame) {
  add_unit(0, 0, 0.0f, 0.0f);
  ResourceNode n;
  n.size = 3.0f;
  n.amount = n.amount_start = 100.0f;
  sim().nodes.push_back(n);
  frame();
  frame();
  const ecs::Entity old_root = slot(0).root;
  // The count after two frames is the baseline that the rebuilt scene must reach again.
  const size_t entities = world.entity_count();
  ASSERT_FALSE(visuals().walk.empty());

  // Only the counter changes. Units and nodes stay as they were, so the rebuilt scene should be
  // the same size as the old one.
  world.resource<GameRes>().match_counter += 1;
  frame();
  EXPECT_FALSE(world.alive(old_root));
  EXPECT_NE(slot(0).root, old_root);
  EXPECT_EQ(visuals().match_counter, world.resource<GameRes>().match_counter);
  // A higher count would mean old entities were left behind, a lower one that something was not
  // rebuilt within the frame.
  EXPECT_EQ(world.entity_count(), entities);
}

TEST_F(Sync, VisibilityFollowsOwnerFogAndTheUntargetableFlag) {
  struct Case {
    Index owner;
    uint8_t visible, docked;
    render::Visibility want;
  };
  // The first player's own unit shows even with visible at 0, while the other player's needs it
  // set. The docked flag hides a unit in both cases.
  const Case cases[] = {{0, 0, 0, render::Visibility::Visible},
                        {0, 0, 1, render::Visibility::Hidden},
                        {1, 1, 0, render::Visibility::Visible},
                        {1, 0, 0, render::Visibility::Hidden},
                        {1, 1, 1, render::Visibility::Hidden}};
  for (const auto& c : cases) {
    Unit& u = add_unit(0, c.owner, 0.0f, 0.0f);
    u.visible = c.visible;
    u.docked = c.docked;
  }
  frame();
  for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(visibility(slot(i).root), cases[i].want) << i;
}

TEST_F(Sync, FlyersBobAndOthersDoNot) {
  struct Case {
    UnitKind kind;
    Faction faction;
    bool bobs;
  };
  // Kind 8 bobs for all three factions, kind 9 for faction 2 but not for faction 0.
  const Case cases[] = {{8, 0, true}, {8, 1, true}, {8, 2, true}, {9, 2, true}, {9, 0, false}, {0, 0, false}};
  for (const auto& c : cases) {
    Unit u;
    u.kind = c.kind;
    u.faction = c.faction;
    u.height = 10.0f;
    u.bob_phase = 0.3f;
    // At time 2 with phase 0.3 the sine is taken of 1.4 * 2 + 0.3 = 3.1, which lifts the unit by
    // about 0.015.
    const float want = c.bobs ? 10.0f + 0.35f * std::sin(1.4f * 2.0f + 0.3f) : 10.0f;
    EXPECT_FLOAT_EQ(visual_height(u, 2.0f), want) << int(c.kind) << "/" << int(c.faction);
  }
}

TEST(UnitView, WalkAndEffectIntensityRules) {
  Unit u;
  u.attack_interval = 2.0f;  // strike time min(0.8, max(0.3, 1.5)) = 0.8
  EXPECT_FLOAT_EQ(action_progress(u, 5.0f), 1.0f);  // never attacked
  u.last_attack_time = 4.0f;
  EXPECT_FLOAT_EQ(action_progress(u, 4.0f), 0.0f);
  // 0.4 of the strike time of 0.8 has passed, so the progress is one half.
  EXPECT_FLOAT_EQ(action_progress(u, 4.4f), 0.5f);
  EXPECT_FLOAT_EQ(action_progress(u, 3.0f), 0.0f);  // never below 0

  WalkState w;
  // The velocity (3, 4) has length 5, which the next steps use as the unit's real speed.
  u.velocity = {3.0f, 4.0f};
  u.radius = 1.0f;
  advance_walk(w, u, 4.0f, 0.0f);
  EXPECT_EQ(w.phase, 0.0f);  // no time, no stride
  advance_walk(w, u, 4.0f, 0.1f);
  EXPECT_FLOAT_EQ(w.speed, 5.0f * 0.8f);
  // The phase advances by the speed just stored: 4 * 0.1 / 1.6 = 0.25.
  EXPECT_FLOAT_EQ(w.phase, 4.0f * 0.1f / 1.6f);

  u.speed = 0.0f;  // divides by 0.1
  u.facing = 0.0f;
  // The divisor is held at 0.1, so 0.05 / 0.1 = 0.5 and the target is 0.7 * 0.5 + 0.12 = 0.47.
  // Without that floor a speed of 0 would divide by zero.
  EXPECT_FLOAT_EQ(intensity_target(u, 0.05f, 0.05f, 0.1f), std::clamp(0.7f * 0.5f + 0.12f, 0.0f, 1.0f));
  u.docked = 1;
  EXPECT_EQ(intensity_target(u, 5.0f, 0.0f, 0.1f), 0.0f);
  // In a tenth of a second the intensity rises by 0.6 of the gap but falls by only 0.3 of it, so
  // effects flare up faster than they fade.
  EXPECT_FLOAT_EQ(approach_intensity(0.0f, 1.0f, 0.1f), 0.6f);
  EXPECT_FLOAT_EQ(approach_intensity(1.0f, 0.0f, 0.1f), 0.7f);
}

TEST_F(Sync, IntensityIsNotUpdatedWithoutFrameTime) {
  add_unit(0, 0, 0.0f, 0.0f).velocity = {0.0f, 5.0f};
  // With no time passed, even a moving unit gets no entry in the table. The first frame with a
  // positive step creates it.
  frame(0.0f);
  frame(0.0f);
  EXPECT_FALSE(visuals().intensity.count(slot(0).root));
  frame(0.1f);
  EXPECT_GT(visuals().intensity.at(slot(0).root), 0.0f);
}

TEST_F(Sync, TurretsTurnTowardALiveTargetAndSweepOtherwise) {
  Unit& gun = add_unit(3, 0, 0.0f, 0.0f);
  // The target is set before the second add_unit, which may move the list and leave this reference
  // dangling. Index 1 is the unit added next.
  gun.target = 1;
  add_unit(0, 1, 0.0f, -50.0f);  // straight behind: +π from the facing
  frame();
  const ecs::Entity limb = slot(0).turret_limbs.at(0).first;
  // 200 steps of 0.1 give the turret 20 seconds to finish turning before the angle is read.
  for (int i = 0; i < 200; ++i) frame(0.1f);
  auto angle = [&] {
    const glm::quat q = world.get<render::Transform>(limb)->rotation;
    // The limb turns about y alone, so twice the arctangent of y over w gives back its angle.
    return 2.0f * std::atan2(q.y, q.w);
  };
  // +π and -π are the same direction, so only the size of the angle is checked.
  EXPECT_NEAR(std::fabs(angle()), 3.14159f, 0.05f);

  // Dead, missing and out-of-range targets all mean "no target": the idle sweep.
  for (std::optional<Index> t : {std::optional<Index>(1), std::optional<Index>(), std::optional<Index>(9999)}) {
    sim().units[0].target = t;
    // The unit stays in the list but is dead. The empty target and index 9999, which is past the
    // end of the list, follow in later rounds.
    if (t == std::optional<Index>(1)) sim().units[1].alive = 0;
    for (int i = 0; i < 200; ++i) frame(0.1f);
    const auto* mount = world.get<TurretMount>(limb);
    const float elapsed = static_cast<float>(world.resource<ecs::Time>().elapsed);
    const float sweep = mount->amplitude * std::sin(mount->rate * elapsed + mount->phase);
    // The remainder drops whole turns, since the angle read from a quaternion can be 2π away from
    // the sweep. The tolerance leaves room for the turret lagging behind the moving sweep.
    EXPECT_NEAR(std::remainder(angle() - sweep, 6.2831855f), 0.0f, 0.06f);
  }
}

TEST_F(Sync, EventsAreConsumedOnceWhetherShownOrNot) {
  // An explosion is subject to the fog and a marker is not, yet both must be gone from the queue
  // after one frame.
  sim().events.push_back(SimEvent::explosion(1, 2, 3, 1, 1, 1, 1));
  sim().events.push_back(SimEvent::marker(0, 0, 0, 1, 1, 1));
  frame();
  EXPECT_TRUE(sim().events.empty());
}

TEST(EventFog, ShownEventsFollowTheFogOfTheirPoint) {
  Sim sim;
  // Finds the fog cell of a world point. Adding the half size moves the map's corner to 0, and
  // dividing by the cell width gives the column from x and the row from z. At x = 0 the column is
  // half the side.
  auto cell = [&](float x, float z) -> uint8_t& {
    const auto& f = sim.fog;
    const float cs = 2.0f * f.half_size / static_cast<float>(f.side);
    const auto c = static_cast<size_t>((x + f.half_size) / cs), r = static_cast<size_t>((z + f.half_size) / cs);
    return sim.fog.cells[r * f.side + c];
  };
  // 2 marks a cell in sight, 1 a cell explored earlier. Cells not set here keep the map's initial
  // value.
  cell(100.0f, 100.0f) = 2;
  cell(-100.0f, -100.0f) = 1;
  struct Case {
    SimEvent ev;
    bool shown;
  };
  const Case cases[] = {
      {SimEvent::explosion(100, 0, 100, 1, 1, 1, 1), true},
      {SimEvent::explosion(-100, 0, -100, 1, 1, 1, 1), false},  // explored is not enough
      {SimEvent::impact(3, 0, 0, 0, 0, 1), false},
      {SimEvent::marker(-100, 0, -100, 1, 1, 1), true},          // markers always
      {SimEvent::beam(-100, 0, -100, 100, 0, 100, 1, 1, 1, 1), true},  // tested at its end
      {SimEvent::beam(100, 0, 100, -100, 0, -100, 1, 1, 1, 1), false},
  };
  for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(event_shown(cases[i].ev, sim), cases[i].shown) << i;
  sim.reveal_all = 1;
  EXPECT_TRUE(event_shown(cases[1].ev, sim));
  // Switched off again so that the next check passes through the showcase flag alone.
  sim.reveal_all = 0;
  sim.showcase = 1;
  EXPECT_TRUE(event_shown(cases[2].ev, sim));
}

TEST_F(Sync, GhostFollowsThePlacementKindAndTheCursor) {
  auto& input = world.insert_resource(input::InputState{});
  // The fixture gives this player faction 0, the faction its building design of kind 10 is stored
  // under.
  sim().local_player = 1;
  input.build_kind = 10;
  input.cursor_ground = glm::vec2(12.0f, -7.0f);
  frame();
  ASSERT_EQ(visuals().ghost_kind, 10);
  const ecs::Entity ghost = visuals().ghost;
  // The cursor holds ground coordinates, so its second value becomes z and the ghost stands at
  // height 0.
  EXPECT_EQ(world.get<render::Transform>(ghost)->translation, glm::vec3(12.0f, 0.0f, -7.0f));
  EXPECT_FALSE(world.has<MatchObj>(world.get<ecs::Children>(ghost)->list[0]));

  // With the cursor off the ground the ghost stays alive and keeps its last place.
  input.cursor_ground.reset();
  frame();
  EXPECT_EQ(world.get<render::Transform>(ghost)->translation, glm::vec3(12.0f, 0.0f, -7.0f));

  input.build_kind = 11;  // no design: no ghost, tried again next frame
  frame();
  // The old ghost must go even though no new one can take its place, or the wrong building would
  // stay under the cursor.
  EXPECT_FALSE(world.alive(ghost));
  EXPECT_EQ(visuals().ghost_kind, kNoGhost);

  input.build_kind = 10;
  frame();
  EXPECT_EQ(visuals().ghost_kind, 10);
  input.build_kind = kNoGhost;
  frame();
  EXPECT_EQ(visuals().ghost_kind, kNoGhost);

  sim().local_player = 7;  // not a player: no ghost rather than a bad read
  input.build_kind = 10;
  frame();
  EXPECT_EQ(visuals().ghost_kind, kNoGhost);
}

}  // namespace
}  // namespace brunvalder::world::test
