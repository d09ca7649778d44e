// Noise of every generated surface: the lattice hash, three-dimensional value
// noise and its octave sums, and tileable cellular noise. All arithmetic is
// 32-bit float in a fixed order, so results are the same on every run and
// every thread. The functions are pure and allocate nothing.
#pragma once

#include <cstdint>

namespace brunvalder::textures {

// h(i, j, k) = fract(sin((i·127.1 + j·311.7) + k·74.7) · 43758.547), in [0, 1)
// up to rounding; i, j, k are lattice coordinates given as floats.
float lattice_hash(float i, float j, float k);

// One octave of value noise: the hashes of the eight corners of the unit
// lattice cell around (x, y, z), blended with smoothstep weights along x,
// then y, then z. At whole coordinates it is exactly the corner hash.
float value_noise3(float x, float y, float z);

// Sum of `octaves` octaves of value_noise3 with amplitudes 0.5, 0.25, ...;
// the coordinates are multiplied by 2.03 from one octave to the next.
// A result that is not a number (non-finite or huge coordinates) gives 0.
float value_noise3_octaves(float x, float y, float z, int octaves);

// Four octaves: a value in [0, 0.9375); 0 at the origin.
float value_noise3_fbm(float x, float y, float z);

// One octave of 2D value noise on a lattice that repeats every `wrap` cells
// (a wrap of 0 counts as 1): the hashes h(i mod wrap, j mod wrap, k) of the
// cell's four corners, blended with smoothstep weights along x, then y.
float tileable_value_octave(float x, float y, uint32_t wrap, float k);
// Octaves o = 0 … octaves-1 of tileable_value_octave at (u·f, v·f) with
// f = f0 · 2^o, wrap f and hash coordinate 17o + k0, weighted 0.5^(o+1) and
// divided by the weight sum: a value in [0, 1) that repeats over the unit
// square (0 for no octaves).
float tileable_value_sum(float u, float v, uint32_t f0, int octaves, uint32_t k0);

// Nearest and second-nearest feature-point distances (in cells) and the
// nearest cell's value.
struct CellSample {
  float f1 = 9.0f;
  float f2 = 9.0f;
  float value = 0.0f;
  friend bool operator==(const CellSample&, const CellSample&) = default;
};

// Cellular noise on period × period cells that repeats with period 1 in u
// and v. A period below 1 counts as 1. Coordinates that are not numbers (or
// so large that no feature point lies within 9 cells) give (9, 9, 0).
CellSample tileable_value_noise(float u, float v, int32_t period, float seed);

}  // namespace brunvalder::textures
