// Colours: linear RGBA floats, made from sRGB or linear components.
#pragma once

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace brunvalder::engine::render {

// sRGB transfer curve (exact piecewise form) for one channel.
float srgb_to_linear(float c);
float linear_to_srgb(float c);

// A colour in linear light. Components above 1 are allowed (bright enough to
// bloom). Alpha is never transformed.
struct Color {
  float r = 1.0f, g = 1.0f, b = 1.0f, a = 1.0f;

  static Color linear(float r, float g, float b, float a = 1.0f) { return {r, g, b, a}; }
  static Color srgb(float r, float g, float b, float a = 1.0f) {
    return {srgb_to_linear(r), srgb_to_linear(g), srgb_to_linear(b), a};
  }
  static Color srgb_u8(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) {
    return srgb(r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f);
  }
  // The colour's sRGB-encoded components (alpha unchanged).
  glm::vec4 to_srgb() const { return {linear_to_srgb(r), linear_to_srgb(g), linear_to_srgb(b), a}; }
  glm::vec4 vec4() const { return {r, g, b, a}; }
  glm::vec3 rgb() const { return {r, g, b}; }

  friend bool operator==(const Color&, const Color&) = default;
};

inline constexpr Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr Color kBlack{0.0f, 0.0f, 0.0f, 1.0f};
inline constexpr Color kTransparent{0.0f, 0.0f, 0.0f, 0.0f};

}  // namespace brunvalder::engine::render
