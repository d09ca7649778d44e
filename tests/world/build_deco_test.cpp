// Construction decoration: which sites are dressed and with how many pieces,
// the Elfen spark threshold, the bubble and cloud over the progress, the dust
// spurts, the final burst, and decorations that go with their site.
#include <gtest/gtest.h>

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "fx_fixture.h"
#include "phase/phase.h"
#include "sim/rng.h"
#include "world/system/build_deco.h"
#include "world/system/quat.h"

namespace brunvalder::world::test {
namespace {

class Deco : public FxScene {
 protected:
  // Spawns a site with matching local and global transforms, so its world position is right from
  // the first frame. MatchObj marks it as part of the match, which lets a test clear the world by
  // that component.
  ecs::Entity site(uint8_t faction, float progress, glm::vec3 at = {40.0f, 0.0f, -25.0f}, float radius = 5.0f) {
    BuildSite s;
    s.faction = faction;
    s.progress = progress;
    s.radius = radius;
    s.colour = 3;
    render::GlobalTransform g;
    g.matrix = glm::translate(glm::mat4(1.0f), at);
    return world.spawn_with(s, render::Transform::from_translation(at), g, MatchObj{});
  }
  BuildSite& site_of(ecs::Entity e) { return *world.get<BuildSite>(e); }

  void frame(float dt = 1.0f / 60.0f) { run_frame(build_deco_system, dt); }

  // Finds the decorations of one site by kind, in the world's iteration order. Some tests index
  // into the result and so rely on pieces coming out in the order they were spawned.
  std::vector<ecs::Entity> decorations(ecs::Entity of, uint8_t kind) {
    std::vector<ecs::Entity> out;
    world.each<BuildDeco>([&](ecs::Entity e, BuildDeco& d) {
      if (d.site == of && d.kind == kind) out.push_back(e);
    });
    return out;
  }
  size_t all_decorations() { return world.query<BuildDeco>().count(); }
  // Returns copies, so the values stay usable after the puffs themselves are despawned.
  std::vector<CloudPuff> puffs(ecs::Entity of) {
    std::vector<CloudPuff> out;
    for (ecs::Entity e : decorations(of, kDecoPuff)) out.push_back(*world.get<CloudPuff>(e));
    return out;
  }
};

// Two seconds of frames show that faction 0 is passed over for good, not just on the first frame,
// and that its site is not marked as decorated.
TEST_F(Deco, MenschenSitesStayBare) {
  const ecs::Entity s = site(0, 0.0f);
  for (int i = 0; i < 120; ++i) frame();
  EXPECT_EQ(all_decorations(), 0u);
  EXPECT_TRUE(effects().empty());
  EXPECT_FALSE(site_of(s).decorated);
}

TEST_F(Deco, OrksSiteGetsPoleCapBannerAndAFiftySixPuffCloud) {
  const ecs::Entity s = site(1, 0.0f);
  frame();
  EXPECT_TRUE(site_of(s).decorated);
  const auto statics = decorations(s, kDecoStatic);
  ASSERT_EQ(statics.size(), 3u);
  // The pole stands at 0.55 of the radius on both axes: 0.55 × 5 = 2.75.
  EXPECT_EQ(transform(statics[0]).translation, glm::vec3(2.75f, 3.0f, 2.75f));
  EXPECT_EQ(transform(statics[2]).scale, glm::vec3(1.6f, 1.2f, 0.06f));
  const auto cloud = puffs(s);
  ASSERT_EQ(cloud.size(), kCloudPuffs);
  // The 56 puffs are 46 of dust and 10 embers.
  EXPECT_EQ(std::count_if(cloud.begin(), cloud.end(), [](const CloudPuff& p) { return p.ember; }), 10);
  std::set<uint64_t> own;
  for (ecs::Entity e : decorations(s, kDecoPuff)) {
    // The puffs are children of the site, so their transforms are relative to it and a recursive
    // despawn takes them along.
    EXPECT_EQ(world.get<ecs::Parent>(e)->entity, s);
    EXPECT_TRUE(world.has<render::NotShadowCaster>(e));
    EXPECT_EQ(world.get<render::Mesh3d>(e)->mesh, prims().quad);
    // The cloud grows with the progress, and at progress 0 it has no size yet.
    EXPECT_EQ(transform(e).scale, glm::vec3(0.0f));
    // Collecting the ids in a set shows any sharing: two puffs with one material would make the
    // set smaller than the cloud, and recolouring one would then change the other.
    own.insert(world.get<render::Material3d>(e)->material.id());
  }
  EXPECT_EQ(own.size(), kCloudPuffs);  // a material each
  // The set-up flash over the cloud.
  const auto flash = of_kind(FxKind::Flash);
  ASSERT_EQ(flash.size(), 1u);
  // Effects are placed in world space: the site's position with 2.4 added to the height.
  EXPECT_EQ(transform(flash[0]).translation, glm::vec3(40.0f, 2.4f, -25.0f));
  EXPECT_FLOAT_EQ(life(flash[0]).kind.values[0], 3.5f);
  frame();
  // The decorated flag set on the first frame keeps the second from adding another set.
  EXPECT_EQ(decorations(s, kDecoStatic).size(), 3u);  // once only
}

// The cloud is derived from the position alone. If it drew from the shared random numbers, the
// second site would get different puffs from the first, as the draws for the first would have
// moved the sequence on.
TEST_F(Deco, TwoOrksSitesAtOnePlaceGetTheSameCloud) {
  rng_seed(1);
  const ecs::Entity a = site(1, 0.3f);
  const ecs::Entity b = site(1, 0.3f);
  const ecs::Entity c = site(1, 0.3f, {41.0f, 0.0f, -25.0f});
  frame();
  // Packs the fields that shape a puff into arrays, which compare as a whole. The ember flag
  // becomes 1 or 0 to fit among the floats.
  auto fields = [](const std::vector<CloudPuff>& ps) {
    std::vector<std::array<float, 7>> out;
    for (const auto& p : ps)
      out.push_back({p.start_angle, p.orbit_radius, p.height, p.size, p.orbit_speed, p.phase, p.ember ? 1.0f : 0.0f});
    return out;
  };
  EXPECT_EQ(fields(puffs(a)), fields(puffs(b)));
  EXPECT_NE(fields(puffs(a)), fields(puffs(c)));
}

// The index decides the family: 0 to 33 are the wide dust, 34 to 45 a graded series of dust, and
// 46 to 55 the embers. Code that picks puffs by index depends on this order.
TEST(CloudLayout, FamiliesInOrder) {
  const auto cloud = cloud_layout(5.0f, 10.0f, 20.0f);
  const float big = cloud_radius(5.0f);  // 5.5
  for (size_t n = 0; n < cloud.size(); ++n) {
    const CloudPuff& p = cloud[n].puff;
    EXPECT_EQ(p.ember, n >= 46) << n;
    EXPECT_GE(p.phase, 0.0f);
    EXPECT_LT(p.phase, 10.0f);
    if (n < 34) {
      // The wide dust orbits between a fifth of the cloud radius and all of it, here 1.1 to 5.5.
      // The small tolerance absorbs float rounding at both ends.
      EXPECT_GE(p.orbit_radius, 0.2f * big - 1e-5f);
      EXPECT_LE(p.orbit_radius, big + 1e-5f);
      EXPECT_FLOAT_EQ(cloud[n].colour.a, 0.42f);
    } else if (n < 46) {
      // Takes the middle of each of twelve equal steps, so t runs from 0.042 to 0.958 and does not
      // touch 0 or 1. The first puff has size 0.41 and speed 1.16, the last 0.19 and 2.44: smaller
      // ones circle faster.
      const float t = (static_cast<float>(n - 34) + 0.5f) / 12.0f;
      EXPECT_FLOAT_EQ(p.size, 0.42f - 0.24f * t);
      EXPECT_FLOAT_EQ(p.orbit_speed, 1.1f + 1.4f * t);
    } else {
      EXPECT_FLOAT_EQ(p.orbit_speed, 0.5f);
      // A red value above 1 makes an ember brighter than plain white.
      EXPECT_GE(cloud[n].colour.r, 2.2f);
    }
  }
}

// The hash replaces a random number, so it must repeat for equal input and change with the
// position and with either of the first two arguments.
TEST(SiteHash, StaysInTheUnitRangeAndFollowsThePosition) {
  EXPECT_EQ(site_hash(3.0f, 2, 10.0f, 20.0f), site_hash(3.0f, 2, 10.0f, 20.0f));
  EXPECT_NE(site_hash(3.0f, 2, 10.0f, 20.0f), site_hash(3.0f, 2, 11.0f, 20.0f));
  EXPECT_NE(site_hash(3.0f, 2, 10.0f, 20.0f), site_hash(3.0f, 3, 10.0f, 20.0f));
  for (int n = 0; n < 60; ++n)
    for (uint8_t c = 1; c <= 7; ++c) {
      // The position has a negative coordinate on purpose: taking the fraction of a negative
      // number carelessly would give a result below 0.
      const float h = site_hash(static_cast<float>(n), c, -250.0f, 180.0f);
      EXPECT_GE(h, 0.0f);
      EXPECT_LT(h, 1.0f);
    }
}

TEST_F(Deco, ElfenSparksOnlyAtTheVeryStart) {
  // The threshold is exclusive: 0.0799 still gets the 18 sparks and the flash, 0.08 gets neither.
  // The bubble itself is made in all three cases.
  const struct { float progress; size_t sparks, flashes; } cases[] = {{0.0f, 18, 1}, {0.0799f, 18, 1}, {0.08f, 0, 0}};
  for (const auto& c : cases) {
    // Clears the site and the effects of the previous case, otherwise the counts below would add
    // up over the cases.
    for (ecs::Entity e : world.query<MatchObj>().entities()) world.despawn_recursive(e);
    const ecs::Entity s = site(2, c.progress);
    frame();
    EXPECT_EQ(of_kind(FxKind::Plume).size(), c.sparks) << c.progress;
    EXPECT_EQ(of_kind(FxKind::Flash).size(), c.flashes) << c.progress;
    EXPECT_EQ(decorations(s, kDecoShell).size(), 1u);
    EXPECT_EQ(decorations(s, kDecoCore).size(), 1u);
    EXPECT_EQ(all_decorations(), 2u);
    for (ecs::Entity e : of_kind(FxKind::Plume)) {
      // Each flies toward the point 1 above the centre.
      const glm::vec3 to = glm::vec3(40.0f, 1.0f, -25.0f) - transform(e).translation;
      // The velocity is 1.6 times the way still to go, so distant sparks fly faster. At constant
      // speed all of them would arrive together after 1 / 1.6 = 0.625 s.
      EXPECT_NEAR(glm::length(life(e).kind.velocity() - 1.6f * to), 0.0f, 1e-4f);
    }
  }
}

TEST_F(Deco, ElfenBubbleShrinksWithTheProgress) {
  const ecs::Entity s = site(2, 0.5f, {0, 0, 0}, 10.0f);
  frame();
  const ecs::Entity shell = decorations(s, kDecoShell)[0];
  const ecs::Entity core = decorations(s, kDecoCore)[0];
  // With radius 10 the bubble starts at 0.42 × 10 = 4.2 wide and 0.85 of that, 3.57, high. A core
  // of 0 in the table means that the formula below applies. Progress 2 checks that overshooting
  // gives the same as 1.
  const struct { float progress; glm::vec3 shell; float core; } cases[] = {
      {0.0f, {4.2f, 3.57f, 4.2f}, 0.0f},
      {1.0f, {0.0f, 0.0f, 0.0f}, 0.05f},
      {2.0f, {0.0f, 0.0f, 0.0f}, 0.05f},
  };
  for (const auto& c : cases) {
    site_of(s).progress = c.progress;
    frame();
    // The time is read after the frame, so the expected pulse uses the same clock value as the
    // system did.
    const float T = static_cast<float>(world.resource<ecs::Time>().elapsed);
    const float pulse = 1.0f + 0.06f * std::sin(3.2f * T);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(transform(shell).scale[i], c.shell[i] * pulse, 1e-5f) << c.progress;
    // The size falls with the square root of the remaining work, so the bubble stays large for
    // long and closes quickly at the end. The clamp keeps a progress above 1 from giving the root
    // of a negative number.
    const float v = 4.2f * pulse * std::sqrt(std::max(1.0f - c.progress, 0.0f));
    // The core is a pulsing share of the bubble, between 0.43 and 0.67 of it. When the bubble has
    // closed, 0.05 is left.
    const float want = c.core > 0.0f ? c.core : (0.55f + 0.12f * std::sin(3.2f * T)) * v;
    EXPECT_NEAR(transform(core).scale.x, want, 1e-5f) << c.progress;
  }
}

TEST_F(Deco, CloudGrowsOverTheFirstFivePercentAndFacesTheCamera) {
  const glm::quat q = axis_angle({0, 1, 0}, 0.4f) * axis_angle({1, 0, 0}, -0.8f);
  camera(q);
  const ecs::Entity s = site(1, 0.0f);
  frame();
  const ecs::Entity e = decorations(s, kDecoPuff)[0];
  frame();
  EXPECT_EQ(transform(e).scale, glm::vec3(0.0f));
  // The growth factor also scales the orbit, so the puffs start on the centre line and spread out
  // from there.
  EXPECT_EQ(transform(e).translation.x, 0.0f);
  // Half of the first 0.05 gives a growth factor of 0.5, which appears in both the size and the
  // orbit below.
  site_of(s).progress = 0.025f;
  frame();
  const CloudPuff p = *world.get<CloudPuff>(e);
  const float T = static_cast<float>(world.resource<ecs::Time>().elapsed);
  const float half = 0.5f * p.size * (1.0f + 0.08f * std::sin(0.9f * T + p.phase));
  EXPECT_NEAR(transform(e).scale.x, half, 1e-5f);
  const float theta = p.start_angle + p.orbit_speed * T;
  EXPECT_NEAR(transform(e).translation.x, 0.5f * p.orbit_radius * std::cos(theta), 1e-4f);
  // The height is not scaled by the growth: a puff is at its full height from the start and just
  // bobs by 0.05 of its size.
  EXPECT_NEAR(transform(e).translation.y, cloud_height(5.0f) + p.height + 0.05f * p.size * std::sin(0.7f * T + p.phase),
              1e-4f);
  // The camera's rotation comes first and the roll about z second, so the puff turns within the
  // screen plane while still facing the camera.
  const glm::quat want = q * axis_angle({0, 0, 1}, p.phase + 0.1f * T);
  // A quaternion and its negative are the same rotation, so the absolute dot product is compared
  // with 1.
  EXPECT_NEAR(std::fabs(glm::dot(transform(e).rotation, want)), 1.0f, 1e-5f);
  site_of(s).progress = 0.6f;
  frame();
  // Dividing by the pulse leaves the bare size, which is the full one once the progress is past
  // 0.05.
  EXPECT_NEAR(transform(e).scale.x / (1.0f + 0.08f * std::sin(0.9f * static_cast<float>(world.resource<ecs::Time>().elapsed) + p.phase)),
              p.size, 1e-4f);
}

TEST_F(Deco, FinishedOrksSiteBurstsAndLosesEveryDecoration) {
  const ecs::Entity s = site(1, 0.5f);
  frame();
  frame();
  // Removes the effects made so far, so that the counts below belong to the burst alone.
  for (ecs::Entity e : world.query<FxLife>().entities()) world.despawn(e);
  // One dust puff sits right over the centre.
  const ecs::Entity centre = decorations(s, kDecoPuff)[3];
  transform(centre).translation = {0.0f, 5.0f, 0.0f};
  size_t flaring = 0;
  // Of the embers, those with a phase below 1.2 flare up. They are counted beforehand because the
  // burst despawns the puffs.
  for (const CloudPuff& p : puffs(s)) flaring += p.ember && p.phase < 1.2f;
  site_of(s).complete = true;
  frame();
  EXPECT_EQ(all_decorations(), 0u);
  EXPECT_TRUE(world.query<render::NotShadowCaster>().entities().empty());
  // One smoke for each dust puff: 56 less the 10 embers.
  EXPECT_EQ(of_kind(FxKind::Smoke).size(), 46u);
  EXPECT_EQ(of_kind(FxKind::Flash).size(), flaring);
  bool straight_up = false;
  for (ecs::Entity e : of_kind(FxKind::Smoke)) {
    const FxLife& l = life(e);
    EXPECT_FLOAT_EQ(l.kind.values[1], 1.5f);
    const float out = std::hypot(l.kind.values[0], l.kind.values[2]);
    // Smoke starts where its puff was: the local (0, 5, 0) added to the site's position.
    if (transform(e).translation == glm::vec3(40.0f, 5.0f, -25.0f)) {
      straight_up = true;
      // A puff over the centre has no outward direction. It must rise straight up, as normalising
      // a zero vector would give NaN.
      EXPECT_EQ(out, 0.0f);
    } else {
      EXPECT_GE(out, 4.0f - 1e-4f);
    }
  }
  EXPECT_TRUE(straight_up);
  // Nothing more afterwards.
  const size_t effects_after = effects().size();
  // The site is still complete here, so a burst that depended on that flag alone would come again.
  frame();
  EXPECT_EQ(effects().size(), effects_after);
}

// Completion is checked before dressing: a site that is already done on its first frame gets no
// decorations, and so has none to burst.
TEST_F(Deco, SiteFirstSeenCompleteIsNeverDecorated) {
  const ecs::Entity s = site(1, 1.0f);
  site_of(s).complete = true;
  frame();
  site_of(s).complete = false;  // cannot happen in a game; the flag alone decides
  EXPECT_EQ(all_decorations(), 0u);
  EXPECT_FALSE(site_of(s).decorated);
}

TEST_F(Deco, DecorationsGoWithTheirSite) {
  const ecs::Entity gone = site(1, 0.2f);
  const ecs::Entity stripped = site(2, 0.2f, {0, 0, 0});
  frame();
  // The Orks site has 3 fixed pieces and 56 puffs, the Elfen site a shell and a core.
  EXPECT_EQ(all_decorations(), 59u + 2u);
  // No frame runs before the next check, so the decorations must go through the hierarchy itself.
  world.despawn_recursive(gone);
  EXPECT_EQ(all_decorations(), 2u);
  // The entity lives on without its BuildSite, so the hierarchy removes nothing here. The system
  // has to find decorations whose site is no longer one, which takes a frame.
  world.remove<BuildSite>(stripped);
  frame();
  EXPECT_EQ(all_decorations(), 0u);
}

TEST_F(Deco, OrksSiteSpurtsDustSixTimesASecondButNotWhilePaused) {
  rng_seed(99);
  site(1, 0.3f);
  frame();
  const size_t first = of_kind(FxKind::Smoke).size();
  // 6000 frames are 100 s, so about 600 spurts at six a second. The bounds leave room for chance,
  // and the seed makes the count repeat. Just the decoration system runs, so old smoke is not aged
  // away and the final count is the total.
  for (int i = 0; i < 6000; ++i) frame(1.0f / 60.0f);
  const size_t spurts = of_kind(FxKind::Smoke).size() - first;
  EXPECT_GT(spurts, 530u);
  EXPECT_LT(spurts, 670u);
  for (ecs::Entity e : of_kind(FxKind::Smoke)) {
    EXPECT_EQ(life(e).colour, glm::vec4(0.42f, 0.34f, 0.24f, 0.4f));
    EXPECT_EQ(life(e).kind.velocity(), glm::vec3(0.0f, 1.2f, 0.0f));
  }
  world.resource<Paused>().value = true;
  const size_t before = effects().size();
  // Ten seconds would bring about 60 spurts if the pause were ignored.
  for (int i = 0; i < 600; ++i) frame();
  EXPECT_EQ(effects().size(), before);
}

TEST_F(Deco, NothingWithoutTheSprites) {
  world.remove_resource<textures::FxTex>();
  const ecs::Entity s = site(1, 0.0f);
  frame();
  // The flag stays off too, so a site seen before the sprites are loaded does not count as
  // dressed.
  EXPECT_FALSE(site_of(s).decorated);
  EXPECT_EQ(all_decorations(), 0u);
}

}  // namespace
}  // namespace brunvalder::world::test
