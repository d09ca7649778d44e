// The double-click guard of the button systems.
#include "ui/click_guard.h"

#include <cmath>

#include "engine/ecs/app.h"
#include "engine/ui/ui.h"
#include "input/selection.h"

namespace brunvalder::ui {

// Decides whether a button press is carried out by comparing it with the last remembered click;
// click_admitted feeds it the frame time and press point from the shared resource.
bool ClickGuard::admits(double now, float at_x, float at_y, ecs::Entity pressed, uint64_t what) {
  // Each axis is compared by itself: a click 5 pixels across and 6 down still pairs, one 7 pixels
  // off along either axis starts a new pair.
  const bool second = armed && now - time < input::kDoubleClickTime && std::fabs(at_x - x) <= kDoubleClickSlop &&
                      std::fabs(at_y - y) <= kDoubleClickSlop;
  if (second) {
    armed = false;
    return pressed == button && what == meaning;
  }
  *this = ClickGuard{true, now, at_x, at_y, pressed, what};
  return true;
}

bool click_admitted(ecs::World& world, ecs::Entity pressed, uint64_t meaning) {
  const auto* pointer = world.try_resource<engine::ui::UiPointer>();
  // Returning here leaves the guard untouched, so a scripted press neither arms it nor uses up a
  // waiting click.
  if (!pointer || !pointer->left_just_pressed) return true;
  const double now = world.resource<ecs::Time>().elapsed;
  auto* guard = world.try_resource<ClickGuard>();
  if (!guard) guard = &world.insert_resource(ClickGuard{});
  const float x = pointer->has_press_at ? pointer->press_x : pointer->x;
  const float y = pointer->has_press_at ? pointer->press_y : pointer->y;
  return guard->admits(now, x, y, pressed, meaning);
}

}  // namespace brunvalder::ui
