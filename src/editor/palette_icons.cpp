// The editor palette's twelve tool icons, painted in code on a float canvas
// with discs, halos, strokes, rings and two noise painters.
#include <algorithm>
#include <cmath>

#include "editor/panel.h"

namespace brunvalder::editor {

namespace {

constexpr float kPi = 3.14159265358979f;

float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

// Calls f(column, row, x, y) for every pixel with its centre (x, y).
template <class F>
void each_pixel(F&& f) {
  for (uint32_t row = 0; row < kIconSide; ++row)
    for (uint32_t col = 0; col < kIconSide; ++col) f(col, row, static_cast<float>(col) + 0.5f, static_cast<float>(row) + 0.5f);
}

float lattice_hash(float i, float j, float k) {
  const float v = std::sin(127.1f * i + 311.7f * j + 74.7f * k) * 43758.547f;
  return v - std::floor(v);
}

float smooth(float f) { return f * f * (3.0f - 2.0f * f); }

float value_noise(float x, float y, float z) {
  const float ix = std::floor(x), iy = std::floor(y), iz = std::floor(z);
  const float fx = smooth(x - ix), fy = smooth(y - iy), fz = smooth(z - iz);
  auto lerp = [](float a, float b, float t) { return a + (b - a) * t; };
  float plane[2];
  for (int dz = 0; dz < 2; ++dz) {
    const float k = iz + static_cast<float>(dz);
    const float a = lerp(lattice_hash(ix, iy, k), lattice_hash(ix + 1, iy, k), fx);
    const float b = lerp(lattice_hash(ix, iy + 1, k), lattice_hash(ix + 1, iy + 1, k), fx);
    plane[dz] = lerp(a, b, fy);
  }
  return lerp(plane[0], plane[1], fz);
}

Rgb scaled(Rgb c, float k) { return {c.r * k, c.g * k, c.b * k}; }

float srgb_encode(float v) {
  v = clamp01(v);
  return v <= 0.0031308f ? 12.92f * v : 1.055f * std::pow(v, 1.0f / 2.4f) - 0.055f;
}

uint8_t to_byte(float v) { return static_cast<uint8_t>(std::clamp(v * 255.0f, 0.0f, 255.0f)); }

// Gold-vein stamps: a rock with a glint of gold.
void paint_gold_stamps(IconPaint& c, std::initializer_list<std::array<float, 3>> stamps) {
  float s = 0.0f;
  for (const auto& [x, y, r] : stamps) {
    paint_noise_blob(c, x, y, r, {0.42f, 0.36f, 0.31f}, 3.1f * s);
    paint_halo(c, x - 0.2f * r, y - 0.1f * r, 0.55f * r, 0.8f, {1.0f, 0.68f, 0.18f});
    s += 1.0f;
  }
}

void paint_segments(IconPaint& c, std::initializer_list<std::array<float, 4>> segs, float r, Rgb colour) {
  for (const auto& [x0, y0, x1, y1] : segs) paint_segment(c, x0, y0, x1, y1, r, colour);
}

}  // namespace

void IconPaint::blend_over(uint32_t column, uint32_t row, Rgb colour, float c) {
  if (!(c > 0.0f)) return;
  c = std::min(c, 1.0f);
  float* p = &px[(size_t{row} * kIconSide + column) * 4];
  p[0] = colour.r * c + p[0] * (1.0f - c);
  p[1] = colour.g * c + p[1] * (1.0f - c);
  p[2] = colour.b * c + p[2] * (1.0f - c);
  p[3] = c + p[3] * (1.0f - c);
}

float icon_noise(float x, float y, float z, int octaves) {
  float sum = 0.0f, scale = 1.0f, amplitude = 0.5f;
  for (int o = 0; o < octaves; ++o) {
    sum += amplitude * value_noise(x * scale, y * scale, z * scale);
    scale *= 2.03f;
    amplitude *= 0.5f;
  }
  return sum;
}

void paint_disc(IconPaint& canvas, float cx, float cy, float r, Rgb colour) {
  each_pixel([&](uint32_t col, uint32_t row, float x, float y) {
    canvas.blend_over(col, row, colour, clamp01(r - std::hypot(x - cx, y - cy) + 0.5f));
  });
}

void paint_halo(IconPaint& canvas, float cx, float cy, float big_r, float k, Rgb colour) {
  each_pixel([&](uint32_t col, uint32_t row, float x, float y) {
    const float f = std::max(1.0f - std::hypot(x - cx, y - cy) / big_r, 0.0f);
    canvas.blend_over(col, row, colour, k * f * f);
  });
}

void paint_segment(IconPaint& canvas, float x0, float y0, float x1, float y1, float r, Rgb colour) {
  const float dx = x1 - x0, dy = y1 - y0, len2 = dx * dx + dy * dy;
  each_pixel([&](uint32_t col, uint32_t row, float x, float y) {
    const float t = len2 > 0.0f ? std::clamp(((x - x0) * dx + (y - y0) * dy) / len2, 0.0f, 1.0f) : 0.0f;
    const float d = std::hypot(x - (x0 + t * dx), y - (y0 + t * dy));
    canvas.blend_over(col, row, colour, clamp01(r - d + 0.5f));
  });
}

void paint_outline(IconPaint& canvas, float cx, float cy, float big_r, float w, Rgb colour) {
  each_pixel([&](uint32_t col, uint32_t row, float x, float y) {
    canvas.blend_over(col, row, colour, clamp01(w - std::fabs(std::hypot(x - cx, y - cy) - big_r) + 0.5f));
  });
}

void paint_noise_blob(IconPaint& canvas, float cx, float cy, float r, Rgb colour, float seed) {
  each_pixel([&](uint32_t col, uint32_t row, float px, float py) {
    const float x = (px - cx) / r, y = (py - cy) / r;
    const float theta = std::atan2(y, x);
    const float e = icon_noise(1.5f * std::cos(theta) + seed, 1.5f * std::sin(theta), seed, 3);
    const float l = std::sqrt(x * x + y * y) / (1.0f + 0.18f * (e - 0.45f));
    if (l > 1.0f) return;
    const float s = icon_noise(4.5f * x + seed, 4.5f * y, 1.3f * seed, 4);
    const float c = clamp01((1.0f - l) * r);
    const float light = -0.55f * x - 0.6f * y + 0.6f * std::sqrt(std::max(1.0f - l * l, 0.0f));
    const float shade = (0.7f * s + 0.6f) * (0.8f * std::max(light, 0.0f) + 0.2f);
    canvas.blend_over(col, row, scaled(colour, shade), c);
  });
}

void paint_noise_patch(IconPaint& canvas, float cx, float cy, float r, Rgb colour, float opacity, float seed) {
  each_pixel([&](uint32_t col, uint32_t row, float px, float py) {
    const float x = (px - cx) / r, y = (py - cy) / r;
    const float n = icon_noise(2.2f * x + seed, 2.2f * y, seed, 4);
    const float f = std::max(1.4f * (1.0f - std::sqrt(x * x + y * y)), 0.0f);
    canvas.blend_over(col, row, colour, clamp01(1.6f * n - 0.25f) * std::min(f, 1.0f) * opacity);
  });
}

IconPaint paint_tool_icon(EditorTool tool) {
  IconPaint c;
  constexpr Rgb kRock{0.26f, 0.23f, 0.22f}, kBank{0.45f, 0.36f, 0.22f}, kWater{0.2f, 0.5f, 0.9f};
  constexpr Rgb kGold{1.0f, 0.68f, 0.18f}, kLeaf{0.2f, 0.5f, 0.18f}, kKetchup{0.9f, 0.12f, 0.08f};
  switch (tool) {
    case EditorTool::Start:
      paint_halo(c, 32, 36, 28, 0.35f, {1.0f, 0.5f, 0.1f});
      paint_outline(c, 32, 38, 17, 1.5f, {1.0f, 0.55f, 0.15f});
      paint_noise_blob(c, 32, 38, 12, {0.55f, 0.57f, 0.6f}, 2.0f);
      paint_segment(c, 32, 30, 32, 8, 1.5f, {1.0f, 0.85f, 0.5f});
      paint_halo(c, 32, 8, 7, 1.0f, {1.0f, 0.95f, 0.8f});
      break;
    case EditorTool::Gold:
      paint_gold_stamps(c, {{20, 22, 9}, {40, 18, 8}, {46, 38, 10}, {24, 44, 10}, {33, 31, 7}});
      break;
    case EditorTool::GoldSmall: paint_gold_stamps(c, {{22, 28, 10}, {42, 26, 9}, {32, 44, 9}}); break;
    case EditorTool::GoldRich:
      paint_halo(c, 32, 32, 26, 0.35f, kGold);
      for (int k = 0; k < 9; ++k) {
        const float a = 2.0f * kPi * static_cast<float>(k) / 9.0f;
        const float x = 32.0f + 21.0f * std::cos(a), y = 32.0f + 21.0f * std::sin(a);
        paint_noise_blob(c, x, y, 6.5f, {0.42f, 0.36f, 0.31f}, 1.7f * static_cast<float>(k));
        paint_halo(c, x, y, 4, 0.9f, kGold);
      }
      break;
    case EditorTool::Oil:
      paint_disc(c, 32, 40, 22, {0.35f, 0.24f, 0.14f});
      paint_disc(c, 32, 40, 16, {0.75f, 0.08f, 0.04f});
      paint_halo(c, 27, 35, 7, 0.7f, {1.0f, 0.6f, 0.5f});
      paint_disc(c, 12, 24, 9, kLeaf);
      paint_disc(c, 14, 22, 3.5f, kKetchup);
      paint_disc(c, 50, 22, 9, kLeaf);
      paint_disc(c, 52, 20, 3.5f, kKetchup);
      break;
    case EditorTool::Ridge: {
      const float peaks[5][3] = {{10, 52, 0.0f}, {21, 42, 2.3f}, {32, 32, 4.6f}, {43, 22, 6.9f}, {54, 12, 9.2f}};
      for (const auto& p : peaks) paint_noise_blob(c, p[0], p[1], 10, kRock, p[2]);
      break;
    }
    case EditorTool::Rock: paint_noise_blob(c, 32, 34, 22, kRock, 5.5f); break;
    case EditorTool::Swamp:
      paint_noise_patch(c, 30, 32, 30, {0.04f, 0.12f, 0.12f}, 0.8f, 1.0f);
      paint_noise_patch(c, 32, 30, 28, {0.15f, 0.85f, 0.6f}, 1.0f, 2.7f);
      paint_noise_patch(c, 40, 38, 20, {0.55f, 0.3f, 0.95f}, 0.8f, 5.3f);
      paint_noise_patch(c, 24, 26, 16, {0.55f, 0.95f, 0.25f}, 0.6f, 7.1f);
      paint_halo(c, 30, 30, 14, 0.55f, {0.6f, 1.0f, 0.8f});
      break;
    case EditorTool::River:
      paint_segments(c, {{6, 50, 26, 34}, {26, 34, 40, 30}, {40, 30, 58, 12}}, 6, kBank);
      paint_segments(c, {{6, 50, 26, 34}, {26, 34, 40, 30}, {40, 30, 58, 12}}, 4, kWater);
      break;
    case EditorTool::Lake:
      paint_disc(c, 30, 33, 22, kBank);
      paint_disc(c, 42, 40, 13, kBank);
      paint_disc(c, 30, 33, 18, kWater);
      paint_disc(c, 42, 40, 9, kWater);
      paint_halo(c, 24, 27, 9, 0.6f, {0.75f, 0.92f, 1.0f});
      break;
    case EditorTool::Moor: {
      paint_disc(c, 32, 40, 22, {0.26f, 0.24f, 0.12f});
      paint_disc(c, 24, 44, 6, {0.2f, 0.45f, 0.6f});
      paint_disc(c, 42, 46, 4, {0.2f, 0.45f, 0.6f});
      const float heights[6] = {-26, -22, -18, -26, -22, -18};
      for (int k = 0; k < 6; ++k) {
        const float x = 14.0f + 7.0f * static_cast<float>(k);
        paint_segment(c, x, 46, x + 2.0f, 46.0f + heights[k], 1.25f, {0.5f, 0.6f, 0.25f});
      }
      break;
    }
    case EditorTool::Erase:
      paint_segments(c, {{16, 16, 48, 48}, {48, 16, 16, 48}}, 4.5f, {0.15f, 0.02f, 0.02f});
      paint_segments(c, {{16, 16, 48, 48}, {48, 16, 16, 48}}, 3.0f, {1.0f, 0.25f, 0.2f});
      break;
  }
  return c;
}

std::vector<uint8_t> icon_bytes(const IconPaint& canvas) {
  std::vector<uint8_t> out(canvas.px.size());
  for (size_t i = 0; i < canvas.px.size(); i += 4) {
    for (size_t k = 0; k < 3; ++k) out[i + k] = to_byte(srgb_encode(canvas.px[i + k]));
    out[i + 3] = to_byte(clamp01(canvas.px[i + 3]));
  }
  return out;
}

}  // namespace brunvalder::editor
