// Pointer hit testing and button states.
#include <algorithm>

#include "engine/ui/layout_state.h"
#include "engine/ui/ui.h"

namespace brunvalder::engine::ui {

// Maps the pointer to buttons through the draw order and ComputedNode boxes that update_layout
// leaves, so layout must have run first. pick scans that order backwards, so the topmost node
// wins, and button_at climbs from it to a button. update_interaction then clears the changed list
// and recomputes each button's state, which also overrides a state set by press.
ecs::Entity pick(ecs::World& world, float x, float y) {
  const auto& order = detail::state(world).order;
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    const ecs::Entity e = *it;
    auto* cn = world.get<ComputedNode>(e);
    if (!cn || !cn->visible || world.has<IgnorePointer>(e)) continue;
    if (cn->contains(x, y)) return e;
  }
  return ecs::Entity::null();
}

namespace {

// The button at a point: the hit node or its nearest button ancestor, when
// that button is visible.
ecs::Entity button_at(ecs::World& world, float x, float y) {
  ecs::Entity e = pick(world, x, y);
  // The depth limit ends the climb even if the parent links form a cycle.
  for (int depth = 0; !e.is_null() && depth < 256; ++depth) {
    if (world.has<Button>(e)) {
      auto* cn = world.get<ComputedNode>(e);
      return cn && cn->visible ? e : ecs::Entity::null();
    }
    auto* p = world.get<ecs::Parent>(e);
    e = p ? p->entity : ecs::Entity::null();
  }
  return ecs::Entity::null();
}

}  // namespace

void update_interaction(ecs::World& world) {
  detail::UiState& st = detail::state(world);
  st.changed.clear();
  UiPointer ptr;
  if (auto* p = world.try_resource<UiPointer>()) ptr = *p;

  const ecs::Entity hovered = ptr.has_cursor ? button_at(world, ptr.x, ptr.y) : ecs::Entity::null();
  // The press position counts, not the current cursor, so a pointer that has moved on since still
  // presses the button it went down on.
  if (ptr.left_just_pressed)
    st.pressed = ptr.has_press_at ? button_at(world, ptr.press_x, ptr.press_y) : hovered;
  // A click that goes down and up within one frame still counts as held for this update.
  const bool held = ptr.left_down || ptr.left_just_pressed;

  for (ecs::Entity e : world.query<Button>().entities()) {
    if (!world.has<Interaction>(e)) world.insert(e, Interaction{});
    auto* cn = world.get<ComputedNode>(e);
    const bool usable = cn && cn->visible;
    InteractionState s = InteractionState::None;
    if (usable) {
      // The pressed button stays Pressed while held, even with the pointer elsewhere; another
      // button under the cursor can be Hovered meanwhile.
      if (held && e == st.pressed) s = InteractionState::Pressed;
      else if (e == hovered) s = InteractionState::Hovered;
    }
    auto* in = world.get<Interaction>(e);
    // A press in the frame right after the last one is a new press too.
    in->changed = in->state != s || (s == InteractionState::Pressed && ptr.left_just_pressed);
    in->state = s;
    if (in->changed) st.changed.push_back(e);
  }
  // Cleared only after the loop, which still needs it.
  if (!held) st.pressed = ecs::Entity::null();
}

std::vector<ecs::Entity> changed_buttons(ecs::World& world) { return detail::state(world).changed; }

void press(ecs::World& world, ecs::Entity button) {
  if (!world.has<Interaction>(button)) world.insert(button, Interaction{});
  auto* in = world.get<Interaction>(button);
  in->state = InteractionState::Pressed;
  in->changed = true;
  auto& changed = detail::state(world).changed;
  if (std::find(changed.begin(), changed.end(), button) == changed.end()) changed.push_back(button);
}

}  // namespace brunvalder::engine::ui
