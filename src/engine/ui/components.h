// Components of interface nodes. A node is an entity with a `Node` style; the
// tree is the ECS Parent/Children hierarchy; entities without a `Node` parent
// are roots that fill the window and stack in the order they were first seen.
#pragma once

#include <cstdint>
#include <limits>
#include <string>

#include "engine/ui/color.h"
#include "engine/ui/style.h"

namespace brunvalder::engine::ui {

struct FontHandle {
  uint32_t id = 0;  // 0: no font (falls back to the first font loaded)
  friend constexpr bool operator==(FontHandle, FontHandle) = default;
};

struct ImageHandle {
  uint32_t id = 0;  // 0: the default, empty image (draws nothing)
  friend constexpr bool operator==(ImageHandle, ImageHandle) = default;
};

struct BackgroundColor {
  Color color;
};
struct BorderColor {
  Color color;
};

enum class TextJustify : uint8_t { Left, Center, Right };
enum class LineBreak : uint8_t { WordBoundary, NoWrap };

struct TextStyle {
  FontHandle font;
  float size = 16.0f;  // logical pixels, fractional allowed
  Color color = Color::white();
};

// A text's line height unless it sets its own, times the font size.
inline constexpr float kLineHeight = 1.2f;

// A text node's own text. Child entities with `TextSpan` continue its lines.
// Assigning the same string again costs nothing; a changed text is reshaped.
struct Text {
  std::string value;
  TextStyle style;
  float line_height = kLineHeight;  // times the font size
  TextJustify justify = TextJustify::Left;
  LineBreak linebreak = LineBreak::WordBoundary;
};

// The height of `lines` lines of a text of `font_size` at the usual line height.
inline float lines_height(float font_size, int lines) { return font_size * kLineHeight * static_cast<float>(lines); }

// A text's node at least `lines` lines of its font size high, also while it
// says nothing: what follows a status or message line keeps its place when a
// text comes, goes or grows up to that many lines.
inline Node lines_high(float font_size, int lines) {
  Node n;
  n.min_height = px(lines_height(font_size, lines));
  return n;
}

// Draws a text node's glyphs, its spans' too, over a dark outline so the text
// reads over any picture. The outline's alpha is multiplied by each section's.
struct TextOutline {
  Color color = Color::srgba(0.0f, 0.0f, 0.0f, 0.8f);
  float width = 1.5f;  // logical pixels around each glyph
};

// A piece of text continuing its parent's lines in its own font and colour.
struct TextSpan {
  std::string value;
  TextStyle style;
};

// Replaces the string only when it differs; true when it changed.
inline bool set_text_if_changed(std::string& dst, std::string_view value) {
  if (dst == value) return false;
  dst.assign(value);
  return true;
}

// Shows an image stretched over the node's content box, multiplied by `tint`.
// With an automatic size the node takes the image's pixel size.
// `external` names a texture the drawer resolves itself (a renderer image,
// see engine/ui_render); it wins over `image` and needs an explicit size.
struct ImageNode {
  ImageHandle image;
  Color tint = Color::white();
  bool flip_x = false, flip_y = false;
  uint64_t external = 0;
};

// Makes a node a button: it gets an `Interaction` from pointer hit testing.
struct Button {};

enum class InteractionState : uint8_t { None, Hovered, Pressed };

// Pointer state of a button, updated once per frame. `changed` is true in the
// frame in which `state` took a new value.
struct Interaction {
  InteractionState state = InteractionState::None;
  bool changed = false;
};

// Order among siblings (higher is drawn later, on top); ties keep tree order.
struct ZIndex {
  int32_t value = 0;
};
// Lifts the node and its subtree out of the tree into its own layer, ordered
// against the roots by this value (roots have 0 unless they carry one).
struct GlobalZIndex {
  int32_t value = 0;
};

// Hidden keeps the node's place in the layout but draws nothing and takes no
// pointer; Inherited follows the parent; Visible shows even under a hidden parent.
enum class Visibility : uint8_t { Inherited, Hidden, Visible };

// The node neither receives pointer hits nor blocks them.
struct IgnorePointer {};

// Scroll offset of a clipping node's content, in logical pixels (clamped).
struct ScrollPosition {
  float x = 0.0f, y = 0.0f;
};

// Written by the layout: the node's border box in window logical pixels.
struct ComputedNode {
  float x = 0, y = 0, w = 0, h = 0;
  float border_left = 0, border_right = 0, border_top = 0, border_bottom = 0;
  float pad_left = 0, pad_right = 0, pad_top = 0, pad_bottom = 0;
  // Clip rectangle from clipping ancestors (x0, y0, x1, y1).
  float clip_x0 = -std::numeric_limits<float>::infinity(), clip_y0 = -std::numeric_limits<float>::infinity();
  float clip_x1 = std::numeric_limits<float>::infinity(), clip_y1 = std::numeric_limits<float>::infinity();
  bool displayed = false;  // false when it or an ancestor has display none
  bool visible = false;    // displayed and not hidden by visibility
  uint32_t stack_index = 0;  // position in draw order

  float content_x() const { return x + border_left + pad_left; }
  float content_y() const { return y + border_top + pad_top; }
  float content_w() const { return w - border_left - border_right - pad_left - pad_right; }
  float content_h() const { return h - border_top - border_bottom - pad_top - pad_bottom; }
  bool contains(float px, float py) const {
    return px >= x && px < x + w && py >= y && py < y + h && px >= clip_x0 && px < clip_x1 && py >= clip_y0 &&
           py < clip_y1;
  }
};

}  // namespace brunvalder::engine::ui
