// Small builders for interface nodes, shared by the settings and editor
// screens: a child node under a parent, a text node, a button node.
#pragma once

#include <string>

#include "engine/ecs/world.h"
#include "engine/ui/ui.h"

namespace brunvalder::screens {

namespace ui = engine::ui;

inline ecs::Entity spawn_child(ecs::World& w, ecs::Entity parent, const ui::Node& node) {
  const ecs::Entity e = w.spawn_with(node);
  if (!parent.is_null()) w.set_parent(e, parent);
  return e;
}

// A text node (line height 1.2 times the size).
inline ecs::Entity spawn_text(ecs::World& w, ecs::Entity parent, std::string value, ui::FontHandle font,
                              float size, ui::Color colour, const ui::Node& node = {}) {
  const ecs::Entity e = spawn_child(w, parent, node);
  w.insert(e, ui::Text{std::move(value), {font, size, colour}});
  return e;
}

using ui::lines_high;

// A button node with a background and a border colour.
inline ecs::Entity spawn_button(ecs::World& w, ecs::Entity parent, const ui::Node& node, ui::Color background,
                                ui::Color border) {
  const ecs::Entity e = spawn_child(w, parent, node);
  w.insert(e, ui::Button{});
  w.insert(e, ui::BackgroundColor{background});
  w.insert(e, ui::BorderColor{border});
  return e;
}

inline ui::Node column_node(float gap) {
  ui::Node n;
  n.direction = ui::FlexDirection::Column;
  n.row_gap = ui::px(gap);
  return n;
}

inline ui::Node row_node(float gap) {
  ui::Node n;
  n.column_gap = ui::px(gap);
  return n;
}

// The two fonts both screens write with.
struct ScreenFonts {
  ui::FontHandle regular, bold;
};
inline constexpr const char* kRegularFont = "fonts/DejaVuSans.ttf";
inline constexpr const char* kBoldFont = "fonts/DejaVuSans-Bold.ttf";

// Loads them; without the interface layer (headless runs) the handles stay empty.
inline ScreenFonts load_screen_fonts(ecs::World& w) {
  auto* fonts = w.try_resource<ui::Fonts>();
  if (!fonts) return {};
  return {fonts->load(kRegularFont), fonts->load(kBoldFont)};
}

// Writes a colour only when it differs.
template <class C>
void set_colour(C& component, ui::Color colour) {
  if (!(component.color == colour)) component.color = colour;
}

}  // namespace brunvalder::screens
