// Text shaping into lines: one or more sections (a text and its spans) laid
// out left to right, "\n" breaks, word wrap at a width or none, line height a
// factor of the font size. Sizes in logical pixels.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "engine/ui/components.h"
#include "engine/ui/flex.h"
#include "engine/ui/font.h"

namespace brunvalder::engine::ui {

struct TextSection {
  std::string_view text;
  FontHandle font;
  float size = 16.0f;
};

struct PositionedGlyph {
  uint32_t face = 0, glyph = 0;
  float x = 0;         // pen position from the line's left edge
  float size = 0;      // font size in logical pixels
  uint16_t section = 0;
  uint16_t line = 0;
};

struct TextLine {
  float width = 0;     // without trailing spaces
  float top = 0, height = 0;
  float baseline = 0;  // from the text's top
  uint32_t begin = 0, end = 0;  // its code points, counted over all sections
  bool last_resort = false;     // it ends where the rules break only when nothing else fits
};

struct ShapedText {
  std::vector<PositionedGlyph> glyphs;
  std::vector<TextLine> lines;
  Size size;  // widest line, summed line heights; 0 x 0 for an empty text
};

// Lays out the sections. With `wrap_width` lines break so they fit, at the
// places and by the preferences of engine/ui/line_breaks.h; a word wider than
// the width stays whole. `NoWrap` breaks only at "\n".
ShapedText shape_text(Fonts& fonts, std::span<const TextSection> sections, float line_height,
                      LineBreak linebreak, std::optional<float> wrap_width);

// Left edge of a line inside a box of `box_width`.
inline float line_offset(const TextLine& l, TextJustify j, float box_width) {
  switch (j) {
    case TextJustify::Center: return (box_width - l.width) * 0.5f;
    case TextJustify::Right: return box_width - l.width;
    default: return 0.0f;
  }
}

}  // namespace brunvalder::engine::ui
