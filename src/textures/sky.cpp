// The analytic sky and the environment cube maps computed from it.
#include "textures/sky.h"

#include <algorithm>
#include <cmath>

#include "textures/noise.h"

namespace brunvalder::textures {

namespace {

// Evaluates an analytic sky by direction and averages it into two cube maps. The specular cube
// samples the sky at each level 0 texel and box-filters the smaller levels from it over the pool.
// The diffuse cube weighs one shared set of sky samples for each texel on the calling thread. Both
// take their directions from cube_texel_direction, so their faces are oriented alike.
float smooth(float t) { return (3.0f - 2.0f * t) * (t * t); }

constexpr Rgb kHorizon{0.7f, 0.78f, 0.86f};
constexpr Rgb kZenith{0.18f, 0.36f, 0.75f};
constexpr Rgb kGround{0.16f, 0.15f, 0.11f};

Rgb blend(float t, Rgb a, Rgb b) {  // t · a + (1 − t) · b
  return {t * a.r + (1.0f - t) * b.r, t * a.g + (1.0f - t) * b.g, t * a.b + (1.0f - t) * b.b};
}

}  // namespace

Rgb sky_colour(float x, float y, float z) {
  Rgb c;
  if (y >= 0.0f) {
    // The exponent below 1 makes the zenith colour set in quickly: y = 0.25 is already about 47%
    // zenith. A negative y must not get here, as its fractional power would be NaN.
    c = blend(std::pow(y, 0.55f), kZenith, kHorizon);
  } else {
    // The ground colour is complete at y = -0.12, and y = -0.06 is an even mix. At y = 0 both
    // branches give kHorizon, so the two halves meet without a step.
    float t = std::min(y / -0.12f, 1.0f);
    t = smooth(t);
    c = blend(t, kGround, kHorizon);
  }
  if (y > 0.0f) {
    const float n = value_noise3_fbm(3.1f * x, 3.1f * y, 3.1f * z);
    // Noise up to 0.55 is clear sky and from 0.85 on full cloud, which still covers only 35%. For
    // n = 0.7 and y of at least 0.25 the cover is 0.175. The factor from y fades clouds out
    // towards the horizon.
    const float a = std::min(std::max((n - 0.55f) / 0.3f, 0.0f), 1.0f);
    const float b = std::min(4.0f * y, 1.0f);
    const float cover = (smooth(a) * 0.35f) * smooth(b);
    c = {c.r * (1.0f - cover) + 0.9f * cover, c.g * (1.0f - cover) + 0.9f * cover,
         c.b * (1.0f - cover) + 0.9f * cover};
  }
  // Cosine of the angle to the sun, with the components of kSunDirection written out; a change to
  // one must be made in the other. The clamp keeps the even powers below from lighting the
  // opposite side.
  const float m = std::max(y * 0.48019207f - x * 0.62024814f - z * 0.62024814f, 0.0f);
  // The highest power is the sun disc, the others its glow. At m = 1 they add up to 40.62; at m =
  // 0.99 the disc term is almost gone, leaving about 0.27 and 0.11.
  const float halo = std::pow(m, 1200.0f) * 40.0f + std::pow(m, 60.0f) * 0.5f + std::pow(m, 6.0f) * 0.12f;
  return {c.r + halo, c.g + 0.92f * halo, c.b + 0.78f * halo};
}

Dir cube_texel_direction(uint32_t face, uint32_t c, uint32_t r, uint32_t n) {
  const float step = 1.0f / static_cast<float>(n);
  // The half moves the sample to the texel centre: with n = 16, columns 0 and 15 give -0.9375 and
  // 0.9375, so no sample falls on a face edge.
  const float u = ((static_cast<float>(c) + 0.5f) * step) * 2.0f - 1.0f;
  const float v = ((static_cast<float>(r) + 0.5f) * step) * 2.0f - 1.0f;
  Dir d;
  switch (face) {
    case 0: d = {1.0f, -v, -u}; break;
    case 1: d = {-1.0f, -v, u}; break;
    case 2: d = {u, 1.0f, v}; break;
    case 3: d = {u, -1.0f, -v}; break;
    case 4: d = {u, -v, 1.0f}; break;
    default: d = {-u, -v, -1.0f}; break;
  }
  const float len = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
  return {d.x / len, d.y / len, d.z / len};
}

SkySamples sky_samples() {
  SkySamples s;
  for (size_t i = 0; i < kSkySamples; ++i) {
    const float fi = static_cast<float>(i);
    const float phi = lattice_hash(fi, 1.0f, 3.0f) * 6.2831855f;
    // Equal steps in y cut equal areas from a sphere, so an even hash spreads the directions
    // evenly. A hash of 0.75 gives y = 0.5 and a ring radius of about 0.866.
    const float y = 2.0f * lattice_hash(fi, 2.0f, 5.0f) - 1.0f;
    const float rad = std::sqrt(1.0f - y * y);
    s.dir[i] = {rad * std::cos(phi), y, rad * std::sin(phi)};
    s.colour[i] = sky_colour(s.dir[i].x, s.dir[i].y, s.dir[i].z);
  }
  return s;
}

Rgb diffuse_texel(Dir n, const SkySamples& samples) {
  Rgb sum;
  float weights = 0.0f;
  for (size_t i = 0; i < kSkySamples; ++i) {
    const Dir& d = samples.dir[i];
    // The cosine of the angle only if both directions have unit length. Samples behind the surface
    // come out negative and are left out.
    const float w = (n.y * d.y + n.x * d.x) + n.z * d.z;
    if (w > 0.0f) {
      sum.r += w * samples.colour[i].r;
      sum.g += w * samples.colour[i].g;
      sum.b += w * samples.colour[i].b;
      weights += w;
    }
  }
  // The floor avoids 0 / 0 when no sample counts. Otherwise dividing by the weight sum returns a
  // uniform sky unchanged.
  const float div = std::max(weights, 0.0001f);
  return {sum.r / div, sum.g / div, sum.b / div};
}

CubeFaces specular_faces(WorkPool& pool) {
  constexpr uint32_t n = kSpecularSide;
  CubeFaces faces(6, std::vector<std::vector<Rgb>>(kSpecularLevels));
  for (auto& face : faces)
    for (uint32_t k = 0; k < kSpecularLevels; ++k) face[k].resize(size_t(n >> k) * (n >> k));
  // Level 0 row by row over the pool; the box-filtered levels per face.
  pool.run(6 * n, [&](size_t i) {
    // Item 300 is row 44 of face 2. The levels were sized beforehand, so workers only fill
    // separate rows.
    const uint32_t face = static_cast<uint32_t>(i / n), r = static_cast<uint32_t>(i % n);
    Rgb* row = faces[face][0].data() + size_t(r) * n;
    for (uint32_t c = 0; c < n; ++c) {
      const Dir d = cube_texel_direction(face, c, r, n);
      row[c] = sky_colour(d.x, d.y, d.z);
    }
  });
  pool.run(6, [&](size_t face) {
    // Levels of a face must be built in order, as each reads the one before. Faces are independent
    // and can run side by side. Halving from 128 reaches a single texel at level 7.
    for (uint32_t k = 1; k < kSpecularLevels; ++k) {
      const std::vector<Rgb>& src = faces[face][k - 1];
      std::vector<Rgb>& dst = faces[face][k];
      const uint32_t s = n >> (k - 1), h = s / 2;
      for (uint32_t r = 0; r < h; ++r)
        for (uint32_t c = 0; c < h; ++c) {
          const Rgb& a = src[size_t(2 * r) * s + 2 * c];
          const Rgb& b = src[size_t(2 * r) * s + 2 * c + 1];
          const Rgb& e = src[size_t(2 * r + 1) * s + 2 * c];
          const Rgb& f = src[size_t(2 * r + 1) * s + 2 * c + 1];
          // The mean is taken on linear floats, so sun values far above 1 carry into the smaller
          // levels at full strength.
          dst[size_t(r) * h + c] = {a.r * 0.25f + b.r * 0.25f + e.r * 0.25f + f.r * 0.25f,
                                    a.g * 0.25f + b.g * 0.25f + e.g * 0.25f + f.g * 0.25f,
                                    a.b * 0.25f + b.b * 0.25f + e.b * 0.25f + f.b * 0.25f};
        }
    }
  });
  return faces;
}

CubeFaces diffuse_faces(const SkySamples& samples) {
  constexpr uint32_t n = kDiffuseSide;
  CubeFaces faces(6, std::vector<std::vector<Rgb>>(1));
  for (uint32_t face = 0; face < 6; ++face) {
    auto& level = faces[face][0];
    level.reserve(size_t(n) * n);
    // Texels are appended, so rows must stay the outer loop to keep the row-by-row layout.
    for (uint32_t r = 0; r < n; ++r)
      for (uint32_t c = 0; c < n; ++c) level.push_back(diffuse_texel(cube_texel_direction(face, c, r, n), samples));
  }
  return faces;
}

EnvironmentMaps compute_environment_maps(WorkPool& pool) {
  EnvironmentMaps out;
  out.diffuse = make_half_float_image(kDiffuseSide, diffuse_faces(sky_samples()), 1);
  out.specular = make_half_float_image(kSpecularSide, specular_faces(pool), kSpecularLevels);
  return out;
}

}  // namespace brunvalder::textures
