// Lattice hash, value-noise sums and tileable cellular noise.
#include "textures/noise.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace brunvalder::textures {
namespace {

// Pins down the noise functions by comparing them with lattice_hash, from which the expected
// corner and midpoint values are built. Value noise is checked from single corners up to weighted
// sums, then in its wrapped form, and cellular noise through the distances and value it returns.
// Exact equality is used where no blending or rounding comes in, and tolerances elsewhere. Input
// that is not finite has fixed results, so such values do not spread into the textures.
TEST(ValueNoise, OriginIsZeroAndSumsStayInRange) {
  EXPECT_EQ(lattice_hash(0.0f, 0.0f, 0.0f), 0.0f);
  EXPECT_EQ(value_noise3_fbm(0.0f, 0.0f, 0.0f), 0.0f);
  EXPECT_EQ(value_noise3_octaves(0.0f, 0.0f, 0.0f, 5), 0.0f);
  float lo = 1.0f, hi = 0.0f;
  for (int i = -40; i <= 40; ++i)
    for (int j = -40; j <= 40; ++j) {
      const float x = i * 0.173f, y = j * 0.291f, z = (i - j) * 0.057f + 3.3f;
      const float f = value_noise3_fbm(x, y, z);
      ASSERT_GE(f, 0.0f) << x << " " << y << " " << z;
      // Each octave is below 1 and the weights halve from 0.5, so four sum to 0.9375 and a fifth
      // raises the limit to 0.96875.
      ASSERT_LT(f, 0.9375f) << x << " " << y << " " << z;
      const float five = value_noise3_octaves(x, y, z, 5);
      ASSERT_GE(five, 0.0f);
      ASSERT_LT(five, 0.96875f);
      lo = std::min(lo, f);
      hi = std::max(hi, f);
    }
  // Guards against a sum that passes the range checks by being nearly constant.
  EXPECT_LT(lo, 0.25f) << "the sum uses its range";
  EXPECT_GT(hi, 0.65f);
}

TEST(ValueNoise, WholeCoordinatesGiveTheCornerHashUnblended) {
  const struct {
    float x, y, z;
  } points[] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {2, 3, 4}, {-5, 7, 9}, {11, -2, 180}};
  for (const auto& p : points) {
    // At whole coordinates the blend weights are 0, so one corner remains. The negative points
    // check that cells are found by rounding down, not toward zero.
    EXPECT_EQ(value_noise3(p.x, p.y, p.z), lattice_hash(p.x, p.y, p.z));
    const float h = lattice_hash(p.x, p.y, p.z);
    EXPECT_GE(h, 0.0f);
    EXPECT_LT(h, 1.0f);
  }
  // The first octave of the sum is half the corner hash; the others sample 2.03^k times further.
  const float x = 3, y = 1, z = 2;
  // The factor is multiplied in step by step rather than as a power, to stay close to the rounding
  // of a running product.
  const float rest = 0.25f * value_noise3(x * 2.03f, y * 2.03f, z * 2.03f) +
                     0.125f * value_noise3(x * 2.03f * 2.03f, y * 2.03f * 2.03f, z * 2.03f * 2.03f) +
                     0.0625f * value_noise3(x * 2.03f * 2.03f * 2.03f, y * 2.03f * 2.03f * 2.03f,
                                            z * 2.03f * 2.03f * 2.03f);
  EXPECT_FLOAT_EQ(value_noise3_fbm(x, y, z), 0.5f * lattice_hash(x, y, z) + rest);
}

TEST(ValueNoise, HalfwayBetweenCornersIsTheirMean) {
  // The smoothstep weight is exactly one half in the middle of an edge.
  const float a = lattice_hash(4, 2, 1), b = lattice_hash(5, 2, 1);
  // Only x lies between corners; y and z are whole, so two hashes take part. The weight is 3 ×
  // 0.25 - 2 × 0.125 = 0.5.
  EXPECT_FLOAT_EQ(value_noise3(4.5f, 2.0f, 1.0f), a + (b - a) * 0.5f);
}

TEST(ValueNoise, CoordinatesThatAreNoNumbersGiveZero) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  EXPECT_EQ(value_noise3_fbm(nan, 0.0f, 0.0f), 0.0f);
  EXPECT_EQ(value_noise3_fbm(0.0f, inf, 0.0f), 0.0f);
  EXPECT_EQ(value_noise3_fbm(0.0f, 0.0f, -inf), 0.0f);
  EXPECT_EQ(value_noise3_fbm(3e38f, 1.0f, 1.0f), 0.0f);  // the lattice product overflows
  EXPECT_EQ(value_noise3_octaves(nan, nan, nan, 5), 0.0f);
}

TEST(TileableValueNoise, CornersAreHashesOfWrappedCells) {
  // Cells are reduced modulo wrap with a result that is never negative: 7 in 5 is 2, and -1 in 4
  // is 3. A wrap of 0 acts as 1, so each cell becomes 0.
  const struct {
    float x, y;
    uint32_t wrap;
    float i, j;
  } cases[] = {{7, 3, 5, 2, 3}, {-1, 0, 4, 3, 0}, {16, 33, 16, 0, 1}, {2, 2, 0, 0, 0}};
  for (const auto& c : cases)
    EXPECT_EQ(tileable_value_octave(c.x, c.y, c.wrap, 9.0f), lattice_hash(c.i, c.j, 9.0f)) << c.x << " " << c.y;
  // Cells next to the wrap take their neighbour from the first column.
  const float a = lattice_hash(3, 1, 2), b = lattice_hash(0, 1, 2);
  EXPECT_FLOAT_EQ(tileable_value_octave(3.5f, 1.0f, 4, 2.0f), a + (b - a) * 0.5f);
  EXPECT_EQ(tileable_value_sum(0.3f, 0.4f, 4, 0, 1), 0.0f);
  // A single octave comes back at full size. Multiplying by 4 changes only the exponent, so 0.3f ×
  // 4 is exactly 1.2f and equality holds.
  EXPECT_EQ(tileable_value_sum(0.3f, 0.4f, 4, 1, 1), tileable_value_octave(1.2f, 1.6f, 4, 1.0f));
}

TEST(CellNoise, DistancesAreOrderedAndTheValueIsAHash) {
  const int32_t periods[] = {7, 9, 11, 14, 22, 48};
  const float seeds[] = {21, 33, 91, 151, 157, 260};
  for (int p = 0; p < 6; ++p)
    for (int i = 0; i < 64; ++i)
      for (int j = 0; j < 64; ++j) {
        const float u = i / 64.0f + 0.003f, v = j / 64.0f + 0.007f;
        const CellSample c = tileable_value_noise(u, v, periods[p], seeds[p]);
        ASSERT_LE(c.f1, c.f2);
        // 9 is the distance reported when nothing was found, so staying below it shows that a
        // second point was reached.
        ASSERT_LT(c.f2, 9.0f);
        // Two points in one unit cell are at most sqrt(2) = 1.414 apart.
        ASSERT_LT(c.f1, 1.5f) << "the own cell's point is within the cell's diagonal";
        ASSERT_GE(c.value, 0.0f);
        ASSERT_LT(c.value, 1.0f);
      }
}

TEST(CellNoise, WholeUnitShiftsGiveTheSameSample) {
  // Coordinates on a 1/64 grid keep u × period exact, so only the feature
  // points' rounding may differ between the two tiles.
  for (int32_t period : {7, 11, 48}) {
    for (int i = 0; i < 64; i += 3) {
      for (int j = 0; j < 64; j += 5) {
        const float u = i / 64.0f, v = j / 64.0f;
        const CellSample here = tileable_value_noise(u, v, period, 21.0f);
        const CellSample shifts[] = {tileable_value_noise(u + 1.0f, v, period, 21.0f),
                                     tileable_value_noise(u, v + 1.0f, period, 21.0f),
                                     tileable_value_noise(u - 1.0f, v - 2.0f, period, 21.0f)};
        for (const CellSample& s : shifts) {
          // The value comes from the wrapped cell and must match exactly. With period 7, u = 3/64
          // lands at 0.328125 and u + 1 at 7.328125, and cell 7 wraps to cell 0.
          ASSERT_EQ(s.value, here.value) << period << " " << u << " " << v;
          ASSERT_NEAR(s.f1, here.f1, 1e-4f);
          ASSERT_NEAR(s.f2, here.f2, 1e-4f);
        }
      }
    }
  }
}

TEST(CellNoise, BadInputHasAFixedAnswer) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const CellSample none{9.0f, 9.0f, 0.0f};
  EXPECT_EQ(tileable_value_noise(nan, 0.5f, 7, 21.0f), none);
  EXPECT_EQ(tileable_value_noise(0.5f, inf, 7, 21.0f), none);
  EXPECT_EQ(tileable_value_noise(1e30f, 0.5f, 7, 21.0f), none);  // beyond the cell numbers
  EXPECT_EQ(tileable_value_noise(0.5f, 0.5f, 7, nan), none);
  // Periods below 1 count as 1; the largest period does not overflow.
  EXPECT_EQ(tileable_value_noise(0.3f, 0.6f, 0, 5.0f), tileable_value_noise(0.3f, 0.6f, 1, 5.0f));
  EXPECT_EQ(tileable_value_noise(0.3f, 0.6f, -4, 5.0f), tileable_value_noise(0.3f, 0.6f, 1, 5.0f));
  // Near 2^31 neighbouring floats are 128 apart, so the distances mean little and only their order
  // is checked.
  const CellSample big = tileable_value_noise(0.9999f, 0.5f, std::numeric_limits<int32_t>::max(), 5.0f);
  EXPECT_LE(big.f1, big.f2);
}

}  // namespace
}  // namespace brunvalder::textures
