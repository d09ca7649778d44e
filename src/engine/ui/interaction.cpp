// Pointer hit testing and button states.
#include <algorithm>

#include "engine/ui/layout_state.h"
#include "engine/ui/ui.h"

namespace brunvalder::engine::ui {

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

void update_interaction(ecs::World& world) {
  detail::UiState& st = detail::state(world);
  st.changed.clear();
  UiPointer ptr;
  if (auto* p = world.try_resource<UiPointer>()) ptr = *p;

  // The button under the cursor: the hit node or its nearest button ancestor.
  ecs::Entity hovered = ecs::Entity::null();
  if (ptr.has_cursor) {
    ecs::Entity e = pick(world, ptr.x, ptr.y);
    for (int depth = 0; !e.is_null() && depth < 256; ++depth) {
      if (world.has<Button>(e)) {
        auto* cn = world.get<ComputedNode>(e);
        if (cn && cn->visible) hovered = e;
        break;
      }
      auto* p = world.get<ecs::Parent>(e);
      e = p ? p->entity : ecs::Entity::null();
    }
  }
  if (ptr.left_just_pressed) st.pressed = hovered;
  const bool held = ptr.left_down || ptr.left_just_pressed;

  for (ecs::Entity e : world.query<Button>().entities()) {
    if (!world.has<Interaction>(e)) world.insert(e, Interaction{});
    auto* cn = world.get<ComputedNode>(e);
    const bool usable = cn && cn->visible;
    InteractionState s = InteractionState::None;
    if (usable) {
      if (held && e == st.pressed) s = InteractionState::Pressed;
      else if (e == hovered) s = InteractionState::Hovered;
    }
    auto* in = world.get<Interaction>(e);
    in->changed = in->state != s;
    in->state = s;
    if (in->changed) st.changed.push_back(e);
  }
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
