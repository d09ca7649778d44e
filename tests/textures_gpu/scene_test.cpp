// The computed images drawn by the renderer: two spheres with material
// texture sets and a plain one, lit by the computed environment maps and the
// sun, and the ring sprite on a quad. The picture is written beside the tests
// (textures_scene.png) to be looked at.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "engine/png/png.h"
#include "engine/render/gl_harness.h"
#include "textures_gpu/textures_gpu.h"

namespace brunvalder::textures {
namespace {

namespace gl = render::gltest;
using render::Color;
using render::Transform;

// Renders one small scene off screen and judges the picture by numbers. The setup lambda fills the
// image, mesh and material stores and spawns four objects, a sun and a camera; the finished pixels
// are then written as a PNG and measured patch by patch with window_stats. Brightness is judged
// against a patch of empty background, and surface detail against the sphere without textures. The
// patch centres follow from the camera and the picture size, so a change to either needs new
// coordinates.
struct Stats {
  double mean = 0, deviation = 0;
  double detail = 0;  // mean luminance step between neighbouring pixels
};

// Luminance statistics of a square window of the picture.
Stats window_stats(const gl::Pixels& px, uint32_t cx, uint32_t cy, uint32_t half) {
  // The weights sum to 1, so the result keeps the scale of the stored channels: a grey of 100
  // gives 100. The stored values are used as they are, without being made linear first.
  auto lum = [&](uint32_t x, uint32_t y) {
    const glm::ivec4 p = px.at(x, y);
    return 0.2126 * p.r + 0.7152 * p.g + 0.0722 * p.b;
  };
  double sum = 0, sq = 0, steps = 0;
  int n = 0;
  // The window is 2 * half + 1 pixels wide: half 14 covers 29 x 29, half 0 a single pixel. The
  // subtraction is unsigned, so the centre must lie at least half pixels from the left and top
  // edges or the start wraps round. At the right and bottom one more pixel is needed, for the
  // neighbours read below.
  for (uint32_t y = cy - half; y <= cy + half; ++y)
    for (uint32_t x = cx - half; x <= cx + half; ++x) {
      const double l = lum(x, y);
      sum += l;
      sq += l * l;
      // Two steps a pixel, to the right and downwards, which is why the total is divided by 2 * n.
      // Smooth shading adds little here even where it raises the deviation; grooves and joints add
      // a lot.
      steps += std::fabs(lum(x + 1, y) - l) + std::fabs(lum(x, y + 1) - l);
      ++n;
    }
  const double mean = sum / n;
  // In an even window rounding can leave the variance a hair below zero, and the square root would
  // then be NaN.
  return {mean, std::sqrt(std::max(0.0, sq / n - mean * mean)), steps / (2 * n)};
}

TEST(TexturesScene, TexturedSpheresUnderTheComputedSkyAndARingSprite) {
  const gl::Pixels px = gl::render({.setup =
                                        [](ecs::World& w) {
                                          auto& images = w.resource<render::Assets<render::Image>>();
                                          auto& meshes = w.resource<render::Assets<render::Mesh>>();
                                          auto& mats = w.resource<render::Assets<render::StandardMaterial>>();
                                          const auto sets = make_texture_sets(images);
                                          const EnvironmentImages env = make_environment_images(images);
                                          const FxTex fx = make_fx_tex(images);
                                          // Radius 1 is about 44 pixels in the picture. A window
                                          // of half 14 reaches 20 pixels from its centre at the
                                          // corners, so it stays well inside the sphere.
                                          auto sphere = meshes.add(render::uv_sphere_mesh(1.0f, 64, 32));
                                          auto quad = meshes.add(render::rectangle_mesh(0.9f, 0.9f));
                                          // Builds a material from the images of one set. The base
                                          // colour tints the texture, and the texture runs twice
                                          // around the sphere, which relies on a repeating
                                          // sampler.
                                          auto textured = [&](uint8_t kind, Color c) {
                                            return mats.add({.base_color = c,
                                                             .base_color_texture = sets[kind].base_color,
                                                             .perceptual_roughness = 0.9f,
                                                             .metallic_roughness_texture = sets[kind].orm,
                                                             .normal_map_texture = sets[kind].normal,
                                                             .uv_scale = {2.0f, 1.0f}});
                                          };
                                          w.spawn_with(Transform::from_xyz(-3.3f, 0, 0), render::Mesh3d{sphere},
                                                       render::Material3d{textured(5, Color::srgb(0.66f, 0.5f, 0.3f))});
                                          w.spawn_with(Transform::from_xyz(-1.1f, 0, 0), render::Mesh3d{sphere},
                                                       render::Material3d{textured(0, Color::srgb(0.8f, 0.82f, 0.86f))});
                                          // Same colour and roughness as the plated sphere beside
                                          // it, so a difference in detail between the two comes
                                          // from the textures.
                                          auto plain = mats.add({.base_color = Color::srgb(0.8f, 0.82f, 0.86f),
                                                                 .perceptual_roughness = 0.9f});
                                          w.spawn_with(Transform::from_xyz(1.1f, 0, 0), render::Mesh3d{sphere},
                                                       render::Material3d{plain});
                                          // Additive and unlit: where the texture is black nothing
                                          // is added and the background shows through unchanged,
                                          // which the check of the ring's inside relies on.
                                          auto ring = mats.add({.base_color = Color::linear(2.0f, 1.6f, 0.8f),
                                                                .base_color_texture = fx.ring_tex,
                                                                .unlit = true,
                                                                .double_sided = true,
                                                                .cull_mode = render::CullMode::None,
                                                                .alpha_mode = render::AlphaMode::Add});
                                          w.spawn_with(Transform::from_xyz(3.3f, 0, 0), render::Mesh3d{quad},
                                                       render::Material3d{ring});
                                          // The position serves to aim the light at the origin. It
                                          // shines from behind the spheres as the camera sees
                                          // them, so the measured middles face away from it and
                                          // get their brightness from the environment maps on the
                                          // camera.
                                          w.spawn_with(Transform::from_xyz(-62.0f, 48.0f, -62.0f)
                                                           .look_at(glm::vec3(0.0f), glm::vec3(0, 1, 0)),
                                                       render::DirectionalLight{.illuminance = 12000.0f});
                                          // The camera is 7.52 units from the origin and sees 2 *
                                          // 7.52 * tan(0.35) = 5.49 units of height. Over 240
                                          // pixels that is 43.7 pixels a unit, so x = -3.3 lands
                                          // near 240 - 144 = 96.
                                          auto cam = w.spawn_with(
                                              Transform::from_xyz(0, 0.6f, 7.5f).look_at(glm::vec3(0), glm::vec3(0, 1, 0)),
                                              render::Camera{.clear = render::ClearMode::Custom,
                                                             .clear_color = Color::linear(0.0f, 0.0f, 0.0f)},
                                              render::Projection::perspective_fov(0.7f, 0.1f, 100.0f),
                                              render::Tonemapping::AgX);
                                          w.insert(cam, render::EnvironmentMapLight{env.diffuse, env.specular, 300.0f});
                                        },
                                    .frames = 3,
                                    .width = 480,
                                    .height = 240});
  const std::string shot = std::string(BV_BINARY_DIR) + "/tests/textures_scene.png";
  // Written before the picture is judged, so there is something to look at when the checks below
  // fail. An empty string means success.
  EXPECT_EQ(engine::write_png(shot, px.width, px.height, px.rgba.data()), "");
  EXPECT_EQ(px.gl_errors, 0u);
  // Stops the test here, because the window centres below hold for this width alone.
  ASSERT_EQ(px.width, 480u);
  // 44 pixels a unit: the spheres sit at x = 95, 192 and 288, the ring at 385.
  const Stats boards = window_stats(px, 95, 120, 14), plates = window_stats(px, 192, 120, 14);
  const Stats plain = window_stats(px, 288, 120, 14);
  // Above the gap between the middle spheres: the window ends at row 28, while the spheres begin
  // near row 76.
  const Stats background = window_stats(px, 240, 20, 8);
  EXPECT_LT(background.deviation, 1.0);
  EXPECT_GT(boards.mean, background.mean + 15) << "lit";
  EXPECT_GT(plates.mean, background.mean + 30);
  EXPECT_GT(plain.mean, background.mean + 30);
  EXPECT_GT(boards.detail, 2 * plain.detail) << "the board grooves show";
  EXPECT_GT(plates.detail, 2 * plain.detail) << "the plate joints show";
  // The ring: bright on its line, dark inside.
  const Stats inside = window_stats(px, 385, 120, 4);
  EXPECT_LT(inside.mean, background.mean + 10);
  double line = 0;
  // Walks outwards from the ring's centre one pixel at a time and keeps the brightest, so the
  // exact radius of the line need not be known.
  for (uint32_t x = 385; x < 460; ++x) line = std::max(line, window_stats(px, x, 120, 0).mean);
  EXPECT_GT(line, background.mean + 100);
  std::printf("background %.1f, boards %.1f (detail %.2f), plates %.1f (%.2f), plain %.1f (%.2f), "
              "ring inside %.1f, line %.1f\n",
              background.mean, boards.mean, boards.detail, plates.mean, plates.detail, plain.mean, plain.detail,
              inside.mean, line);
}

}  // namespace
}  // namespace brunvalder::textures
