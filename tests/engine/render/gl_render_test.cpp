// Rendering through OpenGL: render-to-texture orientation, viewports and
// clearing, hierarchy visibility, image re-upload, blending order and the
// batching of blended materials alike, instancing with and without base
// instances, marker depth bias, pictures drawn smaller than their viewport,
// shadows and their map size, level of detail (also by driver limit),
// point lights by screen tile, flat shading of meshes without normals,
// malformed assets, released GPU objects, MSAA and the edge filter at run
// time, blending of mipmap levels by driver limit, pictures uploaded halfway
// through a pass, fast-forwarded frames. Every run uses a debug context and
// must report no GL error.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <set>

#include "gl_harness.h"

namespace brunvalder::engine::render {
namespace {

using gltest::flat_camera;
using gltest::Pixels;
using gltest::quad;
using gltest::render;
using gltest::sun_and_camera;
using gltest::RunSpec;
using gltest::unlit;

const Color kRed = Color::linear(1, 0, 0), kBlue = Color::linear(0, 0, 1), kGreen = Color::linear(0, 1, 0);

TEST(GlRender, RenderTargetImageKeepsItsTopRowFirst) {
  Handle<Image> target;
  std::vector<uint8_t> texels;
  RunSpec run;
  run.setup = [&](ecs::World& w) {
    target = w.resource<Assets<Image>>().add(render_target_image(64, 64));
    flat_camera(w, Camera{.order = -1, .clear = ClearMode::Custom, .clear_color = kGreen, .target = target});
    quad(w, unlit(w, kRed), {0, 0.5f, 0}, {5, 0.5f});    // upper half of the view
    quad(w, unlit(w, kBlue), {0, -0.5f, 0}, {5, 0.5f});  // lower half
  };
  run.overlay = [&](ecs::World& w, uint64_t frame) {
    if (frame != 2) return;
    const GLuint tex = gl_texture(w, target);
    ASSERT_NE(tex, 0u);
    texels.resize(64 * 64 * 4);
    glBindTexture(GL_TEXTURE_2D, tex);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
  };
  const Pixels px = render(run);
  ASSERT_EQ(px.gl_errors, 0u);
  ASSERT_EQ(texels.size(), 64u * 64 * 4);
  auto texel = [&](int x, int y) { return glm::ivec3(texels[(y * 64 + x) * 4], texels[(y * 64 + x) * 4 + 1], texels[(y * 64 + x) * 4 + 2]); };
  EXPECT_EQ(texel(32, 2), glm::ivec3(255, 0, 0)) << "row 0 is the top of the picture";
  EXPECT_EQ(texel(32, 61), glm::ivec3(0, 0, 255));
  // No camera draws to the window: it stays black.
  EXPECT_EQ(px.at(160, 90), glm::ivec4(0, 0, 0, 255));
}

TEST(GlRender, ViewportsAndClearModes) {
  RunSpec run;
  run.setup = [&](ecs::World& w) {
    // Right half: green background. Left half: a second camera that does not
    // clear, drawn over the black window, showing only a red quad.
    flat_camera(w, Camera{.order = 0, .clear = ClearMode::Custom, .clear_color = kGreen,
                          .viewport = Viewport{{160, 0}, {160, 180}}});
    flat_camera(w, Camera{.order = 1, .clear = ClearMode::None, .viewport = Viewport{{0, 0}, {160, 180}}});
    quad(w, unlit(w, kRed), {0, 0, 0}, {0.2f, 0.2f});
  };
  const Pixels px = render(run);
  ASSERT_EQ(px.gl_errors, 0u);
  EXPECT_EQ(px.at(300, 10), glm::ivec4(0, 255, 0, 255));
  EXPECT_EQ(px.at(240, 90), glm::ivec4(255, 0, 0, 255)) << "centre of the right viewport";
  EXPECT_EQ(px.at(80, 90), glm::ivec4(255, 0, 0, 255)) << "centre of the left viewport";
  EXPECT_EQ(px.at(10, 10), glm::ivec4(0, 0, 0, 255)) << "no clear: the window shows through";
  EXPECT_EQ(px.stats.cameras, 2u);
}

TEST(GlRender, HiddenParentHidesChildrenAndChangedImagesAreUploaded) {
  Handle<Image> img;
  ecs::Entity parent;
  RunSpec run;
  run.frames = 5;
  run.setup = [&](ecs::World& w) {
    flat_camera(w);
    img = w.resource<Assets<Image>>().add(solid_image(255, 0, 0, 255));
    auto textured = w.resource<Assets<StandardMaterial>>().add(
        StandardMaterial{.base_color_texture = img, .unlit = true});
    quad(w, textured, {0, 0, 0}, {5, 5});
    parent = w.spawn_with(Transform::from_xyz(0, 0, 1), Visibility::Hidden);
    const auto child = quad(w, unlit(w, kGreen), {0, 0, 0}, {1, 1});
    w.set_parent(child, parent);
  };
  run.each_frame = [&](ecs::World& w, uint64_t frame) {
    if (frame == 2) w.resource<Assets<Image>>().get_mut(img)->data = {0, 0, 255, 255};
  };
  const Pixels px = render(run);
  ASSERT_EQ(px.gl_errors, 0u);
  EXPECT_EQ(px.at(160, 90), glm::ivec4(0, 0, 255, 255)) << "re-uploaded image, child hidden";
  EXPECT_EQ(px.at(10, 10), glm::ivec4(0, 0, 255, 255));

  // The same scene with the parent shown: the child covers the centre.
  run.each_frame = [&](ecs::World& w, uint64_t frame) {
    if (frame == 1) *w.get<Visibility>(parent) = Visibility::Inherited;
  };
  const Pixels shown = render(run);
  EXPECT_EQ(shown.at(160, 90), glm::ivec4(0, 255, 0, 255));
}

TEST(GlRender, BlendedObjectsDrawFarthestFirst) {
  RunSpec run;
  run.setup = [&](ecs::World& w) {
    flat_camera(w, Camera{.clear = ClearMode::Custom, .clear_color = kBlack});
    // Spawned near first: drawing in entity order would put blue over red.
    quad(w, unlit(w, Color::linear(1, 0, 0, 0.5f), AlphaMode::Blend), {0, 0, 1}, {1, 1});
    quad(w, unlit(w, Color::linear(0, 0, 1, 0.5f), AlphaMode::Blend), {0, 0, -1}, {1, 1});
    // Additive glow to one side.
    quad(w, unlit(w, Color::linear(0, 0.25f, 0, 1), AlphaMode::Add), {1.5f, 0, 0}, {0.3f, 0.3f});
    quad(w, unlit(w, Color::linear(0, 0.25f, 0, 1), AlphaMode::Add), {1.5f, 0, 0.5f}, {0.3f, 0.3f});
  };
  const Pixels px = render(run);
  ASSERT_EQ(px.gl_errors, 0u);
  const glm::ivec4 c = px.at(160, 90);
  // red·0.5 + (blue·0.5)·0.5 in linear light, then sRGB encoded.
  EXPECT_NEAR(c.r, static_cast<int>(linear_to_srgb(0.5f) * 255.0f + 0.5f), 2);
  EXPECT_NEAR(c.b, static_cast<int>(linear_to_srgb(0.25f) * 255.0f + 0.5f), 2);
  EXPECT_EQ(c.g, 0);
  // Two additive layers of 0.25 add up to 0.5.
  const glm::ivec4 g = px.at(160 + static_cast<int>(1.5f * 90), 90);
  EXPECT_NEAR(g.g, static_cast<int>(linear_to_srgb(0.5f) * 255.0f + 0.5f), 2);
}

TEST(GlRender, BlendedMaterialsAlikeButForTheirColourShareOneDraw) {
  for (const bool middle_additive : {false, true}) {
    SCOPED_TRACE(middle_additive ? "middle additive" : "all blended");
    RunSpec run;
    run.setup = [&](ecs::World& w) {
      flat_camera(w, Camera{.clear = ClearMode::Custom, .clear_color = kBlack});
      const auto mesh = w.resource<Assets<Mesh>>().add(rectangle_mesh(0.5f, 0.5f));
      const std::pair<Color, AlphaMode> looks[] = {
          {kRed, AlphaMode::Blend}, {kGreen, middle_additive ? AlphaMode::Add : AlphaMode::Blend},
          {kBlue, AlphaMode::Blend}};
      float x = -1.2f;
      for (const auto& [colour, mode] : looks) {
        w.spawn_with(Transform::from_xyz(x, 0, 0), Mesh3d{mesh}, Material3d{unlit(w, colour, mode)});
        x += 1.2f;
      }
    };
    const Pixels px = render(run);
    ASSERT_EQ(px.gl_errors, 0u);
    // Equal depth: entity order, so an additive one in the middle splits the run.
    EXPECT_EQ(px.stats.draw_calls, middle_additive ? 3u : 1u);
    EXPECT_EQ(px.at(160 - 108, 90), glm::ivec4(255, 0, 0, 255));
    EXPECT_EQ(px.at(160, 90), glm::ivec4(0, 255, 0, 255));
    EXPECT_EQ(px.at(160 + 108, 90), glm::ivec4(0, 0, 255, 255));
  }
}

TEST(GlRender, InstancedDrawsLookTheSameWithAndWithoutBaseInstances) {
  std::vector<uint8_t> pictures[2];
  for (const bool base_instance : {true, false}) {
    RunSpec run;
    run.plugins = [&](ecs::App& app) { app.insert_resource(DriverLimits{.base_instance = base_instance}); };
    run.setup = [](ecs::World& w) {
      auto& meshes = w.resource<Assets<Mesh>>();
      w.spawn_with(Transform{}, Mesh3d{meshes.add(plane_mesh(20, 20))});
      const auto cube = meshes.add(cuboid_mesh({0.4f, 0.4f, 0.4f}));
      const auto glass = unlit(w, Color::linear(0, 0, 1, 0.5f), AlphaMode::Blend);
      for (int i = 0; i < 6; ++i) {
        const float x = static_cast<float>(i) * 1.5f - 3.75f;
        w.spawn_with(Transform::from_xyz(x, 1.0f + 0.3f * static_cast<float>(i), 0), Mesh3d{cube});
        w.spawn_with(Transform::from_xyz(x, 0.6f, 2.5f), Mesh3d{cube}, Material3d{glass});
      }
      sun_and_camera(w, true, {0, 8, 12});
    };
    const Pixels px = render(run);
    ASSERT_EQ(px.gl_errors, 0u);
    EXPECT_LE(px.stats.draw_calls, 4u);  // the plane, the cubes, the glass cubes (one or two runs)
    pictures[base_instance ? 0 : 1] = px.rgba;
  }
  EXPECT_EQ(pictures[0], pictures[1]);
  // Not a blank picture: lit and shadowed faces, glass over the ground.
  std::set<uint32_t> colours;
  for (size_t i = 0; i + 3 < pictures[0].size(); i += 4)
    colours.insert(uint32_t{pictures[0][i]} << 16 | uint32_t{pictures[0][i + 1]} << 8 | pictures[0][i + 2]);
  EXPECT_GT(colours.size(), 8u);
}

TEST(GlRender, MarkerLinesHonourTheDepthBias) {
  for (float bias : {0.0f, -1.0f}) {
    RunSpec run;
    run.setup = [&](ecs::World& w) {
      flat_camera(w, Camera{.clear = ClearMode::Custom, .clear_color = kBlack});
      quad(w, unlit(w, kBlue), {0, 0, 0}, {0.5f, 0.5f});  // in front of the line
      w.resource<GizmoConfig>().depth_bias = bias;
      w.resource<GizmoConfig>().line_width = 4.0f;
    };
    run.each_frame = [&](ecs::World& w, uint64_t) {
      w.resource<Gizmos>().line({-1.5f, 0, -1}, {1.5f, 0, -1}, Color::srgb(1, 1, 0));
    };
    const Pixels px = render(run);
    ASSERT_EQ(px.gl_errors, 0u);
    EXPECT_EQ(px.at(40, 90), glm::ivec4(255, 255, 0, 255)) << "beside the quad the line always shows";
    if (bias == 0.0f)
      EXPECT_EQ(px.at(160, 90), glm::ivec4(0, 0, 255, 255)) << "hidden behind the quad";
    else
      EXPECT_EQ(px.at(160, 90), glm::ivec4(255, 255, 0, 255)) << "bias -1: always in front";
  }
}

// Fast-forwarded frames leave the window's picture out, but cameras whose
// pictures are kept still draw, and the frames' marker lines are forgotten:
// a picture drawn in a skipped frame is there afterwards, and no line of a
// skipped frame shows in the next drawn one.
TEST(GlRender, FastForwardedFramesDrawKeptPicturesAndForgetTheirMarkers) {
  Handle<Image> target;
  Handle<StandardMaterial> paint;
  ecs::Entity picture_camera;
  std::vector<uint8_t> texels;
  RunSpec run;
  run.frames = 4;
  run.setup = [&](ecs::World& w) {
    target = w.resource<Assets<Image>>().add(render_target_image(64, 64));
    picture_camera =
        flat_camera(w, Camera{.order = -1, .clear = ClearMode::Custom, .clear_color = kGreen, .target = target});
    flat_camera(w, Camera{.clear = ClearMode::Custom, .clear_color = kBlack});
    paint = unlit(w, kRed);
    quad(w, paint, {0, 0, 0}, {0.5f, 0.5f});
    w.resource<GizmoConfig>().line_width = 4.0f;
  };
  run.each_frame = [&](ecs::World& w, uint64_t frame) {
    w.resource<window::FrameDrawing>().skip = frame < 3;
    if (frame == 1) w.resource<Assets<StandardMaterial>>().get_mut(paint)->base_color = kBlue;
    if (frame == 2) w.get<Camera>(picture_camera)->active = false;  // its picture is kept from frame 1
    // A line near the top in every skipped frame, one near the bottom in the drawn frame.
    const float y = frame < 3 ? 0.8f : -0.8f;
    w.resource<Gizmos>().line({-1.5f, y, 1}, {1.5f, y, 1}, Color::srgb(1, 1, 0));
  };
  run.overlay = [&](ecs::World& w, uint64_t frame) {
    if (frame != 3) return;
    texels.resize(64 * 64 * 4);
    glBindTexture(GL_TEXTURE_2D, gl_texture(w, target));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
  };
  const Pixels px = render(run);
  ASSERT_EQ(px.gl_errors, 0u);
  ASSERT_EQ(texels.size(), 64u * 64 * 4);
  auto texel = [&](int x, int y) {
    const uint8_t* t = &texels[(y * 64 + x) * 4];
    return glm::ivec3(t[0], t[1], t[2]);
  };
  EXPECT_EQ(texel(32, 32), glm::ivec3(0, 0, 255)) << "the quad as it was in the skipped frame 1";
  EXPECT_EQ(texel(2, 2), glm::ivec3(0, 255, 0));
  EXPECT_EQ(px.at(160, 90), glm::ivec4(0, 0, 255, 255)) << "the drawn frame";
  EXPECT_EQ(px.at(40, 162), glm::ivec4(255, 255, 0, 255)) << "the drawn frame's line";
  EXPECT_EQ(px.at(40, 18), glm::ivec4(0, 0, 0, 255)) << "no line of a skipped frame";
  EXPECT_EQ(px.stats.cameras, 1u);
}

TEST(GlRender, AScaledPictureFillsItsViewportAndMarkerLinesStillMeetItsDepth) {
  // The camera fills the right half; a blue quad in front of a yellow line
  // hides its middle. Drawn at full size and at half size, the same picture.
  for (const float factor : {1.0f, 0.5f}) {
    SCOPED_TRACE(factor);
    RunSpec run;
    run.setup = [&](ecs::World& w) {
      const ecs::Entity cam = flat_camera(
          w, Camera{.clear = ClearMode::Custom, .clear_color = kGreen, .viewport = Viewport{{160, 0}, {160, 180}}});
      w.insert(cam, RenderScale{factor});
      quad(w, unlit(w, kBlue), {0, 0, 0}, {0.5f, 0.5f});
      w.resource<GizmoConfig>().line_width = 4.0f;
    };
    run.each_frame = [&](ecs::World& w, uint64_t) {
      w.resource<Gizmos>().line({-0.8f, 0, -1}, {0.8f, 0, -1}, Color::srgb(1, 1, 0));
    };
    const Pixels px = render(run);
    ASSERT_EQ(px.gl_errors, 0u);
    EXPECT_EQ(px.at(300, 10), glm::ivec4(0, 255, 0, 255)) << "the clear colour up to the viewport's corner";
    EXPECT_EQ(px.at(80, 90), glm::ivec4(0, 0, 0, 255)) << "nothing outside the viewport";
    EXPECT_EQ(px.at(240, 60), glm::ivec4(0, 0, 255, 255)) << "the quad in the viewport's middle";
    EXPECT_EQ(px.at(240, 90), glm::ivec4(0, 0, 255, 255)) << "the line behind the quad is hidden";
    EXPECT_EQ(px.at(176, 90), glm::ivec4(255, 255, 0, 255)) << "beside the quad the line shows";
  }
}

TEST(GlRender, ShadowsDarkenTheReceiverOnlyWhenOn) {
  auto scene = [](bool shadows, float min_caster_texels = 1.0f) {
    RunSpec run;
    run.setup = [shadows, min_caster_texels](ecs::World& w) {
      w.insert_resource(ShadowMapSettings{.min_caster_texels = min_caster_texels});
      auto& meshes = w.resource<Assets<Mesh>>();
      auto& mats = w.resource<Assets<StandardMaterial>>();
      auto grey = mats.add(StandardMaterial{.base_color = Color::srgb(0.6f, 0.6f, 0.6f), .perceptual_roughness = 1.0f});
      w.spawn_with(Transform{}, Mesh3d{meshes.add(plane_mesh(20, 20))}, Material3d{grey});
      w.spawn_with(Transform::from_xyz(0, 3, 0), Mesh3d{meshes.add(cuboid_mesh({1, 1, 1}))}, Material3d{grey});
      sun_and_camera(w, shadows, {0, 12, 12});
    };
    return render(run);
  };
  // The box spans some hundred texels: asking for more leaves it out.
  const Pixels lit = scene(false), shadowed = scene(true), too_small = scene(true, 1e5f);
  ASSERT_EQ(lit.gl_errors, 0u);
  ASSERT_EQ(shadowed.gl_errors, 0u);
  ASSERT_EQ(too_small.gl_errors, 0u);
  // Ground straight under the box (the light shines straight down), seen
  // past the box's front edge, and ground far from it.
  auto ground_under = [](const Pixels& p) {
    ecs::World w;
    window::Window win;
    win.physical_width = 320;
    win.physical_height = 180;
    w.insert_resource(win);
    const auto cam = w.spawn_with(Camera{}, Projection::perspective_fov(0.8f, 0.1f, 100.0f),
                                  GlobalTransform{Transform::from_xyz(0, 12, 12).look_at({0, 0, 0}, {0, 1, 0}).matrix()});
    const auto s = *world_to_viewport(w, cam, {0, 0, 0.9f});
    return p.at(static_cast<uint32_t>(s.x), static_cast<uint32_t>(s.y));
  };
  const glm::ivec4 far_lit = lit.at(20, 170), far_shadowed = shadowed.at(20, 170);
  EXPECT_NEAR(far_lit.r, far_shadowed.r, 2) << "away from the box nothing changes";
  EXPECT_GT(shadowed.stats.shadow_draw_calls, 0u);
  EXPECT_EQ(lit.stats.shadow_draw_calls, 0u);
  EXPECT_LT(ground_under(shadowed).r, ground_under(lit).r * 0.6) << "the box's shadow";
  EXPECT_EQ(too_small.stats.shadow_instances, 0u);
  EXPECT_NEAR(ground_under(too_small).r, ground_under(lit).r, 2) << "a caster left out throws no shadow";
}

TEST(GlRender, ShadowMapSizeFollowsTheDriverLimits) {
  // The tests run on llvmpipe: its limit halves the asked-for 4096, unless
  // limits set before the window opens say otherwise.
  // A picture drawn at half size gets a map half as wide.
  struct Case {
    std::optional<DriverLimits> limits;
    uint32_t expected;
    float scale = 1.0f;
  };
  const Case cases[] = {{std::nullopt, 2048},
                        {DriverLimits{}, 4096},
                        {DriverLimits{.max_shadow_map = 1024}, 1024},
                        {std::nullopt, 1024, 0.5f},
                        {DriverLimits{}, 2048, 0.5f}};
  for (const Case& c : cases) {
    RunSpec run;
    run.frames = 2;
    run.plugins = [&](ecs::App& app) {
      if (c.limits) app.insert_resource(*c.limits);
    };
    run.setup = [&c](ecs::World& w) {
      w.insert_resource(ShadowMapSettings{.size = 4096});
      auto& meshes = w.resource<Assets<Mesh>>();
      w.spawn_with(Transform{}, Mesh3d{meshes.add(plane_mesh(20, 20))});
      w.spawn_with(Transform::from_xyz(0, 3, 0), Mesh3d{meshes.add(cuboid_mesh({1, 1, 1}))});
      sun_and_camera(w, true, {0, 12, 12});
      w.each<Camera>([&](ecs::Entity e, Camera&) { w.commands().insert(e, RenderScale{c.scale}); });
    };
    const Pixels px = render(run);
    ASSERT_EQ(px.gl_errors, 0u);
    EXPECT_GT(px.stats.shadow_draw_calls, 0u);
    EXPECT_EQ(px.stats.shadow_map_size, c.expected);
  }
}

TEST(GlRender, BloomLevelsFollowTheDriverLimits) {
  // Each bloom level costs a pass down and, but for the smallest, one up.
  // The tests run on llvmpipe: two levels, unless limits set before the
  // window opens say otherwise.
  struct Case {
    std::optional<DriverLimits> limits;
    bool bloom;
    uint32_t levels;
  };
  const Case cases[] = {{std::nullopt, false, 0},
                        {std::nullopt, true, 2},
                        {DriverLimits{}, true, 4},
                        {DriverLimits{.bloom_levels = 1}, true, 1},
                        {DriverLimits{.bloom_levels = 0}, true, 1}};
  std::optional<uint32_t> without_bloom;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.levels);
    RunSpec run;
    run.frames = 2;
    run.plugins = [&](ecs::App& app) {
      if (c.limits) app.insert_resource(*c.limits);
    };
    run.setup = [&c](ecs::World& w) {
      auto& meshes = w.resource<Assets<Mesh>>();
      w.spawn_with(Transform{}, Mesh3d{meshes.add(plane_mesh(20, 20))});
      sun_and_camera(w, false, {0, 12, 12});
      if (c.bloom) w.each<Camera>([&](ecs::Entity e, Camera&) { w.commands().insert(e, Bloom{}); });
    };
    const Pixels px = render(run);
    ASSERT_EQ(px.gl_errors, 0u);
    if (!c.bloom) {
      without_bloom = px.stats.post_draw_calls;
      continue;
    }
    ASSERT_TRUE(without_bloom);
    EXPECT_EQ(px.stats.post_draw_calls, *without_bloom + 2 * c.levels - 1);
  }
}

TEST(GlRender, LevelOfDetailFollowsTheSizeOnScreen) {
  // Own meshes are red cubes, coarser levels blue squares (vertex colours on
  // white unlit materials).
  auto coloured = [](Mesh m, Color c) {
    m.colors.assign(m.positions.size(), c.vec4());
    return m;
  };
  const Projection proj = Projection::perspective_fov(0.8f, 0.1f, 100.0f);
  const glm::vec3 near_pos(-1.5f, 0, -6), far_pos(2, 0, -40), gone_pos(-2, 0, -40), broken_pos(0, 1.5f, -40);
  const glm::vec3 shared_near(1.5f, 0, -6), shared_far(0, -1.5f, -40);
  RunSpec run;
  // Sizes as they are on screen: the limits of a CPU rasterizer would count them smaller.
  run.plugins = [](ecs::App& app) { app.insert_resource(DriverLimits{}); };
  run.setup = [&](ecs::World& w) {
    auto& meshes = w.resource<Assets<Mesh>>();
    const auto cube = meshes.add(coloured(cuboid_mesh({0.5f, 0.5f, 0.5f}), kRed));
    const auto square = meshes.add(coloured(rectangle_mesh(0.5f, 0.5f), kBlue));
    Mesh bad = rectangle_mesh(0.5f, 0.5f);
    bad.indices.push_back(99);
    const auto broken = meshes.add(std::move(bad));
    const auto white = unlit(w, kWhite);
    // The cubes' bounding spheres are about 61 pixels across at 6 units, 9 at 40.
    const MeshLod square_below_30{{{square, 30.0f}}};
    const MeshLod gone_below_12{{{square, 30.0f}, {Handle<Mesh>{}, 12.0f}}};
    const MeshLod broken_below_30{{{broken, 30.0f}}};
    const std::pair<glm::vec3, const MeshLod*> placed[] = {
        {near_pos, &square_below_30}, {far_pos, &square_below_30}, {gone_pos, &gone_below_12},
        {broken_pos, &broken_below_30}};
    for (const auto& [at, lod] : placed)
      w.spawn_with(Transform::from_translation(at), Mesh3d{cube}, Material3d{white}, *lod);
    // Without a MeshLod of their own: the levels shared by their mesh.
    const auto shared_cube = meshes.add(coloured(cuboid_mesh({0.5f, 0.5f, 0.5f}), kRed));
    MeshLods shared;
    shared.by_mesh.emplace(shared_cube.id(), square_below_30);
    w.insert_resource(std::move(shared));
    for (const glm::vec3& at : {shared_near, shared_far})
      w.spawn_with(Transform::from_translation(at), Mesh3d{shared_cube}, Material3d{white});
    w.spawn_with(Camera{.clear = ClearMode::Custom, .clear_color = kGreen}, proj, Tonemapping::None,
                 Transform{});
  };
  const Pixels px = render(run);
  ASSERT_EQ(px.gl_errors, 0u);
  auto at = [&](glm::vec3 p) {
    const auto s = world_to_viewport(Camera{}, proj, GlobalTransform{}, {320, 180}, 1.0f, p);
    EXPECT_TRUE(s.has_value());
    return s ? px.at(static_cast<uint32_t>(s->x), static_cast<uint32_t>(s->y)) : glm::ivec4(-1);
  };
  EXPECT_EQ(at(near_pos), glm::ivec4(255, 0, 0, 255)) << "large: the own mesh";
  EXPECT_EQ(at(far_pos), glm::ivec4(0, 0, 255, 255)) << "small: the coarser level";
  EXPECT_EQ(at(gone_pos), glm::ivec4(0, 255, 0, 255)) << "tiny: the empty level draws nothing";
  EXPECT_EQ(at(broken_pos), glm::ivec4(255, 0, 0, 255)) << "a malformed level falls back to the own mesh";
  EXPECT_EQ(at(shared_near), glm::ivec4(255, 0, 0, 255)) << "shared levels: large, the own mesh";
  EXPECT_EQ(at(shared_far), glm::ivec4(0, 0, 255, 255)) << "shared levels: small, the coarser level";
  EXPECT_EQ(px.stats.instances, 5u);
  EXPECT_EQ(px.stats.triangles, 12u + 2u + 12u + 12u + 2u);
  EXPECT_GE(px.stats.invalid_assets, 1u);
}

TEST(GlRender, DriverLimitsChooseCoarserLevelsInTheViewAndInTheShadowsApart) {
  // A cube (12 triangles) whose level below 2 pixels or texels is a square
  // (2 triangles), over a plane, lit by a shadowed sun.
  struct Case {
    DriverLimits limits;
    bool square_in_view, square_in_shadows;
  };
  const Case cases[] = {{DriverLimits{}, false, false},
                        {DriverLimits{.detail_scale = 0.001f}, true, false},
                        {DriverLimits{.shadow_detail_scale = 0.001f}, false, true}};
  auto triangles = [](const DriverLimits& limits) {
    RunSpec run;
    run.frames = 2;
    run.plugins = [&](ecs::App& app) { app.insert_resource(limits); };
    run.setup = [](ecs::World& w) {
      auto& meshes = w.resource<Assets<Mesh>>();
      w.spawn_with(Transform{}, Mesh3d{meshes.add(plane_mesh(20, 20))});
      const MeshLod square_below_2{{{meshes.add(rectangle_mesh(0.5f, 0.5f)), 2.0f}}};
      w.spawn_with(Transform::from_xyz(0, 3, 0), Mesh3d{meshes.add(cuboid_mesh({1, 1, 1}))}, square_below_2);
      sun_and_camera(w, true, {0, 12, 12});
    };
    const Pixels px = render(run);
    EXPECT_EQ(px.gl_errors, 0u);
    return std::pair{px.stats.triangles, px.stats.shadow_triangles};
  };
  const auto [view_full, shadow_full] = triangles(DriverLimits{});
  for (const Case& c : cases) {
    const auto [view, shadow] = triangles(c.limits);
    EXPECT_EQ(view_full - view, c.square_in_view ? 10u : 0u) << c.limits.detail_scale;
    EXPECT_EQ(shadow_full - shadow, c.square_in_shadows ? 10u : 0u) << c.limits.shadow_detail_scale;
  }
}

TEST(GlRender, PointLightsLightOnlyWithinTheirRange) {
  // A lit wall facing the camera, no other light: a red light up left, a blue
  // one right; each reaches half a unit (45 pixels). Between them the wall
  // stays black.
  RunSpec run;
  run.setup = [&](ecs::World& w) {
    w.insert_resource(AmbientLight{.brightness = 0.0f});
    flat_camera(w, Camera{.clear = ClearMode::Custom, .clear_color = kBlack});
    quad(w, w.resource<Assets<StandardMaterial>>().add(StandardMaterial{.base_color = kWhite}), {0, 0, 0}, {4, 2.5f});
    w.spawn_with(PointLight{.color = kRed, .intensity = 4e6f, .range = 0.5f}, Transform::from_xyz(-1, 0.5f, 0.3f));
    w.spawn_with(PointLight{.color = kBlue, .intensity = 4e6f, .range = 0.5f}, Transform::from_xyz(1, 0, 0.3f));
  };
  const Pixels px = render(run);
  ASSERT_EQ(px.gl_errors, 0u);
  // x = -1 and 1 are pixels 70 and 250; y = 0.5 is 45 pixels above the middle.
  const glm::ivec4 red = px.at(70, 45), blue = px.at(250, 90), between = px.at(160, 90);
  EXPECT_GT(red.r, 100);
  EXPECT_EQ(red.b, 0);
  EXPECT_GT(blue.b, 100);
  EXPECT_EQ(blue.r, 0);
  EXPECT_EQ(between, glm::ivec4(0, 0, 0, 255));
  EXPECT_EQ(px.at(70, 135), glm::ivec4(0, 0, 0, 255)) << "below the red light, out of its range";
}

TEST(GlRender, ATextureFirstUploadedInThePassLeavesTheOtherBindingsAlone) {
  // The lit wall's picture is uploaded while the first frame is drawn, after
  // the point lights' tiles are bound: that frame is lit like the next one.
  RunSpec run;
  run.frames = 2;
  glm::ivec4 first_frame(-1);
  run.setup = [&](ecs::World& w) {
    w.insert_resource(AmbientLight{.brightness = 0.0f});
    flat_camera(w, Camera{.clear = ClearMode::Custom, .clear_color = kBlack});
    const auto white = w.resource<Assets<Image>>().add(solid_image(255, 255, 255, 255));
    quad(w, w.resource<Assets<StandardMaterial>>().add(StandardMaterial{.base_color_texture = white}), {0, 0, 0},
         {4, 2.5f});
    w.spawn_with(PointLight{.color = kRed, .intensity = 4e6f, .range = 0.5f}, Transform::from_xyz(-1, 0.5f, 0.3f));
  };
  run.overlay = [&](ecs::World&, uint64_t frame) {
    if (frame != 0) return;
    uint8_t p[4] = {};
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(70, 180 - 1 - 45, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    first_frame = {p[0], p[1], p[2], p[3]};
  };
  const Pixels px = render(run);
  ASSERT_EQ(px.gl_errors, 0u);
  EXPECT_GT(px.at(70, 45).r, 100);
  EXPECT_EQ(first_frame, px.at(70, 45));
}

TEST(GlRender, LitMeshesWithoutNormalsAreShadedFlatFacingTheEye) {
  // Two cubes side by side, the right one indexed without normals, seen
  // from above front right by an orthographic camera: the three faces in view
  // must look the same on both, each evenly lit.
  Mesh bare = cuboid_mesh({0.5f, 0.5f, 0.5f});
  bare.normals.clear();
  const glm::vec3 left(-1.2f, 0, 0), right(1.2f, 0, 0);
  Projection proj;
  proj.orthographic = true;
  proj.ortho = {4.0f, -20.0f, 20.0f};
  const Transform eye = Transform::from_xyz(3, 4, 6).look_at({0, 0, 0}, {0, 1, 0});
  RunSpec run;
  run.setup = [&](ecs::World& w) {
    auto& meshes = w.resource<Assets<Mesh>>();
    auto grey = w.resource<Assets<StandardMaterial>>().add(
        StandardMaterial{.base_color = Color::srgb(0.7f, 0.7f, 0.7f), .perceptual_roughness = 1.0f,
                         .reflectance = 0.0f});
    w.spawn_with(Transform::from_translation(left), Mesh3d{meshes.add(cuboid_mesh({0.5f, 0.5f, 0.5f}))},
                 Material3d{grey});
    w.spawn_with(Transform::from_translation(right), Mesh3d{meshes.add(bare)}, Material3d{grey});
    w.spawn_with(Transform::from_xyz(2, 5, 3).look_at({0, 0, 0}, {0, 1, 0}),
                 DirectionalLight{.illuminance = 3000.0f});
    w.spawn_with(Camera{.clear = ClearMode::Custom, .clear_color = kBlack}, proj, Tonemapping::None, eye);
  };
  const Pixels px = render(run);
  ASSERT_EQ(px.gl_errors, 0u);
  auto at = [&](glm::vec3 p) {
    const auto s = world_to_viewport(Camera{}, proj, GlobalTransform{eye.matrix()}, {320, 180}, 1.0f, p);
    EXPECT_TRUE(s.has_value());
    return s ? px.at(static_cast<uint32_t>(s->x), static_cast<uint32_t>(s->y)) : glm::ivec4(-1);
  };
  const glm::vec3 faces[] = {{0, 0.5f, 0}, {0, 0, 0.5f}, {0.5f, 0, 0}};  // top, front, right
  std::vector<int> seen;
  for (const glm::vec3& f : faces) {
    const glm::ivec4 a = at(left + f), b = at(right + f), b_off = at(right + f * 0.8f + glm::vec3(0.06f, 0.06f, 0));
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(a[k], b[k], 3) << "face " << f.x << f.y << f.z;
      EXPECT_NEAR(b[k], b_off[k], 3) << "evenly lit, face " << f.x << f.y << f.z;
    }
    seen.push_back(b.r);
  }
  EXPECT_GT(seen[0], 40) << "lit, not black";
  EXPECT_NE(seen[0], seen[1]);
  EXPECT_NE(seen[1], seen[2]);
}

TEST(GlRender, MalformedAssetsAreSkippedNotFatal) {
  RunSpec run;
  run.setup = [&](ecs::World& w) {
    flat_camera(w, Camera{.clear = ClearMode::Custom, .clear_color = kBlack});
    Mesh bad = rectangle_mesh(5, 5);
    bad.indices.push_back(99);  // beyond the vertices, and not a whole triangle
    w.spawn_with(Transform{}, Mesh3d{w.resource<Assets<Mesh>>().add(std::move(bad))}, Material3d{unlit(w, kRed)});
    Image short_data = rgba8_image(8, 8, std::vector<uint8_t>(10, 255), true);
    auto broken_tex = w.resource<Assets<StandardMaterial>>().add(StandardMaterial{
        .base_color = kBlue, .base_color_texture = w.resource<Assets<Image>>().add(std::move(short_data)), .unlit = true});
    quad(w, broken_tex, {0, 0, 0}, {0.5f, 0.5f});
  };
  const Pixels px = render(run);
  ASSERT_EQ(px.gl_errors, 0u);
  EXPECT_EQ(px.at(20, 20), glm::ivec4(0, 0, 0, 255)) << "the broken mesh draws nothing";
  EXPECT_EQ(px.at(160, 90), glm::ivec4(0, 0, 255, 255)) << "a broken texture counts as none";
  EXPECT_GE(px.stats.invalid_assets, 1u);
}

TEST(GlRender, ReleasedAssetsLeaveTheGpu) {
  ecs::Entity e;
  GLuint tex = 0;
  bool alive_after = true;
  RunSpec run;
  run.frames = 5;
  run.setup = [&](ecs::World& w) {
    flat_camera(w);
    auto img = w.resource<Assets<Image>>().add(solid_image(10, 20, 30, 255));
    e = quad(w, w.resource<Assets<StandardMaterial>>().add(StandardMaterial{.base_color_texture = img, .unlit = true}),
             {0, 0, 0}, {1, 1});
  };
  run.each_frame = [&](ecs::World& w, uint64_t frame) {
    if (frame == 2) w.despawn(e);  // the last handles of mesh, material and image go
  };
  run.overlay = [&](ecs::World& w, uint64_t frame) {
    if (frame == 1) {
      const auto* m = w.get<Material3d>(e);
      tex = gl_texture(w, m->material.get()->base_color_texture);
      EXPECT_TRUE(glIsTexture(tex));
    }
    if (frame == 4) alive_after = glIsTexture(tex);
  };
  const Pixels px = render(run);
  ASSERT_EQ(px.gl_errors, 0u);
  ASSERT_NE(tex, 0u);
  EXPECT_FALSE(alive_after);
}

TEST(GlRender, TrilinearFilteringBlendsMipmapLevelsOnlyWhereTheLimitsAllowIt) {
  // Level 0 red, the smaller levels blue; drawn at about 1.23 texels a pixel
  // (level 0.3): blended, 70 % red and 30 % blue; from one level, pure red.
  Image img;
  img.width = img.height = 64;
  img.format = ImageFormat::Rgba8Unorm;
  img.mip_levels = 7;
  img.sampler.address = AddressMode::Repeat;
  for (uint32_t side = 64; side >= 1; side /= 2)
    for (uint32_t i = 0; i < side * side; ++i) {
      const bool top = side == 64;
      img.data.insert(img.data.end(), {uint8_t(top ? 255 : 0), 0, uint8_t(top ? 0 : 255), 255});
    }
  ASSERT_EQ(validate(img), "");
  struct Case {
    std::optional<DriverLimits> limits;
    bool blended;
  };
  // The tests run on llvmpipe: its limits leave blending off.
  const Case cases[] = {{std::nullopt, false}, {DriverLimits{}, true}, {DriverLimits{.trilinear = false}, false}};
  for (const Case& c : cases) {
    RunSpec run;
    run.frames = 2;
    run.plugins = [&](ecs::App& app) {
      if (c.limits) app.insert_resource(*c.limits);
    };
    run.setup = [&](ecs::World& w) {
      flat_camera(w);
      const auto tex = w.resource<Assets<Image>>().add(img);
      // 180 pixels show 2 units: the quad's 10 units are 900 pixels.
      const float repeats = std::pow(2.0f, 0.3f) * 900.0f / 64.0f;
      quad(w,
           w.resource<Assets<StandardMaterial>>().add(
               StandardMaterial{.base_color_texture = tex, .uv_scale = {repeats, repeats}, .unlit = true}),
           {0, 0, 0}, {5, 5});
    };
    const Pixels px = render(run);
    ASSERT_EQ(px.gl_errors, 0u);
    const glm::ivec4 centre = px.at(160, 90);
    if (c.blended) {
      EXPECT_GT(centre.r, 150) << "level 0 weighs most";
      EXPECT_GT(centre.b, 60) << "level 1 blended in";
    } else {
      EXPECT_EQ(centre, glm::ivec4(255, 0, 0, 255));
    }
  }
}

TEST(GlRender, MultisamplingSwitchesAtRunTime) {
  auto edge_pixels = [](const Pixels& p) {
    int mixed = 0;
    for (uint32_t y = 0; y < p.height; ++y)
      for (uint32_t x = 0; x < p.width; ++x) {
        const int r = p.at(x, y).r;
        if (r != 0 && r != 255) ++mixed;
      }
    return mixed;
  };
  // Multisampling where the driver does it well; on CPU rasterizers the edge
  // filter of the tone-mapping pass smooths the same edges.
  for (const DriverLimits& limits : {DriverLimits{}, DriverLimits{.multisampling = false}})
    for (bool on : {true, false}) {
      ecs::Entity cam;
      RunSpec run;
      run.frames = 5;
      run.plugins = [&](ecs::App& app) { app.insert_resource(limits); };
      run.setup = [&](ecs::World& w) {
        cam = flat_camera(w, Camera{.clear = ClearMode::Custom, .clear_color = kBlack});
        auto e = quad(w, unlit(w, kRed), {0, 0, 0}, {0.6f, 0.6f});
        w.get<Transform>(e)->rotation = glm::angleAxis(0.3f, glm::vec3(0, 0, 1));  // slanted edges
      };
      run.each_frame = [&](ecs::World& w, uint64_t frame) {
        if (frame == 1) w.insert(cam, Msaa{4});
        if (frame == 3 && !on) w.remove<Msaa>(cam);
      };
      const Pixels px = render(run);
      ASSERT_EQ(px.gl_errors, 0u);
      const char* how = limits.multisampling ? "multisampled" : "edge filter";
      if (on)
        EXPECT_GT(edge_pixels(px), 50) << "smoothed edges, " << how;
      else
        EXPECT_EQ(edge_pixels(px), 0) << "hard edges once switched off again, " << how;
      // Inside the quad and far from it the colours stay as they are.
      EXPECT_EQ(px.at(px.width / 2, px.height / 2), glm::ivec4(255, 0, 0, 255)) << how;
      EXPECT_EQ(px.at(2, 2), glm::ivec4(0, 0, 0, 255)) << how;
    }
}

}  // namespace
}  // namespace brunvalder::engine::render
