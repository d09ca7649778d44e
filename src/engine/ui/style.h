// Layout style of an interface node: a flexbox subset in logical pixels.
// Sizes are border-box sizes (padding and border included), as in most UI kits.
#pragma once

#include <cstdint>
#include <optional>

namespace brunvalder::engine::ui {

// A length: automatic, logical pixels, or percent of the parent's size.
struct Val {
  enum class Kind : uint8_t { Auto, Px, Percent };
  Kind kind = Kind::Auto;
  float value = 0.0f;

  static constexpr Val automatic() { return {}; }
  static constexpr Val px(float v) { return {Kind::Px, v}; }
  static constexpr Val percent(float v) { return {Kind::Percent, v}; }
  constexpr bool is_auto() const { return kind == Kind::Auto; }

  // Pixels, percent of `base` (nullopt when base is unknown), nullopt for Auto.
  std::optional<float> resolve(std::optional<float> base) const {
    switch (kind) {
      case Kind::Px: return value;
      case Kind::Percent:
        if (base) return *base * value / 100.0f;
        return std::nullopt;
      default: return std::nullopt;
    }
  }
  friend constexpr bool operator==(const Val&, const Val&) = default;
};

constexpr Val px(float v) { return Val::px(v); }
constexpr Val pct(float v) { return Val::percent(v); }

// Four sides in the order left, right, top, bottom.
struct Sides {
  Val left, right, top, bottom;

  static constexpr Sides all(Val v) { return {v, v, v, v}; }
  static constexpr Sides xy(Val x, Val y) { return {x, x, y, y}; }
  static constexpr Sides ltrb(Val l, Val t, Val r, Val b) { return {l, r, t, b}; }
  static constexpr Sides lrtb(Val l, Val r, Val t, Val b) { return {l, r, t, b}; }
  static constexpr Sides only_left(Val v) { return {v, {}, {}, {}}; }
  static constexpr Sides only_right(Val v) { return {{}, v, {}, {}}; }
  static constexpr Sides only_top(Val v) { return {{}, {}, v, {}}; }
  static constexpr Sides only_bottom(Val v) { return {{}, {}, {}, v}; }
  friend constexpr bool operator==(const Sides&, const Sides&) = default;
};

enum class Display : uint8_t { Flex, None };
enum class PositionType : uint8_t { Relative, Absolute };
enum class FlexDirection : uint8_t { Row, Column };
enum class FlexWrap : uint8_t { NoWrap, Wrap };
enum class Align : uint8_t { Auto, Start, Center, End, Stretch };  // Auto: default / inherit
enum class Justify : uint8_t { Start, Center, End, SpaceBetween, SpaceAround, SpaceEvenly };
enum class AlignContent : uint8_t { Stretch, Start, Center, End, SpaceBetween };
enum class Overflow : uint8_t { Visible, Clip };

// The style component. Defaults: displayed, relative, row, no wrap, auto sizes,
// no gaps, padding, margin or border, grow 0, shrink 1, children stretched
// across the row and packed at the start, content visible outside the node.
struct Node {
  Display display = Display::Flex;
  PositionType position = PositionType::Relative;
  FlexDirection direction = FlexDirection::Row;
  FlexWrap wrap = FlexWrap::NoWrap;
  Align align_items = Align::Auto;  // Auto = Stretch
  Align align_self = Align::Auto;   // Auto = parent's align_items
  AlignContent align_content = AlignContent::Stretch;
  Justify justify_content = Justify::Start;

  Val left, right, top, bottom;  // insets; Auto = unset
  Val width, height;
  Val min_width, min_height;  // Auto = automatic minimum (content size, 0 when clipped)
  Val max_width, max_height;  // Auto = none
  Sides margin, padding, border;

  float flex_grow = 0.0f;
  float flex_shrink = 1.0f;
  Val flex_basis;  // Auto = from width/height or content
  Val row_gap, column_gap;
  Overflow overflow_x = Overflow::Visible, overflow_y = Overflow::Visible;

  Node& clip() {
    overflow_x = overflow_y = Overflow::Clip;
    return *this;
  }
};

}  // namespace brunvalder::engine::ui
