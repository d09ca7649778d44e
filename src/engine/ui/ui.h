// The 2D user-interface layer: nodes are ECS entities with a `Node` style and
// optional background, border, text (with child spans), image, button and
// stacking components. Each frame the layer lays the tree out with flexbox in
// logical pixels, updates button interaction from the pointer, and turns the
// visible nodes into a list of textured quads in physical pixels that the GL
// drawer (engine/ui/gl) puts on screen after the 3D cameras.
//
// Typical use:
//   auto& fonts = world.resource<ui::Fonts>();
//   ui::FontHandle bold = fonts.load("fonts/DejaVuSans-Bold.ttf");
//   auto root = world.spawn_with(ui::Node{.position = ui::PositionType::Absolute,
//                                         .width = ui::pct(100), .height = ui::pct(100)});
//   auto label = world.spawn_with(ui::Node{}, ui::Text{"PAUSE", {bold, 48, accent}});
//   world.set_parent(label, root);
//   ...
//   ui::update_interaction(world);   // early in the frame
//   (game systems read Interaction, rewrite Text::value, Node::display, ...)
//   ui::update_layout(world);        // late in the frame
//   ui::DrawList dl = ui::build_draw_list(world);
#pragma once

#include <vector>

#include "engine/ecs/world.h"
#include "engine/ui/components.h"
#include "engine/ui/draw_list.h"
#include "engine/ui/font.h"
#include "engine/ui/image.h"
#include "engine/ui/style.h"

namespace brunvalder::engine::ui {

// The window as the layer sees it. Layout uses logical pixels (physical / scale).
struct UiViewport {
  float physical_width = 1600.0f, physical_height = 900.0f;
  float scale = 1.0f;
  float logical_width() const { return physical_width / scale; }
  float logical_height() const { return physical_height / scale; }
};

// Pointer input for hit testing, in logical pixels. The window integration
// fills it every frame unless `scripted` is set (a test driver moves it).
struct UiPointer {
  bool scripted = false;
  bool has_cursor = false;  // false while the cursor is outside the window
  float x = 0.0f, y = 0.0f;
  bool left_down = false;
  bool left_just_pressed = false;
  bool left_just_released = false;
  // Where the left button went down this frame, when the cursor has moved on
  // since (a press and release inside one slow frame); else at (x, y).
  bool has_press_at = false;
  float press_x = 0.0f, press_y = 0.0f;
};

// Lays out every node tree and writes `ComputedNode` on each node. Needs the
// `Fonts` and `Images` resources for content sizes when texts or images exist;
// uses `UiViewport` (default 1600 x 900 at scale 1 when absent).
void update_layout(ecs::World& world);

// Updates `Interaction` of every `Button` from `UiPointer` against the last
// layout: the topmost node under the cursor that takes the pointer decides;
// a hit on a button's descendant counts for the button. Every new press is a
// change, also of a button that was already pressed in the frame before.
void update_interaction(ecs::World& world);

// Buttons whose interaction state changed in the last `update_interaction`.
std::vector<ecs::Entity> changed_buttons(ecs::World& world);

// A scripted press: the button's `Interaction` becomes pressed and it joins
// this frame's changed buttons, as a click on it would. Hidden buttons too.
void press(ecs::World& world, ecs::Entity button);

// Topmost displayed, visible node under a point that takes the pointer
// (respecting stacking, clipping and `IgnorePointer`); null when none.
ecs::Entity pick(ecs::World& world, float x, float y);

// Nodes in draw order (back to front) from the last layout.
const std::vector<ecs::Entity>& draw_order(ecs::World& world);

// Laid-out lines of a text node from the last layout (nullptr when none).
const struct ShapedText* text_layout(ecs::World& world, ecs::Entity e);

// Quads of everything visible, back to front, in physical pixels.
DrawList build_draw_list(ecs::World& world);

}  // namespace brunvalder::engine::ui
