// A small synthesiser for the game's sound effects: deterministic noise,
// oscillators with pitch sweeps, envelopes, biquad filters, distortion, a
// short room reverb, and the finishing steps (DC removal, fades, peak
// normalisation, 16-bit WAV). Every random choice comes from a seeded
// generator, so the same recipe always gives the same bytes.
#pragma once

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace sfxgen {

inline constexpr int kRate = 44100;
inline constexpr float kPi = 3.14159265358979f;

using Buffer = std::vector<float>;

// xorshift32; never 0.
class Rng {
 public:
  explicit Rng(uint32_t seed) : s_(seed ? seed : 0x1234567u) {}
  uint32_t next() {
    s_ ^= s_ << 13;
    s_ ^= s_ >> 17;
    s_ ^= s_ << 5;
    return s_;
  }
  float uniform() { return float(next() >> 8) / 16777216.0f; }  // [0, 1)
  float white() { return 2.0f * uniform() - 1.0f; }              // [-1, 1)
  float range(float lo, float hi) { return lo + (hi - lo) * uniform(); }

 private:
  uint32_t s_;
};

inline size_t samples(float seconds) { return size_t(seconds * float(kRate) + 0.5f); }
inline float seconds(size_t n) { return float(n) / float(kRate); }

// RBJ biquad; coefficients may be changed while running (for sweeps).
class Biquad {
 public:
  enum class Kind { LowPass, HighPass, BandPass, Peak };
  Biquad(Kind kind, float freq, float q = 0.707f, float gain_db = 0.0f) : kind_(kind) { set(freq, q, gain_db); }
  void set(float freq, float q = 0.707f, float gain_db = 0.0f);
  float operator()(float x);

 private:
  Kind kind_;
  float b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
  float x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

// A value moving exponentially from `from` to `to` over `time` seconds, then holding.
float glide(float from, float to, float time, float t);
// Attack (linear, seconds) then exponential decay with time constant `tau`.
float env_exp(float t, float attack, float tau);
// Attack, hold, then a cosine release to zero at `end`.
float env_ahr(float t, float attack, float hold_end, float end);

// Oscillator with a phase that follows a changing frequency.
struct Osc {
  double phase = 0;  // cycles
  float step(float freq) {
    phase += double(freq) / kRate;
    phase -= double(int64_t(phase));
    return float(phase);
  }
};
inline float sine(float ph) { return std::sin(2.0f * kPi * ph); }
float saw_blep(float ph, float dt);  // band-limited saw (-1..1), dt = freq / rate

// Generates n samples from f(i, t).
Buffer render(size_t n, const std::function<float(size_t, float)>& f);
// Adds a layer: out[offset + i] += gain * in[i], growing out as needed. The
// layer's last kLayerFade seconds (at most its second half) fade to silence
// with a raised cosine, so no layer stops on a step.
inline constexpr float kLayerFade = 0.01f;
void mix(Buffer& out, const Buffer& in, float gain = 1.0f, size_t offset = 0);
// Applies a filter to every sample.
void filter(Buffer& b, Biquad f);
// Soft clipping: tanh(drive x) / tanh(drive).
void drive(Buffer& b, float amount);
// A small Schroeder room: `wet` of the reverberated signal over the dry one;
// `size` scales the delays, `decay` the feedback. Adds `tail` seconds.
void reverb(Buffer& b, float wet, float size, float decay, float tail);
// Echo: a delayed, filtered copy fed back.
void echo(Buffer& b, float delay, float feedback, float tail);

// Finishing: DC and rumble below 25 Hz removed, trailing silence cut,
// 1 ms fade-in, `fade_out` fade at the end, peak normalised to `peak`.
void finish(Buffer& b, float peak = 0.89f, float fade_out = 0.015f);

// 16-bit PCM mono WAV bytes (plain 44-byte header, rounding, no dither).
std::vector<uint8_t> wav_bytes(const Buffer& b, int rate = kRate);

}  // namespace sfxgen
