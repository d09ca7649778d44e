// Health bars over units and buildings in the 3D view: a health row, above it
// a shield row for units with a shield, below it a progress row for
// construction sites and the local player's producing buildings. The bars are
// interface nodes from a fixed pool of 160 slots (built by setup_ui), placed
// every frame at the screen position of each unit's head.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/ecs/world.h"
#include "engine/ui/color.h"
#include "sim/sim.h"

namespace brunvalder::ui {

// One bar of the frame.
struct BarEntry {
  bool progress_shown = false;
  float progress = 0.0f;
  engine::ui::Color health_colour;
  float shield = 0.0f;
  bool shield_shown = false;
  engine::ui::Color shield_colour;
  float x = 0.0f, y = 0.0f;  // screen point of the head, logical pixels
  float width = 30.0f;       // 30..130 px
  float health = 0.0f;
  bool building = false;     // its place is kept when bars would overlap
};

// The main camera as the bars see it.
struct BarCamera {
  // World point to logical pixels; none when it cannot be projected.
  std::function<std::optional<glm::vec2>(glm::vec3)> to_screen;
  glm::vec3 right{1.0f, 0.0f, 0.0f};  // the camera's right axis, unit length
  float width = 1600.0f, height = 900.0f;  // the window, logical pixels
};

// The bars of the frame, in unit order, at most one per pool slot.
std::vector<BarEntry> collect_bars(const Sim& sim, const BarCamera& camera);

// Where a bar's slot goes: left, top and width in whole pixels.
struct BarPlace {
  float left = 0.0f, top = 0.0f, width = 0.0f;
};
BarPlace place_bar(const BarEntry& bar);

// The places of the frame's bars, none over another: buildings' bars keep
// their places (in unit order), and a bar that would cover one already placed
// moves up above it, 1 px apart.
std::vector<BarPlace> place_bars(const std::vector<BarEntry>& bars);

void bars_system(ecs::World& world);

}  // namespace brunvalder::ui
