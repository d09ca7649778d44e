// What the interface draws in one frame: textured quads in physical pixels,
// back to front, already clipped. A quad samples a solid white texel, an image
// of the `Images` store, a coverage page of the glyph atlas, or an external
// texture that the drawer resolves by key.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/ui/color.h"

namespace brunvalder::engine::ui {

enum class QuadTexture : uint8_t { Solid, Image, Glyph, External };

struct DrawQuad {
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // physical pixels, y down
  float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
  Color color;
  QuadTexture texture = QuadTexture::Solid;
  uint64_t texture_id = 0;  // image handle id, atlas page or external key
};

struct DrawList {
  float width = 0, height = 0;  // target size in physical pixels
  std::vector<DrawQuad> quads;
};

}  // namespace brunvalder::engine::ui
