// What sits beside the models: work beams and shields, resource nodes, and
// projectiles with their arcs.
#include <gtest/gtest.h>

#include <cmath>

#include "world/system/node_layout.h"
#include "world/system/projectile_view.h"
#include "world/system/work.h"
#include "world_fixture.h"

namespace brunvalder::world::test {
namespace {

using Attachments = WorldScene;

// The starting stock is fixed at 100, so the amount passed in reads as a percentage of what is
// left. Gold sits at a y offset of -3.5 and the other types at -4.
ResourceNode node(float x, float z, uint8_t type, float amount = 100.0f) {
  ResourceNode n;
  n.x = x;
  n.z = z;
  n.type = type;
  n.size = 3.0f;
  n.amount = amount;
  n.amount_start = 100.0f;
  n.y_offset = type == node_type::Gold ? -3.5f : -4.0f;
  return n;
}

TEST_F(Attachments, GatheringWorkerShowsABeamOnlyForAValidActiveNode) {
  sim().nodes.push_back(node(10.0f, 0.0f, node_type::Gold));
  struct Case {
    Index node;
    uint8_t stage;
    uint8_t active;
    bool beam;
  };
  // The first row is the working case and each later row breaks one condition: a stage other than
  // 1, an inactive node, and an index of 5 into a list of one node, which must give no target
  // instead of reading past the end.
  const Case cases[] = {{0, 1, 1, true}, {0, 2, 1, false}, {0, 1, 0, false}, {5, 1, 1, false}};
  for (const auto& c : cases) {
    // The cases share one node, so its flag is set afresh for each.
    sim().nodes[0].active = c.active;
    Unit u;
    u.order = OrderGather{c.node, 0.0f, c.stage};
    EXPECT_EQ(work_target(sim(), u, frame_values(0, 0, 0)).has_value(), c.beam) << c.node << "/" << int(c.stage);
  }
}

TEST_F(Attachments, BuildingWorkerNeedsALiveSiteWithinReach) {
  Unit& site = add_unit(10, 0, 0.0f, 0.0f);
  site.radius = 5.0f;
  struct Case {
    Index site;
    float x;
    bool beam;
  };
  // The reach is the site's radius plus 7, here 5 + 7 = 12, and the limit itself is outside: 11.9
  // gets a beam and 12.0 does not. Index 3 names no unit at all, so even a worker at distance 1
  // has nothing to aim at.
  const Case cases[] = {{0, 11.9f, true}, {0, 12.0f, false}, {3, 1.0f, false}};
  for (const auto& c : cases) {
    Unit u;
    u.x = c.x;
    u.order = OrderConstruct{std::nullopt, c.site};
    EXPECT_EQ(work_target(sim(), u, frame_values(0, 0, 0)).has_value(), c.beam) << c.x;
  }
}

// With start and end at the same point there is no direction to normalise. The geometry falls back
// to a zero direction, a shortest length of 0.2 and the identity rotation, so no NaN reaches a
// transform.
TEST(Beam, WorkerAtTheFarPointGetsAShortUnturnedBeam) {
  WorkTarget w;
  w.far_point = {1.0f, 2.0f, 3.0f};
  const BeamGeometry g = beam_geometry({1.0f, 2.0f, 3.0f}, 1.0f, w);
  EXPECT_EQ(g.dir, glm::vec3(0.0f));
  EXPECT_FLOAT_EQ(g.length, 0.2f);
  EXPECT_EQ(g.arc, glm::quat(1, 0, 0, 0));

  w.far_point = {0.0f, 10.0f, 0.0f};
  w.pull_back = 2.0f;
  const BeamGeometry up = beam_geometry({0.0f, 0.0f, 0.0f}, 2.0f, w);
  // The straight distance is 10. The target's pull_back takes off 2 and the beam ends 1 shorter
  // still, which leaves 7.
  EXPECT_FLOAT_EQ(up.length, 10.0f - 2.0f - 1.0f);
}

// Follows one worker through gathering, idling and dying: the attachments are made on demand,
// hidden while there is no use for them, and despawned together with the unit.
TEST_F(Attachments, BeamAndShieldAppearAndHide) {
  sim().nodes.push_back(node(10.0f, 0.0f, node_type::Oil));
  Unit& u = add_unit(0, 0, 0.0f, 0.0f);
  u.order = OrderGather{0, 0.0f, 1};
  u.shield_flash = 0.3f;
  frame();
  frame();
  const ObjSlot& s = slot(0);
  ASSERT_TRUE(s.beam && s.work_tip && s.shield);
  EXPECT_EQ(visibility(*s.beam), render::Visibility::Visible);
  EXPECT_NEAR(world.get<render::Transform>(*s.shield)->scale.x, 1.35f, 1e-5f);
  EXPECT_NEAR(s.emission_timer, 0.08f - 1.0f / 60.0f, 1e-5f);  // oil sprays every 0.08 s

  sim().units[0].order = OrderIdle{};
  sim().units[0].shield_flash = 0.0f;
  frame();
  // The same entities are still in the slot. Going idle hides them and does not despawn them.
  EXPECT_EQ(visibility(*s.beam), render::Visibility::Hidden);
  EXPECT_EQ(visibility(*s.work_tip), render::Visibility::Hidden);
  EXPECT_EQ(visibility(*s.shield), render::Visibility::Hidden);

  // The handle is copied before the unit dies, so the check below does not depend on what the slot
  // holds afterwards.
  const ecs::Entity beam = *s.beam;
  sim().units[0].alive = 0;
  frame();
  EXPECT_FALSE(world.alive(beam));
}

TEST_F(Attachments, BuildingShieldSitsAtAThirdOfItsRadius) {
  Unit& b = add_unit(10, 0, 4.0f, 5.0f);
  b.radius = 10.0f;
  b.shield_flash = 0.3f;
  frame();
  frame();
  const auto& t = *world.get<render::Transform>(*slot(0).shield);
  EXPECT_EQ(t.translation, glm::vec3(4.0f, 3.0f, 5.0f));
  EXPECT_NEAR(t.scale.x, 10.5f, 1e-4f);
}

// The layout depends on the node and the number passed with it, with no random state: equal input
// gives exactly equal positions, while 4 in place of 3 moves the first crystal.
TEST(NodeLayout, SameNodeSameLayout) {
  const NodeLayout a = node_layout(node(10.0f, 20.0f, node_type::Gold), 3);
  const NodeLayout b = node_layout(node(10.0f, 20.0f, node_type::Gold), 3);
  const NodeLayout c = node_layout(node(10.0f, 20.0f, node_type::Gold), 4);
  for (int l = 0; l < 7; ++l) {
    EXPECT_EQ(a.crystals[l].at, b.crystals[l].at);
    EXPECT_GT(a.crystals[l].at.y, 0.0f);  // crystals lean up out of the rock
    // Each crystal lies at 0.8 of the node's size from the origin, so 2.4 for size 3, whichever
    // way it leans.
    EXPECT_NEAR(glm::length(a.crystals[l].at), 0.8f * 3.0f, 1e-4f);
  }
  EXPECT_NE(a.crystals[0].at, c.crystals[0].at);
  EXPECT_FLOAT_EQ(node_hash(0.0f), 0.0f);
}

// Both nodes are half empty, but the two types round differently. Gold compares j / 7 strictly and
// counts from 0, so 3/7 shows and 4/7 does not. Oil includes equality and counts from 1, so j = 1
// to 5 of 10 show.
TEST_F(Attachments, NodesThinOutAsTheyEmptyAndVanishWhenInactive) {
  sim().nodes.push_back(node(0.0f, 0.0f, node_type::Gold, 50.0f));
  sim().nodes.push_back(node(30.0f, 0.0f, node_type::Oil, 50.0f));
  frame();
  frame();
  // Counts whatever is not explicitly hidden, so pieces that inherit their visibility are
  // included.
  auto shown = [&](size_t n) {
    size_t k = 0;
    for (ecs::Entity e : visuals().node_slots[n]->pieces)
      if (visibility(e) != render::Visibility::Hidden) ++k;
    return k;
  };
  EXPECT_EQ(visuals().node_slots[0]->pieces.size(), 7u);
  EXPECT_EQ(visuals().node_slots[1]->pieces.size(), 10u);
  EXPECT_EQ(shown(0), 4u);  // j / 7 < 0.5 for j = 0..3
  EXPECT_EQ(shown(1), 5u);  // j = 5 gives 0.5 <= 0.5
  sim().nodes[0].amount = 0.0f;
  frame();
  EXPECT_EQ(shown(0), 0u);

  // Float division by zero gives infinity here, and every fraction is below that.
  sim().nodes[1].amount_start = 0.0f;  // 50 / 0 shows everything
  frame();
  EXPECT_EQ(shown(1), 10u);

  // The root is copied first because the next frame empties the slot it is read from.
  const ecs::Entity root = visuals().node_slots[0]->root;
  sim().nodes[0].active = 0;
  frame();
  EXPECT_FALSE(visuals().node_slots[0].has_value());
  EXPECT_FALSE(world.alive(root));
}

Projectile shot(uint8_t cls, float distance) {
  Projectile p;
  p.style = cls;
  p.distance = distance;
  p.dx = 1.0f;
  p.size = 1.0f;
  return p;
}

// The arc is a parabola over the flight: its top is 0.12 times the distance, so 12 for 100, and it
// is reached at half progress, with 50 of the 100 still to go.
TEST(ProjectileArc, ArrowRisesToItsArcHalfWay) {
  Projectile p = shot(3, 100.0f);
  p.x = 50.0f;
  const ShotPose mid = shot_pose(p, glm::vec3(100.0f, 0.0f, 0.0f));
  EXPECT_NEAR(mid.progress, 0.5f, 1e-6f);
  EXPECT_NEAR(mid.position.y, 0.12f * 100.0f, 1e-3f);
  EXPECT_NEAR(mid.direction->y, 0.0f, 1e-6f);  // level at the top

  p.x = 0.0f;
  const ShotPose start = shot_pose(p, glm::vec3(100.0f, 0.0f, 0.0f));
  // A parabola of height h over length d starts with slope 4h / d. With h = 0.12 d that is 0.48,
  // whatever the distance.
  EXPECT_NEAR(start.direction->y / start.direction->x, 0.48f, 1e-5f);  // pointing up

  EXPECT_EQ(shot_pose(shot(3, 0.1f), glm::vec3(100.0f, 0.0f, 0.0f)).position.y, 0.0f);  // too short
  EXPECT_EQ(shot_pose(shot(3, 100.0f), std::nullopt).position.y, 0.0f);                // no target
  EXPECT_EQ(shot_pose(shot(0, 100.0f), glm::vec3(50.0f, 0.0f, 0.0f)).position.y, 0.0f); // orbs fly flat

  Projectile still = shot(0, 10.0f);
  still.dx = 0.0f;
  // Without horizontal motion or a target there is nothing to derive a heading from, so the
  // direction is left empty.
  EXPECT_FALSE(shot_pose(still, std::nullopt).direction.has_value());
}

TEST_F(Attachments, ProjectileVisualLivesAsLongAsItsId) {
  add_unit(0, 0, 100.0f, 0.0f);
  Projectile p = shot(6, 100.0f);
  p.id = 42;
  p.target = 12345;  // not a unit: flies without an arc, nothing breaks
  sim().projectiles.push_back(p);
  sim().reveal_all = 1;
  frame();
  frame();
  ASSERT_EQ(visuals().projectiles.size(), 1u);
  const ecs::Entity root = visuals().projectiles.at(42);
  EXPECT_EQ(world.get<ecs::Children>(root)->list.size(), 1u);  // one tumbling rock
  EXPECT_TRUE(world.has<render::NotShadowCaster>(world.get<ecs::Children>(root)->list[0]));
  // Once the id is gone from the simulation, the next frame drops the map entry and despawns the
  // root.
  sim().projectiles.clear();
  frame();
  EXPECT_TRUE(visuals().projectiles.empty());
  EXPECT_FALSE(world.alive(root));
}

// No unit is there to see the shot. Its position has to keep following the simulation while
// hidden, or it would show up in an old place when the fog lifts.
TEST_F(Attachments, ProjectileInFogIsHiddenButStillMoved) {
  Projectile p = shot(4, 10.0f);
  p.id = 7;
  sim().projectiles.push_back(p);
  frame();
  frame();
  sim().projectiles[0].x = 5.0f;
  frame();
  const ecs::Entity root = visuals().projectiles.at(7);
  EXPECT_EQ(visibility(root), render::Visibility::Hidden);
  EXPECT_FLOAT_EQ(world.get<render::Transform>(root)->translation.x, 5.0f);
}

}  // namespace
}  // namespace brunvalder::world::test
