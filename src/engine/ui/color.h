// Interface colours. Stored as sRGB-encoded components with straight alpha:
// the interface blends in sRGB space, the way its colours were picked.
#pragma once

#include <cmath>

namespace brunvalder::engine::ui {

struct Color {
  float r = 0.0f, g = 0.0f, b = 0.0f, a = 0.0f;

  static constexpr Color srgba(float r, float g, float b, float a = 1.0f) { return {r, g, b, a}; }
  // From linear-light components (e.g. "linear white").
  static Color linear(float r, float g, float b, float a = 1.0f) {
    return {encode(r), encode(g), encode(b), a};
  }
  static constexpr Color white() { return {1, 1, 1, 1}; }
  static constexpr Color black() { return {0, 0, 0, 1}; }
  static constexpr Color transparent() { return {0, 0, 0, 0}; }

  constexpr Color with_alpha(float alpha) const { return {r, g, b, alpha}; }

  // Exact sRGB transfer curves.
  static float encode(float c) {
    if (c <= 0.0031308f) return c * 12.92f;
    return 1.055f * std::pow(c, 1.0f / 2.4f) - 0.055f;
  }
  static float decode(float c) {
    if (c <= 0.04045f) return c / 12.92f;
    return std::pow((c + 0.055f) / 1.055f, 2.4f);
  }

  friend constexpr bool operator==(const Color&, const Color&) = default;
};

// Selected text in every text field: the chat line's selection and a whole
// field selected with Ctrl+A.
inline constexpr Color kTextSelection = Color::srgba(0.35f, 0.78f, 0.42f);

}  // namespace brunvalder::engine::ui
