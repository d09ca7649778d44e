// Weapon sounds: the launch of every kind of shot, voiced per faction
// (humans plain, orcs lower and rougher, elves higher with a shimmer).
#include "recipes.h"

namespace sfxgen {

namespace {

using K = Biquad::Kind;

// The faction's colour over any weapon: grit for orcs, a high ring for elves.
void colour(Buffer& b, const Voicing& v, float p) {
  // The drive comes before the ring, so the shimmer stays undistorted. With grit and shimmer both
  // at zero the buffer passes through unchanged.
  if (v.grit > 0.0f) drive(b, v.grit);
  if (v.shimmer > 0.0f) mix(b, ring({{2350.0f * p, 0.5f, 0.12f}, {3520.0f * p, 0.35f, 0.08f}}, 0.3f), v.shimmer * 0.3f);
}

// Every pitch here is scaled by p, so string, wood and arrow drop together in the lower variant.
// The colour goes on last because it has to work on the whole layered sound.
Buffer bow(Rng& rng, const Voicing& v, float p) {
  Buffer b;
  mix(b, pluck(rng, 150.0f * p, 0.32f, 0.5f, 0.06f), 0.45f);                            // the string
  mix(b, thump(240.0f * p, 150.0f * p, 0.05f, 0.05f, 0.25f), 0.35f);            // its thrum in the wood
  mix(b, whoosh(rng, 0.2f, 3200.0f * p, 1000.0f * p, 1.6f), 0.5f, samples(0.008f));  // the arrow leaving
  colour(b, v, p);
  return b;
}

Buffer crossbow(Rng& rng, const Voicing& v, float p) {
  Buffer b;
  // The click keeps its 2500 Hz whatever p is. String and thump follow 6 ms later and the bolt at
  // 12 ms, so the release is heard before the shot.
  mix(b, noise(rng, 0.02f, 0.0003f, 0.004f, K::HighPass, 2500.0f, 2500.0f), 0.9f);  // the trigger
  mix(b, pluck(rng, 95.0f * p, 0.3f, 0.7f, 0.05f), 0.55f, samples(0.006f));
  mix(b, thump(170.0f * p, 85.0f * p, 0.04f, 0.06f, 0.25f), 0.6f, samples(0.006f));
  mix(b, whoosh(rng, 0.16f, 3800.0f * p, 1300.0f * p, 2.0f), 0.5f, samples(0.012f));
  colour(b, v, p);
  return b;
}

Buffer spear(Rng& rng, const Voicing& v, float p) {
  Buffer b;
  mix(b, noise(rng, 0.14f, 0.015f, 0.05f, K::BandPass, 380.0f * p, 200.0f * p, 0.8f), 0.7f);  // the arm's swing
  mix(b, whoosh(rng, 0.36f, 1100.0f * p, 260.0f * p, 1.1f), 1.0f, samples(0.03f));
  colour(b, v, p);
  return b;
}

// Humans fire a powder gun, orcs a rock sling, elves a star-stone.
Buffer stone(Rng& rng, const Voicing& v, float p, int faction) {
  Buffer b;
  // The gun ignores grit and shimmer, and p moves only the start of the boom.
  if (faction == 0) {
    mix(b, noise(rng, 0.05f, 0.0005f, 0.01f, K::HighPass, 1800.0f, 1800.0f), 0.8f);  // the crack
    mix(b, thump(95.0f * p, 38.0f, 0.12f, 0.25f, 1.0f), 1.0f);                        // the boom
    mix(b, noise(rng, 1.0f, 0.002f, 0.3f, K::LowPass, 900.0f, 140.0f), 0.9f);          // smoke and rumble
    drive(b, 1.6f);
    // Reverb follows drive, so the echoes themselves are not distorted.
    reverb(b, 0.25f, 1.4f, 0.72f, 0.5f);
  } else {
    mix(b, noise(rng, 0.08f, 0.004f, 0.025f, K::BandPass, 700.0f * p, 500.0f * p, 2.0f), 0.5f);  // the creak
    // Thump, knock and crackle share the 50 ms offset so that they fuse into one blow after the
    // creak; the stone's whoosh follows 20 ms later.
    mix(b, thump(135.0f * p, 70.0f * p, 0.05f, 0.08f, 0.4f), 0.9f, samples(0.05f));              // the arm stops
    mix(b, ring({{210.0f * p, 0.6f, 0.05f}, {470.0f * p, 0.35f, 0.03f}}, 0.3f), 0.7f, samples(0.05f));
    mix(b, whoosh(rng, 0.5f, 600.0f * p, 170.0f * p, 0.9f), 0.8f, samples(0.07f));
    mix(b, crackle(rng, 0.25f, 300.0f, 0.06f, 2200.0f), 0.3f, samples(0.05f));
    // These pitches are not scaled by p, so this ring stays at the same height in both variants.
    if (faction == 2) mix(b, ring({{1760.0f, 0.5f, 0.25f}, {2640.0f, 0.4f, 0.18f}, {4110.0f, 0.2f, 0.1f}}, 0.6f), 0.35f);
    if (v.grit > 0.0f) drive(b, v.grit);
  }
  return b;
}

Buffer fire(Rng& rng, const Voicing& v, float p, int faction) {
  Buffer b;
  mix(b, noise(rng, 0.9f, 0.07f, 0.32f, K::LowPass, 2600.0f * p, 650.0f * p, 0.8f), 1.2f);  // the roar
  mix(b, crackle(rng, 0.8f, 500.0f, 0.35f, 5200.0f), 0.35f, samples(0.03f));
  if (faction == 1) {  // a beast's growl under the flame
    Osc osc;
    Biquad lp(K::LowPass, 500.0f, 1.5f);
    // The oscillator and the filter carry state from one sample to the next, so they live outside
    // the lambda and are captured by reference. The wobble of 8 percent moves 62 Hz between about
    // 57 and 67 Hz.
    mix(b, render(samples(0.7f), [&](size_t, float t) {
          const float f = 62.0f * (1.0f + 0.08f * sine(float(t * 9.0f)));
          return lp(saw_blep(osc.step(f), f / kRate)) * env_ahr(t, 0.08f, 0.3f, 0.7f);
        }), 0.6f);
    drive(b, v.grit);
  }
  if (faction == 2)  // the phoenix's call
    mix(b, ring({{1500.0f, 0.5f, 0.3f}, {2250.0f, 0.35f, 0.25f}, {3010.0f, 0.2f, 0.2f}}, 0.8f, 0.05f), 0.3f);
  return b;
}

Buffer strike(Rng& rng, const Voicing& v, float p) {
  Buffer b;
  mix(b, thump(125.0f * p, 40.0f, 0.15f, 0.3f, 1.0f), 1.0f);
  mix(b, noise(rng, 0.8f, 0.002f, 0.18f, K::LowPass, 1600.0f * p, 180.0f), 0.8f);
  mix(b, whoosh(rng, 0.5f, 750.0f * p, 200.0f * p, 0.9f), 0.6f, samples(0.02f));
  // Grit is added to the base drive here, so the whole blow is distorted once, before the reverb.
  drive(b, 1.8f + v.grit);
  reverb(b, 0.2f, 1.2f, 0.7f, 0.4f);
  // The grit is already in the drive above, so colour() gets a copy of the voicing with grit at
  // zero and adds only the shimmer.
  colour(b, Voicing{v.word, v.pitch, 0.0f, v.shimmer}, p);
  return b;
}

Buffer spell(Rng& rng, const Voicing& v, float p, int faction) {
  Buffer b;
  if (faction == 1) {  // a dark, buzzing bolt
    Osc osc;
    mix(b, render(samples(0.45f), [&](size_t, float t) {
          const float f = glide(240.0f * p, 70.0f * p, 0.35f, t);
          return saw_blep(osc.step(f), f / kRate) * env_exp(t, 0.005f, 0.14f);
        }), 0.7f);
    mix(b, noise(rng, 0.4f, 0.003f, 0.12f, K::BandPass, 1800.0f, 400.0f, 1.5f), 0.8f);
    drive(b, v.grit + 1.0f);
  } else if (faction == 2) {  // sparks of starlight
    // Five sparks start 35 ms apart, the last at 140 ms, each at its own random pitch. The second
    // partial sits just off the octave: 2000 Hz goes with 4020 Hz.
    for (int k = 0; k < 5; ++k) {
      const float f = rng.range(1800.0f, 3600.0f) * p;
      mix(b, ring({{f, 1.0f, 0.06f}, {f * 2.01f, 0.3f, 0.03f}}, 0.2f), 0.35f, samples(0.035f * float(k)));
    }
    mix(b, whoosh(rng, 0.35f, 6000.0f, 2500.0f, 1.5f), 0.35f);
  } else {  // a bright, rising bolt of light
    Osc osc, mod;
    mix(b, render(samples(0.45f), [&](size_t, float t) {
          const float f = glide(500.0f * p, 1700.0f * p, 0.2f, t);
          // Frequency modulation: the modulator runs at twice the carrier and shifts it by up to
          // 0.8 f, so the momentary frequency stays between 0.2 f and 1.8 f and never turns
          // negative.
          return sine(osc.step(f + 0.8f * f * sine(mod.step(2.0f * f)))) * env_exp(t, 0.004f, 0.12f);
        }), 0.6f);
    mix(b, ring({{1320.0f * p, 0.5f, 0.2f}, {1980.0f * p, 0.3f, 0.15f}}, 0.5f), 0.4f, samples(0.05f));
    mix(b, noise(rng, 0.3f, 0.002f, 0.05f, K::HighPass, 4000.0f, 6000.0f), 0.25f);
  }
  return b;
}

// A plain function pointer is enough because the recipes capture nothing; p arrives with the
// faction's pitch and the variant already multiplied in.
struct WeaponRecipe {
  const char* word;
  float max_seconds;
  Buffer (*make)(Rng&, const Voicing&, float p, int faction);
};

// The wrappers give all recipes one signature and drop the faction where a recipe has no use for
// it. Each word becomes part of a file name, and each row yields six effects.
constexpr WeaponRecipe kWeapons[] = {
    {"bogen",    0.6f, [](Rng& r, const Voicing& v, float p, int) { return bow(r, v, p); }},
    {"armbrust", 0.6f, [](Rng& r, const Voicing& v, float p, int) { return crossbow(r, v, p); }},
    {"speer",    0.6f, [](Rng& r, const Voicing& v, float p, int) { return spear(r, v, p); }},
    {"stein",    1.6f, [](Rng& r, const Voicing& v, float p, int f) { return stone(r, v, p, f); }},
    {"feuer",    1.2f, [](Rng& r, const Voicing& v, float p, int f) { return fire(r, v, p, f); }},
    {"strike",   1.5f, [](Rng& r, const Voicing& v, float p, int) { return strike(r, v, p); }},
    {"zauber",   0.8f, [](Rng& r, const Voicing& v, float p, int f) { return spell(r, v, p, f); }},
};

}  // namespace

// Appends 42 effects: three factions, seven weapons, two variants. Nothing is rendered here; each
// entry holds a callable that does it on demand.
void add_weapons(std::vector<Effect>& out) {
  for (int f = 0; f < 3; ++f)
    for (const WeaponRecipe& w : kWeapons)
      for (int variant = 1; variant <= 2; ++variant) {
        const Voicing v = kVoicings[f];
        const std::string file = std::string(v.word) + "_waffe_" + w.word + "_" + std::to_string(variant) + ".wav";
        // Capturing by value copies the voicing, the table row and the file name, so the callable
        // can run long after these loops have ended.
        out.push_back({file, w.max_seconds, [=] {
                         // The generator is created inside the call and seeded from the file name
                         // alone, so the order in which effects are rendered does not matter.
                         // Renaming a file changes its random draws.
                         Rng rng(seed_of(file));
                         // The second variant sits a little lower.
                         Buffer b = w.make(rng, v, v.pitch * (variant == 1 ? 1.0f : 0.93f), f);
                         finish(b, 0.89f);
                         return b;
                       }});
      }
}

}  // namespace sfxgen
