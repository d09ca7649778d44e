// The fog-of-war picture.
#include "world/fog_paint.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "textures/curves.h"
#include "textures/noise.h"
#include "util/numeric.h"

namespace brunvalder::world {

namespace {

using textures::clamp01;

float smooth01(float x) { return textures::smooth(clamp01(x)); }

// Linear colour to a display byte with exponent 1/2.2, cut off rather than rounded: 0.5 becomes
// 186.
uint8_t gamma_byte(float c) {
  const float v = 255.0f * std::pow(clamp01(c), 0.45454544f);
  return static_cast<uint8_t>(std::clamp(v, 0.0f, 255.0f));
}

// First and last index of [lo, hi] inside 0..n-1; empty when first > last.
struct Span {
  int64_t first, last;
};
// Rounds outwards so that partly covered texels are included: -2.5 to 3.2 with n = 10 gives 0..4.
// A range starting at 12 gives 12..9, which is empty.
Span clamp_span(float lo, float hi, uint32_t n) {
  const int64_t a = sat_cast<int32_t>(std::floor(lo)), b = sat_cast<int32_t>(std::ceil(hi));
  return {std::max<int64_t>(a, 0), std::min<int64_t>(b, int64_t{n} - 1)};
}

}  // namespace

FogPlaneState fog_plane_state(bool in_menu, const Sim& sim) {
  if (in_menu || sim.showcase) return {false, false};
  if (sim.reveal_all) return {false, false};
  return {true, true};
}

// With v = 0 and e = 0 alpha is 0.96; with v = 0 and e = 1 it runs from about 0.62 to 0.69 along
// the diagonal; with v = 1 and e = 1 it is 0. The noise enters through the (1 - e) share alone, so
// fully explored ground does not show it.
std::array<uint8_t, 4> fog_texel(float e, float v, float n, uint32_t i, uint32_t j, uint32_t side) {
  const float nn = 1.4f * n + 0.35f;
  const float fi = static_cast<float>(i) / static_cast<float>(side);
  const float fj = static_cast<float>(j) / static_cast<float>(side);
  const float fs = 0.5f * std::sin(0.55f * (fi + fj)) + 0.5f;
  const float f = fs * fs;
  // Peaks at v = 0.5 and is 0 at v = 0 and v = 1, so the glow sits only on the border of sight.
  const float edge = std::max(1.0f - 2.0f * std::fabs(v - 0.5f), 0.0f);
  const float rim = edge * edge * e;
  const float g = 0.85f * rim;
  const float base[3] = {e * 0.045f + (1.0f - e) * nn * 0.06f, e * 0.06f + (1.0f - e) * nn * 0.07f,
                         e * 0.095f + (1.0f - e) * nn * 0.1f};
  const float glow[3] = {0.55f, 0.85f, 1.0f};
  std::array<uint8_t, 4> out;
  for (int c = 0; c < 3; ++c) out[c] = gamma_byte((1.0f - g) * base[c] + g * glow[c]);
  const float f5 = f * f * f * f * f;
  const float alpha = (1.0f - v) * ((0.12f * f5 + 0.62f) * e + 0.96f * (1.0f - e));
  // At v = 0.5 and e = 1 the veil alone would be about 0.31 to 0.34; the rim lifts it to 0.6 so
  // that the glow stays visible.
  out[3] = static_cast<uint8_t>(255.0f * clamp01(std::max(alpha, 0.6f * rim)));
  return out;
}

bool FogPainter::due(float dt) {
  timer_ -= dt;
  if (timer_ > 0.0f) return false;
  // Set afresh instead of added to, so one long frame leads to one repaint and not to a burst of
  // them.
  timer_ = kFogRepaintEvery;
  return true;
}

// The grid side is capped before the multiplication so that the product fits 32 bits.
uint32_t FogPainter::side(const Sim& sim) {
  return static_cast<uint32_t>(std::min<uint64_t>(sim.fog.side, UINT32_MAX / kFogImageScale)) * kFogImageScale;
}

// These caches depend on n alone and outlast a match. The explored memory is not touched here;
// paint resizes it.
void FogPainter::prepare(uint32_t n) {
  if (side_ == n) return;
  const size_t count = size_t{n} * n;
  noise_.resize(count);
  unexplored_.resize(count);
  remembered_.resize(count);
  for (uint32_t j = 0; j < n; ++j)
    for (uint32_t i = 0; i < n; ++i) {
      const size_t t = size_t{j} * n + i;
      const float fn = static_cast<float>(n);
      noise_[t] = textures::value_noise3_fbm(9.0f * static_cast<float>(i) / fn, 9.0f * static_cast<float>(j) / fn, 3.3f);
      unexplored_[t] = fog_texel(0.0f, 0.0f, noise_[t], i, j, n);
      remembered_[t] = fog_texel(1.0f, 0.0f, noise_[t], i, j, n);
    }
  // With e = v = 1 noise and place drop out of fog_texel, so one texel serves the whole picture.
  seen_ = fog_texel(1.0f, 1.0f, 0.0f, 0, 0, n);
  side_ = n;
}

// Expects vision_ zeroed and the seen_ ranges emptied by paint. Discs are merged by maximum, so
// the order of the units does not matter.
void FogPainter::add_vision(const Sim& sim, uint32_t n) {
  const float h = sim.effective_half_size();
  const float k = static_cast<float>(n) / (2.0f * h);
  for (const Unit& u : sim.units) {
    if (!u.alive || u.docked || !sim.allied(u.owner, sim.local_player)) continue;
    const float cx = (u.x + h) * k, cz = (u.z + h) * k, r = u.sight * k;
    const float reach = r + 7.0f * k;
    const Span cols = clamp_span(cx - reach, cx + reach, n), rows = clamp_span(cz - reach, cz + reach, n);
    if (cols.first > cols.last || rows.first > rows.last) continue;
    const float inner = r - 4.0f * k;
    const float fade = r - inner;
    // Beyond r + 8k the noise cannot pull the rim out far enough to reach a
    // texel; within inner − 7k it cannot push the rim in: those texels are
    // unseen or fully seen without the smoothstep.
    const float outside = r + 8.0f * k;
    const float outside2 = outside * outside;
    const float clear = inner - 7.0f * k;
    // For a sight of 11 world units or less there is no clear disc; -1 keeps the per-texel test
    // from passing, where squaring the negative radius would invent one.
    const float clear2 = clear > 0.0f ? clear * clear : -1.0f;
    for (int64_t j = rows.first; j <= rows.last; ++j) {
      const float dz = static_cast<float>(j) + 0.5f - cz;
      if (!(dz * dz <= outside2)) continue;
      // The row's chord of the outer circle, a texel wider on each side.
      const float chord = std::sqrt(outside2 - dz * dz) + 1.0f;
      const Span row = clamp_span(cx - chord, cx + chord, n);
      const int64_t first = std::max(row.first, cols.first), last = std::min(row.last, cols.last);
      if (first > last) continue;
      // paint clears and rewrites by these ranges, so every write to vision_ must lie inside them.
      // They span gaps too: discs over 10..20 and 50..60 give 10..60.
      seen_first_[j] = std::min(seen_first_[j], static_cast<int32_t>(first));
      seen_last_[j] = std::max(seen_last_[j], static_cast<int32_t>(last));
      float* vision = &vision_[static_cast<size_t>(j) * n];
      const float* noise = &noise_[static_cast<size_t>(j) * n];
      auto rim = [&](int64_t from, int64_t to) {
        for (int64_t i = from; i <= to; ++i) {
          if (vision[i] == 1.0f) continue;
          const float dx = static_cast<float>(i) + 0.5f - cx;
          const float d2 = dx * dx + dz * dz;
          if (d2 > outside2) continue;
          if (d2 < clear2) {
            vision[i] = 1.0f;
            continue;
          }
          // Noise shifts the rim by up to 7 world units either way. With k = 1, r = 20 and
          // distance 18, noise 0.5 gives s = 0.5, noise 1 gives 2.25 (unseen) and noise 0 gives
          // -1.25 (fully seen).
          const float s = (2.0f * (noise[i] - 0.5f) * 7.0f * k + std::sqrt(d2) - inner) / fade;
          const float seen = 1.0f - smooth01(s);
          if (seen > vision[i]) vision[i] = seen;
        }
      };
      // The middle of the row lies well inside the clear disc: filled at
      // once. A hundredth of a texel of margin keeps every filled texel
      // inside the per-texel test's clear disc.
      const float inside2 = clear2 - dz * dz;
      const float half = inside2 > 0.0f ? std::sqrt(inside2) - 0.01f : -1.0f;
      int64_t fill_first = last + 1, fill_last = last;
      if (half > 0.0f) {
        // Texel centres lie at i + 0.5: cx = 10 and half = 3.2 fill 7..12.
        fill_first = std::max<int64_t>(first, sat_cast<int32_t>(std::ceil(cx - half - 0.5f)));
        fill_last = std::min<int64_t>(last, sat_cast<int32_t>(std::floor(cx + half - 0.5f)));
      }
      if (fill_first > fill_last) {
        rim(first, last);
        continue;
      }
      rim(first, fill_first - 1);
      std::fill(vision + fill_first, vision + fill_last + 1, 1.0f);
      rim(fill_last + 1, last);
    }
  }
}

// The only place where explored_ grows, so each texel with vision must pass through here. The
// exact comparisons work because 0 and 1 are stored as such; values between take the full formula.
void FogPainter::write_texel(uint32_t i, uint32_t j, uint8_t* out) {
  const size_t t = size_t{j} * side_ + i;
  const float v = vision_[t];
  const float e = std::max(explored_[t], v);
  explored_[t] = e;
  if (v == 1.0f) {
    std::memcpy(out, seen_.data(), 4);
  } else if (v == 0.0f && e == 0.0f) {
    std::memcpy(out, unexplored_[t].data(), 4);
  } else if (v == 0.0f && e == 1.0f) {
    std::memcpy(out, remembered_[t].data(), 4);
  } else {
    std::memcpy(out, fog_texel(e, v, noise_[t], i, j, side_).data(), 4);
  }
}

bool FogPainter::paint(const Sim& sim, uint32_t match_counter, std::span<uint8_t> pixels, bool unchanged) {
  const uint32_t n = side(sim);
  const size_t count = size_t{n} * n;
  // Returns before any state changes. Dividing the buffer size avoids overflow in count * 4.
  if (n == 0 || pixels.size() / 4 < count) return false;
  // Must be read before prepare, which sets side_.
  const bool resized = side_ != n;
  prepare(n);
  bool whole = resized || !unchanged;
  // The size test also catches the first call when the match counter is still 0.
  if (match_counter != match_ || explored_.size() != count) {
    explored_.assign(count, 0.0f);
    vision_.assign(count, 0.0f);
    match_ = match_counter;
    whole = true;
  }
  if (whole || seen_first_.size() != n) {
    std::fill(vision_.begin(), vision_.end(), 0.0f);
    seen_first_.assign(n, INT32_MAX);
    seen_last_.assign(n, -1);
  } else {
    // Only the last repaint's rows hold vision.
    for (uint32_t j = 0; j < n; ++j)
      if (seen_first_[j] <= seen_last_[j])
        std::fill(&vision_[size_t{j} * n + seen_first_[j]], &vision_[size_t{j} * n + seen_last_[j]] + 1, 0.0f);
  }
  // Only after the clearing above, which still needs the last repaint's ranges.
  before_first_.swap(seen_first_);
  before_last_.swap(seen_last_);
  seen_first_.assign(n, INT32_MAX);
  seen_last_.assign(n, -1);
  add_vision(sim, n);

  uint8_t* out = pixels.data();
  for (uint32_t j = 0; j < n; ++j) {
    uint8_t* row = out + size_t{j} * n * 4;
    int64_t first = 0, last = int64_t{n} - 1;
    if (!whole) {
      // Texels seen last time but not now must get their veil back: 10..20 before and 15..25 now
      // rewrites 10..25. Two empty ranges leave the loop below without a step.
      first = std::min(seen_first_[j], before_first_[j]);
      last = std::max(seen_last_[j], before_last_[j]);
    }
    for (int64_t i = first; i <= last; ++i) write_texel(static_cast<uint32_t>(i), j, row + i * 4);
  }
  return true;
}

}  // namespace brunvalder::world
