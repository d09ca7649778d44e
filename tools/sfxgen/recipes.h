// The effect recipes: one entry per sound file, and the layers they are
// built from (thumps, filtered noise, rings, plucked strings, crackle).
#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "synth.h"

namespace sfxgen {

// One generated effect file.
struct Effect {
  std::string file;              // "treffer_pfeil_2.wav"
  float max_seconds;             // the longest it may be
  std::function<Buffer()> make;  // already finished (normalised)
};

// A recipe's random seed: a hash (FNV-1a) of its file name.
inline uint32_t seed_of(const std::string& s) {
  uint32_t h = 2166136261u;
  for (unsigned char c : s) h = (h ^ c) * 16777619u;
  return h;
}

// Faction character of the weapon and ability sounds.
struct Voicing {
  const char* word;  // "mensch", "ork", "elf"
  float pitch;       // frequency factor
  float grit;        // distortion amount, 0 = clean
  float shimmer;     // level of a bright ringing layer
};
inline constexpr Voicing kVoicings[3] = {
    {"mensch", 1.00f, 0.0f, 0.00f},
    {"ork",    0.78f, 2.5f, 0.00f},
    {"elf",    1.22f, 0.0f, 0.35f},
};

// A sine falling from f0 to f1 in `sweep` seconds under an exponential decay:
// the body of kicks, booms and thuds.
Buffer thump(float f0, float f1, float sweep, float tau, float dur);
// White noise through a filter whose frequency glides from f0 to f1 over the
// sound, under an attack / exponential decay envelope.
Buffer noise(Rng& rng, float dur, float attack, float tau, Biquad::Kind kind, float f0, float f1, float q = 0.707f);
// A whoosh: band-passed noise rising and falling in level while its band glides.
Buffer whoosh(Rng& rng, float dur, float f0, float f1, float q = 1.2f);
// Decaying partials (frequency, level, decay time): clangs, chimes and bells.
struct Partial {
  float freq, level, tau;
};
Buffer ring(std::initializer_list<Partial> partials, float dur, float attack = 0.001f);
// Random short clicks, denser at the start: debris, crackling fire, gravel.
Buffer crackle(Rng& rng, float dur, float per_second, float tau, float bright_hz);
// A plucked string (Karplus-Strong), `bright` in (0, 1), dying away with time constant `tau`.
Buffer pluck(Rng& rng, float freq, float dur, float bright, float tau);
// A band-limited saw gliding from f0 to f1 with vibrato, under env_ahr.
Buffer horn(float f0, float f1, float glide_time, float vibrato, float dur, float attack, float release_from);

// Recipes, grouped like the files.
void add_weapons(std::vector<Effect>& out);
void add_hits_and_explosions(std::vector<Effect>& out);
void add_magic(std::vector<Effect>& out);

}  // namespace sfxgen
