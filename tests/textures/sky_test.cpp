// The analytic sky, cube-face directions and the two environment cube maps.
#include "textures/sky.h"

#include <gtest/gtest.h>

#include <cmath>

#include "util/half.h"

namespace brunvalder::textures {
namespace {

constexpr Rgb kHorizon{0.7f, 0.78f, 0.86f};
constexpr Rgb kGround{0.16f, 0.15f, 0.11f};

double halo_of(double m) { return std::pow(m, 1200) * 40 + std::pow(m, 60) * 0.5 + std::pow(m, 6) * 0.12; }

TEST(CubeFaces, FaceCentresAndTopLeftTexels) {
  const struct {
    uint32_t face;
    Dir centre, top_left;  // top_left before normalisation, u = v = -0.5
  } cases[] = {
      {0, {1, 0, 0}, {1, 0.5f, 0.5f}},     {1, {-1, 0, 0}, {-1, 0.5f, -0.5f}},
      {2, {0, 1, 0}, {-0.5f, 1, -0.5f}},   {3, {0, -1, 0}, {-0.5f, -1, 0.5f}},
      {4, {0, 0, 1}, {-0.5f, 0.5f, 1}},    {5, {0, 0, -1}, {0.5f, 0.5f, -1}},
  };
  for (const auto& c : cases) {
    const Dir centre = cube_texel_direction(c.face, 0, 0, 1);
    EXPECT_EQ(centre.x, c.centre.x);
    EXPECT_EQ(centre.y, c.centre.y);
    EXPECT_EQ(centre.z, c.centre.z);
    const Dir d = cube_texel_direction(c.face, 0, 0, 2);
    const float len = std::sqrt(1.5f);
    EXPECT_FLOAT_EQ(d.x, c.top_left.x / len) << c.face;
    EXPECT_FLOAT_EQ(d.y, c.top_left.y / len) << c.face;
    EXPECT_FLOAT_EQ(d.z, c.top_left.z / len) << c.face;
  }
}

TEST(CubeFaces, NeighbouringFacesMeetAtTheirEdges) {
  // Each texel's direction points mostly along its face's axis, and the
  // outermost texels of two faces that share an edge nearly coincide.
  constexpr uint32_t n = 64;
  for (uint32_t f = 0; f < 6; ++f)
    for (uint32_t r = 0; r < n; r += 7)
      for (uint32_t c = 0; c < n; c += 7) {
        const Dir d = cube_texel_direction(f, c, r, n);
        const float axis[6] = {d.x, -d.x, d.y, -d.y, d.z, -d.z};
        for (uint32_t g = 0; g < 6; ++g) ASSERT_GE(axis[f], axis[g]) << f << " " << c << " " << r;
      }
  auto near = [](Dir a, Dir b) {
    return std::fabs(a.x - b.x) + std::fabs(a.y - b.y) + std::fabs(a.z - b.z) < 0.05f;
  };
  // +z's right edge is +x's left edge; +y's bottom row borders +z's top row.
  EXPECT_TRUE(near(cube_texel_direction(4, n - 1, 10, n), cube_texel_direction(0, 0, 10, n)));
  EXPECT_TRUE(near(cube_texel_direction(2, 10, n - 1, n), cube_texel_direction(4, 10, 0, n)));
  EXPECT_TRUE(near(cube_texel_direction(1, n - 1, 10, n), cube_texel_direction(4, 0, 10, n)));
  EXPECT_TRUE(near(cube_texel_direction(5, n - 1, 10, n), cube_texel_direction(1, 0, 10, n)));
  EXPECT_TRUE(near(cube_texel_direction(3, 10, 0, n), cube_texel_direction(4, 10, n - 1, n)));
}

TEST(Sky, HorizonGroundAndSun) {
  // Looking away from the sun along the horizon: the pure horizon colour.
  const Rgb east = sky_colour(1, 0, 0);
  EXPECT_EQ(east, kHorizon);
  // Along the horizon toward the sun: no clouds, but the halo.
  const float s = std::sqrt(0.5f);
  const Rgb toward = sky_colour(-s, 0, -s);
  const double halo = halo_of(0.62024814 * s * 2);
  EXPECT_NEAR(toward.r, 0.7 + halo, 1e-5);
  EXPECT_NEAR(toward.g, 0.78 + 0.92 * halo, 1e-5);
  EXPECT_NEAR(toward.b, 0.86 + 0.78 * halo, 1e-5);
  // Straight down and anywhere from 0.12 below the horizon: the ground colour.
  EXPECT_EQ(sky_colour(0, -1, 0), kGround);
  EXPECT_EQ(sky_colour(0.99277f, -0.12f, 0.0f), kGround);
  // ... plus the halo within 90 degrees of the sun.
  const Rgb below = sky_colour(-0.6f, -0.5291503f, -0.6f);
  const double m = -0.5291503 * 0.48019207 + 1.2 * 0.62024814;
  EXPECT_NEAR(below.r, 0.16 + halo_of(m), 1e-5);
  EXPECT_GT(below.r, 0.16f);
  // The sun itself: 40.62 on top of the sky and clouds, not clipped.
  const Rgb sun = sky_colour(kSunDirection.x, kSunDirection.y, kSunDirection.z);
  EXPECT_GT(sun.r, 40.62f + 0.18f);
  EXPECT_LT(sun.r, 40.62f + 0.91f);
  EXPECT_NEAR(sun.r - sun.b, 0.22 * 40.62 + (0.18 - 0.75), 0.35);
  // Zenith: between the zenith blue and the cloud grey.
  const Rgb up = sky_colour(0, 1, 0);
  EXPECT_GE(up.b, 0.75f);
  EXPECT_LE(up.b, 0.9f + 0.01f);
}

TEST(Sky, SamplesAreFixedUnitDirectionsOverTheWholeSphere) {
  const SkySamples a = sky_samples(), b = sky_samples();
  int up = 0, down = 0;
  for (size_t i = 0; i < kSkySamples; ++i) {
    const Dir d = a.dir[i];
    EXPECT_NEAR(d.x * d.x + d.y * d.y + d.z * d.z, 1.0f, 1e-5f);
    EXPECT_EQ(d.x, b.dir[i].x);
    EXPECT_EQ(a.colour[i], b.colour[i]);
    EXPECT_EQ(a.colour[i], sky_colour(d.x, d.y, d.z));
    (d.y > 0 ? up : down)++;
  }
  EXPECT_GT(up, 30);
  EXPECT_GT(down, 30);
}

TEST(Sky, DiffuseTexelsAverageTheirHalfSphere) {
  SkySamples uniform = sky_samples();
  uniform.colour.fill(Rgb{0.5f, 0.25f, 2.0f});
  const Rgb c = diffuse_texel({0, 1, 0}, uniform);
  EXPECT_NEAR(c.r, 0.5f, 1e-5f);
  EXPECT_NEAR(c.g, 0.25f, 1e-5f);
  EXPECT_NEAR(c.b, 2.0f, 1e-5f);
  // No sample in the half sphere: black.
  SkySamples below = uniform;
  below.dir.fill(Dir{0, -1, 0});
  EXPECT_EQ(diffuse_texel({0, 1, 0}, below), Rgb{});
  EXPECT_EQ(diffuse_texel({1, 0, 0}, below), Rgb{}) << "samples at 90 degrees weigh 0";
}

TEST(Sky, SpecularLevelsAreBoxAveragesDownToTheFaceMean) {
  WorkPool pool(4);
  const CubeFaces faces = specular_faces(pool);
  ASSERT_EQ(faces.size(), 6u);
  for (uint32_t f = 0; f < 6; ++f) {
    ASSERT_EQ(faces[f].size(), kSpecularLevels);
    for (uint32_t k = 0; k < kSpecularLevels; ++k) ASSERT_EQ(faces[f][k].size(), size_t(128 >> k) * (128 >> k));
    const Dir d = cube_texel_direction(f, 5, 9, 128);
    EXPECT_EQ(faces[f][0][9 * 128 + 5], sky_colour(d.x, d.y, d.z));
    const auto& l0 = faces[f][0];
    const Rgb& t = faces[f][1][2 * 64 + 3];  // from texels (6, 4), (7, 4), (6, 5), (7, 5)
    EXPECT_EQ(t.g, l0[4 * 128 + 6].g * 0.25f + l0[4 * 128 + 7].g * 0.25f + l0[5 * 128 + 6].g * 0.25f +
                       l0[5 * 128 + 7].g * 0.25f);
    double mean = 0;
    for (const Rgb& p : l0) mean += p.r;
    mean /= l0.size();
    EXPECT_NEAR(faces[f][7][0].r, mean, 1e-4 * mean) << "face " << f;
  }
}

TEST(Sky, TheSunLandsWhereTheFacesSayAndStaysBright) {
  WorkPool pool(4);
  const EnvironmentMaps env = compute_environment_maps(pool);
  ASSERT_EQ(env.specular.side, 128u);
  ASSERT_EQ(env.specular.mip_levels, 8u);
  ASSERT_EQ(env.specular.data.size(), 6u * 21845 * 8);
  ASSERT_EQ(env.diffuse.side, 16u);
  ASSERT_EQ(env.diffuse.mip_levels, 1u);
  ASSERT_EQ(env.diffuse.data.size(), 6u * 256 * 8);
  EXPECT_TRUE(env.specular.cube);
  // The brightest level-0 texel is on the -x or -z face next to the sun's direction.
  float best = 0;
  uint32_t best_face = 9;
  Dir best_dir;
  for (uint32_t f = 0; f < 6; ++f)
    for (uint32_t t = 0; t < 128 * 128; ++t) {
      const uint8_t* p = env.specular.data.data() + (size_t(f) * 21845 + t) * 8;
      const float r = float_from_half(static_cast<uint16_t>(p[0] | (p[1] << 8)));
      if (r > best) {
        best = r;
        best_face = f;
        best_dir = cube_texel_direction(f, t % 128, t / 128, 128);
      }
    }
  EXPECT_TRUE(best_face == 1 || best_face == 5) << best_face;
  EXPECT_GT(best_dir.x * kSunDirection.x + best_dir.y * kSunDirection.y + best_dir.z * kSunDirection.z, 0.999f);
  EXPECT_GT(best, 1.0f) << "bright values are stored, not clipped at 1";
  // The diffuse +y face is bluer than the -y face, which sees the ground.
  auto diffuse_blue = [&](uint32_t face) {
    const uint8_t* p = env.diffuse.data.data() + (size_t(face) * 256 + 8 * 16 + 8) * 8;
    return float_from_half(static_cast<uint16_t>(p[4] | (p[5] << 8)));
  };
  EXPECT_GT(diffuse_blue(2), diffuse_blue(3) + 0.2f);
}

TEST(Sky, CubeBytesDoNotDependOnTheThreadCount) {
  WorkPool one(1), many(6);
  const EnvironmentMaps a = compute_environment_maps(one), b = compute_environment_maps(many);
  EXPECT_EQ(a.specular.data, b.specular.data);
  EXPECT_EQ(a.diffuse.data, b.diffuse.data);
}

}  // namespace
}  // namespace brunvalder::textures
