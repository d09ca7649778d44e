// Immediate-mode line drawing for markers: lines appended during the frame are
// drawn over the window's 3D cameras after tone mapping, in their own colour,
// and forgotten after the frame.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/render/color.h"

namespace brunvalder::engine::render {

// Resource: the default line group.
struct GizmoConfig {
  bool enabled = true;
  float line_width = 2.0f;  // logical pixels
  // 0: hidden by the scene like any object; -1: always in front; between:
  // pulled toward the camera by that share of the depth range.
  float depth_bias = 0.0f;
};

struct GizmoVertex {
  glm::vec3 position;
  glm::vec4 srgb;  // sRGB-encoded colour with alpha
};

// Resource: the lines of this frame, as pairs of vertices.
struct Gizmos {
  std::vector<GizmoVertex> segments;

  void line(glm::vec3 a, glm::vec3 b, Color c) {
    const glm::vec4 s = c.to_srgb();
    segments.push_back({a, s});
    segments.push_back({b, s});
  }
  void line_strip(std::span<const glm::vec3> points, Color c) {
    for (size_t i = 1; i < points.size(); ++i) line(points[i - 1], points[i], c);
  }
  void clear() { segments.clear(); }
};

}  // namespace brunvalder::engine::render
