// Hits (what a blow or a shot sounds like where it lands) and explosions from
// a small pop to a collapsing building.
#include <cmath>

#include "recipes.h"

namespace sfxgen {

namespace {

using K = Biquad::Kind;

// Each hit recipe takes the random stream and a pitch factor p, so the table below can call them
// all alike. These ring partials are not whole multiples of each other (1230 / 560 is about 2.2),
// which sounds like metal rather than a note, and the higher ones die sooner.
Buffer blade(Rng& rng, float p) {
  Buffer b;
  mix(b, ring({{560.0f * p, 0.6f, 0.09f}, {1230.0f * p, 0.5f, 0.07f}, {2170.0f * p, 0.4f, 0.05f},
               {3410.0f * p, 0.3f, 0.04f}, {4870.0f * p, 0.2f, 0.03f}}, 0.4f), 0.7f);
  mix(b, noise(rng, 0.03f, 0.0003f, 0.008f, K::HighPass, 2000.0f, 2000.0f), 0.7f);
  mix(b, thump(180.0f * p, 90.0f, 0.03f, 0.04f, 0.15f), 0.6f);
  return b;
}

Buffer bite(Rng& rng, float p) {
  Buffer b;
  // Two snaps 45 ms apart, the second starting before the first 60 ms burst has ended. Each draws
  // fresh noise, so they differ.
  for (float at : {0.0f, 0.045f}) {
    mix(b, noise(rng, 0.06f, 0.001f, 0.015f, K::BandPass, 1400.0f * p, 900.0f * p, 1.2f), 1.2f, samples(at));
    mix(b, crackle(rng, 0.08f, 2500.0f, 0.05f, 3500.0f), 0.5f, samples(at));
  }
  mix(b, thump(140.0f * p, 80.0f, 0.03f, 0.05f, 0.12f), 0.5f);
  return b;
}

Buffer ram(Rng& rng, float p) {
  Buffer b;
  mix(b, thump(85.0f * p, 45.0f, 0.06f, 0.15f, 0.6f), 1.0f);
  mix(b, ring({{190.0f * p, 0.7f, 0.06f}, {415.0f * p, 0.4f, 0.04f}, {730.0f * p, 0.25f, 0.03f}}, 0.3f), 0.6f);
  mix(b, noise(rng, 0.4f, 0.001f, 0.08f, K::LowPass, 1200.0f, 200.0f), 0.6f);
  mix(b, crackle(rng, 0.3f, 600.0f, 0.08f, 3000.0f), 0.3f, samples(0.01f));
  // Driving comes before the reverb; the other way round, the tail itself would be driven too.
  drive(b, 1.5f);
  reverb(b, 0.15f, 1.0f, 0.6f, 0.2f);
  return b;
}

Buffer arrow(Rng& rng, float p) {
  Buffer b;
  mix(b, noise(rng, 0.03f, 0.0002f, 0.006f, K::HighPass, 3000.0f, 3000.0f), 0.7f);             // the tip
  mix(b, noise(rng, 0.08f, 0.0005f, 0.02f, K::BandPass, 900.0f * p, 600.0f * p, 1.5f), 1.3f);  // the thwack
  mix(b, thump(200.0f * p, 110.0f, 0.02f, 0.035f, 0.12f), 0.6f);
  mix(b, ring({{320.0f * p, 0.3f, 0.06f}}, 0.2f), 0.4f);  // the shaft shivering
  return b;
}

Buffer rock(Rng& rng, float p) {
  Buffer b;
  mix(b, thump(75.0f * p, 40.0f, 0.06f, 0.18f, 0.7f), 1.0f);
  mix(b, noise(rng, 0.6f, 0.001f, 0.12f, K::LowPass, 2000.0f, 250.0f), 0.8f);
  mix(b, crackle(rng, 0.5f, 900.0f, 0.12f, 3500.0f), 0.45f, samples(0.01f));
  drive(b, 1.4f);
  return b;
}

// The main noise takes 10 ms to rise, against 1 ms or less in the other hits, so the flame puffs
// instead of cracking.
Buffer flame(Rng& rng, float p) {
  Buffer b;
  mix(b, noise(rng, 0.55f, 0.01f, 0.18f, K::LowPass, 3500.0f * p, 600.0f * p), 1.0f);
  mix(b, crackle(rng, 0.5f, 700.0f, 0.2f, 5000.0f), 0.4f);
  mix(b, thump(110.0f * p, 60.0f, 0.05f, 0.08f, 0.3f), 0.4f);
  return b;
}

Buffer spell_hit(Rng& rng, float p) {
  Buffer b;
  Osc osc;
  // The tone falls two octaves in 0.25 s, from 2160 to 540 Hz at p = 0.9. The lambda captures osc
  // by reference, so the phase runs on from sample to sample.
  mix(b, render(samples(0.4f), [&](size_t, float t) {
        return sine(osc.step(glide(2400.0f * p, 600.0f * p, 0.25f, t))) * env_exp(t, 0.002f, 0.1f);
      }), 0.6f);
  mix(b, ring({{880.0f * p, 0.4f, 0.25f}, {1320.0f * p, 0.3f, 0.2f}, {1760.0f * p, 0.2f, 0.15f}}, 0.6f), 0.5f);
  mix(b, noise(rng, 0.2f, 0.001f, 0.04f, K::HighPass, 5000.0f, 5000.0f), 0.25f);
  return b;
}

// scale 0 (a small pop) .. 1 (a building going down).
Buffer explosion(Rng& rng, float scale, float dur) {
  Buffer b;
  mix(b, noise(rng, 0.06f, 0.0005f, 0.01f * (1.0f + scale), K::HighPass, 1000.0f, 1000.0f), 0.6f);  // the crack
  // A larger scale starts lower and fades more slowly: 110 Hz with a tau of 0.2 at scale 0, 55 Hz
  // with 0.7 at scale 1.
  mix(b, thump(110.0f - 55.0f * scale, 30.0f, 0.15f + 0.1f * scale, 0.2f + 0.5f * scale, dur), 1.0f);  // the boom
  mix(b, noise(rng, dur, 0.001f, 0.15f + 0.6f * scale, K::LowPass, 3000.0f, 150.0f), 1.0f);       // the blast
  // At scale 0 the gain is 0, but the noise still takes its draws from rng; skipping the call
  // would change the crackle that follows.
  mix(b, noise(rng, dur, 0.05f, 0.4f + 0.8f * scale, K::LowPass, 120.0f, 90.0f), 1.5f * scale);  // the rumble
  mix(b, crackle(rng, dur * 0.8f, 300.0f + 500.0f * scale, 0.3f + 0.5f * scale, 3000.0f), 0.3f, samples(0.08f));
  // Only the table row with scale 1.0 gets here. The last thud ends by 1.7 s and the crackle by
  // 1.75 s, so the debris stays inside the 2.2 s blast.
  if (scale >= 1.0f) {  // walls and beams coming down after the blast
    for (int k = 0; k < 6; ++k) {
      const float at = rng.range(0.3f, 1.3f);
      mix(b, thump(rng.range(60.0f, 110.0f), 40.0f, 0.05f, 0.12f, 0.4f), rng.range(0.2f, 0.45f), samples(at));
    }
    mix(b, crackle(rng, 1.4f, 900.0f, 0.6f, 2400.0f), 0.35f, samples(0.35f));
  }
  drive(b, 1.5f + scale);
  reverb(b, 0.2f + 0.15f * scale, 1.2f + 0.6f * scale, 0.7f + 0.1f * scale, 0.3f + 0.4f * scale);
  return b;
}

struct HitRecipe {
  const char* key;
  Buffer (*make)(Rng&, float p);
};
constexpr HitRecipe kHits[] = {
    {"treffer_klinge", blade}, {"treffer_biss", bite},  {"treffer_ramme", ram},       {"treffer_pfeil", arrow},
    {"treffer_stein", rock},   {"treffer_feuer", flame}, {"treffer_zauber", spell_hit},
};

struct ExplosionRecipe {
  const char* key;
  float scale, dur, max_seconds;
};
constexpr ExplosionRecipe kExplosions[] = {
    {"explosion_s",        0.0f,  0.6f, 1.2f},
    {"explosion_m",        0.35f, 1.0f, 1.8f},
    {"explosion_l",        0.7f,  1.5f, 2.5f},
    {"explosion_gebaeude", 1.0f,  2.2f, 3.4f},
};

}  // namespace

void add_hits_and_explosions(std::vector<Effect>& out) {
  constexpr float kHitPitch[] = {1.0f, 0.9f, 1.1f};  // three variants per hit
  for (const HitRecipe& h : kHits)
    for (int variant = 1; variant <= 3; ++variant) {
      const std::string file = std::string(h.key) + "_" + std::to_string(variant) + ".wav";
      // The lambda outlives this loop. Although h is a reference, [=] copies the table row it
      // refers to, along with the file name and the pitches.
      out.push_back({file, 0.9f, [=] {
                       // The seed depends on the file name, so a repeated run gives the same sound
                       // and other recipes don't affect it; renaming a file changes its sound.
                       Rng rng(seed_of(file));
                       Buffer b = h.make(rng, kHitPitch[variant - 1]);
                       finish(b, 0.89f);
                       return b;
                     }});
    }
  for (const ExplosionRecipe& e : kExplosions)
    for (int variant = 1; variant <= 2; ++variant) {
      const std::string file = std::string(e.key) + "_" + std::to_string(variant) + ".wav";
      out.push_back({file, e.max_seconds, [=] {
                       Rng rng(seed_of(file));
                       // The second variant runs 10% longer, 2.42 s for the largest, and its own
                       // name gives it another seed.
                       Buffer b = explosion(rng, e.scale, e.dur * (variant == 1 ? 1.0f : 1.1f));
                       finish(b, 0.89f, 0.05f);
                       return b;
                     }});
    }
}

}  // namespace sfxgen
