// Repairs and healing, and the heroes' two abilities per faction: holy light
// and a battle horn (humans), an earth stomp and a war howl (orcs), a rain of
// stars and gripping roots (elves).
#include <cmath>

#include "recipes.h"

namespace sfxgen {

namespace {

using K = Biquad::Kind;

// Three sines at base, its fifth and its octave (660, 990 and 1320 Hz) make the body; rng only
// picks the pitches of the sparkles.
Buffer repair(Rng& rng, float base) {
  Buffer b;
  std::vector<Osc> osc(3);
  Osc lfo;
  mix(b, render(samples(0.65f), [&](size_t, float t) {
        const float trem = 1.0f + 0.3f * sine(lfo.step(7.0f));
        const float v = sine(osc[0].step(base)) + 0.6f * sine(osc[1].step(base * 1.5f)) +
                        0.4f * sine(osc[2].step(base * 2.0f));
        return v * trem * env_ahr(t, 0.06f, 0.3f, 0.65f);
      }), 0.5f);
  Osc sweep;
  mix(b, render(samples(0.5f), [&](size_t, float t) {
        return sine(sweep.step(glide(800.0f, 1600.0f, 0.5f, t))) * env_ahr(t, 0.1f, 0.25f, 0.5f);
      }), 0.15f);
  for (int k = 0; k < 3; ++k)
    mix(b, ring({{rng.range(2500.0f, 4200.0f), 1.0f, 0.05f}}, 0.15f), 0.2f, samples(0.08f + 0.12f * float(k)));
  reverb(b, 0.3f, 1.3f, 0.7f, 0.3f);
  return b;
}

// A chord of detuned saws: a choir or an organ, swelling and fading.
Buffer chord(std::initializer_list<float> notes, float dur, float attack, float release_from, float bright) {
  // Two oscillators per note, one for each detune factor below. At 261.6 Hz the pair lies about
  // 1.8 Hz apart and beats slowly.
  std::vector<Osc> osc(notes.size() * 2);
  Biquad lp(K::LowPass, bright, 0.8f);
  Osc lfo;
  return render(samples(dur), [&](size_t, float t) {
    float v = 0.0f;
    size_t k = 0;
    const float vib = 1.0f + 0.004f * sine(lfo.step(5.0f));
    for (float n : notes)
      for (float detune : {0.997f, 1.004f}) {
        const float f = n * detune * vib;
        v += saw_blep(osc[k++].step(f), f / kRate);
      }
    // Dividing by the number of notes keeps the level about the same for chords of any size.
    return lp(v) * env_ahr(t, attack, release_from, dur) / float(notes.size());
  });
}

Buffer holy_light(Rng& rng) {
  // The chord becomes the base buffer and the rest is mixed onto it. It uses no random numbers;
  // only the glitter does.
  Buffer b = chord({261.6f, 329.6f, 392.0f, 523.3f}, 1.4f, 0.25f, 0.8f, 2200.0f);
  mix(b, ring({{1046.5f, 0.5f, 0.6f}, {1568.0f, 0.35f, 0.5f}, {2093.0f, 0.2f, 0.4f}}, 1.2f, 0.01f), 0.5f);
  mix(b, crackle(rng, 1.0f, 200.0f, 0.6f, 9000.0f), 0.1f, samples(0.1f));
  reverb(b, 0.45f, 1.8f, 0.8f, 0.6f);
  return b;
}

Buffer battle_horn(Rng& rng) {
  Buffer b;
  mix(b, thump(120.0f, 60.0f, 0.05f, 0.12f, 0.4f), 0.8f);  // a drum under the call
  mix(b, noise(rng, 0.1f, 0.001f, 0.03f, K::BandPass, 200.0f, 200.0f, 1.0f), 0.5f);
  mix(b, horn(196.0f, 196.0f, 0.1f, 0.006f, 0.45f, 0.04f, 0.35f), 0.7f, samples(0.05f));
  // The second call enters at 0.45 s, while the first is still fading until 0.5 s, and scoops up
  // from 280 Hz to a fifth above it.
  mix(b, horn(280.0f, 293.7f, 0.08f, 0.012f, 0.8f, 0.03f, 0.55f), 0.75f, samples(0.45f));
  reverb(b, 0.35f, 1.6f, 0.75f, 0.5f);
  return b;
}

Buffer earth_stomp(Rng& rng) {
  Buffer b;
  mix(b, thump(70.0f, 28.0f, 0.2f, 0.5f, 1.4f), 1.0f);
  mix(b, noise(rng, 1.4f, 0.01f, 0.5f, K::LowPass, 400.0f, 80.0f), 1.2f);
  mix(b, crackle(rng, 1.0f, 400.0f, 0.35f, 2000.0f), 0.35f, samples(0.05f));
  // Driven before the reverb, as in the war howl, so only the dry sound is thickened.
  drive(b, 2.0f);
  reverb(b, 0.25f, 1.5f, 0.7f, 0.4f);
  return b;
}

Buffer war_howl(Rng& rng) {
  Buffer b;
  // Two throats, a little apart in pitch and time; the formant band makes an "ah".
  for (int v = 0; v < 2; ++v) {
    // Oscillator and filters are created anew for each throat; shared ones would mix the state of
    // the two voices.
    Osc osc;
    Biquad f1(K::BandPass, 700.0f, 2.0f), f2(K::BandPass, 1150.0f, 3.0f);
    const float p = v == 0 ? 1.0f : 1.06f;
    mix(b, render(samples(1.3f), [&](size_t, float t) {
          // Rises for 0.45 s, then falls for the remaining 0.85 s. The second glide counts from t
          // - 0.45 and starts at 140 Hz, where the first ends, so the pitch doesn't jump.
          const float f = p * (t < 0.45f ? glide(85.0f, 140.0f, 0.45f, t) : glide(140.0f, 100.0f, 0.85f, t - 0.45f));
          const float x = saw_blep(osc.step(f), f / kRate);
          return (f1(x) + 0.6f * f2(x)) * env_ahr(t, 0.08f, 0.9f, 1.3f);
        }), 1.6f, samples(0.04f * float(v)));
  }
  mix(b, thump(90.0f, 45.0f, 0.05f, 0.15f, 0.4f), 0.5f);
  mix(b, noise(rng, 1.2f, 0.1f, 0.5f, K::BandPass, 900.0f, 600.0f, 1.0f), 0.2f);
  drive(b, 2.5f);
  reverb(b, 0.3f, 1.5f, 0.7f, 0.4f);
  return b;
}

Buffer star_rain(Rng& rng) {
  Buffer b;
  for (int k = 0; k < 18; ++k) {
    const float at = rng.range(0.0f, 1.1f);
    // A star at 1.1 s is lowered to 0.67 of its drawn pitch, so the range runs from 1340 to 4800
    // Hz.
    const float f = rng.range(2000.0f, 4800.0f) * (1.0f - 0.3f * at);  // the later, the lower
    // The weak partial at 2.76 times the pitch is no whole multiple, which gives the ping a
    // bell-like edge.
    mix(b, ring({{f, 1.0f, 0.12f}, {f * 2.76f, 0.25f, 0.05f}}, 0.4f), rng.range(0.12f, 0.25f), samples(at));
  }
  mix(b, whoosh(rng, 1.2f, 6500.0f, 1800.0f, 1.2f), 0.3f);
  reverb(b, 0.45f, 1.7f, 0.8f, 0.5f);
  return b;
}

Buffer root_grip(Rng& rng) {
  Buffer b;
  // Creaking wood: a slowing train of short scrapes ringing two woody bands.
  Buffer pulses(samples(1.2f), 0.0f);
  // Counts scrapes as a running phase: each whole turn starts one, at a rate slowing from 32 to 11
  // per second.
  double phase = 0.0;
  for (size_t i = 0; i < pulses.size(); ++i) {
    const float t = seconds(i);
    phase += double(glide(32.0f, 11.0f, 1.2f, t)) / kRate;
    if (phase < 1.0) continue;
    // Subtracting 1 instead of resetting to 0 keeps the remainder, so rounding to whole samples
    // doesn't add up.
    phase -= 1.0;
    const float level = rng.range(0.5f, 1.0f) * env_ahr(t, 0.1f, 0.8f, 1.2f);
    const size_t len = samples(0.004f);
    // A scrape lasts 4 ms and the gaps are at least about 31 ms, so scrapes don't overlap; the
    // second condition cuts one off at the end of the buffer.
    for (size_t k = 0; k < len && i + k < pulses.size(); ++k)
      pulses[i + k] += level * rng.white() * (1.0f - float(k) / float(len));
  }
  // The filter works in place, so each wood band needs its own copy of the pulses.
  Buffer creak = pulses, creak2 = pulses;
  filter(creak, Biquad(K::BandPass, 420.0f, 5.0f));
  filter(creak2, Biquad(K::BandPass, 950.0f, 6.0f));
  mix(b, creak, 2.5f);
  mix(b, creak2, 1.2f);
  // Leaves rustling in gusts.
  Buffer leaves = noise(rng, 1.1f, 0.2f, 0.4f, K::BandPass, 3500.0f, 2500.0f, 1.5f);
  Osc gust;
  // The gust rate is drawn anew for each sample between 3 and 5 Hz and averages about 4; the gain
  // swings between 0.2 and 1.0.
  for (size_t i = 0; i < leaves.size(); ++i) leaves[i] *= 0.6f + 0.4f * sine(gust.step(3.0f + 2.0f * rng.uniform()));
  mix(b, leaves, 0.25f);
  mix(b, thump(95.0f, 50.0f, 0.08f, 0.15f, 0.5f), 0.8f);  // roots breaking the ground
  mix(b, crackle(rng, 0.6f, 500.0f, 0.2f, 2500.0f), 0.3f, samples(0.02f));
  reverb(b, 0.25f, 1.3f, 0.7f, 0.3f);
  return b;
}

struct AbilityRecipe {
  const char* file;  // the key "faehigkeit_<faction>_<n>" needs a variant number behind it
  Buffer (*make)(Rng&);
};
constexpr AbilityRecipe kAbilities[] = {
    {"faehigkeit_mensch_0_1.wav", holy_light}, {"faehigkeit_mensch_1_1.wav", battle_horn},
    {"faehigkeit_ork_0_1.wav", earth_stomp},   {"faehigkeit_ork_1_1.wav", war_howl},
    {"faehigkeit_elf_0_1.wav", star_rain},     {"faehigkeit_elf_1_1.wav", root_grip},
};

}  // namespace

void add_magic(std::vector<Effect>& out) {
  // Indexed by variant - 1, so it needs one entry for each pass of the loop.
  constexpr float kRepairBase[] = {660.0f, 740.0f};
  for (int variant = 1; variant <= 2; ++variant) {
    const std::string file = "reparatur_" + std::to_string(variant) + ".wav";
    out.push_back({file, 1.3f, [=] {
                     Rng rng(seed_of(file));
                     Buffer b = repair(rng, kRepairBase[variant - 1]);
                     finish(b, 0.8f, 0.05f);
                     return b;
                   }});
  }
  for (const AbilityRecipe& a : kAbilities) {
    const std::string file = a.file;
    // The copy of a taken by [=] keeps the function pointer valid after the loop. Abilities have a
    // single variant, so make takes no pitch.
    out.push_back({file, 2.4f, [=] {
                     Rng rng(seed_of(file));
                     Buffer b = a.make(rng);
                     finish(b, 0.89f, 0.08f);
                     return b;
                   }});
  }
}

}  // namespace sfxgen
