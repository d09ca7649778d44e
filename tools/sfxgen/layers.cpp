// The layers the effect recipes are mixed from.
#include <algorithm>
#include <cmath>

#include "recipes.h"

namespace sfxgen {

// The oscillator keeps its phase between samples, so the pitch sweep bends the wave without jumps.
Buffer thump(float f0, float f1, float sweep, float tau, float dur) {
  Osc osc;
  return render(samples(dur), [&](size_t, float t) {
    return sine(osc.step(glide(f0, f1, sweep, t))) * env_exp(t, 0.002f, tau);
  });
}

Buffer noise(Rng& rng, float dur, float attack, float tau, Biquad::Kind kind, float f0, float f1, float q) {
  Biquad f(kind, f0, q);
  return render(samples(dur), [&](size_t i, float t) {
    // The filter follows the glide in steps of 32 samples, which saves recomputing it each time.
    // One random draw per sample means a changed dur shifts all later draws.
    if (i % 32 == 0) f.set(glide(f0, f1, dur, t), q);
    return f(rng.white()) * env_exp(t, attack, tau);
  });
}

Buffer whoosh(Rng& rng, float dur, float f0, float f1, float q) {
  Biquad f(Biquad::Kind::BandPass, f0, q);
  return render(samples(dur), [&](size_t i, float t) {
    if (i % 32 == 0) f.set(glide(f0, f1, dur, t), q);
    const float x = t / dur;  // rises fast, falls slowly
    // The power of 0.6 moves the peak forward: it falls where x^0.6 = 0.5, at x = 0.315, or 0.38 s
    // into a 1.2 s whoosh.
    const float level = std::pow(std::sin(kPi * std::pow(x, 0.6f)), 2.0f);
    return 2.5f * f(rng.white()) * level;
  });
}

Buffer ring(std::initializer_list<Partial> partials, float dur, float attack) {
  // One oscillator per partial; k walks through them in step with the list.
  std::vector<Osc> osc(partials.size());
  return render(samples(dur), [&](size_t, float t) {
    float v = 0.0f;
    size_t k = 0;
    for (const Partial& p : partials) v += p.level * sine(osc[k++].step(p.freq)) * env_exp(t, attack, p.tau);
    return v;
  });
}

Buffer crackle(Rng& rng, float dur, float per_second, float tau, float bright_hz) {
  Buffer b(samples(dur), 0.0f);
  // Chance of a click at each sample, thinned out by tau below. A rate of 200 with tau 0.6 over 1
  // s gives about 97 clicks.
  const float chance = per_second / kRate;
  for (size_t i = 0; i < b.size(); ++i) {
    const float t = seconds(i);
    if (rng.uniform() >= chance * std::exp(-t / tau)) continue;
    // One click: a few milliseconds of decaying noise of random level.
    const float level = rng.range(0.3f, 1.0f);
    const size_t len = samples(rng.range(0.001f, 0.006f));
    for (size_t k = 0; k < len && i + k < b.size(); ++k)
      b[i + k] += level * rng.white() * std::exp(-float(k) / float(len) * 4.0f);
  }
  filter(b, Biquad(Biquad::Kind::HighPass, bright_hz * 0.3f));
  filter(b, Biquad(Biquad::Kind::LowPass, bright_hz));
  return b;
}

Buffer pluck(Rng& rng, float freq, float dur, float bright, float tau) {
  // The noise line holds one period of the note. The minimum of 2 keeps i % period from dividing
  // by zero when freq exceeds the sample rate.
  const size_t period = std::max<size_t>(2, size_t(float(kRate) / freq));
  std::vector<float> line(period);
  for (float& x : line) x = rng.white();
  Buffer b(samples(dur));
  float last = 0.0f;
  for (size_t i = 0; i < b.size(); ++i) {
    const size_t k = i % period;
    const float y = line[k];
    // Each pass blends a sample with its neighbour and loses 0.4%, so the noise mellows into a
    // tone; a lower bright dulls it faster.
    line[k] = 0.996f * (bright * y + (1.0f - bright) * last);
    last = y;
    b[i] = y * std::exp(-seconds(i) / tau);
  }
  return b;
}

Buffer horn(float f0, float f1, float glide_time, float vibrato, float dur, float attack, float release_from) {
  Osc osc, lfo;
  Biquad tone(Biquad::Kind::LowPass, 1800.0f, 1.4f);
  return render(samples(dur), [&](size_t i, float t) {
    const float env = env_ahr(t, attack, release_from, dur);
    // The vibrato fades in over the first 0.3 s, so the note starts steady.
    const float f = glide(f0, f1, glide_time, t) * (1.0f + vibrato * sine(lfo.step(5.5f)) * std::min(t / 0.3f, 1.0f));
    // The brass opens up as it gets louder.
    if (i % 32 == 0) tone.set(600.0f + 2600.0f * env, 1.4f);
    // The step f / kRate has to match the frequency just given to osc, as the saw smooths its edge
    // by it.
    return tone(saw_blep(osc.step(f), f / kRate)) * env;
  });
}

}  // namespace sfxgen
