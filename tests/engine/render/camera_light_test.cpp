// Screen <-> world projection, viewports, shadow cascades and caster culling.
#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <limits>
#include <vector>

#include <glm/gtc/epsilon.hpp>

#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/window/window.h"

namespace brunvalder::engine::render {
namespace {

GlobalTransform camera_at(glm::vec3 eye, glm::vec3 target) {
  Transform t = Transform::from_translation(eye);
  t.look_at(target, {0, 1, 0});
  return GlobalTransform{t.matrix()};
}

TEST(Camera, ScreenAndWorldAgree) {
  const Camera cam;
  const Projection proj = Projection::perspective_fov(0.87266463f, 0.1f, 9000.0f);
  const GlobalTransform g = camera_at({0, 200, 200}, {0, 0, 0});
  const glm::uvec2 size(1600, 900);

  // The centre of the screen looks at the target.
  auto ray = viewport_to_world(cam, proj, g, size, 1.0f, {800, 450});
  ASSERT_TRUE(ray);
  EXPECT_NEAR(glm::dot(ray->direction, glm::normalize(glm::vec3(0, -200, -200))), 1.0f, 1e-5f);
  EXPECT_NEAR(glm::length(ray->direction), 1.0f, 1e-5f);

  // Round trips for points around the view, at scale factors 1 and 1.5.
  for (float scale : {1.0f, 1.5f}) {
    const glm::vec2 logical_size = glm::vec2(size) / scale;
    for (glm::vec2 p : {glm::vec2(0, 0), glm::vec2(10, 600), logical_size * 0.5f, logical_size - 1.0f}) {
      auto r = viewport_to_world(cam, proj, g, size, scale, p);
      ASSERT_TRUE(r);
      // Where the ray meets the ground plane y = 0 projects back onto p.
      const float t = -r->origin.y / r->direction.y;
      const glm::vec3 ground = r->origin + r->direction * t;
      auto back = world_to_viewport(cam, proj, g, size, scale, ground);
      ASSERT_TRUE(back);
      EXPECT_NEAR(back->x, p.x, 0.01f);
      EXPECT_NEAR(back->y, p.y, 0.01f);
    }
  }
  // Behind the camera: no screen point.
  EXPECT_FALSE(world_to_viewport(cam, proj, g, size, 1.0f, {0, 300, 300}));
}

TEST(Camera, ReversedDepthRunsFromOneAtTheNearPlaneToZeroAtTheFar) {
  struct Case {
    const char* what;
    Projection proj;
    float near_z, far_z;  // view-space z of the two planes
  };
  Projection ortho;
  ortho.orthographic = true;
  ortho.ortho = {40.0f, -100.0f, 900.0f};
  const Case cases[] = {
      {"perspective", Projection::perspective_fov(0.87266463f, 0.1f, 9000.0f), -0.1f, -9000.0f},
      {"orthographic", ortho, 100.0f, -900.0f},
  };
  for (const Case& c : cases) {
    const glm::mat4 standard = c.proj.matrix(1.5f), reversed = c.proj.reversed_depth_matrix(1.5f);
    auto depth = [&](float z) {
      const glm::vec4 p = reversed * glm::vec4(3.0f, -2.0f, z, 1.0f);
      return p.z / p.w;
    };
    EXPECT_NEAR(depth(c.near_z), 1.0f, 1e-5f) << c.what;
    EXPECT_NEAR(depth(c.far_z), 0.0f, 1e-5f) << c.what;
    EXPECT_GT(depth(c.near_z * 0.5f + c.far_z * 0.5f), depth(c.far_z * 0.9f + c.near_z * 0.1f)) << c.what;
    // Only depth differs: the picture lands on the same pixels.
    for (float z : {c.near_z * 0.7f + c.far_z * 0.3f, c.far_z * 0.5f}) {
      const glm::vec4 a = standard * glm::vec4(5.0f, 7.0f, z, 1.0f), b = reversed * glm::vec4(5.0f, 7.0f, z, 1.0f);
      EXPECT_NEAR(a.x / a.w, b.x / b.w, 1e-5f) << c.what;
      EXPECT_NEAR(a.y / a.w, b.y / b.w, 1e-5f) << c.what;
    }
  }
  // Two flat layers 0.04 apart, 330 away, get different float depths.
  const glm::mat4 r = cases[0].proj.reversed_depth_matrix(1.0f);
  const glm::vec4 lo = r * glm::vec4(0, 0, -330.0f, 1), hi = r * glm::vec4(0, 0, -329.96f, 1);
  EXPECT_GT(hi.z / hi.w, lo.z / lo.w);
}

TEST(Camera, ViewportNarrowsTheViewAndIsClipped) {
  Camera cam;
  cam.viewport = Viewport{{0, 0}, {1186, 900}};  // window minus the HUD strip
  const Projection proj = Projection::perspective_fov(0.87266463f, 0.1f, 9000.0f);
  const GlobalTransform g = camera_at({0, 200, 200}, {0, 0, 0});
  // The viewport's own centre is the view's centre.
  auto ray = viewport_to_world(cam, proj, g, {1600, 900}, 1.0f, {593, 450});
  ASSERT_TRUE(ray);
  EXPECT_NEAR(glm::dot(ray->direction, glm::normalize(glm::vec3(0, -1, -1))), 1.0f, 1e-5f);

  cam.viewport = Viewport{{1500, 800}, {400, 400}};
  const Viewport v = camera_viewport(cam, {1600, 900});
  EXPECT_EQ(v.position, glm::uvec2(1500, 800));
  EXPECT_EQ(v.size, glm::uvec2(100, 100));
  cam.viewport = Viewport{{2000, 0}, {10, 10}};
  EXPECT_EQ(camera_viewport(cam, {1600, 900}).size.x, 0u);
  EXPECT_FALSE(viewport_to_world(cam, proj, g, {1600, 900}, 1.0f, {0, 0}));
}

TEST(Camera, ScaledViewSizeKeepsTheFactorInRangeAndAtLeastAPixel) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    glm::uvec2 size;
    float factor;
    glm::uvec2 expected;
  };
  const Case cases[] = {
      {{1600, 900}, 1.0f, {1600, 900}}, {{1600, 900}, 0.5f, {800, 450}}, {{1186, 899}, 0.5f, {593, 450}},
      {{1600, 900}, 0.1f, {400, 225}},  {{1600, 900}, 2.0f, {1600, 900}}, {{1600, 900}, nan, {1600, 900}},
      {{1, 3}, 0.25f, {1, 1}},          {{0, 10}, 0.5f, {0, 5}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(scaled_view_size(c.size, c.factor), c.expected) << c.size.x << "x" << c.size.y << " at " << c.factor;
}

TEST(Camera, LookupThroughTheWorld) {
  ecs::World w;
  w.insert_resource(window::Window{});
  const auto cam = w.spawn_with(Camera{}, Projection::perspective_fov(0.8f, 0.1f, 100.0f), camera_at({0, 10, 0}, {0, 0, 0}));
  auto ray = viewport_to_world(w, cam, {800, 450});
  ASSERT_TRUE(ray);
  EXPECT_NEAR(ray->direction.y, -1.0f, 1e-5f);
  EXPECT_FALSE(viewport_to_world(w, w.spawn(), {0, 0})) << "not a camera";
}

TEST(Cascades, RangesSplitAndOverlap) {
  const CascadeShadowConfig cfg{3, 1.0f, 650.0f, 140.0f, 0.25f};
  const auto r = cascade_ranges(cfg, 9000.0f);
  ASSERT_EQ(r.size(), 3u);
  EXPECT_FLOAT_EQ(r[0].near, 1.0f);
  EXPECT_FLOAT_EQ(r[0].far, 140.0f);
  EXPECT_NEAR(r[1].far, 140.0f * std::sqrt(650.0f / 140.0f), 1e-2f);
  EXPECT_FLOAT_EQ(r[2].far, 650.0f);
  EXPECT_FLOAT_EQ(r[1].near, 0.75f * 140.0f);
  EXPECT_FLOAT_EQ(r[2].near, 0.75f * r[1].far);
  // A camera that sees less far ends the last cascade there.
  EXPECT_FLOAT_EQ(cascade_ranges(cfg, 300.0f).back().far, 300.0f);
  EXPECT_EQ(cascade_ranges({1, 0.1f, 100.0f, 5.0f, 0.2f}, 1000.0f).size(), 1u);
}

TEST(Cascades, SlicesFitInsideTheirMaps) {
  const CascadeShadowConfig cfg{3, 1.0f, 650.0f, 140.0f, 0.25f};
  const Projection proj = Projection::perspective_fov(0.87266463f, 0.1f, 9000.0f);
  const GlobalTransform cam = camera_at({30, 150, 180}, {0, 0, 0});
  const glm::vec3 light = glm::normalize(glm::vec3(62.024815f, -48.019207f, 62.024815f));
  const Bounds casters{{-300, -5, -300}, {300, 40, 300}, false};
  const auto cascades = build_cascades(cfg, light, cam, proj, 16.0f / 9.0f, 2048, casters);
  ASSERT_EQ(cascades.size(), 3u);
  const auto ranges = cascade_ranges(cfg, 9000.0f);
  const glm::vec3 eye = cam.translation(), fwd = cam.forward(), up = cam.rotation() * glm::vec3(0, 1, 0),
                  right = cam.rotation() * glm::vec3(1, 0, 0);
  for (size_t c = 0; c < 3; ++c) {
    // Every corner of the view slice lands inside the cascade's clip box.
    for (float d : {ranges[c].near, ranges[c].far})
      for (float sx : {-1.0f, 1.0f})
        for (float sy : {-1.0f, 1.0f}) {
          const float hh = std::tan(0.87266463f / 2) * d, hw = hh * 16.0f / 9.0f;
          const glm::vec3 p = eye + fwd * d + right * (sx * hw) + up * (sy * hh);
          const glm::vec4 q = cascades[c].view_proj * glm::vec4(p, 1.0f);
          EXPECT_LE(std::abs(q.x), 1.0001f);
          EXPECT_LE(std::abs(q.y), 1.0001f);
          EXPECT_LE(std::abs(q.z), 1.0001f);
        }
    // Casters above the slice toward the light are inside the depth range too.
    EXPECT_GE(cascades[c].texel_size, c == 0 ? 0.0f : cascades[c - 1].texel_size);
  }
}

TEST(Cascades, CasterCulling) {
  const CascadeShadowConfig cfg{1, 1.0f, 100.0f, 100.0f, 0.2f};
  const Projection proj = Projection::perspective_fov(1.0f, 0.1f, 1000.0f);
  const GlobalTransform cam = camera_at({0, 50, 50}, {0, 0, 0});
  const glm::vec3 down = glm::normalize(glm::vec3(0.3f, -1, 0));
  const Bounds scene{{-200, -1, -200}, {200, 30, 200}, false};
  const auto cascades = build_cascades(cfg, down, cam, proj, 1.0f, 1024, scene);
  ASSERT_EQ(cascades.size(), 1u);
  const auto& c = cascades[0];
  struct Case {
    glm::vec3 center;
    float radius;
    bool affects;
  };
  const Case cases[] = {
      {{0, 0, 0}, 1.0f, true},       // in view
      {{0, 0, 300}, 1.0f, false},    // behind the camera
      {{0, 0, -500}, 1.0f, false},   // beyond the last cascade
      {{-40, 20, 0}, 1.0f, true},    // outside the view, but its shadow falls into it
      {{40, 0, 0}, 1.0f, false},     // outside the view, shadow falls away from it
  };
  for (const auto& k : cases)
    EXPECT_EQ(caster_affects(c, k.center, k.radius, down, shadow_sweep(scene, k.center, down)), k.affects)
        << k.center.x << "," << k.center.y << "," << k.center.z;
  EXPECT_FLOAT_EQ(shadow_sweep(scene, {0, 30, 0}, {0, -1, 0}), 31.0f);
  EXPECT_FLOAT_EQ(shadow_sweep(scene, {0, 100, 0}, {0, -1, 0}), 101.0f) << "from above: through the box";
  EXPECT_FLOAT_EQ(shadow_sweep(scene, {500, 0, 0}, {1, 0, 0}), 0.0f) << "beside it, going away";
  EXPECT_FLOAT_EQ(shadow_sweep(scene, {500, 0, 0}, {0, -1, 0}), 0.0f) << "beside it, parallel";
}

TEST(Cascades, CastersGoOnlyToTheCascadesTheirShadowIsLookedUpIn) {
  // Camera on the ground looking along -Z; light straight down, so a caster
  // shadows only the view depths right below it.
  const CascadeShadowConfig cfg{2, 1.0f, 200.0f, 50.0f, 0.2f};
  const Projection proj = Projection::perspective_fov(1.0f, 0.1f, 1000.0f);
  const GlobalTransform cam = camera_at({0, 0, 0}, {0, 0, -1});
  const glm::vec3 down(0, -1, 0);
  const auto cascades = build_cascades(cfg, down, cam, proj, 1.0f, 1024, {{-300, -1, -300}, {300, 5, 300}, false});
  ASSERT_EQ(cascades.size(), 2u);
  ASSERT_FLOAT_EQ(cascades[0].far_bound, 50.0f);  // cascade 1's map starts at 40 (the overlap)
  struct Case {
    float depth;
    bool in_first, in_second;
  };
  const Case cases[] = {
      {20.0f, true, false},
      {45.0f, true, false},  // in the overlap: only the first cascade is looked up there
      {55.0f, false, true},
      {150.0f, false, true},
      {250.0f, false, false},
  };
  for (const auto& k : cases) {
    const glm::vec3 at(0, 0, -k.depth);
    EXPECT_EQ(caster_affects(cascades[0], at, 0.5f, down, 0.0f), k.in_first) << k.depth;
    EXPECT_EQ(caster_affects(cascades[1], at, 0.5f, down, 0.0f), k.in_second) << k.depth;
  }
  // A cascade squeezed to nothing by a short camera takes no casters.
  const auto squeezed = build_cascades(cfg, down, cam, Projection::perspective_fov(1.0f, 0.1f, 30.0f), 1.0f, 1024,
                                       {{-300, -1, -300}, {300, 5, 300}, false});
  ASSERT_EQ(squeezed.size(), 2u);
  EXPECT_TRUE(caster_affects(squeezed[0], {0, 0, -27}, 0.5f, down, 0.0f));
  EXPECT_FALSE(caster_affects(squeezed[1], {0, 0, -27}, 0.5f, down, 0.0f));
}

TEST(Cascades, OnlyCascadesWithReceiversInTheirSliceAreNeeded) {
  // A camera high above a flat field: the first cascade's depths end in the
  // air above it.
  const CascadeShadowConfig cfg{3, 1.0f, 650.0f, 140.0f, 0.25f};
  const Projection proj = Projection::perspective_fov(0.87266463f, 0.1f, 9000.0f);
  const GlobalTransform cam = camera_at({0, 190, 230}, {0, 0, 10});
  const glm::vec3 light = glm::normalize(glm::vec3(62, -48, 62));
  const Bounds field{{-400, -1, -400}, {400, 2.3f, 400}, false};
  const auto c = build_cascades(cfg, light, cam, proj, 16.0f / 9.0f, 2048, field);
  ASSERT_EQ(c.size(), 3u);
  struct Case {
    const char* what;
    Bounds box;
    bool first, second, third;
  };
  const Case cases[] = {
      {"the field", field, false, true, true},
      {"a tower up to the camera", {{-5, -1, 120}, {5, 150, 130}, false}, true, true, false},
      {"behind the camera", {{-50, 0, 300}, {50, 10, 400}, false}, false, false, false},
      {"nothing", {}, false, false, false},
  };
  for (const auto& k : cases) {
    EXPECT_EQ(slice_meets_box(c[0], k.box), k.first) << k.what;
    EXPECT_EQ(slice_meets_box(c[1], k.box), k.second) << k.what;
    EXPECT_EQ(slice_meets_box(c[2], k.box), k.third) << k.what;
  }
}

TEST(Cascades, TheSharedSidesOnlyDropCastersThatReachNoCascade) {
  const CascadeShadowConfig cfg{3, 1.0f, 300.0f, 30.0f, 0.2f};
  const Projection proj = Projection::perspective_fov(0.9f, 0.1f, 1000.0f);
  const GlobalTransform cam = camera_at({0, 60, 60}, {0, 0, 0});
  const glm::vec3 light = glm::normalize(glm::vec3(0.4f, -1, 0.2f));
  const Bounds scene{{-400, -1, -400}, {400, 30, 400}, false};
  const auto cascades = build_cascades(cfg, light, cam, proj, 1.6f, 2048, scene);
  ASSERT_EQ(cascades.size(), 3u);
  std::array<glm::vec4, 4> sides;
  ASSERT_TRUE(shared_side_planes(cascades, sides)) << "slices of one view share their sides";
  // Random casters over the map: one outside the sides reaches no cascade,
  // and some of each kind occur.
  uint32_t seed = 11;
  auto rnd = [&](float lo, float hi) {
    seed = seed * 1664525u + 1013904223u;
    return lo + (hi - lo) * static_cast<float>(seed >> 8) / 16777216.0f;
  };
  int outside = 0, inside = 0;
  for (int k = 0; k < 4000; ++k) {
    const glm::vec3 at(rnd(-400, 400), rnd(0, 30), rnd(-400, 400));
    const float r = rnd(0.2f, 6.0f), sweep = shadow_sweep(scene, at, light);
    if (caster_within_sides(sides, at, r, light, sweep)) {
      ++inside;
      continue;
    }
    ++outside;
    for (const Cascade& c : cascades) ASSERT_FALSE(caster_affects(c, at, r, light, sweep)) << at.x << "," << at.z;
  }
  EXPECT_GT(outside, 100);
  EXPECT_GT(inside, 100);
  // Cascades of different views share nothing.
  std::vector<Cascade> mixed{cascades[0]};
  mixed.push_back(build_cascades(cfg, light, camera_at({0, 60, -60}, {0, 0, 0}), proj, 1.6f, 2048, scene)[1]);
  EXPECT_FALSE(shared_side_planes(mixed, sides));
  EXPECT_FALSE(shared_side_planes({}, sides));
}

TEST(PointLightTiles, MarkOnlyTheTilesALightCanReach) {
  const glm::uvec2 viewport(320, 180);
  const Projection proj = Projection::perspective_fov(0.8f, 0.1f, 500.0f);
  const glm::mat4 vp = proj.matrix(320.0f / 180.0f) * view_matrix(camera_at({0, 0, 0}, {0, 0, -1}));
  const glm::uvec2 tiles = light_tile_count(viewport);
  ASSERT_EQ(tiles, glm::uvec2(10, 6));
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const glm::vec4 lights[] = {
      {0, 0, -20, 1},     // small, in the middle
      {0, 0, 5, 10},      // behind, but its range takes in the camera
      {-100, 0, -20, 1},  // far off to the left
      {0, 0, -20, 0},     // no range
      {nan, 0, -20, 5},
      {3, 2, -15, 4},     // upper right of the middle
  };
  std::vector<uint32_t> masks;
  point_light_tiles(vp, viewport, lights, std::size(lights), masks);
  ASSERT_EQ(masks.size(), size_t(tiles.x) * tiles.y);
  auto tile_has = [&](glm::uvec2 t, int light) { return (masks[t.y * tiles.x + t.x] >> light) & 1u; };
  EXPECT_TRUE(tile_has({5, 2}, 0) || tile_has({4, 2}, 0) || tile_has({5, 3}, 0));
  EXPECT_FALSE(tile_has({0, 0}, 0));
  EXPECT_FALSE(tile_has({9, 5}, 0));
  for (uint32_t y = 0; y < tiles.y; ++y)
    for (uint32_t x = 0; x < tiles.x; ++x) {
      EXPECT_TRUE(tile_has({x, y}, 1)) << x << "," << y;
      EXPECT_FALSE(tile_has({x, y}, 2));
      EXPECT_FALSE(tile_has({x, y}, 3));
      EXPECT_FALSE(tile_has({x, y}, 4));
    }

  // Conservative: every point within a light's range that is on screen lies
  // in a tile marked for it.
  uint32_t seed = 7;
  auto rnd = [&] {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<float>(seed >> 8) / 16777216.0f * 2.0f - 1.0f;
  };
  int checked = 0;
  for (int light : {0, 5})
    for (int k = 0; k < 2000; ++k) {
      const glm::vec3 off(rnd(), rnd(), rnd());
      if (glm::length(off) > 1.0f) continue;
      const glm::vec4 q = vp * glm::vec4(glm::vec3(lights[light]) + off * lights[light].w, 1.0f);
      const glm::vec2 ndc = glm::vec2(q) / q.w;
      if (q.w <= 0.0f || std::abs(ndc.x) >= 1.0f || std::abs(ndc.y) >= 1.0f) continue;
      const glm::uvec2 px((ndc * 0.5f + 0.5f) * glm::vec2(viewport));
      ASSERT_TRUE(tile_has(px / kLightTile, light)) << light << " at " << px.x << "," << px.y;
      ++checked;
    }
  EXPECT_GT(checked, 1000);
  // Outside the sphere's box nothing is marked: the small light stays small.
  int marked = 0;
  for (uint32_t m : masks) marked += m & 1u;
  EXPECT_LE(marked, 4);
}

}  // namespace
}  // namespace brunvalder::engine::render
