// Small helpers for the screen builders: a spawner that adds interface nodes
// under one parent in call order, and shorthands for the layout values the
// builders repeat (columns, rows, paddings in logical pixels).
#pragma once

#include <string>
#include <utility>

#include "engine/ecs/world.h"
#include "engine/ui/ui.h"

namespace brunvalder::ui {

namespace eui = engine::ui;

// Four sides in pixels, left, right, top, bottom.
inline eui::Sides sides(float l, float r, float t, float b) {
  return eui::Sides::lrtb(eui::px(l), eui::px(r), eui::px(t), eui::px(b));
}
inline eui::Sides all_sides(float v) { return eui::Sides::all(eui::px(v)); }

inline eui::Node column(float gap = 0.0f) {
  eui::Node n;
  n.direction = eui::FlexDirection::Column;
  if (gap > 0.0f) n.row_gap = eui::px(gap);
  return n;
}
inline eui::Node row(float gap = 0.0f) {
  eui::Node n;
  if (gap > 0.0f) n.column_gap = eui::px(gap);
  return n;
}
// A node spawned with its display off.
inline eui::Node hidden(eui::Node n) {
  n.display = eui::Display::None;
  return n;
}

inline eui::TextStyle style(eui::FontHandle font, float size, eui::Color colour) {
  return {font, size, colour};
}

using eui::lines_high;

// Spawns children of one parent, in the order of the calls.
class Spawner {
 public:
  Spawner(ecs::World& world, ecs::Entity parent) : world_(&world), parent_(parent) {}

  ecs::World& world() const { return *world_; }
  ecs::Entity parent() const { return parent_; }
  // The spawner of a child's own children.
  Spawner under(ecs::Entity e) const { return {*world_, e}; }

  // A layout node with any further components.
  template <class... C>
  ecs::Entity node(eui::Node n, C... extra) const {
    ecs::Entity e = world_->spawn_with(std::move(n), std::move(extra)...);
    if (!parent_.is_null()) world_->set_parent(e, parent_);
    return e;
  }

  // A text node.
  template <class... C>
  ecs::Entity text(std::string value, eui::TextStyle st, eui::Node n = {}, C... extra) const {
    eui::Text t;
    t.value = std::move(value);
    t.style = st;
    return node(std::move(n), std::move(t), std::move(extra)...);
  }

  // A button: a node with a background, a border colour and pointer states.
  template <class... C>
  ecs::Entity button(eui::Node n, eui::Color background, eui::Color border, C... extra) const {
    return node(std::move(n), eui::Button{}, eui::Interaction{}, eui::BackgroundColor{background},
                eui::BorderColor{border}, std::move(extra)...);
  }

 private:
  ecs::World* world_;
  ecs::Entity parent_;
};

}  // namespace brunvalder::ui
