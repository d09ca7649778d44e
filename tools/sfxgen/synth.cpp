// Synthesiser building blocks.
#include "synth.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace sfxgen {

// Builds sounds as buffers of float samples and turns them into 16-bit WAV bytes. render() fills a
// buffer from a function of time, for which glide(), the envelopes and saw_blep() give stateless
// values, while Biquad carries its history from sample to sample. mix(), filter(), drive(),
// reverb() and echo() then change a buffer in place, the last two also lengthening it. finish()
// belongs after them, since it trims, fades and sets the peak that wav_bytes() would otherwise
// clip at full scale.
void Biquad::set(float freq, float q, float gain_db) {
  // The upper limit is 19845 Hz, so w stays below pi, sin(w) above zero and the poles stable for a
  // positive q.
  freq = std::clamp(freq, 10.0f, 0.45f * kRate);
  const float w = 2.0f * kPi * freq / kRate;
  const float cw = std::cos(w), alpha = std::sin(w) / (2.0f * q);
  float b0 = 1, b1 = 0, b2 = 0, a0 = 1, a1 = 0, a2 = 0;
  switch (kind_) {
    case Kind::LowPass:
      b0 = (1 - cw) / 2, b1 = 1 - cw, b2 = (1 - cw) / 2;
      a0 = 1 + alpha, a1 = -2 * cw, a2 = 1 - alpha;
      break;
    case Kind::HighPass:
      b0 = (1 + cw) / 2, b1 = -(1 + cw), b2 = (1 + cw) / 2;
      a0 = 1 + alpha, a1 = -2 * cw, a2 = 1 - alpha;
      break;
    case Kind::BandPass:  // 0 dB peak gain
      b0 = alpha, b1 = 0, b2 = -alpha;
      a0 = 1 + alpha, a1 = -2 * cw, a2 = 1 - alpha;
      break;
    case Kind::Peak: {
      // The centre gain is a squared, hence 40 and not 20: +6 dB gives a = 1.41 and a gain of
      // about 2.
      const float a = std::pow(10.0f, gain_db / 40.0f);
      b0 = 1 + alpha * a, b1 = -2 * cw, b2 = 1 - alpha * a;
      a0 = 1 + alpha / a, a1 = -2 * cw, a2 = 1 - alpha / a;
      break;
    }
  }
  // Dividing by a0 here saves a division per sample. The history is left alone, so a sweep runs on
  // without a restart.
  b0_ = b0 / a0, b1_ = b1 / a0, b2_ = b2 / a0, a1_ = a1 / a0, a2_ = a2 / a0;
}

float Biquad::operator()(float x) {
  const float y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
  // The older values must move first, or x1_ and y1_ would be lost before they are copied.
  x2_ = x1_, x1_ = x, y2_ = y1_, y1_ = y;
  return y;
}

// Both ends must be nonzero and of the same sign. Equal times give equal ratios: from 200 to 50 in
// 1 s passes 100 at 0.5 s. The early return also covers a time of 0.
float glide(float from, float to, float time, float t) {
  if (t >= time) return to;
  return from * std::pow(to / from, t / time);
}

float env_exp(float t, float attack, float tau) {
  if (t < attack) return t / attack;
  return std::exp(-(t - attack) / tau);
}

// An end at or before hold_end simply cuts to 0, because that test comes before the division.
float env_ahr(float t, float attack, float hold_end, float end) {
  if (t < attack) return t / attack;
  if (t < hold_end) return 1.0f;
  if (t >= end) return 0.0f;
  return 0.5f + 0.5f * std::cos(kPi * (t - hold_end) / (end - hold_end));
}

// Expects ph in [0, 1) and dt below 0.5. The correction reaches one step to each side of the wrap
// and brings both sides to 0 there, instead of a jump from 1 to -1.
float saw_blep(float ph, float dt) {
  float v = 2.0f * ph - 1.0f;
  // Polynomial band-limited step at the wrap.
  if (ph < dt) {
    const float x = ph / dt;
    v -= x + x - x * x - 1.0f;
  } else if (ph > 1.0f - dt) {
    const float x = (ph - 1.0f) / dt;
    v -= x * x + x + x + 1.0f;
  }
  return v;
}

// Calls f in rising order of i, so it may keep an oscillator, filter or generator between calls.
Buffer render(size_t n, const std::function<float(size_t, float)>& f) {
  Buffer b(n);
  for (size_t i = 0; i < n; ++i) b[i] = f(i, seconds(i));
  return b;
}

void mix(Buffer& out, const Buffer& in, float gain, size_t offset) {
  if (out.size() < offset + in.size()) out.resize(offset + in.size(), 0.0f);
  // A layer cut off while it still sounds would leave a step (a tick) where
  // it ends: it fades out over its last few milliseconds.
  const size_t fade = std::min(samples(kLayerFade), in.size() / 2);
  const size_t fade_from = in.size() - fade;
  for (size_t i = 0; i < in.size(); ++i) {
    float g = gain;
    // The + 1 makes the last sample exactly the silent one: with fade = 441 it has cos(pi). Layers
    // of 0 or 1 samples have fade = 0 and never get here.
    if (i >= fade_from) g *= 0.5f + 0.5f * std::cos(kPi * float(i - fade_from + 1) / float(fade));
    out[offset + i] += g * in[i];
  }
}

// The filter comes by value, so its history builds up in a copy and the caller's filter stays as
// it was.
void filter(Buffer& b, Biquad f) {
  for (float& x : b) x = f(x);
}

void drive(Buffer& b, float amount) {
  // Keeps an input of 1 at 1 whatever the amount, which must not be 0.
  const float norm = 1.0f / std::tanh(amount);
  for (float& x : b) x = std::tanh(amount * x) * norm;
}

void reverb(Buffer& b, float wet, float size, float decay, float tail) {
  // The silence is added first so that the reverberation has room to ring out.
  b.resize(b.size() + samples(tail), 0.0f);
  constexpr std::array<float, 4> kCombs = {0.0297f, 0.0371f, 0.0411f, 0.0437f};
  constexpr std::array<float, 2> kAllpass = {0.005f, 0.0017f};
  Buffer out(b.size(), 0.0f);
  for (float d : kCombs) {
    const size_t len = std::max<size_t>(1, samples(d * size));
    Buffer line(len, 0.0f);
    float damp = 0.0f;
    // The line is a ring: line[k] is read before it is overwritten and so holds the value from len
    // samples ago. The damping passes low frequencies at full level, so decay must stay below 1
    // for the room to die away.
    for (size_t i = 0, k = 0; i < b.size(); ++i, k = (k + 1) % len) {
      const float y = line[k];
      damp = 0.6f * y + 0.4f * damp;  // high frequencies die first
      line[k] = b[i] + decay * damp;
      out[i] += 0.25f * y;
    }
  }
  for (float d : kAllpass) {
    const size_t len = std::max<size_t>(1, samples(d));
    Buffer line(len, 0.0f);
    for (size_t i = 0, k = 0; i < out.size(); ++i, k = (k + 1) % len) {
      const float buf = line[k];
      const float in = out[i];
      line[k] = in + 0.5f * buf;
      out[i] = buf - 0.5f * in;
    }
  }
  for (size_t i = 0; i < b.size(); ++i) b[i] += wet * out[i];
}

void echo(Buffer& b, float delay, float feedback, float tail) {
  b.resize(b.size() + samples(tail), 0.0f);
  const size_t d = std::max<size_t>(1, samples(delay));
  Biquad soften(Biquad::Kind::LowPass, 2500.0f);
  // b[i - d] already contains earlier echoes, so each repeat is quieter by feedback and softened
  // once more. d is at least 1, so only finished samples are read.
  for (size_t i = d; i < b.size(); ++i) b[i] += feedback * soften(b[i - d]);
}

void finish(Buffer& b, float peak, float fade_out) {
  // Runs before the peak is measured, as an offset would raise it and hide the silent tail.
  filter(b, Biquad(Biquad::Kind::HighPass, 25.0f));
  float top = 0.0f;
  for (float x : b) top = std::max(top, std::fabs(x));
  if (top <= 0.0f) return;
  // Cut the tail once it stays below -60 dB of the peak.
  size_t end = b.size();
  while (end > 0 && std::fabs(b[end - 1]) < top * 0.001f) --end;
  b.resize(std::min(b.size(), end + samples(0.005f)));
  const size_t in = std::min(b.size(), samples(0.001f));
  for (size_t i = 0; i < in; ++i) b[i] *= float(i) / float(in);
  const size_t out = std::min(b.size(), samples(fade_out));
  for (size_t i = 0; i < out; ++i) b[b.size() - 1 - i] *= 0.5f - 0.5f * std::cos(kPi * float(i) / float(out));
  // The fades may have lowered the loudest sample, so the peak is measured again before scaling.
  top = 0.0f;
  for (float x : b) top = std::max(top, std::fabs(x));
  const float gain = top > 0.0f ? peak / top : 1.0f;
  for (float& x : b) x *= gain;
}

std::vector<uint8_t> wav_bytes(const Buffer& b, int rate) {
  std::vector<uint8_t> out;
  auto put = [&](uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(uint8_t(v >> (8 * i)));
  };
  const uint32_t data = uint32_t(b.size() * 2);
  out.insert(out.end(), {'R', 'I', 'F', 'F'});
  // The RIFF size leaves out its own first 8 bytes: 44 + data - 8.
  put(36 + data, 4);
  out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  put(16, 4);
  put(1, 2);  // PCM
  put(1, 2);  // mono
  put(uint32_t(rate), 4);
  put(uint32_t(rate) * 2, 4);
  put(2, 2);
  put(16, 2);
  out.insert(out.end(), {'d', 'a', 't', 'a'});
  put(data, 4);
  for (float x : b) {
    // Full scale is 32767 both ways, so -1 becomes -32767; the mask below keeps the low 16 bits in
    // two's complement.
    const long v = std::lround(std::clamp(x, -1.0f, 1.0f) * 32767.0f);
    put(uint32_t(int32_t(v)) & 0xffffu, 2);
  }
  return out;
}

}  // namespace sfxgen
