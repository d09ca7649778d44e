// The menu card animation: hover colours, the joke line and the pictures.
#include "ui/menu_anim.h"

#include <cmath>

#include "engine/ecs/app.h"
#include "phase/phase.h"
#include "ui/menu_card_table.h"
#include "ui/palette.h"
#include "ui/systems.h"
#include "ui/ui_state.h"
#include "util/numeric.h"

namespace brunvalder::ui {

namespace {

// Floor keeps the result in 0 to 1 for negative input too: -0.25 gives 0.75.
float fract(float v) { return v - std::floor(v); }

}  // namespace

uint64_t splash_index(float t) {
  const uint64_t n = sat_cast<uint64_t>(t / 6.5f);
  // 7 and 20 share no factor, so twenty steps show each joke once before the order repeats. At t =
  // 20, n is 3 and 21 mod 20 picks joke 1.
  return (7 * n) % kSplashTexts.size();
}

SplashPulse splash_pulse(float t) {
  // s swings between 0 and 1 about every 2 seconds, so the size stays between 13 and 14.2.
  const float s = 0.5f + 0.5f * std::sin(3.2f * t);
  return {13.0f + 1.2f * s, Color::srgba(0.24f + 0.3f * s, 0.12f - 0.012f * s, 0.06f, 1.0f)};
}

QuobPlace quob_place(const MenuQuob& q, float t) {
  // The phase spreads the starting heights: 0.5 at t = 0 gives 0.5 × 120 - 10 = 50 %.
  return {fract(q.speed * t / 120.0f + q.phase) * 120.0f - 10.0f, q.x + q.sway * std::sin(6.0f * q.phase + 0.6f * t)};
}

ItemLook item_look(const UiButton& button, uint8_t menu_page, bool hovered_or_pressed) {
  // Tested before the hover, so pointing at the open tab doesn't dim it. The code must match too,
  // because items with other actions also carry an arg.
  if (button.code == act::MenuPage && button.arg == menu_page)
    return {Color::srgba(1.0f, 0.84f, 0.3f, 0.55f), Color::srgba(0.74f, 0.1f, 0.06f, 1.0f)};
  if (hovered_or_pressed) return {Color::srgba(1.0f, 0.84f, 0.3f, 0.3f), Color::transparent()};
  return {Color::transparent(), Color::transparent()};
}

void MenuQuobsSystem::operator()(ecs::World& world) {
  if (world.resource<Phase>() != Phase::Menu) return;
  const float t = static_cast<float>(world.resource<ecs::Time>().elapsed);
  const uint8_t page = world.resource<UiState>().menu_page;

  world.each<MenuItem, UiButton, eui::Interaction, eui::BackgroundColor, eui::BorderColor>(
      [&](ecs::Entity, MenuItem&, UiButton& b, eui::Interaction& in, eui::BackgroundColor& bg,
          eui::BorderColor& border) {
        const ItemLook look = item_look(b, page, in.state != eui::InteractionState::None);
        bg.color = look.background;
        border.color = look.border;
      });

  const uint64_t i = splash_index(t);
  const SplashPulse pulse = splash_pulse(t);
  world.each<MenuSplash, eui::Text>([&](ecs::Entity, MenuSplash&, eui::Text& text) {
    // The empty check fills a line that has no text yet even when the joke hasn't changed.
    if (i != shown_ || text.value.empty()) eui::set_text_if_changed(text.value, kSplashTexts[i]);
    text.style.size = pulse.size;
    text.style.color = pulse.colour;
  });
  // Set after the loop, so each joke line is compared with the previous index.
  shown_ = i;

  world.each<MenuQuob, eui::Node>([&](ecs::Entity, MenuQuob& q, eui::Node& node) {
    const QuobPlace place = quob_place(q, t);
    node.top = eui::pct(place.top);
    node.left = eui::pct(place.left);
  });
}

}  // namespace brunvalder::ui
